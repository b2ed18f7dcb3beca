// The column builds of the settlement list and the settlement sheet from the definition rows.
#include "BillFieldUnit.h"
#include "ShowSumPayMoneyFormUnit.h"
#include "SumPayMoneyQueryFormUnit.h"

#include <QtTest>

namespace {

// Turns each column into one string so a whole column list is checked in a single QCOMPARE, and a
// failure shows exactly which column differs; a hidden, non-digit column with no footer comes out
// as "*NAME:caption::T".
QStringList describe(const TFieldsDataArray &columns)
{
    // name:caption:footer:find, "*" for a hidden column, "$" for digit cells
    QStringList out;
    for (const TFieldsData &c : columns)
        out << QStringLiteral("%1%2%3:%4:%5:%6")
                   .arg(c.Shown ? QString() : QStringLiteral("*"), c.MoneyColumn ? QStringLiteral("$") : QString(), c.FieldName,
                        c.Caption, c.FooterKind, c.FindKind);
    return out;
}

// Only the data set name and the field name are kept, for example "M:SUM_RECORD_ID", so the check
// covers the order of the print fields and which data set each comes from, but not their captions.
QStringList printNames(const TPrintFieldsArray &fields)
{
    QStringList out;
    for (const TPrintFields &f : fields)
        out << f.DataSetName + QLatin1Char(':') + f.FieldName;
    return out;
}

// Only the name, caption, type and slot change between rows; the other values stay fixed across
// every row these tests build.
TFieldDefinition row(const QString &name, const QString &caption, const QString &type, int slot)
{
    return {name, caption, type, 0, 10, QStringLiteral("T"), QString(), slot};
}

} // namespace

class tst_SettlementColumns : public QObject
{
    Q_OBJECT
private slots:
    void listWithDefaultRows();
    void listRowReplacesFixedColumn();
    void sheetColumns_data();
    void sheetColumns();
};

void tst_SettlementColumns::listWithDefaultRows()
{
    // With these flags the cells have no "$" mark and the first sort is by date descending; the
    // other test passes different flags and gets the opposite of both.
    const TBillListColumns l = BuildSettlementListColumns(BillMasterDefaultFields(), {true, false, true});
    QCOMPARE(describe(l.ColumnSettings),
             QStringList({"SUM_RECORD_ID:日结编号:合计:T", "SUM_DATE:日结日期:@Count:D", "BILL_SELL_MONEY:单据金额:@Sum:T",
                          "BILL_SELL_PAY_MONEY:已付金额:@Sum:T", "BILL_SELL_OWE_MONEY:未付金额:@Sum:",
                          "*(BILL_SELL_SHOULD_MONEY - BILL_SELL_PAY_MONEY):未付金额::T", "SUM_NOTE:备注::T",
                          "CREATE_NAME:建档人员::T", "CREATE_DATE:建档日期::D"}));
    // The captions and the sort strings pair up by index, and the date sort also sorts by the
    // record id, so rows with the same date keep a stable order.
    QCOMPARE(l.SortCaptions, QStringList({"日结日期", "单据金额"}));
    QCOMPARE(l.SortFields, QStringList({"SUM_DATE DESC,SUM_RECORD_ID", "BILL_SELL_MONEY"}));
    // The find-only entry has no print field.
    QCOMPARE(l.ListPrintFields.size(), 8);
}

void tst_SettlementColumns::listRowReplacesFixedColumn()
{
    // A defined BILL_SELL_SHOULD_MONEY row takes the place of the fixed amount column, and BILL_ID
    // is a third row that must not disturb the amount columns.
    const TFieldDefinitionList rows{row("BILL_SELL_SHOULD_MONEY", "应收", "Float", 1), row("BILL_SELL_PAY_MONEY", "实收", "Float", 2),
                                    row("BILL_ID", "单据编号", "String", 3)};
    const TBillListColumns l = BuildSettlementListColumns(rows, {true, true, false});
    // Only the third to fifth columns are checked: the defined should and pay columns, then the
    // owe column the builder adds after them, with all three marked as digit cells.
    QCOMPARE(describe(l.ColumnSettings).mid(2, 3),
             QStringList({"$BILL_SELL_SHOULD_MONEY:应收:@Sum:T", "$BILL_SELL_PAY_MONEY:实收:@Sum:T", "$BILL_SELL_OWE_MONEY:未付金额:@Sum:"}));
    // With these flags the date sort is ascending, while the record id still breaks ties.
    QCOMPARE(l.SortFields.first(), QStringLiteral("SUM_DATE,SUM_RECORD_ID"));
}

void tst_SettlementColumns::sheetColumns_data()
{
    // The two data rows differ only in setting both flags, and the expected lists differ only in
    // the "$" mark on the four money columns.
    QTest::addColumn<bool>("accounting");
    QTest::addColumn<bool>("currency");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("plain") << false << false
                           << QStringList({"*DETAIL_RECORD_ID:序号::", "MONEY_ITEM_ID:收费项目:合计:T", "MONEY_ITEM_UNIT:单位::DT",
                                           "NDETAIL_SELL_NUMBER:数量:@Sum:", "DETAIL_SELL_PRICE:单价::T", "NDETAIL_SELL_MONEY:金额:@Sum:",
                                           "NDETAIL_SEKICKBACK_MONEY:优惠:@Sum:", "SELL_NOTE:备注::T",
                                           "DETAIL_SELL_COST_MONEY:成本金额:@Sum:", "DETAIL_SELL_GAIN_MONEY:利润金额:@Sum:"});
    QTest::newRow("digit cells") << true << true
                                 << QStringList({"*DETAIL_RECORD_ID:序号::", "MONEY_ITEM_ID:收费项目:合计:T", "MONEY_ITEM_UNIT:单位::DT",
                                                 "NDETAIL_SELL_NUMBER:数量:@Sum:", "DETAIL_SELL_PRICE:单价::T",
                                                 "$NDETAIL_SELL_MONEY:金额:@Sum:", "$NDETAIL_SEKICKBACK_MONEY:优惠:@Sum:",
                                                 "SELL_NOTE:备注::T", "$DETAIL_SELL_COST_MONEY:成本金额:@Sum:",
                                                 "$DETAIL_SELL_GAIN_MONEY:利润金额:@Sum:"});
}

void tst_SettlementColumns::sheetColumns()
{
    QFETCH(bool, accounting);
    QFETCH(bool, currency);
    QFETCH(QStringList, columns);
    TFieldDefinitionList rows = BillDetailDefaultFields();
    // The discount of the lines stands for the stored per-item column.
    rows.insert(6, row("NDETAIL_SELL_KICKBACK_MONEY", "优惠", "Float", 8));
    // The sheet build takes the accounting and currency flags directly, so each data row checks
    // its own pair of flags against the same definition rows.
    const TSettlementSheetColumns s = BuildSettlementSheetColumns(rows, accounting, currency);
    QCOMPARE(describe(s.ColumnSettings), columns);
    // Six header fields, then the footed item columns; never the price.
    QCOMPARE(printNames(s.PrintFields),
             QStringList({"M:SUM_RECORD_ID", "M:SUM_DATE", "M:BILL_SELL_SHOULD_MONEY", "M:BILL_SELL_PAY_MONEY", "M:BILL_SELL_OWE_MONEY",
                          "M:CREATE_NAME", "D:MONEY_ITEM_ID", "D:NDETAIL_SELL_NUMBER", "D:NDETAIL_SELL_MONEY",
                          "D:NDETAIL_SEKICKBACK_MONEY", "D:DETAIL_SELL_COST_MONEY", "D:DETAIL_SELL_GAIN_MONEY"}));
}

// Each private slot runs as one test case; sheetColumns runs once for each row added in
// sheetColumns_data.
QTEST_MAIN(tst_SettlementColumns)
#include "tst_SettlementColumns.moc"
