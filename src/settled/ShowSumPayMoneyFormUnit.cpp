// The settlement sheet.
#include "ShowSumPayMoneyFormUnit.h"

#include "BillTablesUnit.h"
#include "QXDataSourceUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunMoney.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "SettledListUnit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Item money columns that lose their find kind and become digit cells when the accounting format
// is on.
const QStringList ItemMoneyColumns = {QStringLiteral("NDETAIL_SELL_MONEY"), QStringLiteral("NDETAIL_SEKICKBACK_MONEY"),
                                      QStringLiteral("NDETAIL_SELL_SHOULD_MONEY")};

// An item entry in band "D", with its two flags the reverse of the header entries' (true, false).
TPrintFields itemPrintField(const QString &name, const QString &caption)
{
    return {name, caption, QStringLiteral("D"), false, true};
}

// A null name leaves the label's object name unset.
QLabel *label(QWidget *parent, const QString &caption, const QRect &geometry, const char *name = nullptr)
{
    auto *l = new QLabel(caption, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
}

TQXDBEdit *boundEdit(QWidget *parent, const char *name, TQXDataSource *ds, const QString &field, const QRect &geometry)
{
    auto *e = new TQXDBEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(ds);
    e->setDataField(field);
    e->setGeometry(geometry);
    // Click focus only, so tabbing does not stop in the bound edits.
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

} // namespace

TSettlementSheetColumns BuildSettlementSheetColumns(const TFieldDefinitionList &lineRows, bool moneyAccountingFormat,
                                                    bool currencyRight)
{
    // The six header print fields come first, in the order listed below.
    TSettlementSheetColumns s;
    const struct
    {
        const char *name;
        const char *caption;
    } header[] = {{"SUM_RECORD_ID", "日结编号"},        {"SUM_DATE", "日结日期"},          {"BILL_SELL_SHOULD_MONEY", "单据金额"},
                  {"BILL_SELL_PAY_MONEY", "已付金额"}, {"BILL_SELL_OWE_MONEY", "未付金额"}, {"CREATE_NAME", "建档人员"}};
    for (const auto &h : header)
        s.PrintFields.append({QLatin1String(h.name), QString::fromUtf8(h.caption), QStringLiteral("M"), true, false});

    for (const TFieldDefinition &row : lineRows) {
        TFieldsData c;
        // A definition named NDETAIL_SELL_KICKBACK_MONEY is mapped to the stored
        // NDETAIL_SEKICKBACK_MONEY so the column finds its data.
        c.FieldName = row.FieldName == QLatin1String("NDETAIL_SELL_KICKBACK_MONEY") ? QStringLiteral("NDETAIL_SEKICKBACK_MONEY")
                                                                                    : row.FieldName;
        c.Caption = row.DisplayName;
        c.DisplayWidth = row.DisplayWidth;
        c.DataKind = FieldTypeLetter(row.FieldType);
        c.FindKind = row.FindType;
        c.Shown = true;
        bool printed = false;
        // The record id stays as a hidden character column with width -2 and no find. It is never
        // printed.
        if (c.FieldName == QLatin1String("DETAIL_RECORD_ID")) {
            c.DataKind = QStringLiteral("C");
            c.FindKind.clear();
            c.Shown = false;
            c.DisplayWidth = -2;
        } else if (c.DataKind == QLatin1String("N") && !c.FieldName.contains(QLatin1String("PRICE"))) {
            c.FooterKind = QStringLiteral("@Sum");
            printed = true;
        }
        // This second chain runs after the first and can override it. MONEY_ITEM_ID takes the "合计"
        // caption footer, and MONEY_ITEM_NAME takes a count. NDETAIL_SELL_NUMBER only loses its
        // find kind and keeps any sum it got above.
        if (c.FieldName == QLatin1String("MONEY_ITEM_ID")) {
            c.FooterKind = QStringLiteral("合计");
            c.FindKind = QStringLiteral("T");
            printed = true;
        } else if (c.FieldName == QLatin1String("NDETAIL_SELL_NUMBER")) {
            c.FindKind.clear();
        } else if (c.FieldName == QLatin1String("MONEY_ITEM_NAME")) {
            c.FooterKind = QStringLiteral("@Count");
            c.FindKind = QStringLiteral("T");
            printed = true;
        } else if (ItemMoneyColumns.contains(c.FieldName)) {
            c.FindKind.clear();
            if (moneyAccountingFormat)
                SettledMoneyCells(c);
        }
        s.ColumnSettings.append(c);
        if (printed)
            s.PrintFields.append(itemPrintField(c.FieldName, c.Caption));
    }

    // Cost and gain are always appended after the defined columns, each summed and printed. They
    // are drawn as digit cells only with the currency right.
    for (const auto &[name, caption] : {std::pair{"DETAIL_SELL_COST_MONEY", "成本金额"}, std::pair{"DETAIL_SELL_GAIN_MONEY", "利润金额"}}) {
        TFieldsData c;
        c.FieldName = QLatin1String(name);
        c.Caption = QString::fromUtf8(caption);
        c.DataKind = QStringLiteral("N");
        c.FooterKind = QStringLiteral("@Sum");
        c.Shown = true;
        if (currencyRight)
            SettledMoneyCells(c);
        s.ColumnSettings.append(c);
        s.PrintFields.append(itemPrintField(c.FieldName, c.Caption));
    }
    return s;
}

TShowSumPayMoneyForm::TShowSumPayMoneyForm(QWidget *owner) : TQXAppPopForm(owner)
{
    setObjectName(QStringLiteral("ShowSumPayMoneyForm"));
    setWindowTitle(QStringLiteral("收费日结窗口"));
    // Only the width can grow: the height stays at 400 and the width starts at 689.
    setMinimumSize(689, 400);
    setMaximumSize(QWIDGETSIZE_MAX, 400);
    resize(689, 400);

    for (QPushButton *b : {button_add, button_edit, button_delete, button_find, button_save, button_cancel, button_Ok})
        b->hide();
    Button_Print->move(222, 36);

    // Top bar (33) and amount row (57) in the editors' room.
    auto *top = new QFrame(Panel3);
    top->setObjectName(QStringLiteral("Panel4"));
    top->setGeometry(0, 0, 689, 33);
    top->setAutoFillBackground(true);
    label(top, QStringLiteral("日结编号:"), QRect(12, 8, 64, 18));
    LabelSumRecordID = label(top, QString(), QRect(78, 8, 160, 18), "LabelSumRecordID");
    label(top, QStringLiteral("日结日期:"), QRect(300, 8, 64, 18));
    LabelSumDate = label(top, QString(), QRect(366, 8, 160, 18), "LabelSumDate");
    for (QLabel *l : {LabelSumRecordID, LabelSumDate}) {
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    }

    auto *amounts = new QFrame(Panel3);
    amounts->setObjectName(QStringLiteral("Panel5"));
    amounts->setGeometry(0, 35, 689, 57);
    label(amounts, QStringLiteral("单据金额"), QRect(10, 4, 80, 18));
    // The four edits are bound to DS, so they show the master query's row.
    EditShouldMoney = boundEdit(amounts, "EditShouldMoney", DS, QStringLiteral("BILL_SELL_SHOULD_MONEY"), QRect(10, 24, 100, 22));
    label(amounts, QStringLiteral("已付金额"), QRect(118, 4, 80, 18));
    EditPayMoney = boundEdit(amounts, "EditPayMoney", DS, QStringLiteral("BILL_SELL_PAY_MONEY"), QRect(118, 24, 100, 22));
    label(amounts, QStringLiteral("未付金额"), QRect(226, 4, 80, 18));
    EditOweMoney = boundEdit(amounts, "EditOweMoney", DS, QStringLiteral("BILL_SELL_OWE_MONEY"), QRect(226, 24, 100, 22));
    label(amounts, QStringLiteral("备注"), QRect(334, 4, 80, 18));
    EditSumNote = boundEdit(amounts, "EditSumNote", DS, QStringLiteral("SUM_NOTE"), QRect(334, 24, 340, 22));

    // The grid shows the per-item rows; Query only feeds the edits above.
    QyDetail = new TQXQuery(this);
    QyDetail->setObjectName(QStringLiteral("QyDetail"));
    DSDetail = QXNewDataSource(this, QyDetail);
    DSDetail->setObjectName(QStringLiteral("DSDetail"));
    // The grid is moved from Query to QyDetail and its data source, so walking or refreshing the
    // master does not touch the grid.
    Query->DBNGride = nullptr;
    QyDetail->DBNGride = DBGrid;
    DBGrid->SetDataSource(DSDetail);
    DBGrid->RestoreLayoutOnRightButton();

    bindClick(Button_Print, &TShowSumPayMoneyForm::Button_PrintClick);
}

TShowSumPayMoneyForm::~TShowSumPayMoneyForm() = default;

void TShowSumPayMoneyForm::FormCreate()
{
    TQXAppPopForm::FormCreate();
    DBGrid->FormName = QStringLiteral("ShowSumPayMoneyForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SHOW_SELL_MONEY_ITEM_TABLE");
    DBGrid->UserID = CurrentUserID;
    DBGrid->DatabaseName = QXDatabaseName;
    DBGrid->SaveColumnOrder = false;
    LabelSumRecordID->clear();
    LabelSumDate->clear();
    // Text, so the amount shows with the decimals it was rounded to.
    Query->AddCalcField(QStringLiteral("BILL_SELL_OWE_MONEY"), TQXFieldType::ftString)->SetRightAligned(true);
    Query->OnCalcFields = [this](TQXQuery *q) { QueryCalcFields(q); };
    // The stored columns in their order; the show moves the defined ones to the front.
    for (const char *name : {"SUM_RECORD_ID", "DETAIL_RECORD_ID", "MONEY_TYPE_ID", "MONEY_ITEM_ID", "MONEY_ITEM_NAME",
                             "MONEY_ITEM_UNIT"})
        QyDetail->AddField(QLatin1String(name), TQXFieldType::ftString);
    // Detail fields are declared in stored order. FormShow renumbers those that have a column.
    for (const char *name : {"NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY", "NDETAIL_SEKICKBACK_MONEY", "NDETAIL_SELL_SHOULD_MONEY",
                             "DETAIL_SELL_COST_MONEY", "DETAIL_SELL_GAIN_MONEY"})
        QyDetail->AddField(QLatin1String(name), TQXFieldType::ftFloat);
    for (const char *name : {"CREATE_NAME", "CREATE_DATE"})
        QyDetail->AddField(QLatin1String(name), TQXFieldType::ftString);
}

void TShowSumPayMoneyForm::FormShow()
{
    TQXAppPopForm::FormShow();
    setWindowTitle(ChargeMode ? QStringLiteral("收费日结窗口") : QStringLiteral("付费日结窗口"));

    // The columns follow the SellDetail line definitions and the opener's currency right.
    Columns = BuildSettlementSheetColumns(TFieldDefinitionRepository(TFieldFamily::SellDetail).Load(), MoneyAccountingFormat,
                                          Rights.CurrencyRight);
    // QyDetail is closed before its field positions change.
    QyDetail->CloseQuery();
    // Fields are numbered from 1 in column order. Fields with no column keep their earlier places
    // behind them.
    int position = 1;
    for (const TFieldsData &c : Columns.ColumnSettings) {
        if (TQXField *f = QyDetail->FindField(c.FieldName))
            f->SetIndex(position++);
    }
    QyDetail->SetFieldsData(Columns.ColumnSettings);
    DBGrid->SetFieldsData(Columns.ColumnSettings);
    DBGrid->ColumnsApplied = false;

    Query->SetSQL(QStringLiteral("SELECT * FROM QX_SELL_SUM_MASTER_TABLE WHERE SUM_RECORD_ID = ?"));
    Query->SetParams({SumRecordID});
    Query->OpenQuery();
    // When no master row matches, the detail query runs with an empty id and both labels are left
    // empty.
    const QString sumId = Query->IsEmpty() ? QString() : Query->FieldByName(QStringLiteral("SUM_RECORD_ID"))->AsString();
    QyDetail->DisableControls();
    try {
        QyDetail->SetSQL(QStringLiteral("SELECT * FROM QX_SELL_SUM_DETAIL_TABLE WHERE SUM_RECORD_ID = ? ORDER BY MONEY_ITEM_ID,MONEY_ITEM_NAME"));
        QyDetail->SetParams({sumId});
        QyDetail->OpenQuery();
    } catch (...) {
        QyDetail->EnableControls();
        throw;
    }
    QyDetail->EnableControls();
    if (QyDetail->Active())
        DBGrid->ApplyColumnSettings();

    LabelSumRecordID->setText(sumId);
    LabelSumDate->setText(Query->IsEmpty() ? QString() : Query->FieldByName(QStringLiteral("SUM_DATE"))->AsString());
}

void CalcSettlementOweMoney(TQXQuery *dataSet, const TBillMoneyFormat &bill)
{
    // Should and pay are read as text and converted. For example, should 100 and pay 30.5 are
    // passed as 100 and 30.5, and BillOweMoneyText gives their difference in the bill format's
    // decimals and round mode.
    dataSet->FieldByName(QStringLiteral("BILL_SELL_OWE_MONEY"))
        ->SetAsString(BillOweMoneyText(MoneyTextToFloat(dataSet->FieldByName(QStringLiteral("BILL_SELL_SHOULD_MONEY"))->AsString()),
                                       MoneyTextToFloat(dataSet->FieldByName(QStringLiteral("BILL_SELL_PAY_MONEY"))->AsString()), bill));
}

void TShowSumPayMoneyForm::QueryCalcFields(TQXQuery *dataSet)
{
    // Uses the decimals and round mode the opener set, so the default 1 decimal applies only if
    // the opener sets none.
    TBillMoneyFormat format;
    format.Decimals = MoneyDecimals;
    format.RoundMode = MoneyRoundMode;
    CalcSettlementOweMoney(dataSet, format);
}

void TShowSumPayMoneyForm::Button_PrintClick()
{
    TSelectPrintTableForm chooser(this);
    chooser.PrintIndex = QStringLiteral("ShowSumPayMoneyForm");
    chooser.PrintKind = 2;
    chooser.ListTitle = QStringLiteral("设置费用日结单(主从报表模版)");
    chooser.MasterDetailPrintFields = Columns.PrintFields;
    // The master band reads Query and the detail band reads QyDetail, under this form's object
    // name.
    chooser.MasterDataSetName = QStringLiteral("M,ShowSumPayMoneyForm.Query");
    chooser.DetailDataSetName = QStringLiteral("D,ShowSumPayMoneyForm.QyDetail");
    // The export is of the item rows: the header fields are not among their columns.
    TPrintFieldsArray itemFields;
    for (const TPrintFields &f : Columns.PrintFields)
        if (f.InDetail)
            itemFields.append(f);
    chooser.ExcelFields = ExcelFieldsFromPrintFields(itemFields);
    // Totals are taken from the grid for the export fields matched by "_MONEY" or "_NUMBER".
    chooser.ExcelTotals = ExcelTotalsFromGrid(chooser.ExcelFields, DBGrid, {QStringLiteral("_MONEY"), QStringLiteral("_NUMBER")});
    ExecPrintChooser(chooser, QyDetail, QStringLiteral("费用日结单"));
}

void ShowSettlementSheet(QWidget *owner, const TSettlementSheetRequest &request)
{
    // The unique_ptr frees the sheet once the modal run returns, or if it throws.
    std::unique_ptr<TShowSumPayMoneyForm> sheet(QXCreateForm<TShowSumPayMoneyForm>(owner));
    // Every field is set before the dialog runs, so FormShow sees the id, the money format and the
    // rights.
    sheet->SumRecordID = request.SumRecordID;
    sheet->MoneyDecimals = request.Bill.Decimals;
    sheet->MoneyRoundMode = request.Bill.RoundMode;
    sheet->Rights = request.Rights;
    QXExecDialog(sheet.get());
}
