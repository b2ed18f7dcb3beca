// The shipped bill tables, the data years and the per-year archive pair made from the templates.
#include "BillTablesUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QtTest>

// Each test runs against a fresh environment, so tables and year rows made by one test do not
// affect the next.
class tst_BillTablesUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shippedTables_data();
    void shippedTables();
    void yearTablesFollowTemplates();
    void existingYearTableKeepsRows();
    void badYearRefused_data();
    void badYearRefused();
    void failureMakesNeither();
    void prepareAddsYearOnce();
    void archivedBillIdUniquePerYear();
    void dropYearTables();

private:
    // Lists each column as name, declared type and key position, in column order. Comparing two
    // lists therefore checks names, widths such as TEXT(16), and the order of the key.
    QStringList columns(const QString &table)
    {
        QStringList names;
        QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), {table});
        while (q.next())
            names.append(q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString());
        return names;
    }
    // Returns a double, which is why counts are compared with values such as 0.0 and 1.0.
    double count(const QString &sql, const QVariantList &args = {}) { return GetSqlNumber(QXDatabaseName, sql, args); }
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_BillTablesUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
}

void tst_BillTablesUnit::cleanup()
{
    if (env)
        QX_VERIFY_DIALOGS(*env);
    env.reset();
}

// Each row gives a table, its expected column count, and its key columns in key order, joined by
// commas.
void tst_BillTablesUnit::shippedTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<QString>("key");
    QTest::newRow("open bills") << "QX_SELL_MASTER_TABLE" << 28 << "BILL_RECORD_ID";
    QTest::newRow("lines") << "QX_SELL_DETAIL_TABLE" << 23 << "BILL_RECORD_ID,DETAIL_RECORD_ID";
    QTest::newRow("reservations") << "QX_SELL_MASTER_ID_TABLE" << 4 << "BILL_RECORD_ID,BILL_ID";
    QTest::newRow("settlements") << "QX_SELL_SUM_MASTER_TABLE" << 10 << "SUM_RECORD_ID";
    QTest::newRow("per-item totals") << "QX_SELL_SUM_DETAIL_TABLE" << 14 << "SUM_RECORD_ID,DETAIL_RECORD_ID";
    QTest::newRow("data years") << "QX_SUM_YEAR_TABLE" << 1 << "SUM_YEAR";
    QTest::newRow("year template headers") << "QX_TYEAR_SELL_MASTER_TABLE" << 29 << "SUM_RECORD_ID,BILL_RECORD_ID";
    QTest::newRow("year template lines") << "QX_TYEAR_SELL_DETAIL_TABLE" << 23 << "BILL_RECORD_ID,DETAIL_RECORD_ID";
    QTest::newRow("stand-by headers") << "QX_YEAR_SELL_MASTER_TABLE" << 29 << "SUM_RECORD_ID,BILL_RECORD_ID";
    QTest::newRow("stand-by lines") << "QX_YEAR_SELL_DETAIL_TABLE" << 23 << "BILL_RECORD_ID,DETAIL_RECORD_ID";
    QTest::newRow("bill text pick list") << "QX_SELL_BILL_TEXT_FIELD6_TABLE" << 5 << "BILL_TEXT_FIELD6";
    QTest::newRow("line text pick list") << "QX_SELL_TEXT_FIELD2_TABLE" << 5 << "SELL_TEXT_FIELD2";
    QTest::newRow("open-bill layouts") << "SYS_SELL_PAY_MONEY_TABLE" << 6 << "USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME";
    QTest::newRow("per-item layouts") << "SYS_QUERY_MONEY_ITEM_TABLE" << 6 << "USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME";
}

void tst_BillTablesUnit::shippedTables()
{
    QFETCH(QString, table);
    QFETCH(int, columnCount);
    QFETCH(QString, key);
    QCOMPARE(columns(table).size(), columnCount);
    // GROUP_CONCAT over the columns sorted by pk gives the key exactly as listed in the data rows,
    // for example BILL_RECORD_ID,DETAIL_RECORD_ID.
    QCOMPARE(GetSqlText(QXDatabaseName, QStringLiteral("SELECT GROUP_CONCAT(name) FROM (SELECT name FROM pragma_table_info(?) "
                                                       "WHERE pk > 0 ORDER BY pk)"),
                        {table}),
             key);
    // Every listed table starts empty.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), 0.0);
}

void tst_BillTablesUnit::yearTablesFollowTemplates()
{
    QVERIFY(!YearTablesExist(QStringLiteral("2008")));
    CreateYearTables(QStringLiteral("2008"));
    QVERIFY(YearTablesExist(QStringLiteral("2008")));
    QCOMPARE(YearMasterTableName(QStringLiteral("2008")), QStringLiteral("QX_2008_SELL_MASTER_TABLE"));
    // A year table must match its template column by column, type and key position included.
    QCOMPARE(columns(QStringLiteral("QX_2008_SELL_MASTER_TABLE")), columns(QStringLiteral("QX_TYEAR_SELL_MASTER_TABLE")));
    QCOMPARE(columns(QStringLiteral("QX_2008_SELL_DETAIL_TABLE")), columns(QStringLiteral("QX_TYEAR_SELL_DETAIL_TABLE")));
    // The widths come along too.
    QCOMPARE(columns(QStringLiteral("QX_2008_SELL_MASTER_TABLE")).first(), QStringLiteral("SUM_RECORD_ID TEXT(16) 1"));
    // The template's index comes along under the year's name.
    QCOMPARE(GetSqlText(QXDatabaseName, QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE name = 'QX_2008_SELL_DETAIL_ITEM_INDEX'")),
             QStringLiteral("QX_2008_SELL_DETAIL_TABLE"));
    // A second call changes nothing.
    CreateYearTables(QStringLiteral("2008"));
    // SQLite's automatic key indexes have NULL sql, so the count of 3 is the two year tables plus
    // the one named index. A second call adds no fourth object.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE tbl_name GLOB 'QX_2008_*' AND sql IS NOT NULL")), 3.0);
}

// The detail half is dropped while the master half holds a row. The next call rebuilds only what
// is missing and leaves the master row in place.
void tst_BillTablesUnit::existingYearTableKeepsRows()
{
    CreateYearTables(QStringLiteral("2009"));
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_2009_SELL_MASTER_TABLE (SUM_RECORD_ID, BILL_RECORD_ID) VALUES ('2009010101', 'B1')")));
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("DROP TABLE QX_2009_SELL_DETAIL_TABLE")));
    CreateYearTables(QStringLiteral("2009"));
    QVERIFY(YearTablesExist(QStringLiteral("2009")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM QX_2009_SELL_MASTER_TABLE")), 1.0);
}

// Each row is a year that is not four ASCII digits: too short, too long, SQL text, full-width
// digits, a date, and an empty string.
void tst_BillTablesUnit::badYearRefused_data()
{
    QTest::addColumn<QString>("year");
    QTest::newRow("two digits") << "08";
    QTest::newRow("five digits") << "20080";
    QTest::newRow("injection") << "2008_SELL_MASTER_TABLE; DROP TABLE QX_SELL_MASTER_TABLE; --";
    QTest::newRow("full-width digits") << "２００８";
    QTest::newRow("date text") << "2008-06-13";
    QTest::newRow("empty") << "";
}

void tst_BillTablesUnit::badYearRefused()
{
    QFETCH(QString, year);
    // Counting schema objects before and after shows that a refused year creates no table, index
    // or partial half.
    const double before = count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    // All three entry points must refuse the year before they touch the schema or the year table.
    QVERIFY_THROWS_EXCEPTION(EQXException, CreateYearTables(year));
    QVERIFY_THROWS_EXCEPTION(EQXException, PrepareDataYear(year));
    QVERIFY_THROWS_EXCEPTION(EQXException, DropYearTables(year));
    QVERIFY(!YearTablesExist(year));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")), before);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM QX_SUM_YEAR_TABLE")), 0.0);
}

void tst_BillTablesUnit::failureMakesNeither()
{
    // The name of the detail table's index is taken, so the detail half fails: the master half goes too,
    // and so does the year row.
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("CREATE INDEX QX_2010_SELL_DETAIL_ITEM_INDEX ON QX_SELL_DETAIL_TABLE (MONEY_ITEM_ID)")));
    // The error is a database error, raised when the index name clashes, not the bad-year
    // exception seen above.
    QVERIFY_THROWS_EXCEPTION(EQXDatabaseError, PrepareDataYear(QStringLiteral("2010")));
    QVERIFY(!BillTableExists(QStringLiteral("QX_2010_SELL_MASTER_TABLE")));
    QVERIFY(!BillTableExists(QStringLiteral("QX_2010_SELL_DETAIL_TABLE")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM QX_SUM_YEAR_TABLE")), 0.0);
}

void tst_BillTablesUnit::prepareAddsYearOnce()
{
    // The second call must neither fail on the existing tables nor add a second 2011 row.
    PrepareDataYear(QStringLiteral("2011"));
    PrepareDataYear(QStringLiteral("2011"));
    QVERIFY(YearTablesExist(QStringLiteral("2011")));
    QCOMPARE(GetSqlText(QXDatabaseName, QStringLiteral("SELECT GROUP_CONCAT(SUM_YEAR) FROM QX_SUM_YEAR_TABLE")), QStringLiteral("2011"));
}

void tst_BillTablesUnit::archivedBillIdUniquePerYear()
{
    CreateYearTables(QStringLiteral("2012"));
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_2012_SELL_MASTER_TABLE (SUM_RECORD_ID, BILL_RECORD_ID) VALUES ('2012010101', 'B1')")));
    // The key (SUM_RECORD_ID, BILL_RECORD_ID) alone would allow this pair. The refusal shows that
    // a bill id may appear only once in a year table, and ExecSql reports it by returning false.
    QVERIFY(!ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_2012_SELL_MASTER_TABLE (SUM_RECORD_ID, BILL_RECORD_ID) VALUES ('2012010102', 'B1')")));
}

void tst_BillTablesUnit::dropYearTables()
{
    CreateYearTables(QStringLiteral("2013"));
    DropYearTables(QStringLiteral("2013"));
    QVERIFY(!BillTableExists(QStringLiteral("QX_2013_SELL_MASTER_TABLE")));
    QVERIFY(!BillTableExists(QStringLiteral("QX_2013_SELL_DETAIL_TABLE")));
    // Only the year pair is dropped; the templates stay for later years.
    QVERIFY(BillTableExists(QStringLiteral("QX_TYEAR_SELL_MASTER_TABLE")));
    // Dropping a year that is already gone must not throw.
    DropYearTables(QStringLiteral("2013"));
}

QTEST_MAIN(tst_BillTablesUnit)
#include "tst_BillTablesUnit.moc"
