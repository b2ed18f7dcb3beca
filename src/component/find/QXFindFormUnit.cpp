// The find windows.
#include "QXFindFormUnit.h"

#include "QXFormHelperUnit.h"
#include "QXFun.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWindowText = 0x000000;

// Copies the widget's palette, changes one role and puts it back; the role is Text for editors,
// WindowText when a label is coloured.
void setTextColor(QWidget *w, TColor color, QPalette::ColorRole role = QPalette::Text)
{
    QPalette p = w->palette();
    p.setColor(role, QColorFromTColor(color));
    w->setPalette(p);
}

// Red and Blue map to their constants; every other value gives the window text colour.
QColor colorOf(TFindTextColor c)
{
    switch (c) {
    case TFindTextColor::Red:
        return QColorFromTColor(clRed);
    case TFindTextColor::Blue:
        return QColorFromTColor(clBlue);
    default:
        return QColorFromTColor(clWindowText);
    }
}

} // namespace

// With CustomizeWindowHint only the title bar is asked for, so the window has no close button
// unless a subclass turns one on.
TQXCustomFindForm::TQXCustomFindForm(TFindVariant variant, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), m_variant(variant)
{
    setWindowTitle(QStringLiteral("查找窗口"));
    setFont(QXSongFont());
    // The relation captions and their SQL words; fillLists puts the captions into ComboBox2.
    Connections = DefaultFindConnections();
    createControls();
    // F3 and F12 act like OK and Close from any control; the handler returns true for those two
    // keys and false for any other.
    new TQXKeyPreview(this, [this](QKeyEvent *k) {
        if (k->key() == Qt::Key_F3) {
            SureButtonClick();
            return true;
        }
        if (k->key() == Qt::Key_F12) {
            CloseButtonClick();
            return true;
        }
        return false;
    });
}

void TQXCustomFindForm::createControls()
{
    // Labels, combos and edits are placed by absolute geometry; each combo and edit gets this
    // window as event filter, and eventFilter handles Enter and the arrow keys for them.
    auto label = [this](const char *name, const QString &text, int x, int y) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, y, 60, 22);
        return l;
    };
    auto combo = [this](const char *name, int x, int y, int w) {
        auto *c = new TQXComboBox(this, false);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(x, y, w, 22);
        c->installEventFilter(this);
        return c;
    };
    auto edit = [this](const char *name, int x, int y, int w) {
        auto *e = new TQXEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, 22);
        e->installEventFilter(this);
        return e;
    };

    Label1 = label("Label1", QStringLiteral("查找字段"), 10, 10);
    ComboBox1 = combo("ComboBox1", 72, 10, 200);
    Label2 = label("Label2", QStringLiteral("查找关系"), 10, 40);
    ComboBox2 = combo("ComboBox2", 72, 40, 200);
    Label3 = label("Label3", QStringLiteral("查找值"), 10, 70);
    TextEdit = edit("TextEdit", 72, 70, 200);
    // Label4, YearEdit, MonthEdit, DateEdit and ComboBox3 share the value row (y 70) with Label3
    // and TextEdit; FieldSelected shows only one set at a time.
    Label4 = label("Label4", QStringLiteral("查找年份"), 10, 70);
    YearEdit = edit("YearEdit", 72, 70, 60);
    YearEdit->setEditType(TEditTypes::etInteger);
    YearEdit->setMaxLength(4);
    Label5 = label("Label5", QStringLiteral("查找月份"), 150, 70);
    MonthEdit = edit("MonthEdit", 212, 70, 60);
    MonthEdit->setEditType(TEditTypes::etInteger);
    MonthEdit->setMaxLength(2);
    DateEdit = new TQXComboEdit(this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->setGeometry(72, 70, 200, 22);
    DateEdit->setGlyphKind(TGlyphKind::gkEllipsis);
    DateEdit->installEventFilter(this);
    ComboBox3 = combo("ComboBox3", 72, 70, 200);
    // DateEdit's button and ComboBox1's change only emit this window's ValueButton and FieldChange
    // signals; the handling is up to whoever connects to them.
    connect(DateEdit, &TQXCustomComboEdit::OnButtonClick, this, &TQXCustomFindForm::ValueButton);
    connect(ComboBox1, &TQXComboBox::OnChange, this, &TQXCustomFindForm::FieldChange);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Without autoDefault, Enter in the dialog presses no button; eventFilter gives Enter its
        // own meaning.
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    SureButton = button("SureButton", QStringLiteral("确认[F3]"));
    CloseButton = button("CloseButton", QStringLiteral("关闭[F12]"));
    AllDataButton = button("AllDataButton", QStringLiteral("全部数据"));
    connect(SureButton, &QPushButton::clicked, this, [this] { SureButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &TQXCustomFindForm::CloseButtonClick);
    connect(AllDataButton, &QPushButton::clicked, this, [this] { AllDataButtonClick(); });

    // The window starts with the text editor set, the same set FieldSelected falls back to.
    YearEdit->hide();
    MonthEdit->hide();
    Label4->hide();
    Label5->hide();
    DateEdit->hide();
    ComboBox3->hide();
}

// Order: field list, relation list, then TextEdit, YearEdit, MonthEdit, DateEdit and ComboBox3.
QList<TQXInputControl *> TQXCustomFindForm::Inputs() const
{
    return {ComboBox1, ComboBox2, TextEdit, YearEdit, MonthEdit, DateEdit, ComboBox3};
}

// Fields whose list text is empty for this variant are left out, so a list row is not a definition
// index; m_fieldRows maps it. Example: with Fields 0, 1, 2 and field 1 empty, m_fieldRows is [0,
// 2] and row 1 means Fields[2].
void TQXCustomFindForm::fillLists()
{
    ComboBox1->clear();
    m_fieldRows.clear();
    for (int i = 0; i < Fields.size(); ++i) {
        const QString text = FindFieldListText(Fields[i], m_variant);
        if (text.isEmpty())
            continue;
        ComboBox1->addItem(text);
        m_fieldRows << i;
    }
    // Both lists start with no choice; BuildCurrent refuses either one at -1.
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->clear();
    for (const TFindConnectTypeName &c : Connections)
        ComboBox2->addItem(c.Caption);
    ComboBox2->setCurrentIndex(-1);
}

void TQXCustomFindForm::FormShow()
{
    // Refill is cleared after the rebuild, so later shows keep the lists, the choices and the
    // typed values.
    if (Refill) {
        EmptyEditors();
        fillLists();
        Refill = false;
    }
    ComboBox1->setFocus();
}

void TQXCustomFindForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow's focus call can run before the dialog is shown; this one repeats it once the
    // window is on screen.
    ComboBox1->setFocus();
}

void TQXCustomFindForm::EmptyEditors()
{
    TextEdit->clear();
    YearEdit->clear();
    MonthEdit->clear();
    DateEdit->clear();
    ComboBox3->clear();
}

const TFieldsData *TQXCustomFindForm::CurrentField() const
{
    const int row = ComboBox1->currentIndex();
    // The checks also cover Fields replaced by SetFields with fewer entries, while m_fieldRows
    // still holds the old mapping until the next rebuild.
    if (row < 0 || row >= m_fieldRows.size() || m_fieldRows[row] >= Fields.size())
        return nullptr;
    return &Fields[m_fieldRows[row]];
}

TFindKindSetup TQXCustomFindForm::CurrentSetup() const
{
    const TFieldsData *f = CurrentField();
    return f ? FindKindSetup(*f, m_variant) : TFindKindSetup();
}

QString TQXCustomFindForm::CurrentRelationWord() const
{
    // The caption is matched to Connections by text, not by index: removeLike can take an item out
    // of ComboBox2, after which the indexes no longer line up. With two equal captions the first
    // one wins.
    if (ComboBox2->currentIndex() < 0)
        return QString();
    const QString caption = ComboBox2->currentText();
    for (const TFindConnectTypeName &c : Connections)
        if (c.Caption == caption)
            return c.SqlWord;
    return QString();
}

void TQXCustomFindForm::SelectRelation(const QString &caption)
{
    // findText gives -1 for a caption not in the list, which leaves no relation chosen.
    ComboBox2->setCurrentIndex(ComboBox2->findText(caption));
}

void TQXCustomFindForm::putLikeBack()
{
    // Puts the like caption back at the top after removeLike; the findText check keeps it from
    // being added twice.
    for (const TFindConnectTypeName &c : Connections) {
        if (c.Caption == FindLikeCaption && ComboBox2->findText(c.Caption) < 0)
            ComboBox2->insertItem(0, c.Caption);
    }
}

void TQXCustomFindForm::removeLike()
{
    const int at = ComboBox2->findText(FindLikeCaption);
    if (at < 0)
        return;
    // A chosen like is dropped first; any other choice is remembered by text and found again after
    // the removal shifts the indexes. Example: with like at 0 and 等于 chosen at 1, 等于 is chosen
    // again at 0.
    if (ComboBox2->currentIndex() == at)
        ComboBox2->setCurrentIndex(-1);
    const QString current = ComboBox2->currentText();
    const bool chosen = ComboBox2->currentIndex() >= 0;
    ComboBox2->removeItem(at);
    ComboBox2->setCurrentIndex(chosen ? ComboBox2->findText(current) : -1);
}

QString TQXCustomFindForm::FieldSelected()
{
    // Every editor is first reset to the plain text set-up: empty, string input, relation enabled,
    // default colours and like back in the list; the chosen kind then changes only what it needs.
    EmptyEditors();
    TextEdit->setEditType(TEditTypes::etString);
    DateEdit->setEditType(TEditTypes::etString);
    ComboBox2->setEnabled(true);
    DateEdit->setReadOnly(false);
    setTextColor(DateEdit, clWindowText);
    setTextColor(TextEdit, clWindowText);
    Label3->setPalette(QPalette());
    putLikeBack();
    FindKind.clear();
    FindFieldName.clear();

    const TFieldsData *f = CurrentField();
    const TFindKindSetup s = f ? FindKindSetup(*f, m_variant) : TFindKindSetup();
    // A kind FindKindSetup does not know is shown with the text editor and none of the set-up
    // below.
    const TFindEditor editor = s.Known ? s.Editor : TFindEditor::Text;
    TextEdit->setVisible(editor == TFindEditor::Text);
    DateEdit->setVisible(editor == TFindEditor::Date);
    ComboBox3->setVisible(editor == TFindEditor::Choice);
    const bool yearMonth = editor == TFindEditor::YearMonth;
    Label3->setVisible(!yearMonth);
    for (QWidget *w : {static_cast<QWidget *>(YearEdit), static_cast<QWidget *>(MonthEdit),
                       static_cast<QWidget *>(Label4), static_cast<QWidget *>(Label5)})
        w->setVisible(yearMonth);
    // Returning here leaves FindKind and FindFieldName empty.
    if (!f || !s.Known)
        return QString();

    if (s.RemoveLike)
        removeLike();
    if (s.NumbersOnly) {
        TextEdit->setEditType(TEditTypes::etFloat);
        DateEdit->setEditType(TEditTypes::etFloat);
    }
    // SetEqual only preselects 等于; FixedEqual also locks the relation list on it.
    if (s.FixedEqual || s.SetEqual)
        SelectRelation(FindEqualCaption);
    if (s.FixedEqual)
        ComboBox2->setEnabled(false);
    DateEdit->setReadOnly(s.ReadOnly);
    // DateEdit's text colour is set from the set-up on each call, black unless it asks for red or
    // blue.
    QPalette p = DateEdit->palette();
    p.setColor(QPalette::Text, colorOf(s.TextColor));
    DateEdit->setPalette(p);
    if (s.LabelRed)
        setTextColor(Label3, clRed, QPalette::WindowText);
    if (s.ChoicesFromColumn)
        ComboBox3->addItems(FindColumnChoices(*f));
    FindKind = f->FindKind.trimmed();
    FindFieldName = f->FieldName;
    // A new field with a pop-up or date picker starts without the previous pop-up's ID, which
    // BuildCurrent would otherwise pass on.
    if (s.Popup || s.DatePicker)
        PopupID.clear();
    return s.ChoicesFromEvent ? f->FieldName : QString();
}

QWidget *TQXCustomFindForm::valueEditor() const
{
    // The editor that gets focus after a refused value; for the year and month pair it is the
    // year.
    switch (CurrentSetup().Editor) {
    case TFindEditor::Date:
        return DateEdit;
    case TFindEditor::Choice:
        return ComboBox3;
    case TFindEditor::YearMonth:
        return YearEdit;
    default:
        return TextEdit;
    }
}

void TQXCustomFindForm::focusFailed(TFindFocus focus)
{
    switch (focus) {
    case TFindFocus::FieldList:
        ComboBox1->setFocus();
        break;
    case TFindFocus::RelationList:
        ComboBox2->setFocus();
        break;
    case TFindFocus::Year:
        YearEdit->setFocus();
        break;
    case TFindFocus::Month:
        MonthEdit->setFocus();
        break;
    default:
        valueEditor()->setFocus();
        break;
    }
}

bool TQXCustomFindForm::BuildCurrent(TFindResult &result)
{
    // The field and relation are checked here; every other check and the condition text come from
    // BuildFindCondition.
    const TFieldsData *f = CurrentField();
    if (!f) {
        WarningBox(QStringLiteral("必须有一个查找字段"));
        ComboBox1->setFocus();
        return false;
    }
    if (ComboBox2->currentIndex() < 0) {
        WarningBox(QStringLiteral("必须有一个查找关系"));
        ComboBox2->setFocus();
        return false;
    }
    const TFindKindSetup s = FindKindSetup(*f, m_variant);
    TFindRequest r;
    r.Field = *f;
    r.Relation = CurrentRelationWord();
    // The value is read from the editor the kind shows, TextEdit by default; year and month are
    // passed in every case.
    switch (s.Editor) {
    case TFindEditor::Date:
        r.Value = DateEdit->text();
        break;
    case TFindEditor::Choice:
        r.Value = ComboBox3->currentText();
        break;
    default:
        r.Value = TextEdit->text();
        break;
    }
    r.Year = YearEdit->text();
    r.Month = MonthEdit->text();
    r.PopupID = PopupID;
    r.PopupValue = PopupValue;
    r.SqlType = SqlType;
    r.Variant = m_variant;
    result = BuildFindCondition(r);
    // For kind BF with a value and a pop-up ID, the relation list is locked or unlocked from the
    // result before Ok is looked at, so this happens even when the condition is refused.
    if (f->FindKind.trimmed() == QLatin1String("BF") && !r.Value.trimmed().isEmpty() && !r.PopupID.isEmpty()) {
        // An "@" in the pop-up's ID fixes the relation to 等于.
        if (result.RelationForcedEqual)
            SelectRelation(FindEqualCaption);
        ComboBox2->setEnabled(!result.RelationForcedEqual);
    }
    if (!result.Ok) {
        WarningBox(result.Message);
        focusFailed(result.Focus);
        return false;
    }
    return true;
}

void TQXCustomFindForm::CloseButtonClick()
{
    // Close ends the dialog with 2; OK and 全部数据 end it with 1.
    QXGuard([this] { done(2); });
}

bool TQXCustomFindForm::entersNext(QObject *control) const
{
    return control == ComboBox1 || control == ComboBox2 || control == TextEdit || control == YearEdit
           || control == MonthEdit;
}

bool TQXCustomFindForm::arrowsMove(QObject *control) const
{
    return control == ComboBox3;
}

void TQXCustomFindForm::moveFocus(QWidget *from, bool forward)
{
    QWidget *w = from;
    // Walks the focus chain at most 200 steps, stopping at a null or back at the start, and
    // focuses the first widget of this window that is visible, enabled, takes Tab focus and has no
    // focus proxy.
    for (int i = 0; i < 200; ++i) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool TQXCustomFindForm::eventFilter(QObject *watched, QEvent *event)
{
    // While any popup is active, keys get the default handling.
    if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget())
        return QDialog::eventFilter(watched, event);
    const auto *k = static_cast<QKeyEvent *>(event);
    // Ctrl, Alt or Shift held means default handling; the keypad modifier is not in the mask, so
    // keypad Enter counts as plain.
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    if (plain && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        // Enter in DateEdit acts like its button instead of moving on.
        if (watched == DateEdit) {
            QXGuard([this] { emit ValueButton(); });
            return true;
        }
        if (entersNext(watched)) {
            moveFocus(static_cast<QWidget *>(watched), true);
            return true;
        }
    }
    // Right moves forward and Left back, only from controls arrowsMove names; in the base window
    // only ComboBox3.
    if (plain && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) && arrowsMove(watched)) {
        moveFocus(static_cast<QWidget *>(watched), k->key() == Qt::Key_Right);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------------

TQXFindForm::TQXFindForm(QWidget *parent) : TQXCustomFindForm(TFindVariant::Multi, parent)
{
    setObjectName(QStringLiteral("QXFindForm"));
    createLogicControls();
    // The fixed size makes room for the logic group, the button row and ListBox1.
    setFixedSize(470, 330);
}

void TQXFindForm::createLogicControls()
{
    GroupBox1 = new QGroupBox(QStringLiteral("查找逻辑"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(290, 4, 170, 88);
    AndButton = new QRadioButton(QStringLiteral("并且"), GroupBox1);
    AndButton->setObjectName(QStringLiteral("AndButton"));
    AndButton->setGeometry(16, 24, 70, 22);
    OrButton = new QRadioButton(QStringLiteral("或者"), GroupBox1);
    OrButton->setObjectName(QStringLiteral("OrButton"));
    OrButton->setGeometry(16, 54, 70, 22);

    DownButton = new QPushButton(QStringLiteral("增加"), this);
    DownButton->setObjectName(QStringLiteral("DownButton"));
    DownButton->setAutoDefault(false);
    ClearButton = new QPushButton(QStringLiteral("清除"), this);
    ClearButton->setObjectName(QStringLiteral("ClearButton"));
    ClearButton->setAutoDefault(false);
    // Clear and OK start disabled; showLines enables OK while the list has lines, and
    // ListBox1Click enables Clear while a line is selected.
    ClearButton->setEnabled(false);
    SureButton->setEnabled(false);
    int x = 10;
    // Each button is 84 wide with a 7 gap: x is 10, 101, 192, 283 and 374.
    for (QPushButton *b : {DownButton, ClearButton, SureButton, CloseButton, AllDataButton}) {
        b->setGeometry(x, 102, 84, 25);
        x += 91;
    }
    // The buttons come after the logic group in the tab order.
    setTabOrder(OrButton, DownButton);
    setTabOrder(DownButton, ClearButton);
    setTabOrder(ClearButton, SureButton);
    setTabOrder(SureButton, CloseButton);
    setTabOrder(CloseButton, AllDataButton);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(10, 136, 450, 184);
    connect(DownButton, &QPushButton::clicked, this, &TQXFindForm::DownButtonClick);
    connect(ClearButton, &QPushButton::clicked, this, &TQXFindForm::ClearButtonClick);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TQXFindForm::ListBox1Click);
    connect(ListBox1, &QListWidget::itemClicked, this, &TQXFindForm::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TQXFindForm::ListBox1Click);
}

void TQXFindForm::showLines()
{
    // Refilling the list drops any selection, so Clear is disabled again.
    ListBox1->clear();
    ListBox1->addItems(m_conditions.Lines());
    ClearButton->setEnabled(false);
    SureButton->setEnabled(ListBox1->count() > 0);
}

void TQXFindForm::ResetWindow()
{
    // The lists are emptied now and rebuilt from Fields by the next FormShow.
    Refill = true;
    ComboBox1->clear();
    ComboBox2->clear();
    EmptyEditors();
    m_conditions.Clear();
    showLines();
    FindKind.clear();
    FindFieldName.clear();
    PopupID.clear();
    PopupValue.clear();
}

void TQXFindForm::DownButtonClick()
{
    QXGuard([this] {
        TFindResult result;
        if (!BuildCurrent(result))
            return;
        // With neither radio checked the join is None; m_conditions.Add decides whether that is
        // accepted, and a refusal is warned about with focus on AndButton.
        const TFindJoin join = AndButton->isChecked() ? TFindJoin::And
                               : OrButton->isChecked() ? TFindJoin::Or
                                                       : TFindJoin::None;
        QString message;
        if (!m_conditions.Add(result.Condition, ComboBox1->currentText(), ComboBox2->currentText(),
                              !ComboBox2->isEnabled(), result.ShownValue, join, &message)) {
            WarningBox(message);
            AndButton->setFocus();
            return;
        }
        showLines();
    });
}

void TQXFindForm::ClearButtonClick()
{
    QXGuard([this] {
        const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
        if (selected.isEmpty())
            return;
        // Only the first selected line's row is passed to Remove.
        m_conditions.Remove(ListBox1->row(selected.first()));
        showLines();
    });
}

void TQXFindForm::ListBox1Click()
{
    // Connected to selection change, click and double click, so Clear follows the selection
    // however it changes.
    QXGuard([this] { ClearButton->setEnabled(!ListBox1->selectedItems().isEmpty()); });
}

void TQXFindForm::SureButtonClick()
{
    QXGuard([this] {
        AllData = false;
        // OK uses only the conditions already added; a value still in the editors and not added is
        // ignored.
        if (m_conditions.IsEmpty()) {
            WarningBox(QStringLiteral("没有查找表达式"));
            ComboBox1->setFocus();
            return;
        }
        m_conditions.DropLeadingConnective();
        done(1);
    });
}

void TQXFindForm::AllDataButtonClick()
{
    QXGuard([this] {
        // The conditions and list are emptied; AllData is what tells this close apart from OK,
        // which also ends with 1.
        m_conditions.Clear();
        showLines();
        AllData = true;
        done(1);
    });
}
