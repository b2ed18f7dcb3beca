// The bill entry window.
#include "SelectPayDetailFormUnit.h"

#include "BillCalcUnit.h"
#include "BillFieldUnit.h"
#include "BillTablesUnit.h"
#include "BillTotalsUnit.h"
#include "CostPriceFormUnit.h"
#include "DateFormUnit.h"
#include "ExceptUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXFunMoney.h"
#include "QXFunText.h"
#include "QXGuardUnit.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXQueryUnit.h"
#include "POSPayFormUnit.h"
#include "QXSqlUnit.h"
#include "SetBillIDFormUnit.h"
#include "SelectEditFormUnit.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The grid's FormName, set on the line grid in FormCreate together with LineLayoutTable as its
// LayoutTable and the current user id, so the line grid's layouts are stored per user under this
// key.
const QString EntryFormKey = QStringLiteral("SelectPayDetailForm");
const QString LineLayoutTable = QStringLiteral("SYS_SELL_MONEY_ITEM_DETAIL_TABLE");

// setAutoFillBackground is needed because a child widget does not paint its palette's Window role
// without it; the TColor value is turned into a QColor before it is set.
void paint(QWidget *w, TColor colour)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColorFromTColor(colour));
    w->setPalette(p);
}

/// Sets or clears a flag as a widget gains or loses the focus.
class TFocusFlag : public QObject
{
public:
    // The filter is parented to the watched widget, so it is destroyed with that widget; the
    // handler gets true on FocusIn and false on FocusOut.
    TFocusFlag(QWidget *w, std::function<void(bool)> handler) : QObject(w), m_handler(std::move(handler))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            m_handler(event->type() == QEvent::FocusIn);
        // Returning false passes every event on, so the widget still handles its own focus changes
        // and all other events.
        return false;
    }

private:
    std::function<void(bool)> m_handler;
};

// Builds a check that a value must not already exist (MustBeAbsent) for the probe query given.
// Only slot 0 of Fields is filled, as a character ("C") column; a caller can change its kind or
// fill further slots, as the line check in FormCreate does. The always flag is copied into
// AlwaysCheck.
TCheckData uniqueCheck(const QString &field, const QString &probe, const QString &message, bool always)
{
    TCheckData c;
    c.FieldName = field;
    c.Fields[0].FieldName = field;
    c.Fields[0].ColumnName = field;
    c.Fields[0].Kind = QStringLiteral("C");
    c.ProbeSql = probe;
    c.Message = message;
    c.MustBeAbsent = true;
    c.AlwaysCheck = always;
    return c;
}

} // namespace

// Only the widgets are built here; data sources, checks and layouts are set up later in FormCreate
// and FormShow.
TSelectPayDetailForm::TSelectPayDetailForm(QWidget *owner) : TQXAppPopBillForm(owner)
{
    setObjectName(QStringLiteral("SelectPayDetailForm"));
    setWindowTitle(QStringLiteral("费用单据录入编辑窗口"));
    createControls();
}

TSelectPayDetailForm::~TSelectPayDetailForm() = default;

// Returns the existing widget when the name was made before, so a name listed twice yields one
// editor. Button editors are TQXDBComboEdit and the rest TQXDBEdit. Every new editor is hidden,
// given its tag and entered in m_editors, which is the only way the rest of the window finds it by
// name.
QWidget *TSelectPayDetailForm::makeEditor(QWidget *panel, const QString &name, bool buttonEdit, int tag)
{
    if (QWidget *w = m_editors.value(name))
        return w;
    QWidget *w = nullptr;
    if (buttonEdit)
        w = new TQXDBComboEdit(panel);
    else
        w = new TQXDBEdit(panel);
    w->setObjectName(name);
    // Every editor rests below its panel until the layout places it.
    w->setGeometry(63, 1000, 135, 20);
    w->hide();
    SetQXTag(w, tag);
    m_editors.insert(name, w);
    return w;
}

// Minimum and maximum are equal, so the entry window has one fixed size of 818 by 460.
void TSelectPayDetailForm::createControls()
{
    setMinimumSize(818, 460);
    setMaximumSize(818, 460);
    resize(818, 460);

    // The base's header panel is the title strip here; the header editors get their own panel below it.
    Panel4->setFixedHeight(33);
    // The title strip's colour. paint turns it on through autofill, so it shows behind the centred
    // title label.
    paint(Panel4, 16761414);
    Label240 = new QLabel(QStringLiteral("查找条件："), Panel4);
    Label240->setObjectName(QStringLiteral("Label240"));
    Label240->setGeometry(0, 6, 800, 22);
    Label240->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("楷体_GB2312"));
    titleFont.setPixelSize(20);
    Label240->setFont(titleFont);

    // The header editors' panel goes in at index 1 of Panel1's vertical layout. The cast relies on
    // that layout being a QVBoxLayout.
    Panel5 = QXPanel(Panel1, "Panel5");
    Panel5->setFixedHeight(136);
    static_cast<QVBoxLayout *>(Panel1->layout())->insertWidget(1, Panel5);
    QXPanel1 = QXPanel(Panel5, "QXPanel1");
    QXColumn(Panel5)->addWidget(QXPanel1);
    paint(QXPanel1, 14811135);
    Panel3->setFixedHeight(68);
    paint(Panel3, 16766852);

    // Makes 21 caption labels per area: Label1 to Label21 in the header panel and Label101 to
    // Label121 in the line panel. They start below view with placeholder texts until the slot
    // layout places and names them. LayoutHeaderEditors finds a header caption as "Label" plus its
    // slot number, so slot 7 uses Label7.
    for (int i = 1; i <= 21; ++i) {
        auto *header = new QLabel(i == 1 ? QStringLiteral("单据编号") : QStringLiteral("未定义"), QXPanel1);
        header->setObjectName(QStringLiteral("Label") + QString::number(i));
        header->setGeometry(0, 1000, 60, 16);
        auto *line = new QLabel(i == 1 ? QStringLiteral("产品名称") : QStringLiteral("未定义"), Panel3);
        line->setObjectName(QStringLiteral("Label") + QString::number(100 + i));
        line->setGeometry(0, 1000, 60, 16);
    }
    // Header editors bound to an NBILL_ column get tag 2 and all others tag 0. Line editors bound
    // to an NDETAIL_ column, and the DETAIL_RECORD_ID editor, get 502; the rest get 500.
    for (const TBillEditorMember &m : BillHeaderEditorMembers()) {
        const bool amount = m.BoundColumn.startsWith(QLatin1String("NBILL_"));
        makeEditor(QXPanel1, m.EditorName, m.ButtonEdit, amount ? 2 : 0);
    }
    for (const TBillEditorMember &m : BillLineEditorMembers()) {
        const bool shown = m.BoundColumn.startsWith(QLatin1String("NDETAIL_")) || m.FieldName == QLatin1String("DETAIL_RECORD_ID");
        makeEditor(Panel3, m.EditorName, m.ButtonEdit, shown ? 502 : 500);
    }
    // Looks up editors made just above by name. The casts assume each name was among the member
    // lists and of the matching editor class; an absent name gives a null pointer.
    auto edit = [this](const char *name) { return static_cast<TQXDBEdit *>(m_editors.value(QLatin1String(name))); };
    auto combo = [this](const char *name) { return static_cast<TQXDBComboEdit *>(m_editors.value(QLatin1String(name))); };
    QXDBEdit_BILL_ID = edit("QXDBEdit_BILL_ID");
    QXDBEdit_BILL_TEXT_NOTE = edit("QXDBEdit_BILL_TEXT_NOTE");
    QXDBComboEdit_BILL_DATE = combo("QXDBComboEdit_BILL_DATE");
    QXDBComboEdit_BILL_EMPLOYEE_NAME = combo("QXDBComboEdit_BILL_EMPLOYEE_NAME");
    QXDBComboEdit_MONEY_ITEM_ID = combo("QXDBComboEdit_MONEY_ITEM_ID");
    QXDBComboEdit_MONEY_ITEM_NAME = combo("QXDBComboEdit_MONEY_ITEM_NAME");
    QXDBComboEdit_DETAIL_SELL_PRICE = combo("QXDBComboEdit_DETAIL_SELL_PRICE");
    QXDBEdit_MONEY_ITEM_UNIT = edit("QXDBEdit_MONEY_ITEM_UNIT");
    QXDBEdit_SELL_MONEY_ITEM_NOTE = edit("QXDBEdit_SELL_MONEY_ITEM_NOTE");
    QXDBEdit_SELL_MONEY_ITEM_NUMBER_FIELD1 = edit("QXDBEdit_SELL_MONEY_ITEM_NUMBER_FIELD1");
    QXDBEdit_DETAIL_SELL_NUMBER = edit("QXDBEdit_DETAIL_SELL_NUMBER");
    QXDBEdit_DETAIL_SELL_MONEY = edit("QXDBEdit_DETAIL_SELL_MONEY");
    QXDBEdit_DETAIL_SELL_KICKBACK_MONEY = edit("QXDBEdit_DETAIL_SELL_KICKBACK_MONEY");
    QXDBEdit_DETAIL_SELL_SHOULD_MONEY = edit("QXDBEdit_DETAIL_SELL_SHOULD_MONEY");
    // The price editor takes floats of up to 20 characters. Its button opens the cost price
    // window, which FormShow hides without the management right.
    QXDBComboEdit_DETAIL_SELL_PRICE->setToolTip(QStringLiteral("按按钮显示编辑产品的成本价格"));
    QXDBComboEdit_DETAIL_SELL_PRICE->setEditType(TEditTypes::etFloat);
    QXDBComboEdit_DETAIL_SELL_PRICE->setMaxLength(20);
    // All five date editors, header and line ones, accept dates only.
    for (const char *name : {"QXDBComboEdit_BILL_DATE", "QXDBComboEdit_BILL_DATE_FIELD1", "QXDBComboEdit_BILL_DATE_FIELD2",
                             "QXDBComboEdit_SELL_MONEY_ITEM_DATE_FIELD1", "QXDBComboEdit_SELL_MONEY_ITEM_DATE_FIELD2"})
        combo(name)->setEditType(TEditTypes::etDate);

    // Makes an input editor that is not bound to any field: its text goes through
    // amountTextChanged to Amounts, and it is written to the record only in storeLineAmounts. It
    // starts hidden and tagged 500. SwapAmountEditors shows it in place of its bound display
    // editor while lines are edited.
    auto input = [this](const char *name, TBillLineAmounts::TEditor editor) {
        auto *e = new TQXEdit(Panel3);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(63, 1000, 135, 20);
        e->setEditType(TEditTypes::etFloat);
        e->setMaxLength(12);
        // Amounts line up with the display editors under them.
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->hide();
        SetQXTag(e, 500);
        m_editors.insert(QLatin1String(name), e);
        connect(e, &QLineEdit::textChanged, this,
                [this, editor](const QString &text) { QXGuard([&] { amountTextChanged(editor, text); }); });
        return e;
    };
    QXEdit_DETAIL_SELL_NUMBER = input("QXEdit_DETAIL_SELL_NUMBER", TBillLineAmounts::NumberEditor);
    QXEdit_DETAIL_SELL_MONEY = input("QXEdit_DETAIL_SELL_MONEY", TBillLineAmounts::MoneyEditor);
    QXEdit_DETAIL_SELL_KICKBACK_MONEY = input("QXEdit_DETAIL_SELL_KICKBACK_MONEY", TBillLineAmounts::KickbackEditor);
    QXEdit_DETAIL_SELL_SHOULD_MONEY = input("QXEdit_DETAIL_SELL_SHOULD_MONEY", TBillLineAmounts::ShouldEditor);
    // The price editor is data-bound, unlike the four amount inputs, yet its typed text also feeds
    // Amounts as the price.
    connect(QXDBComboEdit_DETAIL_SELL_PRICE, &QLineEdit::textChanged, this, [this](const QString &text) {
        QXGuard([&] { amountTextChanged(TBillLineAmounts::PriceEditor, text); });
    });
    // The focus flags of the price and the three amounts.
    auto flag = [this](QWidget *w, TBillLineAmounts::TFocus focus) {
        // Each flag object belongs to its widget. Amounts is told which of the price and the three
        // amounts holds the focus, and when the focus leaves it.
        new TFocusFlag(w, [this, focus](bool in) {
            if (in)
                Amounts.Enter(focus);
            else
                Amounts.Exit(focus);
        });
    };
    flag(QXDBComboEdit_DETAIL_SELL_PRICE, TBillLineAmounts::TFocus::Price);
    flag(QXEdit_DETAIL_SELL_MONEY, TBillLineAmounts::TFocus::Money);
    flag(QXEdit_DETAIL_SELL_KICKBACK_MONEY, TBillLineAmounts::TFocus::Kickback);
    flag(QXEdit_DETAIL_SELL_SHOULD_MONEY, TBillLineAmounts::TFocus::Should);

    // Pickers of the editors: the button and Enter.
    connect(QXDBComboEdit_MONEY_ITEM_ID, &TQXCustomComboEdit::OnButtonClick, this,
            [this] { QXGuard([this] { PickItemByCode(true); }); });
    // On select, keep receives the pick's result. pickItem returns false, so the focus moves on,
    // when lines are not in edit or Enter was pressed on typed text.
    QXDBComboEdit_MONEY_ITEM_ID->setOnSelect([this](bool &keep) { QXGuard([&] { keep = PickItemByCode(false); }); });
    connect(QXDBComboEdit_MONEY_ITEM_NAME, &TQXCustomComboEdit::OnButtonClick, this,
            [this] { QXGuard([this] { PickItemByName(true); }); });
    QXDBComboEdit_MONEY_ITEM_NAME->setOnSelect([this](bool &keep) { QXGuard([&] { keep = PickItemByName(false); }); });
    connect(QXDBComboEdit_BILL_EMPLOYEE_NAME, &TQXCustomComboEdit::OnButtonClick, this,
            [this] { QXGuard([this] { PickHandler(); }); });
    connect(QXDBComboEdit_DETAIL_SELL_PRICE, &TQXCustomComboEdit::OnButtonClick, this,
            [this] { QXGuard([this] { CostPriceButtonClick(); }); });
    // Pairs each date editor with its column. Columns starting with "BILL_" belong to the header
    // record; the two SELL_ columns belong to the current line. The line editors' names differ
    // from their columns, so the column is given here rather than derived from the name.
    const QList<std::pair<QString, QString>> dates{
        {QStringLiteral("QXDBComboEdit_BILL_DATE"), QStringLiteral("BILL_DATE")},
        {QStringLiteral("QXDBComboEdit_BILL_DATE_FIELD1"), QStringLiteral("BILL_DATE_FIELD1")},
        {QStringLiteral("QXDBComboEdit_BILL_DATE_FIELD2"), QStringLiteral("BILL_DATE_FIELD2")},
        {QStringLiteral("QXDBComboEdit_SELL_MONEY_ITEM_DATE_FIELD1"), QStringLiteral("SELL_DATE_FIELD1")},
        {QStringLiteral("QXDBComboEdit_SELL_MONEY_ITEM_DATE_FIELD2"), QStringLiteral("SELL_DATE_FIELD2")}};
    // For each date editor, the button always opens the calendar, and Enter goes through
    // DateEditorSelect, which checks typed text first.
    for (const auto &d : dates) {
        auto *e = static_cast<TQXDBComboEdit *>(m_editors.value(d.first));
        const bool header = d.second.startsWith(QLatin1String("BILL_"));
        const QString column = d.second;
        connect(e, &TQXCustomComboEdit::OnButtonClick, this,
                [this, e, column, header] { QXGuard([&] { PickDate(e, column, header); }); });
        e->setOnSelect([this, e, column, header](bool &keep) { QXGuard([&] { keep = DateEditorSelect(e, column, header); }); });
    }
    // BILL_TEXT_FIELD1 to BILL_TEXT_FIELD6 are header columns and SELL_TEXT_FIELD1 and
    // SELL_TEXT_FIELD2 are line columns. Each editor is named QXDBComboEdit_ plus its column,
    // which is how it is found here and in OpenPickList.
    QStringList pickLists;
    for (int i = 1; i <= 6; ++i)
        pickLists << QStringLiteral("BILL_TEXT_FIELD") + QString::number(i);
    pickLists << QStringLiteral("SELL_TEXT_FIELD1") << QStringLiteral("SELL_TEXT_FIELD2");
    for (const QString &column : pickLists) {
        auto *e = static_cast<TQXDBComboEdit *>(m_editors.value(QStringLiteral("QXDBComboEdit_") + column));
        connect(e, &TQXCustomComboEdit::OnButtonClick, this,
                [this, column] { QXGuard([&] { OpenPickList(column, true); }); });
        e->setOnSelect([this, column](bool &keep) { QXGuard([&] { keep = OpenPickList(column, false); }); });
    }

    // Buttons in their places; the walking buttons come up into view.
    const QList<std::pair<QPushButton *, QPoint>> places{
        {Button_New, {101, 9}},  {button_add, {177, 9}},    {button_edit, {253, 9}},   {button_delete, {329, 9}},
        {button_save, {405, 9}}, {button_cancel, {481, 9}}, {Button_Print, {633, 9}},  {button1_first, {177, 36}},
        {button1_prior, {253, 36}}, {button1_next, {329, 36}}, {button1_last, {405, 36}}, {button_Ok, {481, 36}},
        {button_close, {557, 36}}};
    // Every placed button gets the same 76 by 27 size. Panel2's first row starts at x 101, leaving
    // room for the refund check box at the left of the second row.
    for (const auto &p : places)
        p.first->setGeometry(p.second.x(), p.second.y(), 76, 27);
    button1_first->setText(QStringLiteral("首单"));
    button1_prior->setText(QStringLiteral("前单"));
    button1_next->setText(QStringLiteral("下单"));
    button1_last->setText(QStringLiteral("末单"));
    button_Ok->setText(QStringLiteral("结账[F3]"));
    Button_Copy = QXBitButton(Panel2, "Button_Copy", QStringLiteral("单据复制"), 557, 9);
    bindClick(Button_Copy, &TSelectPayDetailForm::Button_CopyClick);
    bindClick(Button_Print, &TSelectPayDetailForm::Button_PrintClick);
    // When this is checked, Button_NewClick gives the new bill the refund type instead of the
    // charge or pay type.
    CheckBox1 = new QCheckBox(QStringLiteral("增加退款单"), Panel2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(16, 40, 97, 17);
    // The detail data source enables and disables these buttons as the line query changes state.
    DSDetail->ButtonCheck = button_Ok;
    DSDetail->ButtonFirst = button1_first;
    DSDetail->ButtonPrior = button1_prior;
    DSDetail->ButtonNext = button1_next;
    DSDetail->ButtonLast = button1_last;
    DSDetail->Button_Close = button_close;
    // 删除 is switched by this window (the edit right and 增行), not by the data source.
    DSDetail->ButtonDelete = nullptr;

    // The line query. It is given its table, database, grid, insert hooks and checks in FormCreate
    // and FormShow, and its rows in openLines.
    Query = new TQXQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    // The grid's colour hook is sent on to DBGridApplyCellAttr without the sender.
    DBGrid->OnApplyCellAttr = [this](QObject *, TQXField *field, TQXCellCanvas &canvas, const TGridDrawState &state) {
        DBGridApplyCellAttr(field, canvas, state);
    };
}

// Sets both WindowText, used by labels, and Text, used by line edits, so one call recolours either
// kind of widget.
void TSelectPayDetailForm::SetTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

// ---- Create and show ---------------------------------------------------------------------------------------------

void TSelectPayDetailForm::FormCreate()
{
    // The base is created first, so DBGrid and the data sources exist before they are set up here.
    TQXAppPopBillForm::FormCreate();
    DBGrid->FormName = EntryFormKey;
    DBGrid->LayoutTable = LineLayoutTable;
    DBGrid->UserID = CurrentUserID;
    DBGrid->SaveColumnOrder = true;
    DBGrid->RestoreLayoutOnRightButton();
    // Both counters restart at zero. Each layout pass then raises them to one past the largest tab
    // order it placed.
    HeaderTabCounter = 0;
    LineTabCounter = 0;

    Query->SetTableName(QXBillTables::Detail);
    Query->SetDatabaseName(QXDatabaseName);
    Query->DBNGride = DBGrid;
    Query->BeforeInsert = [this](TQXQuery *q) {
        // The next line number of this bill: its largest stored number plus 1.
        TInsertDataArray data = q->InsertData();
        // Without a master data set, the bill id is empty and the counter's condition compares
        // with an empty string.
        const QString bill = MasterDataSet ? MasterDataSet->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString() : QString();
        for (TInsertData &d : data)
            if (d.FieldName == QLatin1String("DETAIL_RECORD_ID"))
                d.Condition = QStringLiteral("BILL_RECORD_ID = ") + SqlQuote(bill);
        q->SetInsertData(data);
    };
    // When the layout shows SELL_MONEY_ITEM_NUMBER_FIELD1, this hook leaves the editors alone;
    // otherwise a new line's amount editors start from StartLine(false).
    Query->AfterInsert = [this](TQXQuery *) {
        if (!numberFieldLaidOut())
            writeAmountEditors(Amounts.StartLine(false));
    };

    // The order matters: setMasterCheckData changes entry 0, the bill number check, while entry 1,
    // the record id check, has AlwaysCheck set to true.
    MasterCheckData = {uniqueCheck(QStringLiteral("BILL_ID"), QStringLiteral("SELECT BILL_ID FROM QX_SELL_MASTER_TABLE WHERE "),
                                   QStringLiteral("单据编号重复"), false),
                       uniqueCheck(QStringLiteral("BILL_RECORD_ID"),
                                   QStringLiteral("SELECT BILL_RECORD_ID FROM QX_SELL_MASTER_TABLE WHERE "),
                                   QStringLiteral("纪录编号重复"), true)};
    // Line numbers are checked as numbers ("N"), and a second field, the line's BILL_RECORD_ID, is
    // added to the same check.
    TCheckData line = uniqueCheck(QStringLiteral("DETAIL_RECORD_ID"),
                                  QStringLiteral("SELECT DETAIL_RECORD_ID FROM QX_SELL_DETAIL_TABLE WHERE "),
                                  QStringLiteral("记录编号重复"), false);
    line.Fields[0].Kind = QStringLiteral("N");
    line.Fields[1].FieldName = QStringLiteral("BILL_RECORD_ID");
    line.Fields[1].ColumnName = QStringLiteral("BILL_RECORD_ID");
    line.Fields[1].Kind = QStringLiteral("C");
    CheckData = {line};
}

// Needs MasterDataSet. FormShow calls this only after ShowBillFrame, which aborts when there is
// none.
void TSelectPayDetailForm::setMasterCheckData()
{
    // The bill number is checked in a new bill's automatic first save only with automatic numbers.
    MasterCheckData[0].AlwaysCheck = AutoBillID;
    MasterDataSet->SetCheckData(MasterCheckData);
}

// DetailQuery must point at the line query before the base FormShow runs. The calculated line
// fields are installed before it too, with a callback, so each calculation asks isRefund about the
// bill current at that moment. The state-change hooks are set only after the base show.
void TSelectPayDetailForm::ShowBillFrame()
{
    DetailQuery = Query;
    if (!MasterDataSet)
        Abort();
    InstallBillLineCalcFields(Query, [this] { return isRefund(); }, TBillMoneyFormat{ItemDecimals, ItemRoundMode});
    TQXAppPopBillForm::FormShow();
    DSDetail->OnStateChange = [this](TQXDataSource *) { QXGuard([this] { DSDetailStateChange(); }); };
    DSMaster->OnStateChange = [this](TQXDataSource *) { QXGuard([this] { DSMasterStateChange(); }); };
    PrepareQuery(Query);
    // Only the x of the note editor is reset, to 63; its y stays where the base show put it.
    QXDBEdit_BILL_TEXT_NOTE->move(63, QXDBEdit_BILL_TEXT_NOTE->y());
}

// The order counts: the wording first, then both editor layouts, then RebuildLineColumns, because
// ReloadLines orders and shows fields by the DetailColumnSettings built there.
void TSelectPayDetailForm::LayoutBillFrame()
{
    ApplyBillTypeWording();
    LayoutHeaderEditors();
    LayoutLineEditors();
    RebuildLineColumns();
    ReloadLines();
}

void TSelectPayDetailForm::FormShow()
{
    // These first names are provisional: ApplyBillTypeWording inside LayoutBillFrame sets BillName
    // and LineName again from the current bill's type. Only the window title stays as set here.
    BillName = ChargeMode ? QStringLiteral("收费单据") : QStringLiteral("付费单据");
    LineName = ChargeMode ? QStringLiteral("收费明细") : QStringLiteral("付费明细");
    setWindowTitle(ChargeMode ? QStringLiteral("收费单据录入编辑窗口") : QStringLiteral("付费单据录入编辑窗口"));
    ShowBillFrame();

    // Without the management right, the cost price button is shrunk to width 0, disabled and
    // hidden. CostPriceButtonClick is then not reachable from it.
    if (!Rights().CurrencyRight) {
        QXDBComboEdit_DETAIL_SELL_PRICE->setButtonWidth(0);
        QXDBComboEdit_DETAIL_SELL_PRICE->setButtonEnabled(false);
        QXDBComboEdit_DETAIL_SELL_PRICE->setButtonVisible(false);
    }
    setMasterCheckData();
    Query->SetCheckData(CheckData);

    // Each new line takes BILL_RECORD_ID from the master record, the creator and date as
    // constants, and DETAIL_RECORD_ID from a counter ("C"). BeforeInsert finds that counter by
    // name and restricts it to the current bill.
    TInsertData lineBill;
    lineBill.FieldName = QStringLiteral("BILL_RECORD_ID");
    lineBill.Kind = QStringLiteral("B");
    lineBill.Value = QStringLiteral("BILL_RECORD_ID");
    lineBill.DataSet = MasterDataSet.data();
    TInsertData counter;
    counter.FieldName = QStringLiteral("DETAIL_RECORD_ID");
    counter.Caption = QStringLiteral("记录编号");
    counter.Kind = QStringLiteral("C");
    InsertData = {lineBill, QXInsertConstant(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), CurrentUserName),
                  QXInsertConstant(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), WorkDate), counter};
    Query->SetInsertData(InsertData);
    EditData = QXAuditEditData();
    Query->SetEditData(EditData);

    // The numbering gets the period's pattern, the user and the working date. Amounts is rebuilt
    // on each show, which discards any state from an earlier showing.
    Numbering.AutoBillID = AutoBillID;
    Numbering.Pattern = TBillNumberPattern::Current(BillNumberPeriod);
    Numbering.UserName = CurrentUserName;
    Numbering.WorkDate = WorkDate;
    Amounts = TBillLineAmounts(BillRoundMode, TBillMoneyFormat{ItemDecimals, ItemRoundMode});

    LayoutBillFrame();
    // With automatic numbers the system fills BILL_ID, so the cursor starts on the bill date;
    // otherwise it starts on the bill number.
    MasterDataSet->ActiveControl =
        AutoBillID ? QStringLiteral("QXDBComboEdit_BILL_DATE") : QStringLiteral("QXDBEdit_BILL_ID");
    Button_Copy->setEnabled(Button_New->isEnabled());
    // Called once by hand so the delete button, the copy button and the amount editors match the
    // line query's current state before any state change fires.
    DSDetailStateChange();
}

// ---- Layout ------------------------------------------------------------------------------------------------------

void TSelectPayDetailForm::bindArea(const TSlotLayout &layout, const QVector<TBillEditorMember> &members,
                                    TQXDataSource *source)
{
    // Binds only the editors the layout marks as Bound. Editors that are not field links, or that
    // already have a field, are skipped, so a second layout pass keeps the first binding. No
    // editor is unbound here.
    for (const TBillEditorMember &m : members) {
        if (!layout.Editors.value(m.EditorName).Bound)
            continue;
        auto *link = dynamic_cast<TQXFieldLinkControl *>(m_editors.value(m.EditorName));
        if (!link || !link->DataField().isEmpty())
            continue;
        link->setDataSource(source);
        link->setDataField(m.BoundColumn);
    }
}

void TSelectPayDetailForm::LayoutHeaderEditors()
{
    HeaderLayout = ComputeSlotLayout(BillHeaderSlotDescriptor(), SlotRowsFromDefinitions(MasterFields));
    bindArea(HeaderLayout, BillHeaderEditorMembers(), DSMaster);
    ApplySlotLayout(HeaderLayout, QXPanel1);
    // Only placed editors, those with a tab order of 0 or more, count toward the counter.
    for (auto it = HeaderLayout.Editors.cbegin(); it != HeaderLayout.Editors.cend(); ++it)
        if (it.value().TabOrder >= 0)
            HeaderTabCounter = std::max(HeaderTabCounter, it.value().TabOrder + 1);
    // The amounts' labels are blue wherever they stand.
    for (const TFieldDefinition &row : MasterFields) {
        if (!IsBillHeaderAmountField(row.FieldName))
            continue;
        // The editor's slot picks its caption label. An amount field whose editor has no slot (0)
        // keeps its label colour.
        const int slot = HeaderLayout.Editors.value(QStringLiteral("QXDBEdit_") + row.FieldName).Slot;
        if (auto *label = QXPanel1->findChild<QLabel *>(QStringLiteral("Label") + QString::number(slot)); label && slot > 0)
            SetTextColour(label, Qt::blue);
    }
    // Numbers the system gives cannot be typed over without the management right.
    if (AutoBillID && !Rights().CurrencyRight) {
        // Label1 is the 单据编号 caption. With automatic numbers and no management right, the caption
        // and the editor turn blue, and the editor gets tag 2, the same tag as the header amount
        // editors.
        SetTextColour(QXPanel1->findChild<QLabel *>(QStringLiteral("Label1")), Qt::blue);
        SetTextColour(QXDBEdit_BILL_ID, Qt::blue);
        SetQXTag(QXDBEdit_BILL_ID, 2);
    }
    // The header panel's height follows the rows the layout used, from BillEditorPanelHeight with
    // 25; the line panel passes 22.
    Panel5->setFixedHeight(BillEditorPanelHeight(HeaderLayout, 25));
}

void TSelectPayDetailForm::LayoutLineEditors()
{
    LineLayout = ComputeSlotLayout(LineSlotDescriptor(), SlotRowsFromDefinitions(DetailFields));
    bindArea(LineLayout, BillLineEditorMembers(), DSDetail);
    ApplySlotLayout(LineLayout, Panel3);
    for (auto it = LineLayout.Editors.cbegin(); it != LineLayout.Editors.cend(); ++it)
        if (it.value().TabOrder >= 0)
            LineTabCounter = std::max(LineTabCounter, it.value().TabOrder + 1);
    // The input editors lie exactly over their display editors, wherever those were placed.
    const QList<std::pair<TQXEdit *, TQXDBEdit *>> pairs{{QXEdit_DETAIL_SELL_NUMBER, QXDBEdit_DETAIL_SELL_NUMBER},
                                                        {QXEdit_DETAIL_SELL_MONEY, QXDBEdit_DETAIL_SELL_MONEY},
                                                        {QXEdit_DETAIL_SELL_KICKBACK_MONEY, QXDBEdit_DETAIL_SELL_KICKBACK_MONEY},
                                                        {QXEdit_DETAIL_SELL_SHOULD_MONEY, QXDBEdit_DETAIL_SELL_SHOULD_MONEY}};
    // Each input editor takes its display editor's geometry. It can take the focus only when its
    // field is Bound, so an unbound amount is skipped by Tab.
    for (const auto &p : pairs) {
        p.first->setGeometry(p.second->geometry());
        const TSlotEditorPlacement placed = LineLayout.Editors.value(p.second->objectName());
        p.first->setFocusPolicy(placed.Bound ? Qt::StrongFocus : Qt::NoFocus);
        if (placed.InSight) {
            // Typed in the display editor's place of the tab chain.
            QWidget::setTabOrder(p.second, p.first);
        }
    }
    Panel3->setFixedHeight(BillEditorPanelHeight(LineLayout, 22));
    // Activating the layout applies the new fixed panel heights now rather than on the next event
    // pass.
    Panel1->layout()->activate();
}

// Whether the layout shows SELL_MONEY_ITEM_NUMBER_FIELD1. StartLine is told this, and AfterInsert
// skips its own start when it is true.
bool TSelectPayDetailForm::numberFieldLaidOut() const
{
    return LineLayout.Editors.value(QStringLiteral("QXDBEdit_SELL_MONEY_ITEM_NUMBER_FIELD1")).InSight;
}

// The same column settings go to the query and the grid, so fields and columns agree. PrintFields
// is what printing and checkout use.
void TSelectPayDetailForm::RebuildLineColumns()
{
    const TBillLineColumns columns = BuildBillLineColumns(DetailFields);
    DetailColumnSettings = columns.ColumnSettings;
    PrintFields = columns.PrintFields;
    Query->SetFieldsData(DetailColumnSettings);
    DBGrid->SetFieldsData(DetailColumnSettings);
}

// With no active, non-empty master, the literal text "BILL_RECORD_ID" is bound as the bill id. No
// line carries it, so the grid opens empty instead of failing.
void TSelectPayDetailForm::ReloadLines()
{
    const QString bill = MasterDataSet && MasterDataSet->Active() && !MasterDataSet->IsEmpty()
                             ? MasterDataSet->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString()
                             : QStringLiteral("BILL_RECORD_ID");
    openLines(bill);
}

QString TSelectPayDetailForm::LineTableName() const
{
    return QXBillTables::Detail;
}

TSlotLayoutDescriptor TSelectPayDetailForm::LineSlotDescriptor() const
{
    return BillLineSlotDescriptor();
}

// Closes before the SQL is replaced. The bill id is bound as a parameter, and lines come in
// DETAIL_RECORD_ID order. After opening, the fields are ordered like the columns and hidden unless
// defined or always shown. ColumnsApplied is cleared so ApplyColumnSettings runs in full again,
// and the cursor goes to the first line.
void TSelectPayDetailForm::openLines(const QString &billRecordId)
{
    Query->CloseQuery();
    Query->SetSQL(QStringLiteral("SELECT * FROM ") + LineTableName()
                  + QStringLiteral(" WHERE BILL_RECORD_ID = ? ORDER BY DETAIL_RECORD_ID"));
    Query->SetParams({billRecordId});
    Query->OpenQuery();
    OrderFieldsLikeColumns(Query, DetailColumnSettings);
    ShowDefinedBillFields(Query, DetailFields, BillLineAlwaysShownFields());
    DBGrid->ColumnsApplied = false;
    DBGrid->ApplyColumnSettings();
    Query->First();
}

// An empty type, when there is no current bill, gives the plain wording. Any other type than the
// mode's plain one counts as a refund: in charge mode a BillTypePay bill would be worded as a
// refund too. The title label is reset to its full 800 width each time.
void TSelectPayDetailForm::ApplyBillTypeWording()
{
    const QString type = MasterDataSet && MasterDataSet->Active() && !MasterDataSet->IsEmpty()
                             ? MasterDataSet->FieldByName(QStringLiteral("BILL_TYPE"))->AsString()
                             : QString();
    const QString plain = ChargeMode ? BillTypeCharge : BillTypePay;
    const bool refund = !type.isEmpty() && type != plain;
    const QString title = refund ? BillTypeRefund : plain;
    BillName = title;
    LineName = refund ? QStringLiteral("退款单明细") : (ChargeMode ? QStringLiteral("收款明细") : QStringLiteral("付款明细"));
    Label240->setText(title);
    Label240->setGeometry(0, Label240->y(), 800, Label240->height());
}

// ---- State ---------------------------------------------------------------------------------------------------------

bool TSelectPayDetailForm::isRefund() const
{
    return MasterDataSet && MasterDataSet->Active() && !MasterDataSet->IsEmpty()
           && IsRefundBill(MasterDataSet->FieldByName(QStringLiteral("BILL_TYPE"))->AsString());
}

bool TSelectPayDetailForm::headerEditing() const
{
    return MasterDataSet && MasterDataSet->IsEditing();
}

bool TSelectPayDetailForm::linesEditing() const
{
    return Query->IsEditing();
}

// Copy is possible exactly when 新增 is, as the data source judges it.
void TSelectPayDetailForm::DSMasterStateChange()
{
    Button_Copy->setEnabled(TQXDataSource::ButtonEnabled(Button_New));
}

void TSelectPayDetailForm::DSDetailStateChange()
{
    Button_Copy->setEnabled(TQXDataSource::ButtonEnabled(Button_New));
    // 删除 needs the edit right and an enabled 增行. Then the amount editors follow the line state.
    button_delete->setEnabled(Rights().EditRight && TQXDataSource::ButtonEnabled(button_add));
    SwapAmountEditors();
}

// While the lines are in edit, the plain input editors show and the bound ones hide; outside edit
// it is the other way round and the inputs are read-only. An editor the layout did not put in
// sight stays hidden in both states.
void TSelectPayDetailForm::SwapAmountEditors()
{
    const bool editing = linesEditing();
    Amounts.Editing = editing;
    const QList<std::pair<TQXEdit *, TQXDBEdit *>> pairs{{QXEdit_DETAIL_SELL_NUMBER, QXDBEdit_DETAIL_SELL_NUMBER},
                                                        {QXEdit_DETAIL_SELL_MONEY, QXDBEdit_DETAIL_SELL_MONEY},
                                                        {QXEdit_DETAIL_SELL_KICKBACK_MONEY, QXDBEdit_DETAIL_SELL_KICKBACK_MONEY},
                                                        {QXEdit_DETAIL_SELL_SHOULD_MONEY, QXDBEdit_DETAIL_SELL_SHOULD_MONEY}};
    for (const auto &p : pairs) {
        const bool placed = LineLayout.Editors.value(p.second->objectName()).InSight;
        p.first->setVisible(editing && placed);
        p.first->setReadOnly(!editing);
        p.second->setVisible(!editing && placed);
    }
}

// The colour depends on the master record, not the line, so every row of a bill gets the same
// colours. An open bill's unselected rows get a green background with normal text, and its
// selected rows get green text. A refund then turns all text red.
void TSelectPayDetailForm::DBGridApplyCellAttr(TQXField *, TQXCellCanvas &canvas, const TGridDrawState &state)
{
    if (!MasterDataSet || !MasterDataSet->Active() || MasterDataSet->IsEmpty())
        return;
    const QColor open = QColorFromTColor(0xDCFFD0);
    if (MasterDataSet->FieldByName(QStringLiteral("STATUS"))->AsString() == BillStatusOpen) {
        if (state.Selected) {
            canvas.FontColor = open;
        } else {
            canvas.BrushColor = open;
            canvas.FontColor = palette().color(QPalette::WindowText);
        }
    }
    // A refund's lines and footer sums are red; any other bill's footer is black.
    const bool refund = isRefund();
    if (refund)
        canvas.FontColor = QColor(255, 0, 0);
    // The footer colour is set on every cell call: red for a refund, black otherwise.
    DBGrid->SetFooterFontColor(refund ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

// ---- Amount editors --------------------------------------------------------------------------------------------

void TSelectPayDetailForm::writeAmountEditors(TBillLineAmounts::TChanges changes)
{
    // The flag stops amountTextChanged from treating these writes as typing. The signal blocker
    // covers the four inputs, but the price goes through its field and the bound editor's
    // textChanged.
    m_writingAmounts = true;
    const auto put = [](QLineEdit *e, const QString &text) {
        // Text is set only when it differs, so an unchanged editor keeps its cursor and fires
        // nothing.
        if (e->text() != text) {
            const QSignalBlocker block(e);
            e->setText(text);
        }
    };
    if (changes & TBillLineAmounts::NumberEditor)
        put(QXEdit_DETAIL_SELL_NUMBER, Amounts.Number);
    if (changes & TBillLineAmounts::MoneyEditor)
        put(QXEdit_DETAIL_SELL_MONEY, Amounts.Money);
    if (changes & TBillLineAmounts::KickbackEditor)
        put(QXEdit_DETAIL_SELL_KICKBACK_MONEY, Amounts.Kickback);
    if (changes & TBillLineAmounts::ShouldEditor)
        put(QXEdit_DETAIL_SELL_SHOULD_MONEY, Amounts.Should);
    // The price field is written only while lines are in edit, and only when it differs from
    // Amounts.Price.
    if ((changes & TBillLineAmounts::PriceEditor) && linesEditing()) {
        TQXField *price = Query->FieldByName(QStringLiteral("DETAIL_SELL_PRICE"));
        if (price->AsString() != Amounts.Price)
            price->SetAsString(Amounts.Price);
    }
    m_writingAmounts = false;
}

void TSelectPayDetailForm::amountTextChanged(TBillLineAmounts::TEditor editor, const QString &text)
{
    // Text set by writeAmountEditors, including the price through its field, is ignored.
    if (m_writingAmounts)
        return;
    TBillLineAmounts::TChanges changes = TBillLineAmounts::NoEditor;
    // Each editor's text goes to its own Amounts method, which returns the flags of the editors
    // whose values it recomputed.
    switch (editor) {
    case TBillLineAmounts::NumberEditor:
        changes = Amounts.NumberChanged(text);
        break;
    case TBillLineAmounts::PriceEditor:
        changes = Amounts.PriceChanged(text);
        break;
    case TBillLineAmounts::MoneyEditor:
        changes = Amounts.MoneyChanged(text);
        break;
    case TBillLineAmounts::KickbackEditor:
        changes = Amounts.KickbackChanged(text);
        break;
    case TBillLineAmounts::ShouldEditor:
        changes = Amounts.ShouldChanged(text);
        break;
    case TBillLineAmounts::NoEditor:
        break;
    }
    // The editor that changed keeps the text the user typed.
    writeAmountEditors(changes & ~static_cast<unsigned>(editor));
}

void TSelectPayDetailForm::startLineEditors()
{
    Amounts.Editing = true;
    // The price comes from the current line when there is one and is empty otherwise. StartLine is
    // then told whether the number field is laid out.
    Amounts.Price = Query->Active() && !Query->IsEmpty() ? Query->FieldByName(QStringLiteral("DETAIL_SELL_PRICE"))->AsString()
                                                         : QString();
    writeAmountEditors(Amounts.StartLine(numberFieldLaidOut()));
}

// ---- Commands ------------------------------------------------------------------------------------------------------

void TSelectPayDetailForm::Button_NewClick()
{
    // The type is chosen before anything moves. The unit and the handler are read from the current
    // line and bill before openLines and the base new change which records are current.
    const QString type = CheckBox1->isChecked() ? BillTypeRefund : (ChargeMode ? BillTypeCharge : BillTypePay);
    QString unit;
    QString handler;
    if (CarryUnitToNewLine && Query->Active() && !Query->IsEmpty())
        unit = Query->FieldByName(QStringLiteral("MONEY_ITEM_UNIT"))->AsString();
    if (CarryEmployeeToNewBill && MasterDataSet && MasterDataSet->Active() && !MasterDataSet->IsEmpty())
        handler = MasterDataSet->FieldByName(QStringLiteral("BILL_EMPLOYEE_NAME"))->AsString();
    // No line has this bill id: the new bill starts with an empty grid.
    openLines(QStringLiteral("BILL_RECORD_ID"));
    // The base starts the new bill; the reservation below needs it to exist.
    TQXAppPopBillForm::Button_NewClick();

    // A new number is always reserved here, even without automatic numbers. BILL_ID is set from it
    // only when AutoBillID is on.
    const TBillNumberReservation reserved = Numbering.NewBill();
    if (!reserved.Ok) {
        // Nothing of the new bill stays: its header and line leave the cache.
        QXGuard([this] { TQXAppPopBillForm::button_cancelClick(); });
        WarningBox(reserved.Message.isEmpty() ? BillNumberCreateErrorText : reserved.Message);
        ReloadLines();
        Abort();
    }
    TQXQuery *master = MasterDataSet;
    if (AutoBillID)
        master->FieldByName(QStringLiteral("BILL_ID"))->SetAsString(reserved.BillId);
    master->FieldByName(QStringLiteral("BILL_TYPE"))->SetAsString(type);
    // With carrying on, the handler is written even when it is empty, as when there was no earlier
    // bill.
    if (CarryEmployeeToNewBill)
        master->FieldByName(QStringLiteral("BILL_EMPLOYEE_NAME"))->SetAsString(handler);
    if (CarryUnitToNewLine && Query->State() == TDataSetState::dsInsert)
        Query->FieldByName(QStringLiteral("MONEY_ITEM_UNIT"))->SetAsString(unit);
    ApplyBillTypeWording();
    startLineEditors();
    if (QXDBEdit_BILL_ID->isVisible())
        QXDBEdit_BILL_ID->setFocus();
}

void TSelectPayDetailForm::button_addClick()
{
    // KeepNumber runs first, here and in edit, save, cancel and delete, before any other step.
    Numbering.KeepNumber();
    QString unit;
    if (CarryUnitToNewLine && Query->Active() && !Query->IsEmpty())
        unit = Query->FieldByName(QStringLiteral("MONEY_ITEM_UNIT"))->AsString();
    // A line still in edit has its amounts stored and the header totals updated before the base
    // adds the next line. storeLineAmounts aborts on bad text, so then no line is added.
    if (linesEditing()) {
        storeLineAmounts();
        applyTotalsWithCurrentLine();
    }
    TQXAppPopBillForm::button_addClick();
    startLineEditors();
    if (CarryUnitToNewLine && Query->State() == TDataSetState::dsInsert)
        Query->FieldByName(QStringLiteral("MONEY_ITEM_UNIT"))->SetAsString(unit);
}

void TSelectPayDetailForm::button_editClick()
{
    Numbering.KeepNumber();
    // Amounts takes the current line's texts, or empty ones when there are no lines. The four
    // amount inputs are written before the base edit, so they show the line once SwapAmountEditors
    // switches them in.
    if (Query->Active() && !Query->IsEmpty()) {
        const auto text = [this](const char *name) { return Query->FieldByName(QLatin1String(name))->AsString(); };
        Amounts.LoadLine(text("NDETAIL_SELL_NUMBER"), text("DETAIL_SELL_PRICE"), text("NDETAIL_SELL_MONEY"),
                         text("NDETAIL_SELL_KICKBACK_MONEY"), text("NDETAIL_SELL_SHOULD_MONEY"),
                         text("DETAIL_SELL_COST_PRICE"));
    } else {
        Amounts.LoadLine(QString(), QString(), QString(), QString(), QString(), QString());
    }
    writeAmountEditors(TBillLineAmounts::NumberEditor | TBillLineAmounts::MoneyEditor | TBillLineAmounts::KickbackEditor
                       | TBillLineAmounts::ShouldEditor);
    RefreshWorkDate();
    // Read before the base edit, since the edit can change the line query. With no lines, the
    // editors start as for a new line.
    const bool wasEmpty = Query->IsEmpty();
    TQXAppPopBillForm::button_editClick();
    if (wasEmpty)
        startLineEditors();
    Amounts.Editing = linesEditing();
    if (QXDBComboEdit_MONEY_ITEM_ID->isVisible())
        QXDBComboEdit_MONEY_ITEM_ID->setFocus();
}

void TSelectPayDetailForm::button_saveClick()
{
    // Saving does nothing unless the line query is in edit.
    if (!linesEditing())
        return;
    // Pending editor text reaches the records before the bill number is read.
    QXUpdateRecords(this);
    // A typed number is kept without its blanks: " 7 " and "7" are one number, for the check and the row.
    TQXField *number = MasterDataSet->FieldByName(QStringLiteral("BILL_ID"));
    if (headerEditing() && number->AsString() != number->AsString().trimmed())
        number->SetAsString(number->AsString().trimmed());
    if (number->AsString().isEmpty()) {
        WarningBox(BillNumberMissingText);
        Abort();
    }
    // The line's amounts and the header totals go into the records before the base save, so one
    // save writes both.
    storeLineAmounts();
    applyTotalsWithCurrentLine();
    const QString billId = MasterDataSet->FieldByName(QStringLiteral("BILL_ID"))->AsString();
    // Read before the base save, because the save ends the new-bill state.
    const bool wasNew = NewBillStarted();
    TQXAppPopBillForm::button_saveClick();
    // After a refused save, the numbering is not touched, so a new bill keeps its reserved number.
    if (linesEditing() || headerEditing())
        return; // refused: both stay in edit for correction
    if (wasNew && AutoBillID)
        Numbering.Saved(billId);
    Numbering.KeepNumber();
}

void TSelectPayDetailForm::button_cancelClick()
{
    // Only a new bill with automatic numbering and a reserved id releases its number. A refused or
    // failed release leaves the bill in edit, since the return comes before the base cancel.
    if (AutoBillID && NewBillStarted() && !ReservedBillID().isEmpty()) {
        const TBillNumbering::TRelease release = Numbering.Cancel();
        if (release == TBillNumbering::TRelease::Refused) {
            WarningBox(BillNumberCancelRefusedText);
            return;
        }
        if (release == TBillNumbering::TRelease::Failed) {
            WarningBox(BillNumberProcessErrorText);
            return;
        }
    }
    TQXAppPopBillForm::button_cancelClick();
    Numbering.KeepNumber();
    Amounts.Editing = false;
    // After the cancel, the lines are reopened only when the line query was left closed.
    if (!Query->Active())
        ReloadLines();
}

void TSelectPayDetailForm::button_deleteClick()
{
    TQXQuery *master = MasterDataSet;
    // Returns without a message when there is no current bill or its BILL_ID is empty.
    if (!master || !master->Active() || master->IsEmpty()
        || master->FieldByName(QStringLiteral("BILL_ID"))->AsString().isEmpty())
        return;
    if (!Rights().CurrencyRight) {
        WarningBox(QStringLiteral("您没有管理权限，不能删除单据"));
        return;
    }
    // Aborts unless the bill's status allows edits.
    requireOpenBill();
    const QString recordId = master->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString();
    const QString billId = master->FieldByName(QStringLiteral("BILL_ID"))->AsString();
    const TBillMoneyFormat bill{BillDecimals, BillRoundMode};
    // A bill goes with its lines and its number in one transaction; a line alone keeps the number.
    int choice = 2;
    // With no lines, only the whole bill can go, after a yes. Otherwise the chooser answers 1 for
    // the current line and 2 for the bill; any other answer means it was closed.
    if (!Query->Active() || Query->IsEmpty()) {
        if (!QuestionBox(QStringLiteral("是否删除该") + BillName))
            Abort();
    } else {
        choice = SelectOneOfTwoOnTop(QStringLiteral("删除单个") + LineName, QStringLiteral("删除该") + BillName,
                                     QStringLiteral("删除选择窗口"));
    }
    // A line being edited is dropped before anything is deleted, so its unsaved values are not
    // stored.
    if (linesEditing())
        Query->CancelRecord();
    if (choice == 1) {
        // Read before the master is touched; line numbers are numeric, so the id is taken as a
        // float.
        const double line = Query->FieldByName(QStringLiteral("DETAIL_RECORD_ID"))->AsFloat();
        const TBillTotals totals = DeleteBillLine(recordId, line, bill);
        // The header row in memory takes what its table now holds.
        master->QuietMode = true;
        if (!master->IsEditing()) {
            master->NotEdit = true;
            master->EditRecord();
        }
        ApplyBillTotals(master, totals);
        master->DeferApply = true;
        master->SaveRecord();
    } else if (choice == 2) {
        // The table rows go first through DeleteBillWithLines. The master row is then removed from
        // memory without a second question, under DeferApply.
        DeleteBillWithLines(recordId, billId, AutoBillID);
        if (master->IsEditing())
            master->CancelRecord();
        master->QuietMode = true;
        master->NoDeleteConfirm = true;
        master->DeferApply = true;
        master->DeleteRecord();
    } else {
        // Closing the chooser deletes nothing; the header totals are taken again all the same.
        applyTotalsFromStoredLines();
    }
    // Every path ends out of the new-bill state with no edit left open, and with the current
    // bill's lines reloaded.
    NewBill = false;
    Numbering.KeepNumber();
    if (master->IsEditing())
        master->CancelRecord();
    ReloadLines();
}

void TSelectPayDetailForm::requireOpenBill()
{
    // An empty status, or one the master lists among its editable statuses, passes. Any other
    // status gets a warning naming it and aborts.
    const QString status = MasterDataSet->FieldByName(QStringLiteral("STATUS"))->AsString();
    if (status.isEmpty() || MasterDataSet->StatusEditValues().contains(status))
        return;
    WarningBox(QStringLiteral("状态为： “ ") + status + QStringLiteral(" ”   的记录不能删除"));
    Abort();
}

void TSelectPayDetailForm::storeLineAmounts()
{
    // Texts that are no numbers are refused before anything is stored: the line stays in edit.
    const QList<std::pair<TQXEdit *, QString>> inputs{
        {QXEdit_DETAIL_SELL_NUMBER, QStringLiteral("NDETAIL_SELL_NUMBER")},
        {QXEdit_DETAIL_SELL_MONEY, QStringLiteral("NDETAIL_SELL_MONEY")},
        {QXEdit_DETAIL_SELL_KICKBACK_MONEY, QStringLiteral("NDETAIL_SELL_KICKBACK_MONEY")},
        {QXEdit_DETAIL_SELL_SHOULD_MONEY, QStringLiteral("NDETAIL_SELL_SHOULD_MONEY")}};
    // Blank text is allowed; any other text must parse as a double. The warning names the column's
    // caption from DetailColumnSettings, the last match if several, or the field name when none is
    // found.
    for (const auto &i : inputs) {
        const QString text = i.first->text().trimmed();
        bool ok = true;
        if (!text.isEmpty())
            text.toDouble(&ok);
        if (!ok) {
            QString caption;
            for (const TFieldsData &c : DetailColumnSettings)
                if (c.FieldName == i.second)
                    caption = c.Caption;
            WarningBox((caption.isEmpty() ? i.second : caption) + QStringLiteral("是错误的数据"));
            if (i.first->isVisible())
                i.first->setFocus();
            Abort();
        }
    }
    // The raw texts go to Amounts. StoredLineAmounts turns them into the stored values for the
    // bill's type and the window's mode.
    Amounts.Number = QXEdit_DETAIL_SELL_NUMBER->text();
    Amounts.Money = QXEdit_DETAIL_SELL_MONEY->text();
    Amounts.Kickback = QXEdit_DETAIL_SELL_KICKBACK_MONEY->text();
    Amounts.Should = QXEdit_DETAIL_SELL_SHOULD_MONEY->text();
    const TStoredLineAmounts stored =
        StoredLineAmounts(Amounts, MasterDataSet->FieldByName(QStringLiteral("BILL_TYPE"))->AsString(), ChargeMode);
    Query->FieldByName(QStringLiteral("DETAIL_SELL_NUMBER"))->SetValue(stored.Number);
    Query->FieldByName(QStringLiteral("DETAIL_SELL_MONEY"))->SetValue(stored.Money);
    Query->FieldByName(QStringLiteral("DETAIL_SEKICKBACK_MONEY"))->SetValue(stored.Kickback);
    Query->FieldByName(QStringLiteral("DETAIL_SELL_SHOULD_MONEY"))->SetValue(stored.Should);
}

bool TSelectPayDetailForm::applyTotalsFromStoredLines()
{
    TQXQuery *master = MasterDataSet;
    // A missing or empty master counts as success.
    if (!master || !master->Active() || master->IsEmpty())
        return true;
    const QString recordId = master->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString();
    const TBillTotals totals = ReadBillTotals(recordId, TBillMoneyFormat{BillDecimals, BillRoundMode});
    // The header takes the totals of the stored lines quietly, without edit marks. When the save
    // is refused and the master stays in edit, the edit is cancelled and false is returned.
    master->QuietMode = true;
    if (!master->IsEditing()) {
        master->NotEdit = true;
        master->EditRecord();
    }
    ApplyBillTotals(master, totals);
    master->SaveRecord();
    if (master->IsEditing()) {
        master->CancelRecord();
        return false;
    }
    return true;
}

void TSelectPayDetailForm::applyTotalsWithCurrentLine()
{
    TQXQuery *master = MasterDataSet;
    // Field texts go through MoneyTextToFloat, so every value in the sum is a number.
    const auto number = [this](const char *name) { return MoneyTextToFloat(Query->FieldByName(QLatin1String(name))->AsString()); };
    // The bill's stored line values are read with the current line's number, and the current line
    // is appended with the values it holds in the query. ComputeBillTotals rounds with the bill's
    // decimals and mode.
    QList<TBillLineValues> lines =
        ReadBillLineValues(master->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString(), number("DETAIL_RECORD_ID"));
    lines.append({number("DETAIL_SELL_NUMBER"), number("DETAIL_SELL_COST_PRICE"), number("DETAIL_SELL_MONEY"),
                  number("DETAIL_SEKICKBACK_MONEY")});
    const TBillTotals totals = ComputeBillTotals(lines, TBillMoneyFormat{BillDecimals, BillRoundMode});
    // Unlike applyTotalsFromStoredLines, this leaves the master in edit without saving it; the
    // base save that follows writes it.
    if (!master->IsEditing()) {
        // Taken into edit only for the totals: no checks of its own, no edit marks.
        master->QuietMode = true;
        master->NotEdit = true;
        master->EditRecord();
    }
    ApplyBillTotals(master, totals);
}

void TSelectPayDetailForm::button_OkClick()
{
    // Checkout gets the bill, the rights, the bill's rounding, the line print fields, the pickers
    // and a callback to this window's print.
    TBillCheckRequest r;
    r.Owner = this;
    r.Bill = MasterDataSet;
    r.ManagementRight = Rights().CurrencyRight;
    r.PrintRight = Rights().PrintRight;
    r.MoneyDecimals = BillDecimals;
    r.MoneyRoundMode = BillRoundMode;
    r.PrintFields = PrintFields;
    r.ReportDataSetName = QStringLiteral("M,PayMoneyForm.Query");
    r.Pickers = Pickers;
    r.PrintBill = [this] { Button_PrintClick(); };
    RunBillCheckCommand(r);
    // The grid is repainted because its colours follow the master's status, which checkout can
    // change.
    DBGrid->viewport()->update();
}

void TSelectPayDetailForm::Button_CopyClick()
{
    // On failure nothing is reloaded. On success the copied bill's lines are read again before the
    // message.
    if (!RunBillCopyCommand(this, MasterDataSet, AutoBillID, Numbering))
        return;
    ReloadLines();
    WarningBox(QStringLiteral("单据数据复制完成"));
}

void TSelectPayDetailForm::Button_PrintClick()
{
    // Prints the line query under the key "SelectPayDetailForm", with the line and header print
    // fields, through the template chooser.
    TBillPrintRequest r;
    r.Owner = this;
    r.Title = PrintTitle;
    r.PrintIndex = QStringLiteral("SelectPayDetailForm");
    r.PrintFields = PrintFields;
    r.MasterPrintFields = MasterPrintFields;
    r.MasterDataSetName = ReportDataSetName;
    r.PrintDataSet = Query;
    r.PrintRight = Rights().PrintRight;
    PrintBillThroughChooser(r);
}

void TSelectPayDetailForm::button1_firstClick()
{
    // Each move goes through the base first. The lines are reloaded afterwards because openLines
    // binds the bill id only when it is called.
    TQXAppPopBillForm::button1_firstClick();
    ReloadLines();
}

void TSelectPayDetailForm::button1_priorClick()
{
    TQXAppPopBillForm::button1_priorClick();
    ReloadLines();
}

void TSelectPayDetailForm::button1_nextClick()
{
    TQXAppPopBillForm::button1_nextClick();
    ReloadLines();
}

void TSelectPayDetailForm::button1_lastClick()
{
    TQXAppPopBillForm::button1_lastClick();
    ReloadLines();
}

// ---- Picks -----------------------------------------------------------------------------------------------------------

bool TSelectPayDetailForm::pickItem(bool byName, bool fromButton)
{
    // Returns false, so Enter moves on, when lines are not in edit or when Enter is pressed on
    // typed text. It returns true after a button press or on empty text, even when there are no
    // pickers.
    if (!linesEditing())
        return false;
    TQXDBComboEdit *editor = byName ? QXDBComboEdit_MONEY_ITEM_NAME : QXDBComboEdit_MONEY_ITEM_ID;
    const QString text = editor->text().trimmed();
    if (!text.isEmpty() && !fromButton)
        return false;
    if (!Pickers)
        return true;
    const TMoneyItemFilter filter = TMoneyItemFilter::ForEntry(byName, text, FilterItemsOnEntry);
    TPickedMoneyItem item;
    // The picked values are written only when a choice was made and the line is still in edit
    // after the picker closed.
    if (Pickers->PickMoneyItem(filter, Panel4->width() - 1, item) && linesEditing()) {
        Query->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->SetAsString(item.ItemId);
        Query->FieldByName(QStringLiteral("MONEY_ITEM_NAME"))->SetAsString(item.ItemName);
        Query->FieldByName(QStringLiteral("MONEY_ITEM_UNIT"))->SetAsString(item.Unit);
        Query->FieldByName(QStringLiteral("MONEY_TYPE_ID"))->SetAsString(item.MoneyTypeId);
        Query->FieldByName(QStringLiteral("DETAIL_SELL_COST_PRICE"))->SetAsString(item.CostPrice);
        // The new price works out the line's amounts from the current quantity.
        Amounts.Number = QXEdit_DETAIL_SELL_NUMBER->text();
        // Amounts gets the current number first, so the new price works out the line's amounts.
        // The price flag is always added, so the price field takes Amounts.Price.
        const TBillLineAmounts::TChanges changes = Amounts.PickItem(item.CostPrice, item.SellPrice);
        writeAmountEditors(changes | TBillLineAmounts::PriceEditor);
    }
    // The focus goes to the number only when it is shown, enabled, and laid out above the note
    // editor.
    if (QXEdit_DETAIL_SELL_NUMBER->isVisible() && QXEdit_DETAIL_SELL_NUMBER->isEnabled()
        && QXEdit_DETAIL_SELL_NUMBER->y() < QXDBEdit_SELL_MONEY_ITEM_NOTE->y())
        QXEdit_DETAIL_SELL_NUMBER->setFocus();
    return true;
}

bool TSelectPayDetailForm::PickItemByCode(bool fromButton)
{
    return pickItem(false, fromButton);
}

bool TSelectPayDetailForm::PickItemByName(bool fromButton)
{
    return pickItem(true, fromButton);
}

void TSelectPayDetailForm::PickHandler()
{
    // Runs only while the header is in edit and pickers exist. The name is written only if a name
    // was chosen and the header is still in edit.
    if (!headerEditing() || !Pickers)
        return;
    QString name;
    if (Pickers->PickEmployee(name) && headerEditing())
        MasterDataSet->FieldByName(QStringLiteral("BILL_EMPLOYEE_NAME"))->SetAsString(name);
}

bool TSelectPayDetailForm::OpenPickList(const QString &column, bool fromButton)
{
    // Columns starting with "BILL_" belong to the header and the others to the current line.
    // Nothing opens unless that record is in edit.
    const bool header = column.startsWith(QLatin1String("BILL_"));
    TQXQuery *target = header ? MasterDataSet.data() : Query;
    if (!target || !target->IsEditing())
        return false;
    auto *editor = static_cast<TQXDBComboEdit *>(m_editors.value(QStringLiteral("QXDBComboEdit_") + column));
    if (!fromButton && !editor->text().trimmed().isEmpty())
        return false;
    // The list edits its own value table. Its add, edit and delete rights all follow this window's
    // add right.
    TSelectEditForm list(this);
    // The value tables are changed under the bill window's own add right.
    list.RightAdd = list.RightEdit = list.RightDelete = Rights().AddRight;
    list.SetupList(column, FieldCaptions.value(column), BillPickListTable(column));
    ForceWindowFocus(&list);
    // A list closed without a choice returns true, so the focus stays. A chosen value is written
    // if the record is still in edit, and false moves on.
    if (QXExecDialog(&list) != 1)
        return true;
    if (target->IsEditing())
        target->FieldByName(column)->SetAsString(list.SelectedValue());
    return false;
}

bool TSelectPayDetailForm::PickDate(TQXDBComboEdit *editor, const QString &column, bool header)
{
    TQXQuery *target = header ? MasterDataSet.data() : Query;
    if (!target || !target->IsEditing())
        return false;
    TDateForm picker(this);
    picker.setWindowTitle(QStringLiteral("日期选择窗口"));
    // The calendar starts at the editor's date, else at the working date. If neither parses, the
    // picker keeps its own start date.
    QDate start;
    if (!TryTextToDate(editor->text(), &start))
        TryTextToDate(WorkDate, &start);
    if (start.isValid())
        picker.SetCalendarDate(start);
    // True only when a date was accepted and the record is still in edit; the date is written as
    // text.
    if (QXExecDialog(&picker) != QDialog::Accepted || !target->IsEditing())
        return false;
    target->FieldByName(column)->SetAsString(DateToText(picker.CalendarDate()));
    return true;
}

bool TSelectPayDetailForm::DateEditorSelect(TQXDBComboEdit *editor, const QString &column, bool header)
{
    TQXQuery *target = header ? MasterDataSet.data() : Query;
    if (!target || !target->IsEditing())
        return false;
    const QString text = editor->text();
    // Non-blank text that CheckDateText, given the wrong-format message, answers true for moves on
    // without the calendar.
    if (!text.trimmed().isEmpty() && CheckDateText(text, QStringLiteral("错误的日期格式")))
        return false;
    // A date chosen moves on; a closed picker keeps the focus here.
    return !PickDate(editor, column, header);
}

void TSelectPayDetailForm::CostPriceButtonClick()
{
    // Without any line there is no cost price to show.
    if (!Query->Active() || Query->IsEmpty()) {
        WarningBox(QStringLiteral("没有费用纪录，不能显示成本价格"));
        return;
    }
    TCostPriceForm dialog(this);
    dialog.PriceText = Query->FieldByName(QStringLiteral("DETAIL_SELL_COST_PRICE"))->AsString();
    // The dialog can change the price only while a line is in edit. Its text is written back only
    // when it closes with 1 and the line is still in edit.
    dialog.Editable = linesEditing();
    ForceWindowFocus(&dialog);
    if (QXExecDialog(&dialog) == 1 && linesEditing())
        Query->FieldByName(QStringLiteral("DETAIL_SELL_COST_PRICE"))->SetAsString(dialog.PriceText);
}
