// The form frame and the root of the data windows.
#include "QXBaseFormUnit.h"

#include "QXDataSourceUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXSetFormUnit.h"
#include "QXTreeViewUnit.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// ---- TQXForm -------------------------------------------------------------------------------------------------------

TQXForm::TQXForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                         | Qt::WindowCloseButtonHint)
{
    setFont(QXSongFont(9));
    // There is one framework component per window. Its key, close-query and show callbacks are
    // routed to the virtual handlers below, so derived overrides receive them.
    QXChild = new TQXChild(this);
    QXChild->OnKeyDown = [this](QKeyEvent *key) { return FormKeyDown(key); };
    QXChild->OnCloseQuery = [this] { return FormCloseQuery(); };
    QXChild->OnShow = [this] { FormShow(); };
}

TQXForm::~TQXForm()
{
    // Deleted at once: the window's own part is gone, so none of its handlers may run any more.
    if (!m_destroyed) {
        m_destroyed = true;
        QXChild->FormDestroy(true);
    }
}

// m_destroyed makes this a once-only step. findChildren searches recursively, so grandchildren
// appear in the list too. Each one runs its own loop first, so when this loop reaches one again it
// returns at the guard.
void TQXForm::destroyWhole()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Owned windows are deleted with this one, after its destructor: they take their step now.
    for (TQXForm *owned : findChildren<TQXForm *>())
        owned->destroyWhole();
    QXChild->FormDestroy();
}

void TQXForm::CreateForm()
{
    if (m_created)
        return;
    // The flag is set before the handler runs, so a show from inside FormCreate does not start it
    // again, and a failing handler is not retried.
    m_created = true;
    QXGuard([this] { FormCreate(); });
}

void TQXForm::setVisible(bool visible)
{
    // The first show, including one started by exec(), runs the create handler before the show
    // handler.
    if (visible && !m_created)
        CreateForm();
    // FormShown is false until the first show has run, so FormReshow fires only when a hidden,
    // already-shown window is shown again, and before it appears.
    if (visible && !isVisible() && QXChild->FormShown)
        QXGuard([this] { FormReshow(); });
    QDialog::setVisible(visible);
}

bool TQXForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        QXGuard([this] { FormActivate(); });
    else if (event->type() == QEvent::DeferredDelete)
        destroyWhole();
    return QDialog::event(event);
}

void TQXForm::done(int result)
{
    // This is the nested call from closeEvent: it ends the dialog directly instead of closing
    // again.
    if (m_inClose) {
        QDialog::done(result);
        return;
    }
    // For example, done(Accepted) stores Accepted, and close() raises closeEvent, which passes it
    // to QDialog::done. If the close is refused, the stored value reverts to Rejected.
    m_closeResult = result;
    if (!close())
        m_closeResult = QDialog::Rejected;
}

void TQXForm::closeEvent(QCloseEvent *event)
{
    // The result is read and reset first, so a later close from the close box, which bypasses
    // done(), ends with Rejected.
    const int result = m_closeResult;
    m_closeResult = QDialog::Rejected;
    TCloseAction action = TCloseAction::caHide;
    QXGuard([&] { FormClose(action); });
    switch (action) {
    case TCloseAction::caNone:
        // caNone keeps the window open; caMinimize keeps it open but minimized.
        event->ignore();
        return;
    case TCloseAction::caMinimize:
        event->ignore();
        showMinimized();
        return;
    case TCloseAction::caHide:
    case TCloseAction::caFree:
        break;
    }
    event->accept();
    // Ends a modal run with the result and hides the window.
    m_inClose = true;
    QDialog::done(result);
    m_inClose = false;
    if (action == TCloseAction::caFree)
        deleteLater();
}

void TQXForm::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Esc; ignoring the event keeps the window open and passes the key to
    // the parent.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQXForm::TakeProcessSettings()
{
    QXChild->DataBaseName = QXDatabaseName;
    QXChild->Language = DefaultLanguage;
    QXChild->Color = DefaultColor;
    QXChild->LabelColor = DefaultLabelColor;
    QXChild->EditColor = DefaultEditColor;
    QXChild->ColorOnFocus = DefaultColorOnFocus;
    QXChild->SqlType = DefaultSqlType;
}

bool TQXForm::ClickFunctionKey(QAbstractButton *button)
{
    // A null, disabled or hidden button gives false, so the key is not consumed.
    if (!button || !button->isEnabled() || !button->isVisibleTo(this))
        return false;
    button->click();
    return true;
}

bool TQXForm::ClickKeyButton(const QKeyEvent *key, std::initializer_list<TQXKeyButton> table)
{
    for (const TQXKeyButton &entry : table) {
        // The first entry for the key decides the outcome. If its button cannot be clicked, the
        // result is false without looking further.
        if (entry.key == key->key())
            return ClickFunctionKey(entry.button);
    }
    return false;
}

void TQXForm::connectClick(QAbstractButton *button, std::function<void()> run)
{
    // With this window as the context object, the connection ends when the window is destroyed.
    connect(button, &QAbstractButton::clicked, this, [run = std::move(run)] { QXGuard(run); });
}

// ---- TQXBaseForm ---------------------------------------------------------------------------------------------------

TQXBaseForm::TQXBaseForm(QWidget *owner) : TQXForm(owner)
{
    QXSetForm = new TQXSetForm(this);
    resize(782, 363);
}

TQXBaseForm::~TQXBaseForm() = default;

void TQXBaseForm::FormCreate()
{
    QXSetForm->DataBaseName = QXDatabaseName;
    // Dates are always written "yyyy-MM-dd" by the text helpers; there is no process date format to set.
    TakeProcessSettings();
    QXChild->HookForm();
    QXSetForm->SetImeNames(CurrentImeName);
    // Live is set only after the hooks, so event() forwards window messages to QXChild from here
    // on.
    Live = true;
    RefreshWorkDate();
}

void TQXBaseForm::FormShow()
{
    // FontSet ensures the font is set once per instance.
    if (!FontSet) {
        setFont(QXSongFont(9));
        FontSet = true;
    }
}

void TQXBaseForm::FormClose(TCloseAction &action)
{
    action = TCloseAction::caFree;
    // Clearing Live stops message forwarding from here on, including during the deferred delete.
    Live = false;
}

bool TQXBaseForm::event(QEvent *event)
{
    if (Live)
        QXChild->HookMessage(event);
    return TQXForm::event(event);
}

void TQXBaseForm::ReadRights()
{
    // This reads the rights without handing them to any control.
    ReadRights([] {});
}

void TQXBaseForm::ReadRights(const std::function<void()> &apply)
{
    QXReadRights(QXChild, ProgramGroupName, ProgramName, Rights, apply);
}

void TQXBaseForm::PrepareQuery(TQXQuery *query)
{
    // A working date in yyyy-MM-dd form loses its two dashes, giving the eight-digit yyyyMMdd date
    // key.
    QXPrepareQuery(query, QString(WorkDate).remove(QLatin1Char('-')));
}

void TQXBaseForm::SetupDataSource(TQXDataSource *dataSource)
{
    QXSetupDataSource(dataSource, Rights);
}

// ---- Shared steps --------------------------------------------------------------------------------------------------

void QXPrepareQuery(TQXQuery *query, const QString &dateKey)
{
    query->SetWorkDate(WorkDate);
    query->DateKey = dateKey;
    query->OperatorName = CurrentUserName;
    query->WorkDateText = WorkDate;
    query->ColorOnFocus = DefaultColorOnFocus;
    query->SqlType = DefaultSqlType;
    query->SetDatabaseName(QXDatabaseName);
}

void QXReadRights(TQXChild *child, const QString &groupName, const QString &programName, TProgramRights &rights,
                  const std::function<void()> &apply)
{
    // If either name is empty, rights is left exactly as it came in.
    if (!groupName.isEmpty() && !programName.isEmpty()) {
        try {
            rights = child->GetRights(groupName, programName, CurrentUserID);
        } catch (...) {
            // A failed read leaves no right at all; apply hands that state to the controls, then
            // the error is rethrown.
            rights = TProgramRights();
            apply();
            throw;
        }
    }
    apply();
}

TQXDataSource *QXNewDataSource(QObject *owner, TQXQuery *query)
{
    auto *dataSource = new TQXDataSource(owner);
    dataSource->setObjectName(QStringLiteral("DS"));
    // With AutoEdit off, typing alone does not start an edit.
    dataSource->AutoEdit = false;
    dataSource->ActiveColor = true;
    if (query) {
        // The link goes both ways; with a null query the data set is left unset.
        dataSource->SetDataSet(query);
        query->QXDS = dataSource;
    }
    return dataSource;
}

void QXGiveRights(TQXDataSource *dataSource, const TProgramRights &rights)
{
    dataSource->RightAdd = rights.AddRight;
    // Edit and delete both follow the add right, not rights of their own.
    dataSource->RightEdit = rights.AddRight;
    dataSource->RightDelete = rights.AddRight;
    dataSource->RightPrint = rights.PrintRight;
    dataSource->RightCheck = rights.VerifyRight;
}

QFrame *QXPanel(QWidget *parent, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

TFieldsData QXFieldColumn(const QString &name, const QString &caption, const QString &kind, bool required, bool shown,
                          QWidget *control)
{
    TFieldsData f;
    f.FieldName = name;
    f.Caption = caption;
    f.DataKind = kind;
    f.Required = required;
    f.Shown = shown;
    f.Control = control;
    return f;
}

TInsertData QXInsertConstant(const QString &field, const QString &caption, const QString &value)
{
    TInsertData d;
    d.FieldName = field;
    d.Caption = caption;
    d.Kind = QStringLiteral("A");
    d.Value = value;
    return d;
}

TInsertData QXInsertCounter(const QString &field, const QString &caption, int width)
{
    TInsertData d;
    d.FieldName = field;
    d.Caption = caption;
    d.Kind = QStringLiteral("C");
    d.Width = width;
    return d;
}

TCheckData QXUniqueCheck(const QString &probeSql, const QStringList &fields, const QStringList &kinds,
                         const QString &message, QWidget *control)
{
    TCheckData c;
    // c.FieldName takes the last name. Only as many fields as c.Fields holds are copied, and each
    // name serves as both field and column name; kinds must have an entry for every copied field.
    c.FieldName = fields.last();
    for (int i = 0; i < fields.size() && i < static_cast<int>(c.Fields.size()); ++i) {
        c.Fields[static_cast<size_t>(i)].FieldName = fields.at(i);
        c.Fields[static_cast<size_t>(i)].ColumnName = fields.at(i);
        c.Fields[static_cast<size_t>(i)].Kind = kinds.at(i);
    }
    c.ProbeSql = probeSql;
    c.Message = message;
    c.MustBeAbsent = true;
    c.Control = control;
    return c;
}

TEditDataArray QXAuditEditData()
{
    // The user name and working date are read at the time of the call.
    return TEditDataArray{{QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), CurrentUserName},
                          {QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), WorkDate}};
}

QHBoxLayout *QXOkCloseRow(QWidget *form, const QString &okCaption, QPushButton *&ok, QPushButton *&close)
{
    // The row has no parent; the caller adds it to a layout, and the stretch pushes the two
    // buttons to the right.
    auto *row = new QHBoxLayout;
    ok = new QPushButton(okCaption, form);
    ok->setObjectName(QStringLiteral("Button_ok"));
    close = new QPushButton(QStringLiteral("关闭"), form);
    close->setObjectName(QStringLiteral("Button_Close"));
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(close);
    return row;
}

TInsertDataArray QXAuditInsertData()
{
    return TInsertDataArray{QXInsertConstant(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), CurrentUserName),
                            QXInsertConstant(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), WorkDate)};
}

TFieldsDataArray QXAuditColumns(bool createShown, bool editShown)
{
    return TFieldsDataArray{
        QXFieldColumn(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), false, createShown),
        QXFieldColumn(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"), false, createShown),
        QXFieldColumn(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C"), false, editShown),
        QXFieldColumn(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"), false, editShown),
    };
}

QVBoxLayout *QXColumn(QWidget *w)
{
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

TQXTreeView *QXTreePanel(QWidget *parent, QFrame *&panel)
{
    panel = QXPanel(parent, "Panel4");
    QXColumn(panel);
    auto *tree = new TQXTreeView(panel);
    tree->setObjectName(QStringLiteral("QXTreeView"));
    QPalette p = tree->palette();
    p.setColor(QPalette::Base, QColorFromTColor(14875896));
    tree->setPalette(p);
    // The code tree cannot be edited in place.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    panel->layout()->addWidget(tree);
    return tree;
}

void QXSetupDataSource(TQXDataSource *dataSource, const TProgramRights &rights)
{
    // The order is hook, rights, ApplyRights, then the process-wide edit, browse and focus
    // colours.
    dataSource->HookStateChange();
    QXGiveRights(dataSource, rights);
    dataSource->ApplyRights();
    dataSource->SetEditColor(DefaultEditColor);
    dataSource->SetBrowseColor(DefaultColor);
    dataSource->SetColorOnFocus(DefaultColorOnFocus);
}
