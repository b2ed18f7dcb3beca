// The per-form framework component: rights, styling, focus movement, close guard, destroy, show and notices.
#include "QXChildUnit.h"

#include "QXFormMessageUnit.h"

#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXLEditUnit.h"
#include "QXQueryUnit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QWindowStateChangeEvent>

#include <cmath>

// Implements TQXChild, a component that attaches to one form. It styles the form's components from
// its colour, language and database settings and turns Enter and the arrow keys into focus moves.
// It refuses a close while a tag-0 query is in edit and posts hide, show and close notices for the
// form. Components are found by walking the form's object tree without entering separate windows
// or the inner parts of leaf controls. Rights come from SYS_RIGHT_TABLE, whose seven flag columns
// are listed here in the index order that TProgramRights, GetRight and SetRight share. HookForm
// installs the key preview, the event filter and the styling; the constructor only claims the
// form.
const std::array<QString, 7> RightColumns = {
    QStringLiteral("ADD_RIGHT"),   QStringLiteral("EDIT_RIGHT"),   QStringLiteral("DELETE_RIGHT"),
    QStringLiteral("BROWSE_RIGHT"), QStringLiteral("PRINT_RIGHT"), QStringLiteral("VERIFY_RIGHT"),
    QStringLiteral("CURRENCY_RIGHT")};

namespace {

const QString CloseRefused = QStringLiteral("必须先保存或取消新增的数据或修改后的数据");
const QString Yes = QStringLiteral("是");
const QString No = QStringLiteral("否");

// Maps a right index to its flag in RightColumns order. Any index outside 0..6 gives null, which
// Flag reads as false and SetFlag ignores.
bool *flagOf(TProgramRights &r, int index)
{
    switch (index) {
    case 0: return &r.AddRight;
    case 1: return &r.EditRight;
    case 2: return &r.DeleteRight;
    case 3: return &r.BrowseRight;
    case 4: return &r.PrintRight;
    case 5: return &r.VerifyRight;
    case 6: return &r.CurrencyRight;
    default: return nullptr;
    }
}

/// True when one of the object's classes (its own or a base) has this name.
bool isClass(const QObject *object, const char *className)
{
    // The meta-object chain is walked by class name, so a class can be tested without its header;
    // only classes with Q_OBJECT appear in the chain.
    for (const QMetaObject *mo = object->metaObject(); mo; mo = mo->superClass()) {
        if (qstrcmp(mo->className(), className) == 0)
            return true;
    }
    return false;
}

/// A control whose inner widgets are its own parts, not components of the form.
bool isLeafControl(const QWidget *w)
{
    // This test stops the component walk at each such control and picks the control for a focused
    // inner widget; for example, a spin box's inner line edit is never reported on its own.
    return dynamic_cast<const TQXInputControl *>(w) || dynamic_cast<const TQXStateControl *>(w)
        || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w)
        || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QTabBar *>(w);
}

void collectComponents(QObject *parent, QList<QObject *> &out)
{
    // Layouts are skipped, and so is every child widget that is a window of its own, together with
    // everything inside it.
    for (QObject *child : parent->children()) {
        if (qobject_cast<QLayout *>(child))
            continue;
        if (child->isWidgetType()) {
            auto *w = static_cast<QWidget *>(child);
            if (w->isWindow())
                continue;
            out.append(w);
            // Only container widgets are entered; a leaf control is listed but its children are
            // not.
            if (!isLeafControl(w))
                collectComponents(w, out);
        } else {
            out.append(child);
        }
    }
}

bool isGrid(const QWidget *w)
{
    // A widget counts as a grid by its state role, by being a table view, or by either grid class
    // name; null never counts.
    return w
        && (QXStateRoleOf(w) == TQXStateRole::Grid || qobject_cast<const QTableView *>(w) || isClass(w, "TQXDBGrid")
            || isClass(w, "TQXNDBGrid"));
}

bool isMemo(const QWidget *w)
{
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

/// The data-aware memos keep Enter for a new line.
bool isDataMemo(const QWidget *w)
{
    return isMemo(w) && (QXStateRoleOf(w) == TQXStateRole::DBMemo || isClass(w, "TQXDBMemo"));
}

/// The form's component that holds the focus widget (an inner editor counts as its control).
QWidget *activeControl(QWidget *form)
{
    // Each leaf ancestor below the form replaces the candidate, so the outermost one wins: a
    // focused line edit inside a spin box inside a panel gives the spin box. With no focus widget
    // the result is null.
    QWidget *focus = form->focusWidget();
    QWidget *control = focus;
    for (QWidget *p = focus ? focus->parentWidget() : nullptr; p && p != form; p = p->parentWidget()) {
        if (isLeafControl(p))
            control = p;
    }
    return control;
}

QFont sizedFont(const QString &language, const QFont &current, bool keepSize, int size)
{
    // pointSize() is -1 for a font sized in pixels, so such a font takes the given size even when
    // keepSize is set.
    const int pointSize = keepSize && current.pointSize() > 0 ? current.pointSize() : size;
    return QXLanguageFont(language, pointSize);
}

void setBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

// Delphi's Round: the nearest integer, halves to the even one.
int bankersRound(double value)
{
    // Example: 2.5 has floor 2 and diff 0.5, and 2 is even, so 2; 3.5 gives 4; -0.5 has floor -1,
    // which is odd, so 0; 2.7 gives 3.
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return static_cast<int>(floor) + 1;
    if (diff < 0.5)
        return static_cast<int>(floor);
    const int f = static_cast<int>(floor);
    return f % 2 == 0 ? f : f + 1;
}

bool idNumber(const QString &text, qlonglong &value)
{
    bool ok = false;
    // Spaces around the text are dropped; an empty or non-numeric text fails and leaves value at
    // 0.
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

// Gives protected QWidget::focusNextPrevChild to the component (the form's own Tab movement).
struct FocusAccess : QWidget
{
    using QWidget::focusNextPrevChild;
};

} // namespace

// ---- Rights record ---------------------------------------------------------------------------------------------

bool TProgramRights::Flag(int rightIndex) const
{
    // const_cast lets the const reader share flagOf; nothing is written through the pointer.
    auto &self = const_cast<TProgramRights &>(*this);
    const bool *f = flagOf(self, rightIndex);
    return f && *f;
}

void TProgramRights::SetFlag(int rightIndex, bool value)
{
    if (bool *f = flagOf(*this, rightIndex))
        *f = value;
}

bool TProgramRights::operator==(const TProgramRights &o) const
{
    for (int i = 0; i < 7; ++i) {
        if (Flag(i) != o.Flag(i))
            return false;
    }
    // Two rights are equal only when all seven flags and Spare match.
    return Spare == o.Spare;
}

// ---- Free helpers ------------------------------------------------------------------------------------------------

QPoint QXChildPlacement(int mainHeight, int mainClientWidth, int formHeight, int formWidth)
{
    // The top is the centre offset plus 5, capped at 90, and the left is the centre offset minus
    // 1, at least 2, both rounded half to even. A main height of 800 and a form height of 365 give
    // 222.5, rounded to 222 and capped to 90. A client width of 1024 and a form width of 610 give
    // 206.
    const int top = std::min(bankersRound((mainHeight - formHeight) / 2.0 + 5), 90);
    const int left = std::max(bankersRound((mainClientWidth - formWidth) / 2.0 - 1), 2);
    return QPoint(left, top);
}

QList<QObject *> QXFormComponents(QWidget *form)
{
    QList<QObject *> out;
    // A null form gives an empty list.
    if (form)
        collectComponents(form, out);
    return out;
}

QFont QXLanguageFont(const QString &language, int pointSize)
{
    // Only "GB" selects the other font. Every other language gets the listed families, and the
    // first one installed is used.
    if (language == QLatin1String("GB"))
        return QXSongFont(pointSize);
    QFont f;
    f.setFamilies({QStringLiteral("新細明體"), QStringLiteral("PMingLiU"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPointSize(pointSize);
    return f;
}

void SetFormImeName(QWidget *form, const QString &imeName)
{
    for (QObject *c : QXFormComponents(form)) {
        // Only text-input roles, and grids of class TQXDBGrid, take the input method name; every
        // other component is skipped.
        switch (QXStateRoleOf(c)) {
        case TQXStateRole::Edit:
        case TQXStateRole::ComboBox:
        case TQXStateRole::DBComboEdit:
        case TQXStateRole::ComboEdit:
        case TQXStateRole::DBEdit:
        case TQXStateRole::DBComboBox:
        case TQXStateRole::DBMemo:
        case TQXStateRole::LookupListBox:
        case TQXStateRole::LookupComboBox:
            break;
        case TQXStateRole::Grid:
            if (!isClass(c, "TQXDBGrid"))
                continue;
            break;
        default:
            continue;
        }
        // Input controls take the name directly, and every matched component also gets it as the
        // ImeName property.
        if (auto *input = dynamic_cast<TQXInputControl *>(c))
            input->setImeName(imeName);
        c->setProperty("ImeName", imeName);
    }
}

// ---- The component -----------------------------------------------------------------------------------------------

TQXChild::TQXChild(QWidget *form) : QObject(nullptr), m_form(form)
{
    // A second TQXChild on the same form throws before this one is parented to it.
    if (form) {
        for (QObject *c : form->children()) {
            if (qobject_cast<TQXChild *>(c))
                throw EQXException(QStringLiteral("TQXChild控件只能有一个"));
        }
        setParent(form);
    }
    setObjectName(QStringLiteral("QXChild"));
    DataBaseName = QXDatabaseName;
    // The notices reach the main window's window manager posted, after this window's handler returned.
    connect(this, &TQXChild::HideFormMessage, this, [](QWidget *w) { PostFormMessage(TQXFormMessage::Hide, w); });
    connect(this, &TQXChild::ShowFormMessage, this, [](QWidget *w) { PostFormMessage(TQXFormMessage::Show, w); });
    connect(this, &TQXChild::CloseFormMessage, this, [](QWidget *w) { PostFormMessage(TQXFormMessage::Close, w); });
}

TQXChild::~TQXChild() = default;

void TQXChild::HookForm()
{
    // Runs once; later calls, and calls on a component without a form, do nothing.
    if (m_hooked || !m_form)
        return;
    m_hooked = true;
    // The handle names the form in notices until the close notice has been sent.
    m_childHandle = m_form;
    // The key preview passes the form's key presses to KeyDown, whose result tells whether the key
    // was taken.
    m_preview = new TQXKeyPreview(m_form, [this](QKeyEvent *key) { return KeyDown(key); });
    m_form->installEventFilter(this);
    StyleComponents();
}

bool TQXChild::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_form)
        return QObject::eventFilter(watched, event);
    // Non-spontaneous Show events come from the program's own show(), not from the window system
    // showing the window again.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (!FormShown) {
            // Once per window, even when the handler stops with an error.
            FormShown = true;
            if (OnShow)
                QXGuard([this] { OnShow(); });
        }
    } else if (event->type() == QEvent::Close) {
        bool canClose = false;
        // If CloseQuery stops with an error, canClose keeps its false and the close is refused.
        QXGuard([&] { canClose = CloseQuery(); });
        if (!canClose) {
            // Ignoring the event and returning true keeps the close from reaching the form.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TQXChild::CloseQuery()
{
    for (QObject *c : QXFormComponents(m_form)) {
        auto *q = qobject_cast<TQXQuery *>(c);
        // Only queries with tag 0 guard the close; a query with any other tag may stay in edit.
        if (q && QXTag(q) == 0 && q->IsEditing()) {
            WarningBox(CloseRefused);
            return false;
        }
    }
    const bool canClose = OnCloseQuery ? OnCloseQuery() : true;
    // The close notice goes out once, and clearing the handle means later closes and state changes
    // send nothing more.
    if (canClose && m_childHandle) {
        emit CloseFormMessage(m_childHandle);
        m_childHandle = nullptr;
    }
    return canClose;
}

void TQXChild::FormDestroy(bool windowGone)
{
    const QList<QObject *> components = QXFormComponents(m_form);
    // When the window itself is going, the handlers are detached and the controls disabled first,
    // so closing the queries below cannot reach the window's handlers or controls.
    if (windowGone) {
        for (QObject *c : components) {
            if (auto *ds = qobject_cast<TQXDataSource *>(c)) {
                ds->OnStateChange = nullptr;
            } else if (auto *q = qobject_cast<TQXQuery *>(c)) {
                q->ClearHandlers();
                q->DisableControls(); // the query goes with the window; it is never enabled again
            }
        }
    }
    // Every query is closed and every grid link saves its layout, each inside its own guard, so
    // one failure does not stop the rest.
    for (QObject *c : components) {
        if (auto *q = qobject_cast<TQXQuery *>(c))
            QXGuard([q] { q->Close(); });
        else if (auto *grid = dynamic_cast<TQXQueryGridLink *>(c))
            QXGuard([grid] { grid->SaveLayout(); });
    }
}

bool TQXChild::moveFocus(bool next)
{
    // focusNextPrevChild is protected, but taking its address through FocusAccess yields a QWidget
    // member pointer that can be called on the form.
    bool (QWidget::*step)(bool) = &FocusAccess::focusNextPrevChild;
    return (m_form->*step)(next);
}

bool TQXChild::KeyDown(QKeyEvent *key)
{
    bool consumed = false;
    // Nothing moves unless EnterMove is on and Options holds at least one flag.
    if (EnterMove && Options) {
        QWidget *control = activeControl(m_form);
        const int k = key->key();
        const bool enter = (k == Qt::Key_Return || k == Qt::Key_Enter) && Options.testFlag(moEnter);
        const bool down = k == Qt::Key_Down && Options.testFlag(moUpDn);
        const bool up = k == Qt::Key_Up && Options.testFlag(moUpDn);
        if (enter || down) {
            // Down in a grid or memo is left to that control and not consumed. Enter on a control
            // whose select handler reports handling it is consumed without moving. Enter in a
            // data-aware memo is left for a new line. Every other Enter or Down moves to the next
            // control.
            if (down && (isGrid(control) || isMemo(control))) {
                // the grid or memo moves within itself
            } else if (enter && control && QXHasOnSelect(control) && QXRaiseSelect(control)) {
                consumed = true; // the handler keeps the focus where it is
            } else if (!isDataMemo(control)) {
                moveFocus(true);
                consumed = true;
            }
        } else if (up && !isGrid(control) && !isMemo(control)) {
            moveFocus(false);
            consumed = true;
        }
    }
    // OnKeyDown also runs for a key the movement already consumed, and its true consumes the key
    // as well.
    if (OnKeyDown && OnKeyDown(key))
        consumed = true;
    return consumed;
}

void TQXChild::HookMessage(QEvent *event)
{
    if (event->type() != QEvent::WindowStateChange || !m_form)
        return;
    const Qt::WindowStates old = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    const Qt::WindowStates now = m_form->windowState();
    const bool minimise = now.testFlag(Qt::WindowMinimized) && !old.testFlag(Qt::WindowMinimized);
    // Restore means the window is not minimised now but was minimised or maximised before. So
    // maximised to normal counts, and minimised to maximised is a restore, not a maximise.
    const bool restore = !now.testFlag(Qt::WindowMinimized) && (old & (Qt::WindowMinimized | Qt::WindowMaximized));
    const bool maximise = !minimise && !restore && now.testFlag(Qt::WindowMaximized);
    // A RestoreTop of 0 leaves the window where the restore put it.
    if (restore && RestoreTop != 0)
        m_form->move(m_form->x(), RestoreTop);
    // After the close notice has gone out, no show or hide notices are sent.
    if (!m_childHandle)
        return;
    if (restore || maximise)
        emit ShowFormMessage(m_childHandle);
    else if (minimise)
        emit HideFormMessage(m_childHandle);
}

QWidget *TQXChild::ShowChild(int showMode, QWidget *mainWindow)
{
    try {
        QWidget *main = mainWindow;
        // Without a main window, or a parent to take one from, the placement uses the primary
        // screen's available area.
        if (!main && m_form->parentWidget())
            main = m_form->parentWidget()->window();
        int mainHeight = 0;
        int mainClientWidth = 0;
        if (main) {
            mainHeight = main->frameGeometry().height();
            mainClientWidth = main->width();
        } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
            mainHeight = screen->availableGeometry().height();
            mainClientWidth = screen->availableGeometry().width();
        }
        const QRect frame = m_form->frameGeometry();
        // The place is computed before showing, from the main window's outer height but its inner
        // width.
        const QPoint at = QXChildPlacement(mainHeight, mainClientWidth, frame.height(), frame.width());
        if (m_childHandle)
            emit ShowFormMessage(m_childHandle);
        if (!m_form->isVisible()) {
            // The stay-on-top flag is added only while the window is hidden, because changing
            // window flags hides a visible widget. A showMode of 1 or NotTopShow keeps the window
            // normal.
            if (showMode != 1 && !NotTopShow && !m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                m_form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            m_form->show();
        }
        // Tag 10 puts the window at -4,-4 instead of the computed place, including when it was
        // already visible.
        if (QXTag(m_form) == 10)
            m_form->move(-4, -4);
        else
            m_form->move(at);
        return m_form;
    } catch (const std::exception &) {
        // A failure sends the close notice and returns null, so the caller can tell the window was
        // not placed.
        emit CloseFormMessage(m_childHandle);
        return nullptr;
    }
}

// ---- Rights ------------------------------------------------------------------------------------------------------

TProgramRights TQXChild::GetRights(const QString &groupName, const QString &programName, const QString &useId) const
{
    TProgramRights rights;
    // One statement at every window's opening; a group or program that is not there stands for id 0.
    const QString composeId =
        QStringLiteral("ifnull((SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?), 0)");
    // Both ids are looked up by name inside the one statement; the four bound values fill its
    // placeholders in text order: group, program, group again, user.
    QSqlQuery q = OpenSql(DataBaseName,
                          QStringLiteral("SELECT ") + QStringList(RightColumns.begin(), RightColumns.end()).join(',')
                              + QStringLiteral(" FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = ") + composeId
                              + QStringLiteral(" AND PROGRAM_ID = ifnull((SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE "
                                               "WHERE PROGRAM_NAME = ? AND COMPOSE_ID = ")
                              + composeId + QStringLiteral("), 0) AND USE_ID = ?"),
                          {groupName, programName, groupName, useId});
    // Only the first row counts. A flag is set only for a non-null column whose text equals Yes,
    // and with no row every flag keeps its default.
    if (q.next()) {
        for (int i = 0; i < 7; ++i)
            rights.SetFlag(i, !q.isNull(i) && q.value(i).toString() == Yes);
    }
    return rights;
}

QString TQXChild::GetRight(const QString &useId, const QString &composeId, const QString &programId,
                           int rightIndex) const
{
    qlonglong compose = 0;
    qlonglong program = 0;
    // An index outside 0..6, or an id that is not a whole number, gives No without running a
    // query.
    if (rightIndex < 0 || rightIndex > 6 || !idNumber(composeId, compose) || !idNumber(programId, program))
        return No;
    const QVariant v = GetSqlRow(DataBaseName,
                                 QStringLiteral("SELECT ") + RightColumns[rightIndex]
                                     + QStringLiteral(" FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?"),
                                 {useId, compose, program});
    const QString text = v.isNull() ? QString() : v.toString();
    // A null or empty value reads as No; any other stored text is returned as it is.
    return text.isEmpty() ? No : text;
}

bool TQXChild::SetRight(const QString &useId, const QString &composeId, const QString &programId, int rightIndex,
                        const QString &value) const
{
    qlonglong compose = 0;
    qlonglong program = 0;
    if (rightIndex < 0 || rightIndex > 6 || !idNumber(composeId, compose) || !idNumber(programId, program))
        return false;
    const QString column = RightColumns[rightIndex];
    QString existing;
    try {
        // An error while looking for the row gives false, and an empty result leads to an insert
        // instead of an update.
        existing = GetSqlText(DataBaseName,
                              QStringLiteral("SELECT USE_ID FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?"),
                              {useId, compose, program});
    } catch (const EQXDatabaseError &) {
        return false;
    }
    // An empty value is stored as NULL.
    const QVariant stored = value.isEmpty() ? QVariant() : QVariant(value);
    // An existing row has only this one column updated. A new row gets the user, the two ids and
    // this column, with the other columns left to the table.
    if (!existing.isEmpty())
        return ExecSql(DataBaseName,
                       QStringLiteral("UPDATE SYS_RIGHT_TABLE SET ") + column
                           + QStringLiteral(" = ? WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?"),
                       {stored, useId, compose, program});
    return ExecSql(DataBaseName,
                   QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ") + column
                       + QStringLiteral(") VALUES (?, ?, ?, ?)"),
                   {useId, compose, program, stored});
}

// ---- Styling -----------------------------------------------------------------------------------------------------

void TQXChild::StyleComponents()
{
    for (QObject *c : QXFormComponents(m_form))
        styleComponent(c);
}

void TQXChild::styleComponent(QObject *component)
{
    // Tags choose the variants. Tag 3 gives label colours, tag 100 gives focus and edit colours,
    // and tag 10 keeps a control's own font size where the role allows it. Most other tags get the
    // browse colour.
    const int tag = QXTag(component);
    const QColor c = QColorFromTColor(Color);
    const QColor e = QColorFromTColor(EditColor);
    const QColor f = QColorFromTColor(ColorOnFocus);
    const QColor l = QColorFromTColor(LabelColor);

    // Queries and data sources take settings instead of widget styling and stop here.
    if (auto *q = qobject_cast<TQXQuery *>(component)) {
        q->ColorOnFocus = Color;
        q->SqlType = SqlType;
        q->SetDatabaseName(DataBaseName);
        return;
    }
    if (auto *ds = qobject_cast<TQXDataSource *>(component)) {
        ds->SetBrowseColor(Color);
        ds->SetEditColor(EditColor);
        return;
    }
    // Find dialogs get SqlType only when they expose that property.
    if (component->metaObject()->indexOfProperty("SqlType") >= 0
        && (isClass(component, "TFindFormDialog") || isClass(component, "TFindSimpleFormDialog"))) {
        component->setProperty("SqlType", static_cast<int>(SqlType));
        return;
    }
    if (!component->isWidgetType())
        return;
    auto *w = static_cast<QWidget *>(component);

    // Focus, rest and own colour of an input control.
    auto colour = [](QWidget *control, const QColor &focus, const QColor &rest, const QColor &own) {
        if (auto *input = dynamic_cast<TQXInputControl *>(control)) {
            input->setColorOnFocus(focus);
            input->setRestColor(rest);
            input->setColor(own);
        }
    };

    const TQXStateRole role = QXStateRoleOf(w);
    switch (role) {
    case TQXStateRole::Grid: {
        setBackground(w, c);
        if (w->metaObject()->indexOfProperty("ColorOnFocus") >= 0)
            w->setProperty("ColorOnFocus", c);
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            view->viewport()->setCursor(Qt::PointingHandCursor);
        // A grid with tag 100 keeps its font unless it is a TQXDBGrid. A TQXDBGrid with tag 100
        // selects whole rows and hides both headers and the grid lines; with any other tag it
        // selects cells and shows them.
        const bool plainGrid = isClass(w, "TQXDBGrid");
        if (plainGrid || tag != 100) {
            w->setFont(QXLanguageFont(Language, 10));
            if (auto *table = qobject_cast<QTableView *>(w))
                table->horizontalHeader()->setFont(QXLanguageFont(Language, 10));
        }
        if (plainGrid) {
            if (auto *table = qobject_cast<QTableView *>(w)) {
                const bool rowSelect = tag == 100;
                table->setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
                table->horizontalHeader()->setVisible(!rowSelect);
                table->verticalHeader()->setVisible(!rowSelect);
                table->setShowGrid(!rowSelect);
            }
        }
        return;
    }
    case TQXStateRole::Edit:
        if (tag == 3)
            colour(w, l, l, l);
        else if (tag == 100)
            colour(w, f, e, e);
        else
            colour(w, c, c, c);
        w->setFont(sizedFont(Language, w->font(), tag == 10, 10));
        return;
    case TQXStateRole::ComboBox:
        if (tag == 100)
            colour(w, f, e, e);
        else
            colour(w, c, c, c);
        w->setFont(QXLanguageFont(Language, 10));
        return;
    case TQXStateRole::ComboEdit:
    case TQXStateRole::LComboEdit:
        if (tag == 100)
            colour(w, f, e, e);
        else
            colour(w, c, c, c);
        w->setFont(sizedFont(Language, w->font(), tag == 10, 10));
        if (auto *labelEdit = dynamic_cast<TQXLCustomComboEdit *>(w))
            labelEdit->setButtonFont(sizedFont(Language, labelEdit->ButtonFont(), tag == 10, 10));
        return;
    case TQXStateRole::DBComboEdit:
    case TQXStateRole::LDBComboEdit:
        colour(w, c, c, c);
        w->setFont(QXLanguageFont(Language, 10));
        if (auto *labelEdit = dynamic_cast<TQXLCustomComboEdit *>(w))
            labelEdit->setButtonFont(QXLanguageFont(Language, 10));
        return;
    case TQXStateRole::DBEdit:
        if (tag == 3)
            colour(w, l, l, l);
        else
            colour(w, c, c, c);
        w->setFont(sizedFont(Language, w->font(), tag == 10, 10));
        return;
    case TQXStateRole::DBComboBox:
    case TQXStateRole::LookupListBox:
    case TQXStateRole::LookupComboBox:
        colour(w, c, c, c);
        w->setFont(QXLanguageFont(Language, 10));
        return;
    case TQXStateRole::DBMemo:
        if (tag == 3)
            colour(w, l, l, l);
        else
            colour(w, c, c, c);
        // A memo with tag 10 keeps its whole font, not just its size.
        if (tag != 10)
            w->setFont(QXLanguageFont(Language, 10));
        return;
    case TQXStateRole::None:
        break;
    }
    // Components with no state role are styled only when they are tree views, or labels with tag
    // 0, which get 9 points for GB and 10 otherwise.
    if (qobject_cast<QTreeView *>(w)) {
        setBackground(w, c);
        w->setFont(QXLanguageFont(Language, 10));
    } else if (qobject_cast<QLabel *>(w) && tag == 0) {
        w->setFont(QXLanguageFont(Language, Language == QLatin1String("GB") ? 9 : 10));
    }
}
