// The per-item statistics without widgets: statements run against a data year, and the column builds.
#include "BillFieldUnit.h"
#include "BillTablesUnit.h"
#include "ExceptUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "SellItemQueryUnit.h"

#include <QtTest>

namespace {

// Builds a field definition in which only name, caption, type, order mark and slot vary. An order
// of 是 marks the field as a sort key.
TFieldDefinition row(const QString &name, const QString &caption, const QString &type, int slot, const QString &order = QString())
{
    return {name, caption, type, 0, 10, QStringLiteral("T"), order, slot};
}

QStringList describe(const TFieldsDataArray &columns)
{
    // [*hidden][$digit cells]alias.name:footer:find
    QStringList out;
    // Columns with no table alias print as ".NAME", as the cost and gain columns do.
    for (const TFieldsData &c : columns)
        out << QStringLiteral("%1%2%3.%4:%5:%6")
                   .arg(c.Shown ? QString() : QStringLiteral("*"), c.MoneyColumn ? QStringLiteral("$") : QString(), c.TableAlias,
                        c.FieldName, c.FooterKind, c.FindKind);
    return out;
}

QStringList printNames(const TPrintFieldsArray &fields)
{
    QStringList out;
    for (const TPrintFields &f : fields)
        out << f.FieldName;
    return out;
}

// Adds one line to the 2008 detail table with discount 0 and amount due equal to money. QVariant
// parameters let callers pass typed NULLs for the name and cost price.
bool addLine(const QString &bill, int line, const QString &type, const QVariant &item, const QVariant &name, double number,
             double money, const QVariant &costPrice)
{
    return ExecSql(QXDatabaseName,
                   QStringLiteral("INSERT INTO QX_2008_SELL_DETAIL_TABLE (BILL_RECORD_ID, DETAIL_RECORD_ID, MONEY_TYPE_ID, MONEY_ITEM_ID, "
                                  "MONEY_ITEM_NAME, DETAIL_SELL_COST_PRICE, DETAIL_SELL_NUMBER, DETAIL_SELL_MONEY, "
                                  "DETAIL_SEKICKBACK_MONEY, DETAIL_SELL_SHOULD_MONEY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                   {bill, line, type, item, name, costPrice, number, money, money});
}

// Reads each row's fields as text, joined with '|', for comparing whole rows at once.
QStringList rowsOf(TQXQuery &q, const QStringList &fields)
{
    QStringList out;
    for (int r = 0; r < q.RecordCount(); ++r) {
        QStringList values;
        for (const QString &f : fields)
            values << q.TextAt(r, q.FieldByName(f));
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class tst_SellItemQueryUnit : public QObject
{
    Q_OBJECT
private slots:
    void statements_data();
    void statements();
    void yearIsChecked();
    void runsAgainstAYear();
    void itemColumns();
    void lineColumns();
};

void tst_SellItemQueryUnit::statements_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<QVariantList>("params");

    // An empty year uses the QX_YEAR stand-by tables. Type G001 at level 0 is the root and adds no
    // condition.
    QTest::newRow("stand-by") << "" << "" << "G001" << 0 << "" << QVariantList();
    QTest::newRow("root category") << "2008" << "" << "G001" << 0 << "" << QVariantList();
    QTest::newRow("find only") << "2008" << "(A.MONEY_ITEM_ID = 'A1')" << "G001" << 0 << "(A.MONEY_ITEM_ID = 'A1')" << QVariantList();
    // The category prefix is three characters per level: level 2 compares substr(...,1,6) with
    // 001001, level 1 compares substr(...,1,3) with 001.
    QTest::newRow("level 2") << "2008" << "" << "001001" << 2 << " substr(A.MONEY_TYPE_ID,1,6) = ?" << QVariantList{"001001"};
    // The find text comes first, joined to the category test with AND; the category code is the
    // only parameter.
    QTest::newRow("find and category")
        << "2008" << "(B.BILL_ID = '1')" << "001" << 1 << "(B.BILL_ID = '1') AND  substr(A.MONEY_TYPE_ID,1,3) = ?" << QVariantList{"001"};
}

void tst_SellItemQueryUnit::statements()
{
    QFETCH(QString, year);
    QFETCH(QString, find);
    QFETCH(QString, type);
    QFETCH(int, level);
    QFETCH(QString, conditions);
    QFETCH(QVariantList, params);
    // The last argument is left empty in every row.
    const TSellItemStatement s = BuildSellItemStatement({year, find, type, level, QString()});
    const QString tables = year.isEmpty() ? QStringLiteral("QX_YEAR_SELL_DETAIL_TABLE A,QX_YEAR_SELL_MASTER_TABLE B")
                                          : QStringLiteral("QX_2008_SELL_DETAIL_TABLE A,QX_2008_SELL_MASTER_TABLE B");
    QCOMPARE(s.YearClause, QLatin1Char(' ') + tables + QStringLiteral(" WHERE A.BILL_RECORD_ID = B.BILL_RECORD_ID "));
    QCOMPARE(s.LineCondition, conditions);
    QCOMPARE(s.Params, params);
    // Line statements reuse the statistics parameters, so the viewer filters by the same category.
    QCOMPARE(s.LineParams, params);
    // The SQL ends with the year clause, then " AND " and the conditions when there are any, then
    // grouping by item code and name and the default order.
    QVERIFY(s.Sql.endsWith(s.YearClause + (conditions.isEmpty() ? QString() : QStringLiteral(" AND ") + conditions)
                           + QStringLiteral(" GROUP BY A.MONEY_ITEM_ID,A.MONEY_ITEM_NAME ") + SellItemDefaultOrder));
}

void tst_SellItemQueryUnit::yearIsChecked()
{
    // A letter O, trailing SQL, two digits and full-width digits must each make the builder throw
    // EQXException before any SQL is used.
    for (const char *year : {"20O8", "2008; DROP", "08", "２００８"}) {
        bool refused = false;
        try {
            BuildSellItemStatement({QString::fromUtf8(year), QString(), QString(), 0, QString()});
        } catch (const EQXException &) {
            refused = true;
        }
        QVERIFY2(refused, year);
    }
}

void tst_SellItemQueryUnit::runsAgainstAYear()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    // 2008 is unreadable until its tables exist; the empty stand-by year reads at once.
    QVERIFY(!SellItemYearReadable(QStringLiteral("2008")));
    QVERIFY(SellItemYearReadable(QString()));
    CreateYearTables(QStringLiteral("2008"));
    QVERIFY(SellItemYearReadable(QStringLiteral("2008")));
    // B1 and B3 are charge bills, B2 is a refund.
    for (const auto &[id, billId, type] : {std::tuple{"B1", "01", "收款单"}, std::tuple{"B2", "02", "退款单"},
                                              std::tuple{"B3", "03", "收款单"}})
        QVERIFY(ExecSql(QXDatabaseName,
                        "INSERT INTO QX_2008_SELL_MASTER_TABLE (SUM_RECORD_ID, BILL_RECORD_ID, BILL_ID, BILL_TYPE) VALUES ('S', ?, ?, ?)",
                        {QString::fromUtf8(id), QString::fromUtf8(billId), QString::fromUtf8(type)}));
    // A quote in the name, a name stored empty (NULL), a category prefix that must not match "0010".
    QVERIFY(addLine("B1", 1, "001001", "T1", "Tom's", 2, 20, 4));
    QVERIFY(addLine("B2", 1, "001001", "T1", "Tom's", -1, -10, 4));
    QVERIFY(addLine("B1", 2, "001002", "N1", QVariant(QMetaType(QMetaType::QString)), 1, 5, 1));
    QVERIFY(addLine("B1", 3, "002001", "X1", "其它", 1, 7, 0));
    // An item without a cost price stores none: no cost, and its whole amount due is gain.
    QVERIFY(addLine("B1", 4, "002001", "X1", "其它", 1, 3, QVariant(QMetaType(QMetaType::Double))));
    // T1 renamed before the third bill: a row of its own, with its own lines.
    QVERIFY(addLine("B3", 1, "001001", "T1", "Tom", 1, 6, 2));

    const QStringList fields{"MONEY_ITEM_ID", "MONEY_ITEM_NAME", "NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY",
                             "DETAIL_SELL_COST_MONEY", "DETAIL_SELL_GAIN_MONEY"};
    TQXQuery q;
    const TSellItemStatement all = BuildSellItemStatement({"2008", QString(), "G001", 0, QString()});
    q.SetSQL(all.Sql);
    q.SetParams(all.Params);
    q.Open();
    // Rows group by code and name. Tom's gets 2 − 1 = 1 and 20 − 10 = 10, cost 2×4 − 1×4 = 4, gain
    // 6. X1's two lines give 2|10 with no cost, so gain 10. The NULL name shows empty.
    QCOMPARE(rowsOf(q, fields), QStringList({"N1||1|5|1|4", "T1|Tom|1|6|2|4", "T1|Tom's|1|10|4|6", "X1|其它|2|10|0|10"}));

    const TSellItemStatement category = BuildSellItemStatement({"2008", QString(), "001", 1, QString()});
    q.Close();
    q.SetSQL(category.Sql);
    q.SetParams(category.Params);
    q.Open();
    // Category 001 at level 1 keeps N1, Tom and Tom's but drops X1 in 002001; the prefix 001 does
    // not match 002001.
    QCOMPARE(q.RecordCount(), 3);

    const TSellItemLineStatement tom = BuildSellItemLineStatement(category, "T1", "Tom's", QString());
    q.Close();
    q.SetSQL(tom.Sql);
    q.SetParams(tom.Params);
    q.Open();
    // The line query filters by code and name, so Tom's takes B1's charge and B2's refund but not
    // B3's renamed line.
    QCOMPARE(rowsOf(q, {"BILL_ID", "BILL_TYPE", "DETAIL_SELL_NUMBER"}), QStringList({"01|收款单|2", "02|退款单|-1"}));

    const TSellItemLineStatement renamed = BuildSellItemLineStatement(category, "T1", "Tom", QString());
    q.Close();
    q.SetSQL(renamed.Sql);
    q.SetParams(renamed.Params);
    q.Open();
    QCOMPARE(rowsOf(q, {"BILL_ID", "MONEY_ITEM_NAME", "DETAIL_SELL_NUMBER"}), QStringList({"03|Tom|1"}));

    const TSellItemLineStatement unnamed = BuildSellItemLineStatement(category, "N1", QString(), QString());
    q.Close();
    q.SetSQL(unnamed.Sql);
    q.SetParams(unnamed.Params);
    q.Open();
    // An empty name finds N1's line stored with a NULL name.
    QCOMPARE(q.RecordCount(), 1);

    // Outside the category: no lines.
    const TSellItemLineStatement other = BuildSellItemLineStatement(category, "X1", QStringLiteral("其它"), QString());
    q.Close();
    q.SetSQL(other.Sql);
    q.SetParams(other.Params);
    q.Open();
    QCOMPARE(q.RecordCount(), 0);
}

void tst_SellItemQueryUnit::itemColumns()
{
    const TFieldDefinitionList header{row("BILL_ID", "单据编号", "String", 1), row("BILL_SELL_MONEY", "单据金额", "Float", 3),
                                      row("BILL_EMPLOYEE_NAME", "经办人员", "String", 4)};
    const TFieldDefinitionList lines{row("DETAIL_RECORD_ID", "序号", "Float", 1), row("MONEY_ITEM_ID", "收费项目", "String", 2, "是"),
                                     row("MONEY_ITEM_NAME", "项目名称", "String", 3),
                                     row("NDETAIL_SELL_NUMBER", "数量", "Float", 5), row("DETAIL_SELL_PRICE", "单价", "Float", 6),
                                     row("NDETAIL_SELL_KICKBACK_MONEY", "折扣", "Float", 7), row("SELL_NOTE", "备注", "String", 21)};
    // In the second argument only MONEY_ITEM_ID is marked 是, which makes A.MONEY_ITEM_ID the only
    // sort field below. The last argument true makes cost and gain digit cells.
    const TSellItemColumns c = BuildSellItemColumns(header, lines, {true, false, false}, true);
    QCOMPARE(describe(c.ColumnSettings),
             QStringList({"*B.BILL_TYPE::B", "*B.BILL_ID::T", "*B.BILL_SELL_MONEY::", "*B.BILL_EMPLOYEE_NAME::T",
                          "*A.DETAIL_RECORD_ID::", "A.MONEY_ITEM_ID:合计:T", "A.MONEY_ITEM_NAME:@Count:T",
                          "A.NDETAIL_SELL_NUMBER:@Sum:", "*A.DETAIL_SELL_NUMBER::T", "*A.DETAIL_SELL_PRICE::T",
                          // The discount row stands for the summed stored column.
                          "A.NDETAIL_SEKICKBACK_MONEY:@Sum:", "*A.DETAIL_SEKICKBACK_MONEY::T", "*A.SELL_NOTE::T",
                          "$.DETAIL_SELL_COST_MONEY:@Sum:", "$.DETAIL_SELL_GAIN_MONEY:@Sum:", "*B.VERIFY_NAME::T",
                          "*B.VERIFY_DATE::D", "*B.CREATE_NAME::T", "*B.CREATE_DATE::D", "*B.EDIT_NAME::T", "*B.EDIT_DATE::D"}));
    // The print list holds exactly the columns shown without '*'.
    QCOMPARE(printNames(c.PrintFields),
             QStringList({"MONEY_ITEM_ID", "MONEY_ITEM_NAME", "NDETAIL_SELL_NUMBER", "NDETAIL_SEKICKBACK_MONEY",
                          "DETAIL_SELL_COST_MONEY", "DETAIL_SELL_GAIN_MONEY"}));
    QCOMPARE(c.SortFields, QStringList({"A.MONEY_ITEM_ID"}));
    // The hidden BILL_TYPE column carries the bill types to search, separated by ';'. Its text
    // differs between the two builds here.
    QCOMPARE(c.ColumnSettings[0].SqlColumn, QStringLiteral("收款单;退款单"));

    // Accounting format: the amounts in digit cells and shown; without the management right cost and gain are not.
    const TSellItemColumns plain = BuildSellItemColumns(header, {row("NDETAIL_SELL_MONEY", "金额", "Float", 7)}, {false, true, false}, false);
    // mid(4, 4) skips the four header columns, BILL_TYPE and the three header rows, and starts at
    // the amount.
    QCOMPARE(describe(plain.ColumnSettings).mid(4, 4),
             QStringList({"$A.NDETAIL_SELL_MONEY:@Sum:", "*A.DETAIL_SELL_MONEY::T", ".DETAIL_SELL_COST_MONEY:@Sum:",
                          ".DETAIL_SELL_GAIN_MONEY:@Sum:"}));
    QCOMPARE(plain.ColumnSettings[0].SqlColumn, QStringLiteral("付款单;退款单"));
}

void tst_SellItemQueryUnit::lineColumns()
{
    const TFieldDefinitionList lines{row("DETAIL_RECORD_ID", "序号", "Float", 1), row("MONEY_ITEM_ID", "收费项目", "String", 2),
                                     row("NDETAIL_SELL_NUMBER", "数量", "Float", 5, "是"), row("DETAIL_SELL_PRICE", "单价", "Float", 6),
                                     row("NDETAIL_SELL_MONEY", "金额", "Float", 7)};
    // The global caption for BILL_ID is set empty. The definition's own caption 票号 must still be
    // used, as checked below.
    FieldCaptions.insert(QStringLiteral("BILL_ID"), QString());
    const TSellItemColumns c = BuildSellItemLineColumns({row("BILL_ID", "票号", "String", 1)}, lines, true);
    // BILL_DATE is added after the bill number with a date find kind and the @Count footer. The
    // hidden record id still sums.
    QCOMPARE(describe(c.ColumnSettings),
             QStringList({"B.BILL_ID:合计:T", "B.BILL_DATE:@Count:D", "*A.DETAIL_RECORD_ID:@Sum:T", "A.MONEY_ITEM_ID::T",
                          "A.NDETAIL_SELL_NUMBER:@Sum:T", "A.DETAIL_SELL_PRICE::T", "$A.NDETAIL_SELL_MONEY:@Sum:T"}));
    QCOMPARE(c.ColumnSettings[0].Caption, QStringLiteral("票号"));
    QCOMPARE(c.ColumnSettings[1].Caption, QStringLiteral("单据日期"));
    QCOMPARE(printNames(c.PrintFields),
             QStringList({"BILL_ID", "BILL_DATE", "DETAIL_RECORD_ID", "MONEY_ITEM_ID", "NDETAIL_SELL_NUMBER", "DETAIL_SELL_PRICE",
                          "DETAIL_REAL_SELL_PRICE", "NDETAIL_SELL_MONEY"}));
    // Bill number and date come first in the sort list. The quantity follows because its
    // definition is marked 是.
    QCOMPARE(c.SortFields, QStringList({"B.BILL_ID", "B.BILL_DATE", "A.NDETAIL_SELL_NUMBER"}));
}

QTEST_MAIN(tst_SellItemQueryUnit)
#include "tst_SellItemQueryUnit.moc"
