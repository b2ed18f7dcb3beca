// Bill field definitions: default rows, the header and line column builds, sort offers, print fields,
// Excel columns, caption cells and the carry-over switches.
#include "BillFieldUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"

#include <QtTest>

namespace {

// Builds one definition row for a test. The fourth and fifth members are fixed at 0 and 10. The
// find kind defaults to "T" and the sort value to empty.
TFieldDefinition row(const QString &name, const QString &caption, const QString &type, int slot,
                     const QString &sort = QString(), const QString &find = QStringLiteral("T"))
{
    // The parameters take sort before find, but the braced list fills find before sort. Keep this
    // order if the struct's members move.
    return {name, caption, type, 0, 10, find, sort, slot};
}

// Collects each column's FieldName in array order, so a QCOMPARE against a list checks the order
// as well as the membership.
QStringList names(const TFieldsDataArray &columns)
{
    QStringList l;
    for (const TFieldsData &c : columns)
        l << c.FieldName;
    return l;
}

// Same as the column overload, for print fields, also keeping their order.
QStringList names(const TPrintFieldsArray &fields)
{
    QStringList l;
    for (const TPrintFields &p : fields)
        l << p.FieldName;
    return l;
}

// Returns a pointer into columns, or nullptr when no column has that name. The pointer is only
// valid while the array it came from is alive.
const TFieldsData *find(const TFieldsDataArray &columns, const QString &name)
{
    for (const TFieldsData &c : columns) {
        if (c.FieldName == name)
            return &c;
    }
    return nullptr;
}

// Options for the header build with only the first flag set. Later tests show what the flags do:
// setting the third adds DESC to the sort fields, and {false, true, false} gives the pay bill
// types and money cells.
const TBillListOptions ChargePlain{true, false, false};

} // namespace

class tst_BillFieldUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void seedsOnlyEmptyTables();
    void defaultHeaderBuild();
    void onlyBillIdKeepsFixedColumns();
    void headerRowRules_data();
    void headerRowRules();
    void payModeAndMoneyCells();
    void sortOffers();
    void captionCells();
    void lineBuild();
    void lineBuildWithoutAmountRow();
    void excelColumns();
    void carryOverSwitchesStayOn();
    void fieldsFollowColumns();

private:
    std::unique_ptr<TQXTestEnvironment> env;
};

// Each test gets a fresh environment. Seeding and deletes in one test therefore never reach the
// next.
void tst_BillFieldUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
}

// The environment's dialog check runs only while an environment exists. Resetting it afterwards
// makes the next init build a new one.
void tst_BillFieldUnit::cleanup()
{
    if (env)
        QX_VERIFY_DIALOGS(*env);
    env.reset();
}

// Seeding fills only empty tables. The line table already holds one row, so it keeps exactly that
// row while the empty header table gets the defaults.
void tst_BillFieldUnit::seedsOnlyEmptyTables()
{
    const TFieldDefinitionRepository master(TFieldFamily::SellMaster);
    const TFieldDefinitionRepository detail(TFieldFamily::SellDetail);
    // A line table with a single row is left as it is.
    QVERIFY(detail.SeedDefaults({row(QStringLiteral("SELL_NOTE"), QStringLiteral("说明"), QStringLiteral("String"), 21)}));
    SeedBillFieldDefinitions();
    QCOMPARE(master.Load(), BillMasterDefaultFields());
    QCOMPARE(detail.Load().size(), 1);
    QVERIFY(!master.IsEmpty());

    // Emptying the line table makes it eligible for seeding again. The header table still holds
    // its defaults.
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("DELETE FROM SYS_SELL_DETAIL_FIELD_TABLE")));
    SeedBillFieldDefinitions(true);
    QCOMPARE(detail.Load(), BillDetailDefaultFields());
    QCOMPARE(master.Load(), BillMasterDefaultFields());
}

// The column list holds one more entry than the print lists: the owed-amount expression. It is
// inserted at index 9, between BILL_SELL_OWE_MONEY and VERIFY_NAME, and neither print list
// contains it.
void tst_BillFieldUnit::defaultHeaderBuild()
{
    const TBillListColumns l = BuildBillListColumns(BillMasterDefaultFields(), ChargePlain);
    const QStringList shown = {"STATUS", "BILL_TYPE", "BILL_ID", "BILL_DATE", "BILL_SELL_MONEY", "BILL_EMPLOYEE_NAME",
                               "BILL_TEXT_NOTE", "BILL_SELL_PAY_MONEY", "BILL_SELL_OWE_MONEY", "VERIFY_NAME", "VERIFY_DATE",
                               "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"};
    QStringList columns = shown;
    columns.insert(9, QStringLiteral("(BILL_SELL_SHOULD_MONEY - BILL_SELL_PAY_MONEY)"));
    QCOMPARE(names(l.ColumnSettings), columns);
    QCOMPARE(names(l.ListPrintFields), shown);
    QCOMPARE(names(l.MasterPrintFields), shown);

    // The STATUS column keeps its semicolon-separated value list in SqlColumn, a caption as its
    // footer, and a width of 8.
    const TFieldsData *status = find(l.ColumnSettings, QStringLiteral("STATUS"));
    QCOMPARE((QStringList{status->Caption, status->FindKind, status->SqlColumn, status->FooterKind}),
             (QStringList{"状态", "B", "未结账;已结账", "合计"}));
    QCOMPARE(status->DisplayWidth, 8);
    const TFieldsData *type = find(l.ColumnSettings, QStringLiteral("BILL_TYPE"));
    // The bill type column counts rows in its footer, and the bill amount sums.
    QCOMPARE((QStringList{type->Caption, type->SqlColumn, type->FooterKind}), (QStringList{"单据类别", "收款单;退款单", "@Count"}));
    QCOMPARE(find(l.ColumnSettings, QStringLiteral("BILL_SELL_MONEY"))->FooterKind, QStringLiteral("@Sum"));
    QCOMPARE(find(l.ColumnSettings, QStringLiteral("BILL_EMPLOYEE_NAME"))->FindKind, QStringLiteral("DT"));
    const TFieldsData *pay = find(l.ColumnSettings, QStringLiteral("BILL_SELL_PAY_MONEY"));
    // The paid column keeps find kind T but has no footer. The owed column has neither.
    QCOMPARE((QStringList{pay->Caption, pay->FindKind, pay->FooterKind}), (QStringList{"已付金额", "T", ""}));
    const TFieldsData *owe = find(l.ColumnSettings, QStringLiteral("BILL_SELL_OWE_MONEY"));
    QCOMPARE((QStringList{owe->Caption, owe->FindKind, owe->FooterKind}), (QStringList{"未付金额", "", ""}));
    // The hidden expression column is the one that carries find kind T for the owed amount.
    const TFieldsData *oweFind = find(l.ColumnSettings, QStringLiteral("(BILL_SELL_SHOULD_MONEY - BILL_SELL_PAY_MONEY)"));
    QVERIFY(!oweFind->Shown);
    QCOMPARE(oweFind->FindKind, QStringLiteral("T"));
    QCOMPARE(find(l.ColumnSettings, QStringLiteral("VERIFY_DATE"))->FindKind, QStringLiteral("D"));

    // Index 3 is BILL_DATE. The list print field sits in both master and detail under dataset "D".
    // The master print field sits only in the master, under "M", and carries the row's caption.
    QCOMPARE(l.ListPrintFields[3].DataSetName, QStringLiteral("D"));
    QVERIFY(l.ListPrintFields[3].InMaster && l.ListPrintFields[3].InDetail);
    QCOMPARE(l.MasterPrintFields[3].DataSetName, QStringLiteral("M"));
    QVERIFY(l.MasterPrintFields[3].InMaster && !l.MasterPrintFields[3].InDetail);
    QCOMPARE(l.MasterPrintFields[3].FieldCaption, QStringLiteral("单据日期"));
    // None of the default header rows gives a sort offer.
    QVERIFY(l.SortCaptions.isEmpty());
    // Empty text falls back to ordering by BILL_ID then BILL_DATE. Any other text is placed after
    // " ORDER BY" as given.
    QCOMPARE(BillListOrderText(QString()), QStringLiteral(" ORDER BY BILL_ID,BILL_DATE"));
    QCOMPARE(BillListOrderText(QStringLiteral("BILL_DATE DESC")), QStringLiteral(" ORDER BY BILL_DATE DESC"));
}

// Given only the first default row, the build still emits the status, type, id, paid, owed and
// audit fields. The date, amount, employee and note fields disappear, because they come only from
// their rows.
void tst_BillFieldUnit::onlyBillIdKeepsFixedColumns()
{
    const TBillListColumns l = BuildBillListColumns({BillMasterDefaultFields().first()}, ChargePlain);
    QCOMPARE(names(l.ListPrintFields), (QStringList{"STATUS", "BILL_TYPE", "BILL_ID", "BILL_SELL_PAY_MONEY", "BILL_SELL_OWE_MONEY",
                                                    "VERIFY_NAME", "VERIFY_DATE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME",
                                                    "EDIT_DATE"}));
}

// Each case builds from one row with the same caption at slot 5. Only the name, type and find kind
// vary.
void tst_BillFieldUnit::headerRowRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QStringList>("expected"); // caption, find kind, footer, shown
    // When the paid column comes from its own row, it takes that row's caption and sums. In the
    // default build it has a fixed caption and no footer.
    QTest::newRow("paid amount row: its caption and a sum")
        << "BILL_SELL_PAY_MONEY" << "Float" << "T" << QStringList{"行标题", "T", "@Sum", "1"};
    // The owed column's find kind is cleared even though the row asks for T.
    QTest::newRow("owed amount row: no find") << "BILL_SELL_OWE_MONEY" << "Float" << "T" << QStringList{"行标题", "", "@Sum", "1"};
    // An NBILL_ prefix hides the column and drops the footer, even for a Float row.
    QTest::newRow("NBILL_ row: not shown, no footer") << "NBILL_SELL_MONEY" << "Float" << "T" << QStringList{"行标题", "T", "", "0"};
    // The unit column's find kind becomes T whatever the row gives, here DT.
    QTest::newRow("unit row: typed find") << "MONEY_ITEM_UNIT" << "String" << "DT" << QStringList{"行标题", "T", "", "1"};
    QTest::newRow("text row: no footer") << "BILL_TEXT_FIELD1" << "String" << "DT" << QStringList{"行标题", "DT", "", "1"};
}

void tst_BillFieldUnit::headerRowRules()
{
    QFETCH(QString, field);
    QFETCH(QString, type);
    QFETCH(QString, find);
    QFETCH(QStringList, expected);
    // The index :: picks the helper find, since a QFETCH local of the same name shadows it.
    const TBillListColumns l = BuildBillListColumns({row(field, QStringLiteral("行标题"), type, 5, QString(), find)}, ChargePlain);
    const TFieldsData *c = ::find(l.ColumnSettings, field);
    QVERIFY(c);
    QCOMPARE((QStringList{c->Caption, c->FindKind, c->FooterKind, c->Shown ? "1" : "0"}), expected);
    // A row that names a fixed column, such as paid or owed, replaces it rather than adding a
    // second column.
    QCOMPARE(names(l.ColumnSettings).count(field), 1);
}

// With the {false, true, false} flags, the bill type list changes. The three money columns get
// money cells of 11 digits at width 21, and the date column does not.
void tst_BillFieldUnit::payModeAndMoneyCells()
{
    const TBillListColumns l = BuildBillListColumns(BillMasterDefaultFields(), TBillListOptions{false, true, false});
    QCOMPARE(find(l.ColumnSettings, QStringLiteral("BILL_TYPE"))->SqlColumn, QStringLiteral("付款单;退款单"));
    for (const char *money : {"BILL_SELL_MONEY", "BILL_SELL_PAY_MONEY", "BILL_SELL_OWE_MONEY"}) {
        const TFieldsData *c = find(l.ColumnSettings, QLatin1String(money));
        // The failure message names the money column that broke.
        QVERIFY2(c->MoneyColumn && c->DigitCells == 11 && c->DisplayWidth == 21, money);
    }
    QVERIFY(!find(l.ColumnSettings, QStringLiteral("BILL_DATE"))->MoneyColumn);
}

// Only rows with the "是" sort value are offered, in input order, and SortCaptions runs parallel to
// SortFields. Here the patient-name row, marked "否", is left out.
void tst_BillFieldUnit::sortOffers()
{
    TFieldDefinitionList rows;
    rows << row(QStringLiteral("BILL_ID"), QStringLiteral("单据编号"), QStringLiteral("String"), 1, QStringLiteral("是"))
         << row(QStringLiteral("BILL_DATE"), QStringLiteral("单据日期"), QStringLiteral("Date"), 2, QStringLiteral("是"))
         << row(QStringLiteral("BILL_TEXT_FIELD1"), QStringLiteral("病人姓名"), QStringLiteral("String"), 3, QStringLiteral("否"))
         << row(QStringLiteral("BILL_DATE_FIELD1"), QStringLiteral("就诊日期"), QStringLiteral("Date"), 4, QStringLiteral("是"));
    const TBillListColumns ascending = BuildBillListColumns(rows, ChargePlain);
    QCOMPARE(ascending.SortCaptions, (QStringList{"单据编号", "单据日期", "就诊日期"}));
    QCOMPARE(ascending.SortFields, (QStringList{"BILL_ID", "BILL_DATE", "BILL_DATE_FIELD1"}));
    // With the third flag set, every offered field except BILL_ID gets DESC.
    const TBillListColumns descending = BuildBillListColumns(rows, TBillListOptions{true, false, true});
    QCOMPARE(descending.SortFields, (QStringList{"BILL_ID", "BILL_DATE DESC", "BILL_DATE_FIELD1 DESC"}));
}

// FieldCaptions is shared global state. The reset clears the header's own keys, so the stale
// BILL_SELL_SHOULD_MONEY reads back empty. BILL_TEXT_FIELD1 is neither cleared nor written by the
// default build, so its inserted value survives.
void tst_BillFieldUnit::captionCells()
{
    FieldCaptions.insert(QStringLiteral("BILL_SELL_SHOULD_MONEY"), QStringLiteral("旧的"));
    FieldCaptions.insert(QStringLiteral("BILL_TEXT_FIELD1"), QStringLiteral("保留"));
    ResetBillHeaderCaptionCells();
    BuildBillListColumns(BillMasterDefaultFields(), ChargePlain);
    // The build writes the caption of each built column into FieldCaptions.
    QCOMPARE(FieldCaptions.value(QStringLiteral("BILL_SELL_MONEY")), QStringLiteral("单据金额"));
    QCOMPARE(FieldCaptions.value(QStringLiteral("BILL_EMPLOYEE_NAME")), QStringLiteral("经办人员"));
    QCOMPARE(FieldCaptions.value(QStringLiteral("BILL_SELL_SHOULD_MONEY")), QString());
    QCOMPARE(FieldCaptions.value(QStringLiteral("BILL_TEXT_FIELD1")), QStringLiteral("保留"));

    // The line print field build writes line captions into the same map.
    BuildBillLinePrintFields(BillDetailDefaultFields());
    QCOMPARE(FieldCaptions.value(QStringLiteral("MONEY_ITEM_ID")), QStringLiteral("收费项目"));
}

// Audit columns appear in the line's column settings but not in its print fields. The footer rule
// is: the record id shows a caption, the item counts, the quantity sums, and the price has no
// footer.
void tst_BillFieldUnit::lineBuild()
{
    const TBillLineColumns l = BuildBillLineColumns(BillDetailDefaultFields(), false);
    QCOMPARE(names(l.ColumnSettings),
             (QStringList{"DETAIL_RECORD_ID", "MONEY_ITEM_ID", "MONEY_ITEM_UNIT", "NDETAIL_SELL_NUMBER", "DETAIL_SELL_PRICE",
                          "NDETAIL_SELL_MONEY", "SELL_NOTE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"}));
    QCOMPARE(find(l.ColumnSettings, QStringLiteral("DETAIL_RECORD_ID"))->FooterKind, QStringLiteral("合计"));
    QCOMPARE(find(l.ColumnSettings, QStringLiteral("MONEY_ITEM_ID"))->FooterKind, QStringLiteral("@Count"));
    QCOMPARE(find(l.ColumnSettings, QStringLiteral("DETAIL_SELL_PRICE"))->FooterKind, QString());
    QCOMPARE(find(l.ColumnSettings, QStringLiteral("NDETAIL_SELL_NUMBER"))->FooterKind, QStringLiteral("@Sum"));
    // The print fields add DETAIL_REAL_SELL_PRICE at index 5. It has no column, and it prints in
    // the detail only, under dataset "D".
    QCOMPARE(names(l.PrintFields), (QStringList{"DETAIL_RECORD_ID", "MONEY_ITEM_ID", "MONEY_ITEM_UNIT", "NDETAIL_SELL_NUMBER",
                                                "DETAIL_SELL_PRICE", "DETAIL_REAL_SELL_PRICE", "NDETAIL_SELL_MONEY", "SELL_NOTE"}));
    QCOMPARE(l.PrintFields[5].FieldCaption, QStringLiteral("实售价格"));
    QVERIFY(!l.PrintFields[5].InMaster && l.PrintFields[5].InDetail);
    QCOMPARE(l.PrintFields[5].DataSetName, QStringLiteral("D"));

    // With true, only the line amount becomes a money column (11 digits, width 21). The price
    // stays plain.
    const TBillLineColumns money = BuildBillLineColumns(BillDetailDefaultFields(), true);
    const TFieldsData *amount = find(money.ColumnSettings, QStringLiteral("NDETAIL_SELL_MONEY"));
    QVERIFY(amount->MoneyColumn && amount->DigitCells == 11 && amount->DisplayWidth == 21);
    QVERIFY(!find(money.ColumnSettings, QStringLiteral("DETAIL_SELL_PRICE"))->MoneyColumn);
}

void tst_BillFieldUnit::lineBuildWithoutAmountRow()
{
    TFieldDefinitionList rows = BillDetailDefaultFields();
    // Index 5 holds NDETAIL_SELL_MONEY only while the default line rows keep their current order.
    rows.removeAt(5); // NDETAIL_SELL_MONEY
    const TBillLineColumns l = BuildBillLineColumns(rows, false);
    // Without its row, the amount column is still built with width -1 and a summing footer. It
    // gets no print field.
    const TFieldsData *amount = find(l.ColumnSettings, QStringLiteral("NDETAIL_SELL_MONEY"));
    QVERIFY(amount);
    QCOMPARE(amount->DisplayWidth, -1);
    QCOMPARE(amount->FooterKind, QStringLiteral("@Sum"));
    QVERIFY(!names(l.PrintFields).contains(QStringLiteral("NDETAIL_SELL_MONEY")));
}

// One Excel field is produced per list print field, in the same order, so index 4 is the bill
// amount. A total is made through the callback only for summed fields. The other entries in totals
// have empty names, which is why the loop filters them.
void tst_BillFieldUnit::excelColumns()
{
    const TBillListColumns l = BuildBillListColumns(BillMasterDefaultFields(), ChargePlain);
    TExcelFieldArray fields;
    TExcelFieldArray totals;
    BuildBillExcelColumns(l.ListPrintFields, [](const QString &f) { return QStringLiteral("sum:") + f; }, fields, totals);
    QCOMPARE(fields.size(), l.ListPrintFields.size());
    QCOMPARE(fields[4].FieldName, QStringLiteral("BILL_SELL_MONEY"));
    QCOMPARE(fields[4].FieldCaption, QStringLiteral("单据金额"));
    QStringList sums;
    for (const TExcelFieldName &t : totals)
        if (!t.FieldName.isEmpty())
            sums << t.FieldName;
    // The owed and paid amounts are totalled here even though their header columns carry no footer
    // in this build.
    QCOMPARE(sums, (QStringList{"sum:BILL_SELL_MONEY", "sum:BILL_SELL_PAY_MONEY", "sum:BILL_SELL_OWE_MONEY"}));
}

// The Test functions only turn the switches on, never off. With empty tables nothing turns on, and
// after seeding both turn on. Deleting the employee row later leaves that switch on, until it is
// cleared by hand.
void tst_BillFieldUnit::carryOverSwitchesStayOn()
{
    // The lambda reloads both tables on each call, so every run sees the current rows.
    const auto test = [] {
        TestCarryEmployeeSwitch(TFieldDefinitionRepository(TFieldFamily::SellMaster).Load());
        TestCarryUnitSwitch(TFieldDefinitionRepository(TFieldFamily::SellDetail).Load());
    };
    CarryEmployeeToNewBill = false;
    CarryUnitToNewLine = false;
    test();
    QVERIFY(!CarryEmployeeToNewBill && !CarryUnitToNewLine);
    SeedBillFieldDefinitions();
    test();
    QVERIFY(CarryEmployeeToNewBill && CarryUnitToNewLine);
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("DELETE FROM SYS_SELL_MASTER_FIELD_TABLE WHERE FIELD_NAME = 'BILL_EMPLOYEE_NAME'")));
    test();
    QVERIFY(CarryEmployeeToNewBill);
    // Off again by hand: only the unit's row is left to turn a switch on.
    CarryEmployeeToNewBill = false;
    CarryUnitToNewLine = false;
    test();
    QVERIFY(!CarryEmployeeToNewBill && CarryUnitToNewLine);
}

// Fields are reordered to follow the column settings. Columns with no matching query field are
// skipped, here the owed amount and its expression. The field count stays at the table's 28, so
// nothing is added or dropped.
void tst_BillFieldUnit::fieldsFollowColumns()
{
    const TBillListColumns l = BuildBillListColumns(BillMasterDefaultFields(), ChargePlain);
    TQXQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM QX_SELL_MASTER_TABLE"));
    q.Open();
    OrderFieldsLikeColumns(&q, l.ColumnSettings);
    QStringList first;
    for (int i = 0; i < 9; ++i)
        first << q.Fields(i)->FieldName();
    QCOMPARE(first, (QStringList{"STATUS", "BILL_TYPE", "BILL_ID", "BILL_DATE", "BILL_SELL_MONEY", "BILL_EMPLOYEE_NAME",
                                 "BILL_TEXT_NOTE", "BILL_SELL_PAY_MONEY", "VERIFY_NAME"}));
    QCOMPARE(q.FieldCount(), 28);
}

QTEST_MAIN(tst_BillFieldUnit)
#include "tst_BillFieldUnit.moc"
