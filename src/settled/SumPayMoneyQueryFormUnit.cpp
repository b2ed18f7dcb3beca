// The settlement list.
#include "SumPayMoneyQueryFormUnit.h"

#include "SettledListUnit.h"

#include "FindFormDialogUnit.h"
#include "QXDataSourceUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunMoney.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXQueryUnit.h"
#include "ShowSumPayMoneyFormUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// Builds and runs a read-only list of day settlements. BuildSettlementListColumns turns the
// SellMaster header definitions into grid, find, print and sort settings, and the form passes
// those settings to the grid, the find window and the query. FormCreate builds the columns and the
// query's fields. FormShow runs a first find and opens the list, and each later find closes the
// query, clears the order and reopens it. runFind and OpenSettlementList share SelectClause,
// FindCondition and OrderClause, which together make the SQL. The owed amount is a calculated
// field filled through CalcSettlementOweMoney with Bill.
QX_REGISTER_LIST_WINDOW(TSumPayMoneyQueryForm)

namespace {

// The fixed select. Its trailing spaces are harmless because the WHERE and ORDER BY parts added
// later each begin with a space.
const QString SqlText = QStringLiteral("SELECT * FROM QX_SELL_SUM_MASTER_TABLE   ");
// Only these money columns get SettledMoneyCells. Any other money row, such as
// BILL_SELL_COST_MONEY, still gets a sum footer but keeps the plain cell style.
const QStringList MoneyCellColumns = {QStringLiteral("BILL_SELL_MONEY"), QStringLiteral("BILL_SELL_KICKBACK_MONEY"),
                                      QStringLiteral("BILL_SELL_SHOULD_MONEY"), QStringLiteral("BILL_SELL_PAY_MONEY"),
                                      QStringLiteral("BILL_SELL_OWE_MONEY")};

// Makes a column through QXFieldColumn and sets its find kind. An empty find string leaves the
// column out of the find window's choices, as it is used for the owed amount.
TFieldsData column(const QString &name, const QString &caption, const QString &kind, const QString &find)
{
    TFieldsData c = QXFieldColumn(name, caption, kind, false, true);
    c.FindKind = find;
    return c;
}

// Applies the accounting cell style only when the option is on and the field is one of
// MoneyCellColumns. Otherwise the column is left as it was.
void moneyCells(TFieldsData &c, bool on)
{
    if (on && MoneyCellColumns.contains(c.FieldName))
        SettledMoneyCells(c);
}

void sumFooter(TFieldsData &c)
{
    c.FooterKind = QStringLiteral("@Sum");
}

// Every printed column goes to three lists in the same order: the grid settings, the list print
// fields and the master print fields. A column added by another path appears in none of the print
// lists.
void addPrinted(TBillListColumns &l, const TFieldsData &c)
{
    l.ColumnSettings.append(c);
    l.ListPrintFields.append({c.FieldName, c.Caption, QStringLiteral("D"), true, true});
    l.MasterPrintFields.append({c.FieldName, c.Caption, QStringLiteral("M"), true, false});
}

} // namespace

// Column order is fixed: id, date, the money header rows in their given order, the pay and owe
// fallbacks, the hidden find expression, then note and creator. Only the date and the money rows
// are offered for sorting, so the fallback columns and the trailing three cannot be chosen as an
// order.
TBillListColumns BuildSettlementListColumns(const TFieldDefinitionList &headerRows, const TBillListOptions &options)
{
    TBillListColumns l;
    TFieldsData id = column(QStringLiteral("SUM_RECORD_ID"), QStringLiteral("日结编号"), QStringLiteral("C"), QStringLiteral("T"));
    id.DisplayWidth = 12;
    // The id column's footer carries a caption text instead of an aggregate, and the date column's
    // footer counts the rows.
    id.FooterKind = QStringLiteral("合计");
    addPrinted(l, id);
    TFieldsData date = column(QStringLiteral("SUM_DATE"), QStringLiteral("日结日期"), QStringLiteral("D"), QStringLiteral("D"));
    date.DisplayWidth = 10;
    date.FooterKind = QStringLiteral("@Count");
    addPrinted(l, date);
    l.SortCaptions << QStringLiteral("日结日期");
    // The date sort keeps SUM_RECORD_ID as a tie-breaker, so settlements on the same day still
    // come in a stable order.
    l.SortFields << (options.DateDescending ? QStringLiteral("SUM_DATE DESC,SUM_RECORD_ID") : QStringLiteral("SUM_DATE,SUM_RECORD_ID"));

    bool payNamed = false;
    bool oweNamed = false;
    for (const TFieldDefinition &r : headerRows) {
        // Rows whose field name lacks MONEY are skipped entirely, so they get no grid column, no
        // print entry and no sort choice.
        if (!r.FieldName.contains(QLatin1String("MONEY")))
            continue;
        TFieldsData c = column(r.FieldName, r.DisplayName, FieldTypeLetter(r.FieldType), r.FindType);
        c.DisplayWidth = r.DisplayWidth;
        // The test is on "_MONEY", not "MONEY". A field named like "XMONEY" would be listed
        // without a sum footer.
        if (c.FieldName.contains(QLatin1String("_MONEY")))
            sumFooter(c);
        // The owed amount is calculated, not stored, so it cannot be searched by name. The hidden
        // expression column added after the loop takes over its search.
        if (c.FieldName == QLatin1String("BILL_SELL_OWE_MONEY"))
            c.FindKind.clear();
        moneyCells(c, options.MoneyAccountingFormat);
        addPrinted(l, c);
        // These flags record whether the header rows already supplied the paid and owed columns,
        // so the fallbacks below are added only when missing and never duplicated.
        payNamed = payNamed || c.FieldName == QLatin1String("BILL_SELL_PAY_MONEY");
        oweNamed = oweNamed || c.FieldName == QLatin1String("BILL_SELL_OWE_MONEY");
        l.SortCaptions << r.DisplayName;
        // A money row whose name also contains "_DATE" is sorted descending when dates run
        // descending. Every other row sorts ascending.
        l.SortFields << (options.DateDescending && r.FieldName.contains(QLatin1String("_DATE")) ? r.FieldName + QStringLiteral(" DESC")
                                                                                                : r.FieldName);
    }
    if (!payNamed) {
        TFieldsData pay = column(QStringLiteral("BILL_SELL_PAY_MONEY"), QStringLiteral("已付金额"), QStringLiteral("N"), QStringLiteral("T"));
        sumFooter(pay);
        moneyCells(pay, options.MoneyAccountingFormat);
        addPrinted(l, pay);
    }
    // The fallback owed column has an empty find kind for the same reason as a header-supplied
    // one.
    if (!oweNamed) {
        TFieldsData owe = column(QStringLiteral("BILL_SELL_OWE_MONEY"), QStringLiteral("未付金额"), QStringLiteral("N"), QString());
        sumFooter(owe);
        moneyCells(owe, options.MoneyAccountingFormat);
        addPrinted(l, owe);
    }
    // Find only: 未付金额 is searched as the expression; no grid column, no print entry.
    TFieldsData oweFind = column(QStringLiteral("(BILL_SELL_SHOULD_MONEY - BILL_SELL_PAY_MONEY)"), QStringLiteral("未付金额"),
                                 QStringLiteral("N"), QStringLiteral("T"));
    // The expression column is hidden and goes only into ColumnSettings. The find window can offer
    // 未付金额 as SHOULD minus PAY, while the grid and the print lists never see it.
    oweFind.Shown = false;
    l.ColumnSettings.append(oweFind);

    // These trailing columns are printed and shown but never offered as a sort order.
    addPrinted(l, column(QStringLiteral("SUM_NOTE"), QStringLiteral("备注"), QStringLiteral("C"), QStringLiteral("T")));
    addPrinted(l, column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C"), QStringLiteral("T")));
    addPrinted(l, column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"), QStringLiteral("D")));
    return l;
}

// Lays out the label showing the condition, the grid, which takes all stretch, and a bar with the
// detail button centred between two stretches.
TSumPayMoneyQueryForm::TSumPayMoneyQueryForm(QWidget *owner) : TQXDForm(owner)
{
    setObjectName(QStringLiteral("SumPayMoneyQueryForm"));
    setWindowTitle(QStringLiteral("收费日结资料查询窗口"));

    // SetupReadOnlyListBar runs before the bindClick calls that use button_find and button_print.
    SetupReadOnlyListBar(this);

    auto *layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);
    DBGrid1 = NewSettledListGrid(this, Panel1);
    layout->addWidget(DBGrid1, 1);
    Panel6 = new QFrame(Panel1);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedHeight(34);
    auto *bar = new QHBoxLayout(Panel6);
    bar->setContentsMargins(0, 2, 0, 2);
    SpeedButton1 = new QToolButton(Panel6);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("日结明细资料"));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    bar->addStretch(1);
    bar->addWidget(SpeedButton1);
    bar->addStretch(1);
    layout->addWidget(Panel6);

    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));

    bindClick(button_find, &TSumPayMoneyQueryForm::button_findClick);
    bindClick(button_print, &TSumPayMoneyQueryForm::button_printClick);
    bindClick(SpeedButton1, &TSumPayMoneyQueryForm::SpeedButton1Click);
    // Right-clicking the grid restores its saved layout.
    DBGrid1->RestoreLayoutOnRightButton();
}

TSumPayMoneyQueryForm::~TSumPayMoneyQueryForm() = default;

void TSumPayMoneyQueryForm::FormCreate()
{
    // The base FormCreate runs first, then the list setup. The program group and name are set
    // before the columns are built.
    TQXDForm::FormCreate();
    SetupSettledList(this, DBGrid1, FindFormDialog, QStringLiteral("SumPayMoneyQueryForm"), QStringLiteral("SYS_SELL_SUM_PAY_MONEY_TABLE"),
                     QStringLiteral("费用日结"));
    ProgramGroupName = ChargeGroupName;
    ProgramName = DaySumQueryProgramName;


    // The field definitions are seeded before the repository loads the SellMaster header rows that
    // decide the money columns.
    SeedBillFieldDefinitions();
    Bill = TBillMoneyFormat::Read(BillMoneyFormName);
    // Bill is read before the query exists, because QueryCalcFields passes it on for every row
    // calculated.
    Columns = BuildSettlementListColumns(TFieldDefinitionRepository(TFieldFamily::SellMaster).Load(), TBillListOptions::Current());
    FieldsData = Columns.ColumnSettings;
    // FieldsData holds a copy of the grid settings. Columns keeps the sort and print lists that
    // the print button and OpenSettlementList use later.
    ApplySettledColumns(FieldsData, Query, DBGrid1, FindFormDialog);

    SelectClause = SqlText;
    Query->SetReadOnly(true);
    // The stored columns and the owed amount; the columns' order puts the defined ones first.
    Query->AddField(QStringLiteral("SUM_RECORD_ID"), TQXFieldType::ftString, 16);
    Query->AddField(QStringLiteral("SUM_DATE"), TQXFieldType::ftString);
    for (const char *name : {"BILL_SELL_COST_MONEY", "BILL_SELL_MONEY", "BILL_SELL_KICKBACK_MONEY", "BILL_SELL_SHOULD_MONEY",
                             "BILL_SELL_PAY_MONEY"})
        Query->AddField(QLatin1String(name), TQXFieldType::ftFloat);
    // The owed amount is the only calculated field. OnCalcFields fills it for each row.
    Query->AddCalcField(QStringLiteral("BILL_SELL_OWE_MONEY"), TQXFieldType::ftFloat);
    Query->AddField(QStringLiteral("SUM_NOTE"), TQXFieldType::ftString, 160);
    Query->AddField(QStringLiteral("CREATE_NAME"), TQXFieldType::ftString, 20);
    Query->AddField(QStringLiteral("CREATE_DATE"), TQXFieldType::ftString);
    Query->OnCalcFields = [this](TQXQuery *q) { QueryCalcFields(q); };
    // Reorders the query's fields to match FieldsData once all fields, stored and calculated, have
    // been added.
    OrderFieldsLikeColumns(Query, FieldsData);
}

void TSumPayMoneyQueryForm::FormShow()
{
    // The title and the find window caption depend on ChargeMode and are set before the base
    // FormShow runs.
    setWindowTitle(ChargeMode ? QStringLiteral("收费日结资料查询窗口") : QStringLiteral("付费日结资料统计查询窗口"));
    FindFormDialog->Caption = ChargeMode ? QStringLiteral("收费日结资料") : QStringLiteral("付费日结资料");
    TQXDForm::FormShow();
    // runFind(true) only sets the condition and the label. The list opens here, on the next line,
    // whether the find was accepted or cancelled.
    runFind(true);
    OpenSettlementList();
}

// The lambda sets the label to the condition text and keeps its width 10 pixels under the panel's,
// but never below 10.
void TSumPayMoneyQueryForm::runFind(bool onShow)
{
    const auto showCondition = [this](const QString &text) {
        Label1->setText(text);
        Label1->setFixedWidth(qMax(10, Panel1->width() - 10));
    };
    // A cancel during later finds changes nothing and leaves the current list open. Only a cancel
    // on show sets a condition.
    if (!FindFormDialog->Execute()) {
        if (onShow) {
            // On a cancelled first find, the condition compares SUM_RECORD_ID with a fixed
            // literal, and the label says no data is shown. Setting OrderClause here keeps
            // OpenSettlementList from asking for a sort order.
            FindCondition = QStringLiteral("SUM_RECORD_ID ='BILL_RECORD_ID'");
            OrderClause = QStringLiteral(" ORDER BY SUM_RECORD_ID");
            showCondition(QStringLiteral("查找条件：不显示资料"));
        }
        return;
    }
    // "All data" means an empty condition and no WHERE clause. Otherwise the pieces are joined
    // with nothing between them and wrapped in one pair of parentheses. For example, pieces "A"
    // and " AND B" give "(A AND B)", so each piece must bring its own connector.
    FindCondition = FindFormDialog->IsAllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog->GetConditions().join(QString()) + QStringLiteral(")");
    showCondition(QStringLiteral("查找条件：") + FindFormDialog->GetConditionText());
    // A later find clears OrderClause and closes the query, so OpenSettlementList neither returns
    // early nor skips the sort prompt. A first find leaves the opening to FormShow.
    if (!onShow) {
        OrderClause.clear();
        Query->CloseQuery();
        OpenSettlementList();
    }
}

void TSumPayMoneyQueryForm::OpenSettlementList()
{
    // An open query that already has an order is left alone. This happens, for example, when the
    // form is shown again while the list is open.
    if (Query->Active() && !OrderClause.isEmpty())
        return;
    if (OrderClause.isEmpty()) {
        OrderClause = SelectSortOrder(Columns.SortCaptions, Columns.SortFields, QString(), QStringLiteral("排序方式选择"));
        // SelectSortOrder returning empty, such as when no order is picked, falls back to a fixed
        // order. That order depends on DateDescending.
        if (OrderClause.isEmpty())
            OrderClause = DateDescending ? QStringLiteral(" ORDER BY SUM_DATE DESC,SUM_RECORD_ID")
                                         : QStringLiteral(" ORDER BY SUM_RECORD_ID,SUM_DATE");
    }
    // The SQL is SqlText, then " WHERE " with the condition only when there is one, then
    // OrderClause, which starts with a space.
    QString sql = SelectClause;
    if (!FindCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + FindCondition;
    Query->SetSQL(sql + OrderClause);
    Query->OpenQuery();
    DBGrid1->setFocus();
}

void TSumPayMoneyQueryForm::button_findClick()
{
    runFind(false);
}

void TSumPayMoneyQueryForm::button_printClick()
{
    ExecSettledListPrint(this, QStringLiteral("SumPayMoneyQueryForm"), QStringLiteral("设置费用日结报表(报表模版)"),
                         Columns.ListPrintFields, Query, DBGrid1, QStringLiteral("费用日结报表"));
}

void TSumPayMoneyQueryForm::SpeedButton1Click()
{
    // Nothing happens on a closed or empty list, or on a row with neither id nor date. A row with
    // only a date still opens the sheet, with an empty SumRecordID.
    if (!Query->Active() || Query->IsEmpty())
        return;
    const QString sumId = Query->FieldByName(QStringLiteral("SUM_RECORD_ID"))->AsString();
    if (sumId.isEmpty() && Query->FieldByName(QStringLiteral("SUM_DATE"))->AsString().isEmpty())
        return;
    TSettlementSheetRequest request;
    request.SumRecordID = sumId;
    request.Bill = Bill;
    request.Rights = Rights;
    // The button stays disabled while the sheet is shown, so it cannot be pressed again meanwhile.
    // On an exception it is enabled again before the exception is rethrown.
    SpeedButton1->setEnabled(false);
    try {
        ShowSettlementSheet(this, request);
    } catch (...) {
        SpeedButton1->setEnabled(true);
        throw;
    }
    SpeedButton1->setEnabled(true);
}

// Called through OnCalcFields for each row. It fills BILL_SELL_OWE_MONEY through
// CalcSettlementOweMoney using the Bill money format read in FormCreate.
void TSumPayMoneyQueryForm::QueryCalcFields(TQXQuery *dataSet)
{
    CalcSettlementOweMoney(dataSet, Bill);
}
