// The open-bill list.
#include "PayMoneyFormUnit.h"

#include "BillCalcUnit.h"
#include "BillListUnit.h"
#include "BillNumberUnit.h"
#include "BillTablesUnit.h"
#include "BillTotalsUnit.h"
#include "DaySettlementFormUnit.h"
#include "FieldDesignerFormUnit.h"
#include "FindFormDialogUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDatabaseUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXFunMoney.h"
#include "QXFunText.h"
#include "QXGuardUnit.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "POSPayFormUnit.h"
#include "QXQueryUnit.h"
#include "QXExcelUnit.h"
#include "QXQueryRowSourceUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "SelectPayDetailFormUnit.h"

#include <QFrame>
#include <QScopeGuard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

QX_REGISTER_LIST_WINDOW(TPayMoneyForm)

namespace {

// This one key names the window, the grid's saved layout and the list print's template catalogue.
const QString ListFormKey = QStringLiteral("PayMoneyForm");
// The trailing spaces keep the appended WHERE or ORDER BY apart from the table name.
const QString ListSelect = QStringLiteral("SELECT * FROM QX_SELL_MASTER_TABLE   ");
// This compares the column with the literal text of its own name, so the list opens with no rows
// unless a record id holds exactly that text.
const QString NoRowCondition = QStringLiteral("BILL_RECORD_ID ='BILL_RECORD_ID'");

// Builds a must-be-absent check. The first field is its key, each field maps to the column of the
// same name with kind C, and a row found by the probe SQL raises the message. fields must not be
// empty, because first() is read.
TCheckData masterCheck(const QStringList &fields, const QString &probe, const QString &message)
{
    TCheckData c;
    c.FieldName = fields.first();
    for (int i = 0; i < fields.size(); ++i) {
        c.Fields[static_cast<size_t>(i)].FieldName = fields.at(i);
        c.Fields[static_cast<size_t>(i)].ColumnName = fields.at(i);
        c.Fields[static_cast<size_t>(i)].Kind = QStringLiteral("C");
    }
    c.ProbeSql = probe;
    c.Message = message;
    c.MustBeAbsent = true;
    return c;
}

} // namespace

// Only the controls are built here; settings, field definitions and the query are set up in
// FormCreate.
TPayMoneyForm::TPayMoneyForm(QWidget *owner) : TQXDForm(owner)
{
    setObjectName(ListFormKey);
    setWindowTitle(QStringLiteral("收费单据录入编辑窗口"));
    createControls();
}

TPayMoneyForm::~TPayMoneyForm() = default;

void TPayMoneyForm::createControls()
{
    // Inherited toolbar buttons are reused under new captions: Other becomes 设置, check becomes 结账
    // and close becomes 日结. Closing the window therefore needs the extra button added below.
    Button_Other->setText(QStringLiteral("设置"));
    Button_Other->show();
    button_check->setText(QStringLiteral("结账"));
    button_check->show();
    button_close->setText(QStringLiteral("日结"));
    for (QToolButton *b : {button_First, button_Prior, button_next, button_Last})
        b->show();
    button_close_new = new QToolButton(ToolBar1);
    button_close_new->setObjectName(QStringLiteral("button_close_new"));
    button_close_new->setText(QStringLiteral("关闭F12"));
    button_close_new->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button_close_new->setAutoRaise(true);
    button_close_new->setFixedSize(49, 51);
    // NoFocus keeps a click from taking focus away from the grid. F12 reaches the same handler
    // through FormKeyDown.
    button_close_new->setFocusPolicy(Qt::NoFocus);
    ToolBar1->layout()->addWidget(button_close_new);
    bindClick(button_close_new, &TPayMoneyForm::button_close_newClick);
    bindClick(button_find, &TPayMoneyForm::button_findClick);
    bindClick(button_print, &TPayMoneyForm::button_printClick);
    bindClick(Button_Other, &TPayMoneyForm::Button_OtherClick);

    auto *layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    QX3DLabel1 = new QLabel(QStringLiteral("查找条件："), Panel1);
    QX3DLabel1->setObjectName(QStringLiteral("QX3DLabel1"));
    QX3DLabel1->setAlignment(Qt::AlignCenter);
    layout->addWidget(QX3DLabel1);
    DBGrid1 = new TQXNDBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The cell hook ignores the field and colours whole rows.
    DBGrid1->OnApplyCellAttr = [this](QObject *, TQXField *field, TQXCellCanvas &canvas, const TGridDrawState &state) {
        DBGrid1ApplyCellAttr(field, canvas, state);
    };
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { QXGuard([this] { DBGrid1DblClick(); }); });
    DBGrid1->RestoreLayoutOnRightButton();
    {
        QPalette p = DBGrid1->palette();
        p.setColor(QPalette::Base, QColorFromTColor(15654399));
        DBGrid1->setPalette(p);
    }
    layout->addWidget(DBGrid1, 1);
    // This label is a child of the grid and stays hidden until HeaderFieldsChanged shows it over
    // the list while the columns are rebuilt.
    PanelShow = new QLabel(QStringLiteral("正在处理数据......"), DBGrid1);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->setAlignment(Qt::AlignCenter);
    PanelShow->setGeometry(200, 100, 260, 40);
    PanelShow->hide();
    Panel6 = QXPanel(Panel1, "Panel6");
    Panel6->setFixedHeight(34);
    layout->addWidget(Panel6);
    auto *row = new QHBoxLayout(Panel6);
    row->setContentsMargins(0, 2, 0, 2);
    Panel3 = QXPanel(Panel6, "Panel3");
    Panel3->setFixedSize(120, 30);
    row->addStretch(1);
    row->addWidget(Panel3);
    row->addStretch(1);
    SpeedButton2 = QXBitButton(Panel3, "SpeedButton2", QStringLiteral("单据明细资料"), 5, 2, 110, 26);
    bindClick(SpeedButton2, &TPayMoneyForm::SpeedButton2Click);

    FindFormDialog = new TFindFormDialog(this);
    // value, id and fieldName pass by reference so the picker can write the chosen value back into
    // the find dialog.
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &fieldName) {
        QXGuard([&] { FindFormDialogPopupWindow(value, id, fieldName); });
    };
}

void TPayMoneyForm::FormCreate()
{
    TQXDForm::FormCreate();
    // The size follows the main client area less margins, and only when that area is larger than
    // the margins, so width and height never go negative.
    if (MainClientWidth > 10 && MainClientHeight > 35)
        setFixedSize(MainClientWidth - 10, MainClientHeight - 35);
    ResetBillHeaderCaptionCells();

    DBGrid1->FormName = ListFormKey;
    DBGrid1->LayoutTable = QStringLiteral("SYS_SELL_PAY_MONEY_TABLE");
    DBGrid1->UserID = CurrentUserID;
    DBGrid1->SaveColumnOrder = true;
    // The window's settings in one read.
    const QString periodId = QStringLiteral("自动编号方式");
    const QString payInFullId = QStringLiteral("实收金额");
    const QString printBillId = QStringLiteral("打印收费单据");
    const QString filterItemsId = QStringLiteral("筛选收费项目");
    const QString autoBillId = QStringLiteral("收费单据");
    const QHash<QString, QString> settings =
        ReadSysIds({periodId, payInFullId, printBillId, filterItemsId, autoBillId});
    // A switch is on only for the exact value 是; a missing or different value reads as off.
    const auto flag = [&settings](const QString &id) { return settings.value(id) == QStringLiteral("是"); };
    // The period setting is read as a number and rounded to the nearest whole, so 2.6 becomes 3.
    BillNumberPeriod = static_cast<int>(std::lround(MoneyTextToFloat(settings.value(periodId))));

    // There are two checks: the BILL_ID and BILL_TYPE pair must not exist yet, and neither may
    // BILL_RECORD_ID. openEntry puts them back on the query after the entry dialog closes.
    CheckData = {masterCheck({QStringLiteral("BILL_ID"), QStringLiteral("BILL_TYPE")},
                             QStringLiteral("SELECT BILL_ID FROM QX_SELL_MASTER_TABLE WHERE "), QStringLiteral("单据编号重复")),
                 masterCheck({QStringLiteral("BILL_RECORD_ID")},
                             QStringLiteral("SELECT BILL_RECORD_ID FROM QX_SELL_MASTER_TABLE WHERE "),
                             QStringLiteral("纪录编号重复"))};
    Query->SetCheckData(CheckData);

    ProgramGroupName = ChargeGroupName;
    ProgramName = BillEntryProgramName;
    FindFormDialog->Caption = QStringLiteral("收费单据");

    MasterFields = TFieldDefinitionRepository(TFieldFamily::SellMaster).Load();
    DetailFields = TFieldDefinitionRepository(TFieldFamily::SellDetail).Load();
    // Rows read mean the table is not empty: the defaults are written only into an empty table.
    if (MasterFields.isEmpty() || DetailFields.isEmpty()) {
        SeedBillFieldDefinitions();
        // Reloaded so that the seeded defaults are what the window uses.
        MasterFields = TFieldDefinitionRepository(TFieldFamily::SellMaster).Load();
        DetailFields = TFieldDefinitionRepository(TFieldFamily::SellDetail).Load();
    }
    TestCarryEmployeeSwitch(MasterFields);
    TestCarryUnitSwitch(DetailFields);

    FindFormDialog->ColorOnFocus = DefaultColorOnFocus;
    FindFormDialog->ColorNotOnFocus = DefaultEditColor;
    FindFormDialog->Color = DefaultEditColor;
    FindFormDialog->AllDataText = QStringLiteral("QX_SELL_MASTER_TABLE");

    MustPayInFull = flag(payInFullId);
    PrintBillAfterCheckout = flag(printBillId);
    FilterItemsOnEntry = flag(filterItemsId);
    AutoBillID = flag(autoBillId);
    GetFormDecimals(BillMoneyFormName, BillDecimals, BillRoundMode);
    GetFormDecimals(ItemMoneyFormName, ItemDecimals, ItemRoundMode);

    // Only the open status is listed as editable. button_deleteClick refuses rows whose non-empty
    // status is not in this list.
    Query->SetStatusEditValue(BillStatusOpen);
    Query->ActiveStatus = true;
    Query->SetTableName(QXBillTables::Master);
    Query->DBNGride = DBGrid1;
    InstallBillHeaderCalcFields(Query, TBillMoneyFormat{BillDecimals, BillRoundMode});
    Query->BeforeEdit = [](TQXQuery *) { RefreshWorkDate(); };
    Query->BeforeInsert = [](TQXQuery *) { RefreshWorkDate(); };
    // A blank pay amount is stored as 0 at every post.
    Query->BeforePost = [](TQXQuery *q) {
        TQXField *pay = q->FieldByName(QStringLiteral("BILL_SELL_PAY_MONEY"));
        if (pay->AsString().isEmpty())
            pay->SetAsFloat(0);
    };
    rebuildColumns();
    // On each state change of the data source, 日结 takes the enabled state that the check button
    // would have.
    DS->OnStateChange = [this](TQXDataSource *) {
        button_close->setEnabled(TQXDataSource::ButtonEnabled(button_check));
    };
}

// Derives the columns, print fields and sort choices from the header definitions, and the line
// print fields from the line definitions. It then gives the same column settings to the query,
// grid and find dialog so the three agree. FormCreate and HeaderFieldsChanged call it before the
// list opens.
void TPayMoneyForm::rebuildColumns()
{
    const TBillListColumns list = BuildBillListColumns(MasterFields);
    ColumnSettings = list.ColumnSettings;
    ListPrintFields = list.ListPrintFields;
    MasterPrintFields = list.MasterPrintFields;
    SortCaptions = list.SortCaptions;
    SortFields = list.SortFields;
    LinePrintFields = BuildBillLinePrintFields(DetailFields);
    FieldsData = ColumnSettings;
    Query->SetFieldsData(ColumnSettings);
    DBGrid1->SetFieldsData(ColumnSettings);
    FindFormDialog->SetFields(ColumnSettings);
}

void TPayMoneyForm::FormShow()
{
    TQXDForm::FormShow();
    // ChargeMode picks between the charge and pay titles each time the window shows.
    setWindowTitle(ChargeMode ? QStringLiteral("收费单据录入编辑窗口") : QStringLiteral("付费单据录入编辑窗口"));
    FindFormDialog->Caption = ChargeMode ? QStringLiteral("收费单据") : QStringLiteral("付费单据");

    TInsertData recordId;
    recordId.FieldName = QStringLiteral("BILL_RECORD_ID");
    recordId.Caption = QStringLiteral("纪录编号");
    recordId.Kind = QStringLiteral("T");
    recordId.Prefix = QStringLiteral("B");
    // New headers start open and are stamped with the current user and the work date as they stand
    // at this show.
    InsertData = {recordId,
                  QXInsertConstant(QStringLiteral("STATUS"), QStringLiteral("状态"), BillStatusOpen),
                  QXInsertConstant(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), CurrentUserName),
                  QXInsertConstant(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), WorkDate),
                  QXInsertConstant(QStringLiteral("BILL_DATE"), QStringLiteral("单据日期"), WorkDate)};
    // With automatic numbers the entry writes the number it reserved; otherwise the number starts blank.
    if (!AutoBillID)
        InsertData.append(QXInsertConstant(QStringLiteral("BILL_ID"), QStringLiteral("单据编号"), QStringLiteral("  ")));
    Query->SetInsertData(InsertData);
    EditData = QXAuditEditData();
    Query->SetEditData(EditData);
    // The settlement key is the work date as eight digits for year, month and day.
    // button_closeClick hands it to the day settlement.
    SumDateKey = TextToDate(WorkDate).toString(QStringLiteral("yyyyMMdd"));

    Button_Other->setVisible(IsAdministrator);
    // A cancelled find still opens the list, empty under the no-row condition and ordered by
    // BILL_ID. Setting the order here also skips the sort prompt.
    if (!runFind()) {
        FindCondition = NoRowCondition;
        OrderClause = QStringLiteral(" ORDER BY BILL_ID");
        QX3DLabel1->setText(QStringLiteral("查找条件：不显示资料"));
    }
    OpenBillList();
    button_close->setEnabled(TQXDataSource::ButtonEnabled(button_check));
}

bool TPayMoneyForm::runFind()
{
    if (!FindFormDialog->Execute())
        return false;
    // All-data clears the condition. Otherwise the dialog's conditions are joined as given, with
    // nothing added between them, and wrapped in parentheses.
    if (FindFormDialog->IsAllData())
        FindCondition.clear();
    else
        FindCondition = QLatin1Char('(') + FindFormDialog->GetConditions().join(QString()) + QLatin1Char(')');
    QX3DLabel1->setText(QStringLiteral("查找条件：") + FindFormDialog->GetConditionText());
    return true;
}

void TPayMoneyForm::OpenBillList()
{
    // An open list with an order is left alone, so reopening needs CloseQuery first. A new sort
    // prompt also needs OrderClause cleared, as button_findClick does. The settlement and header
    // refreshes only close the query, so they keep the order.
    if (Query->Active() && !OrderClause.isEmpty())
        return;
    SelectClause = ListSelect;
    if (OrderClause.isEmpty()) {
        // A choice of 0 or less gives an empty sort field. Choice k takes SortFields entry k-1,
        // and value() yields empty when k is out of range.
        const int choice = SelectSortChoice(SortCaptions, QStringLiteral("排序方式选择"));
        OrderClause = BillListOrderText(choice > 0 ? SortFields.value(choice - 1) : QString());
    }
    QString sql = SelectClause;
    if (!FindCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + FindCondition;
    sql += OrderClause;
    // On success the geometry guard is dismissed and EndGeometryUpdate runs after
    // ApplyColumnSettings. If OpenQuery throws, updates are turned back on before rethrowing, and
    // the guard still ends the geometry update.
    DBGrid1->setUpdatesEnabled(false);
    // Both resets and the column settings measure the headers once, at the end.
    DBGrid1->BeginGeometryUpdate();
    auto geometry = qScopeGuard([this] { DBGrid1->EndGeometryUpdate(); });
    Query->SetSQL(sql);
    {
        // The captions, order and visibility set while opening reach the grid as one column reset, not one per field.
        const TQXFieldsUpdate update(Query);
        try {
            Query->OpenQuery();
        } catch (...) {
            DBGrid1->setUpdatesEnabled(true);
            throw;
        }
        OrderFieldsLikeColumns(Query, ColumnSettings);
        ShowDefinedBillFields(Query, MasterFields, BillListAlwaysShownFields());
    }
    // Cleared before applying so the settings are applied to the reopened columns.
    DBGrid1->ColumnsApplied = false;
    DBGrid1->ApplyColumnSettings();
    geometry.dismiss();
    DBGrid1->EndGeometryUpdate();
    DBGrid1->setUpdatesEnabled(true);
    DBGrid1->setFocus();
}

bool TPayMoneyForm::FormKeyDown(QKeyEvent *key)
{
    // F12 closes; 日结 has no key.
    if (key->key() == Qt::Key_F12)
        return ClickFunctionKey(button_close_new);
    return TQXDForm::FormKeyDown(key);
}

// ---- Commands --------------------------------------------------------------------------------------------------

void TPayMoneyForm::button_findClick()
{
    // A cancelled find keeps the current list as it is.
    if (!runFind())
        return;
    Query->CloseQuery();
    OrderClause.clear();
    OpenBillList();
}

TBillPickers *TPayMoneyForm::pickers()
{
    // The pickers are created once on demand and owned by the window. The entry, the checkout and
    // the find dialog share the same instance.
    if (!Pickers)
        Pickers = new TBillPickers(this);
    return Pickers;
}

void TPayMoneyForm::openEntry(QWidget *control, bool reenableByAddRight)
{
    // EntryOpen keeps a second entry from opening while one runs, whichever of the four callers
    // starts it.
    if (EntryOpen)
        return;
    EntryOpen = true;
    control->setEnabled(false);
    const auto restore = [this, control, reenableByAddRight] {
        EntryOpen = false;
        // Add and edit come back enabled only with the add right; the details button always comes
        // back enabled.
        control->setEnabled(reenableByAddRight ? Rights.AddRight : true);
    };
    try {
        // Called for its effect: it makes sure Pickers exists before the entry takes it.
        pickers();
        TSelectPayDetailForm *entry = QXCreateForm<TSelectPayDetailForm>(this);
        Entry = entry;
        entry->MasterDataSet = Query;
        entry->SetRights(Rights);
        entry->AutoBillID = AutoBillID;
        entry->BillDecimals = BillDecimals;
        entry->BillRoundMode = BillRoundMode;
        entry->ItemDecimals = ItemDecimals;
        entry->ItemRoundMode = ItemRoundMode;
        entry->ReportDataSetName = QStringLiteral("M,PayMoneyForm.Query");
        entry->MasterFields = MasterFields;
        entry->DetailFields = DetailFields;
        entry->MasterPrintFields = MasterPrintFields;
        entry->Pickers = Pickers;
        ForceWindowFocus(entry);
        // The entry runs modally, so the code after this line runs only once it closes.
        QXExecDialog(entry);
        // The list's own checks come back after the entry's.
        Query->SetCheckData(CheckData);
        // An edit that the entry left pending is cancelled rather than posted.
        if (Query->IsEditing())
            Query->CancelRecord();
        delete entry;
    } catch (...) {
        // On an exception, the list checks and the button state are restored before the exception
        // propagates.
        Query->SetCheckData(CheckData);
        restore();
        throw;
    }
    restore();
    // Repainted because the entry may have changed rows and their colours.
    DBGrid1->viewport()->update();
}

void TPayMoneyForm::button_addClick()
{
    openEntry(button_add, true);
}

void TPayMoneyForm::button_editClick()
{
    openEntry(button_edit, true);
}

void TPayMoneyForm::DBGrid1DblClick()
{
    if (EntryOpen)
        return;
    openEntry(SpeedButton2, false);
}

void TPayMoneyForm::SpeedButton2Click()
{
    if (EntryOpen)
        return;
    openEntry(SpeedButton2, false);
}

void TPayMoneyForm::button_deleteClick()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    const QString status = Query->FieldByName(QStringLiteral("STATUS"))->AsString();
    // A row with an empty status may be deleted. Any other status must be listed as editable;
    // otherwise the user is warned and Abort ends the command.
    if (!status.isEmpty() && !Query->StatusEditValues().contains(status)) {
        WarningBox(QStringLiteral("状态为： “ ") + status + QStringLiteral(" ”   的记录不能删除"));
        Abort();
    }
    // Declining the confirmation aborts before anything is deleted.
    if (!QuestionBox(QStringLiteral("请确认是否删除")))
        Abort();
    // The header goes with its lines and its number's reservation, in one transaction.
    DeleteBillWithLines(Query->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString(),
                        Query->FieldByName(QStringLiteral("BILL_ID"))->AsString(), AutoBillID);
    // The database rows are already gone at this point. The query's current row is removed last,
    // with these flags set just before that call.
    Query->QuietMode = true;
    Query->NoDeleteConfirm = true;
    Query->DeferApply = true;
    Query->DeleteRecord();
}

void TPayMoneyForm::button_checkClick()
{
    // The inherited handler runs first, and the command then needs an open, non-empty list.
    TQXDForm::button_checkClick();
    if (!Query->Active() || Query->IsEmpty())
        return;
    TBillCheckRequest r;
    r.Owner = this;
    r.Bill = Query;
    // The currency right serves as the management right that a checked-out bill requires.
    r.ManagementRight = Rights.CurrencyRight;
    r.PrintRight = Rights.PrintRight;
    r.MoneyDecimals = BillDecimals;
    r.MoneyRoundMode = BillRoundMode;
    r.PrintFields = MasterPrintFields;
    r.ReportDataSetName = QStringLiteral("M,PayMoneyForm.Query");
    r.Pickers = pickers();
    r.PrintBill = [this] { PrintCheckedOutBill(); };
    // The result is ignored, and the grid is repainted either way because a status change can
    // change the row colours.
    RunBillCheckCommand(r);
    DBGrid1->viewport()->update();
}

void TPayMoneyForm::PrintCheckedOutBill()
{
    // The bill's lines, opened only for this print.
    TQXQuery lines(this);
    // A read-only query of this bill's lines that lives only for this print and is freed when the
    // method returns.
    lines.setObjectName(QStringLiteral("QyDetail"));
    lines.SetDatabaseName(QXDatabaseName);
    lines.SetReadOnly(true);
    // The line calculations ask the header's BILL_TYPE whether the bill is a refund.
    InstallBillLineCalcFields(
        &lines, [this] { return IsRefundBill(Query->FieldByName(QStringLiteral("BILL_TYPE"))->AsString()); },
        TBillMoneyFormat{ItemDecimals, ItemRoundMode});
    lines.SetSQL(QStringLiteral("SELECT * FROM QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID = ? ORDER BY DETAIL_RECORD_ID"));
    // The parameter binds the current header's BILL_RECORD_ID, so only its lines are read, ordered
    // by line record id.
    lines.SetParams({Query->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString()});
    lines.Open();
    TBillPrintRequest r;
    r.Owner = this;
    r.Title = QStringLiteral("设置费用单报表(主从表报表模版)");
    r.PrintIndex = QStringLiteral("SelectPayDetailForm");
    r.PrintFields = LinePrintFields;
    // Header fields go into the print fields from entry 38 on, inside PrintBillThroughChooser.
    r.MasterPrintFields = MasterPrintFields;
    r.MasterDataSetName = QStringLiteral("M,PayMoneyForm.Query");
    r.PrintDataSet = &lines;
    r.PrintRight = Rights.PrintRight;
    // The header query is frozen here and the line query inside the chooser call. The scope guard
    // re-enables the header even when an exception is thrown.
    Query->DisableControls();
    const auto release = qScopeGuard([this] { Query->EnableControls(); });
    PrintBillThroughChooser(r);
}

void TPayMoneyForm::button_closeClick()
{
    TDaySettlementContext settlement;
    settlement.DateKey = SumDateKey;
    settlement.Bill.Decimals = BillDecimals;
    settlement.Bill.RoundMode = BillRoundMode;
    settlement.Rights = Rights;
    // The list again with its condition and order, without the settled bills.
    settlement.RefreshList = [this] {
        Query->CloseQuery();
        OpenBillList();
    };
    RunDaySettlement(this, settlement);
}

void TPayMoneyForm::button_close_newClick()
{
    close();
}

void TPayMoneyForm::button_printClick()
{
    TBillListPrintRequest r;
    r.Owner = this;
    r.PrintIndex = ListFormKey;
    r.ListPrintFields = ListPrintFields;
    r.MasterDataSetName = QStringLiteral("M,PayMoneyForm.Query");
    r.Bills = Query;
    r.Grid = DBGrid1;
    PrintBillList(r);
}

void TPayMoneyForm::Button_OtherClick()
{
    // Checked again here even though the button is shown only to administrators.
    if (!IsAdministrator) {
        WarningBox(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    const int choice = SelectOneOfTwoOnTop(QStringLiteral("设置费用单表头字段"), QStringLiteral("设置费用单明细字段"),
                                           QStringLiteral("操作选择"));
    // Choice 1 edits the header fields and choice 2 the line fields. Each follow-up runs only when
    // its designer reports a change.
    if (choice == 1 && ShowSellMasterFieldDesigner(this))
        HeaderFieldsChanged();
    else if (choice == 2 && ShowSellDetailFieldDesigner(this))
        LineFieldsChanged();
}

void TPayMoneyForm::HeaderFieldsChanged()
{
    PanelShow->show();
    PanelShow->raise();
    // The busy label hides on every exit, including an exception.
    const auto done = qScopeGuard([this] { PanelShow->hide(); });
    // Closed first so that OpenBillList reopens it with the reloaded fields.
    Query->CloseQuery();
    MasterFields = TFieldDefinitionRepository(TFieldFamily::SellMaster).Load();
    DBGrid1->RestoreAllUsersLayout();
    DBGrid1->ColumnsApplied = false;
    // Every row of the sum table is deleted along with a header field change.
    ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM SYS_SELL_SUM_PAY_MONEY_TABLE"));
    ResetBillHeaderCaptionCells();
    rebuildColumns();
    OpenBillList();
    DBGrid1->raise();
    TestCarryEmployeeSwitch(MasterFields);
}

void TPayMoneyForm::LineFieldsChanged()
{
    // Only the line definitions and line print fields are reloaded; the open list keeps its header
    // columns.
    DetailFields = TFieldDefinitionRepository(TFieldFamily::SellDetail).Load();
    LinePrintFields = BuildBillLinePrintFields(DetailFields);
    // Every row of the item detail table is deleted after a line field change.
    ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM SYS_SELL_MONEY_ITEM_DETAIL_TABLE"));
    TestCarryUnitSwitch(DetailFields);
}

void TPayMoneyForm::FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName)
{
    // Only BILL_EMPLOYEE_NAME gets the employee picker, and other fields pass null. The add right
    // is passed along as well.
    PickBillFindValue(this, fieldName == QLatin1String("BILL_EMPLOYEE_NAME") ? pickers() : nullptr, value, id, fieldName,
                      Rights.AddRight);
}

// ---- Row colours ---------------------------------------------------------------------------------------------

void TPayMoneyForm::DBGrid1ApplyCellAttr(TQXField *, TQXCellCanvas &canvas, const TGridDrawState &state)
{
    // Row colours come from the query and the draw state, with the window's text colour as the
    // base.
    ApplyBillRowColours(Query, canvas, state, palette().color(QPalette::WindowText));
}
