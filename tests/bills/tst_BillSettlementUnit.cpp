// The day-end settlement run: what it archives, sums and deletes, the empty run, the serial, the
// re-archived bill, the rounding of the per-item rows, and a failure at any statement leaving every table
// as it was.
#include "BillSettlementUnit.h"
#include "BillTablesUnit.h"
#include "QXClockUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"
#include "SettlementTestSupport.h"

#include <QtTest>

using namespace QXSettlementTest;

// Each test gets its own database environment from init and loses it in cleanup, so bills inserted
// by one test never reach the next.
class tst_BillSettlementUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void settlesCheckedOutBills();
    void nothingToSettle();
    void serialsPerDateKey();
    void fullSerialIsRefused();
    void rearchivedBillOverwritesItsHeader();
    void perItemRounding_data();
    void perItemRounding();
    void lineWithoutCostPrice();
    void failureLeavesEveryTable_data();
    void failureLeavesEveryTable();
    void purgeAfterSettlement();

private:
    TBillSettlementRequest request(const QString &note = QString()) const;
    TBillSettlementResult settle(const QString &note = QStringLiteral("第一次"));
    std::unique_ptr<TQXTestEnvironment> env;
    QString roundMode;
};

void tst_BillSettlementUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // Fixing the clock makes the clock-derived values predictable; the per-item row ids expected
    // in settlesCheckedOutBills, such as 0901051020301, begin with this instant's digits.
    TQXClock::setFixed(QDateTime(QDate(2009, 1, 5), QTime(10, 20, 30)));
    WorkDate = QStringLiteral("2009-01-05");
    // The default bill rounding mode; perItemRounding overwrites it before settling, and request()
    // reads it each time it builds a request.
    roundMode = QStringLiteral("四舍五入");
}

void tst_BillSettlementUnit::cleanup()
{
    // The clock goes back to real time before the environment is checked and destroyed, so the
    // fixed instant cannot leak into a later test.
    TQXClock::reset();
    if (env)
        QX_VERIFY_DIALOGS(*env);
    env.reset();
}

// The note parameter is ignored; the note reaches Run only through the AskNote callback that
// settle() builds.
TBillSettlementRequest tst_BillSettlementUnit::request(const QString &) const
{
    TBillSettlementRequest r;
    r.SettleDate = QStringLiteral("2008-06-13");
    // Year picks the archive pair, so every settled bill lands in QX_2008_SELL_MASTER_TABLE and
    // QX_2008_SELL_DETAIL_TABLE.
    r.Year = QStringLiteral("2008");
    // The settlement id is this key followed by a two-digit serial: 2009010501 for the first run,
    // 2009010502 for the next.
    r.DateKey = QStringLiteral("20090105");
    r.UserName = QStringLiteral("李四");
    r.Bill.Decimals = 2;
    r.Bill.RoundMode = roundMode;
    return r;
}

TBillSettlementResult tst_BillSettlementUnit::settle(const QString &note)
{
    // The 2008 archive tables must exist before Run writes into them; a test can call PrepareYear
    // again after seeding because repeated calls change nothing.
    TBillSettlement::PrepareYear(QStringLiteral("2008"));
    TBillSettlementCallbacks callbacks;
    callbacks.AskNote = [note] { return note; };
    return TBillSettlement::Run(request(), callbacks);
}

void tst_BillSettlementUnit::settlesCheckedOutBills()
{
    QVERIFY(insertXYZ());
    // A line whose bill was deleted long ago is swept with the settled ones.
    QVERIFY(insertLine(QStringLiteral("BGONE"), 1, QStringLiteral("A009"), QStringLiteral("旧"), {1, 1, 1, 1, 0, 1}));
    // Captured before the run, so the archive can be compared with the live rows as they stood;
    // the STATUS filter leaves out the bill that must stay.
    const QStringList liveHeaders = rows(QStringLiteral("QX_SELL_MASTER_TABLE"), QStringLiteral("BILL_RECORD_ID"), QStringLiteral("STATUS <> '未结账'"));
    const QStringList liveLines = rows(QStringLiteral("QX_SELL_DETAIL_TABLE"), QStringLiteral("BILL_RECORD_ID, DETAIL_RECORD_ID"),
                                       QStringLiteral("BILL_RECORD_ID IN ('BX', 'BY')"));
    QList<int> phases;
    TBillSettlementCallbacks callbacks;
    callbacks.AskNote = [] { return QStringLiteral("第一次"); };
    // Progress may be called many times in one phase; only changes of phase are kept, so {1, 2, 3}
    // means three phases entered once each, in that order.
    callbacks.Progress = [&](int phase, int, int) {
        if (phases.isEmpty() || phases.last() != phase)
            phases << phase;
    };
    TBillSettlement::PrepareYear(QStringLiteral("2008"));
    const TBillSettlementResult r = TBillSettlement::Run(request(), callbacks);
    QCOMPARE(int(r.Outcome), int(TBillSettlementOutcome::Settled));
    QCOMPARE(r.SumRecordID, QStringLiteral("2009010501"));
    // Two bills are settled, and two per-item rows come from them, one for A001 and one for A002.
    QCOMPARE(r.Bills, 2);
    QCOMPARE(r.Items, 2);
    QCOMPARE(phases, QList<int>({1, 2, 3}));

    QVERIFY(YearTablesExist(QStringLiteral("2008")));
    // The run records 2008 as a data year.
    QCOMPARE(rows(QStringLiteral("QX_SUM_YEAR_TABLE")), QStringList({"2008"}));
    // The archive holds the live rows unchanged, the header behind the settlement's id.
    QStringList expectedHeaders;
    for (const QString &h : liveHeaders)
        expectedHeaders << QStringLiteral("2009010501|") + h;
    // Each archived header is its live row with the settlement id put in front as the first
    // column.
    QCOMPARE(rows(QStringLiteral("QX_2008_SELL_MASTER_TABLE"), QStringLiteral("BILL_RECORD_ID")), expectedHeaders);
    QCOMPARE(rows(QStringLiteral("QX_2008_SELL_DETAIL_TABLE"), QStringLiteral("BILL_RECORD_ID, DETAIL_RECORD_ID")), liveLines);

    QCOMPARE(rows(QStringLiteral("QX_SELL_SUM_MASTER_TABLE")),
             QStringList({"2009010501|2008-06-13|11|25|1|24|24|第一次|李四|2008-06-13"}));
    // Sorted by MONEY_ITEM_ID, so A001's row comes first; each row ends with the user and the
    // settle date taken from the request.
    QCOMPARE(rows(QStringLiteral("QX_SELL_SUM_DETAIL_TABLE"), QStringLiteral("MONEY_ITEM_ID")),
             QStringList({"2009010501|0901051020301|001|A001|甲|次|3|1|2|5|1|4|李四|2008-06-13",
                          "2009010501|0901051020302|001|A002|乙|次|8|12|2|20|0|20|李四|2008-06-13"}));

    // Only Z is left, with its line.
    QCOMPARE(rows(QStringLiteral("QX_SELL_MASTER_TABLE")).size(), 1);
    // The one header left is BZ, the bill the live-header query above did not pick up; the orphan
    // BGONE line is gone as well.
    QVERIFY(rows(QStringLiteral("QX_SELL_MASTER_TABLE")).first().startsWith(QLatin1String("BZ|")));
    QCOMPARE(rows(QStringLiteral("QX_SELL_DETAIL_TABLE")).size(), 1);
    QVERIFY(rows(QStringLiteral("QX_SELL_DETAIL_TABLE")).first().startsWith(QLatin1String("BZ|")));
}

// With only an unsettled bill, Run stops before asking for a note and changes nothing. The year
// tables and the year row are still there because PrepareYear wrote them before the snapshot.
void tst_BillSettlementUnit::nothingToSettle()
{
    QVERIFY(insertBill(QStringLiteral("BZ"), QStringLiteral("1"), QStringLiteral("收款单"), QStringLiteral("未结账"), {0, 1, 0, 1, 0}));
    QVERIFY(insertLine(QStringLiteral("BZ"), 1, QStringLiteral("A002"), QStringLiteral("乙"), {4, 1, 10, 10, 0, 10}));
    TBillSettlement::PrepareYear(QStringLiteral("2008"));
    const QStringList before = snapshot();
    bool asked = false;
    TBillSettlementCallbacks callbacks;
    callbacks.AskNote = [&] {
        asked = true;
        return QString();
    };
    const TBillSettlementResult r = TBillSettlement::Run(request(), callbacks);
    QCOMPARE(int(r.Outcome), int(TBillSettlementOutcome::NoBills));
    QVERIFY(!asked);
    QCOMPARE(snapshot(), before);
    QVERIFY(YearTablesExist(QStringLiteral("2008")));
    QCOMPARE(rows(QStringLiteral("QX_SUM_YEAR_TABLE")), QStringList({"2008"}));
}

void tst_BillSettlementUnit::serialsPerDateKey()
{
    QVERIFY(insertXYZ());
    QCOMPARE(settle().SumRecordID, QStringLiteral("2009010501"));
    // A second run needs something to settle, so the one bill left, BZ, is marked settled.
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("UPDATE QX_SELL_MASTER_TABLE SET STATUS = '已结账'")));
    // An empty note is stored empty; the serial goes on under the same key.
    QCOMPARE(settle(QString()).SumRecordID, QStringLiteral("2009010502"));
    QCOMPARE(GetSqlRow(QXDatabaseName, QStringLiteral("SELECT SUM_NOTE FROM QX_SELL_SUM_MASTER_TABLE WHERE SUM_RECORD_ID = '2009010502'")),
             QVariant());
    // A key with no settlement yet starts at serial 01.
    QCOMPARE(TBillSettlement::NextSumRecordId(QStringLiteral("20090106")), QStringLiteral("2009010601"));
}

// A settlement with serial 99 already exists under 20090105, so CheckSerial refuses that key. A
// key with no settlements returns an empty string.
void tst_BillSettlementUnit::fullSerialIsRefused()
{
    QVERIFY(insertXYZ());
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_SELL_SUM_MASTER_TABLE (SUM_RECORD_ID, SUM_DATE) VALUES ('2009010599', '2009-01-05')")));
    QCOMPARE(TBillSettlement::CheckSerial(QStringLiteral("20090105")), SettlementSerialFullText);
    QCOMPARE(TBillSettlement::CheckSerial(QStringLiteral("20090104")), QString());
    TBillSettlement::PrepareYear(QStringLiteral("2008"));
    const QStringList before = snapshot();
    // Run is called with no callbacks, so it must fail on the serial before it would ask for a
    // note, and must leave every table as it was.
    const TBillSettlementResult r = TBillSettlement::Run(request());
    QCOMPARE(int(r.Outcome), int(TBillSettlementOutcome::Failed));
    QCOMPARE(r.Detail, SettlementSerialFullText);
    QCOMPARE(snapshot(), before);
}

// BX already sits in the archive under 2008060101, with money 99 and a line OLD numbered 7.
// Settling it again must replace that header and all its lines, not add next to them.
void tst_BillSettlementUnit::rearchivedBillOverwritesItsHeader()
{
    QVERIFY(insertXYZ());
    TBillSettlement::PrepareYear(QStringLiteral("2008"));
    // X was archived before under an earlier settlement, with a line that no longer exists.
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_2008_SELL_MASTER_TABLE (SUM_RECORD_ID, BILL_RECORD_ID, BILL_SELL_MONEY) "
                                                   "VALUES ('2008060101', 'BX', 99)")));
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_2008_SELL_DETAIL_TABLE (BILL_RECORD_ID, DETAIL_RECORD_ID, MONEY_ITEM_ID) "
                                                   "VALUES ('BX', 7, 'OLD')")));
    QCOMPARE(settle().SumRecordID, QStringLiteral("2009010501"));
    // SQLite prints the stored real 35 as 35.0; the header now carries the new settlement id and
    // BX's current money.
    QCOMPARE(GetSqlText(QXDatabaseName, QStringLiteral("SELECT SUM_RECORD_ID || '/' || BILL_SELL_MONEY FROM QX_2008_SELL_MASTER_TABLE "
                                                       "WHERE BILL_RECORD_ID = 'BX'")),
             QStringLiteral("2009010501/35.0"));
    QCOMPARE(GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM QX_2008_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID = 'BX'")), 2.0);
    QCOMPARE(GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM QX_2008_SELL_DETAIL_TABLE WHERE MONEY_ITEM_ID = 'OLD'")), 0.0);
}

void tst_BillSettlementUnit::perItemRounding_data()
{
    // Cost 3 x 3.3753 = 10.1259 and gain 3 x 5 - 10.1259 = 4.8741, rounded by the bills' mode.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("costAndGain");
    QTest::newRow("四舍五入") << "四舍五入" << "10.13|4.87";
    // The cost 10.1259 rounds up in both modes because its third decimal is 5. The gain 4.8741 has
    // 4 as its third decimal, which stays 4.87 under 四舍五入 but goes up to 4.88 under 三舍四入.
    QTest::newRow("三舍四入 lifts the gain") << "三舍四入" << "10.13|4.88";
}

void tst_BillSettlementUnit::perItemRounding()
{
    QFETCH(QString, mode);
    QFETCH(QString, costAndGain);
    // Must be set before settle(), because request() copies roundMode into the bill format.
    roundMode = mode;
    QVERIFY(insertBill(QStringLiteral("B1"), QStringLiteral("1"), QStringLiteral("收款单"), QStringLiteral("已结账"), {10.1259, 15, 0, 15, 15}));
    // The values are cost price 3.3753, number 3, price 5, then money, kickback and amount due;
    // 15.005 and 0.0025 show whether the summed columns stay unrounded.
    QVERIFY(insertLine(QStringLiteral("B1"), 1, QStringLiteral("A1"), QStringLiteral("甲"), {3.3753, 3, 5, 15.005, 0.0025, 15}));
    QCOMPARE(int(settle().Outcome), int(TBillSettlementOutcome::Settled));
    // The raw sums stay raw.
    QCOMPARE(rows(QStringLiteral("QX_SELL_SUM_DETAIL_TABLE")).first().section(QLatin1Char('|'), 6, 11),
             costAndGain + QStringLiteral("|3|15.005|0.0025|15"));
    // Only the per-item cost and gain are rounded; the settlement header keeps the raw cost
    // 10.1259.
    QCOMPARE(GetSqlText(QXDatabaseName, QStringLiteral("SELECT BILL_SELL_COST_MONEY FROM QX_SELL_SUM_MASTER_TABLE")), QStringLiteral("10.1259"));
}

void tst_BillSettlementUnit::lineWithoutCostPrice()
{
    // An item without a cost price: its line costs 0 and its whole amount due is gain, beside a priced line.
    QVERIFY(insertBill(QStringLiteral("B1"), QStringLiteral("1"), QStringLiteral("收款单"), QStringLiteral("已结账"), {6, 18, 0, 18, 18}));
    QVERIFY(insertLine(QStringLiteral("B1"), 1, QStringLiteral("A1"), QStringLiteral("甲"), {QVariant(), 2, 4, 8, 0, 8}));
    QVERIFY(insertLine(QStringLiteral("B1"), 2, QStringLiteral("A1"), QStringLiteral("甲"), {3, 2, 5, 10, 0, 10}));
    QCOMPARE(int(settle().Outcome), int(TBillSettlementOutcome::Settled));
    QCOMPARE(rows(QStringLiteral("QX_SELL_SUM_DETAIL_TABLE")).first().section(QLatin1Char('|'), 6, 11),
             QStringLiteral("6|12|4|18|0|18"));
}

// Each row installs a trigger that aborts one statement of the run. archivedBefore seeds an
// earlier archive of BX, because a BEFORE DELETE trigger fires only on rows that exist.
void tst_BillSettlementUnit::failureLeavesEveryTable_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("archivedBefore");
    const auto row = [](const char *name, const QString &event, bool archived = false) {
        QTest::newRow(name) << QStringLiteral("CREATE TRIGGER QX_TEST_FAIL %1 BEGIN SELECT RAISE(ABORT, 'injected'); END").arg(event)
                            << archived;
    };
    row("settlement row", QStringLiteral("BEFORE INSERT ON QX_SELL_SUM_MASTER_TABLE"));
    row("old year lines", QStringLiteral("BEFORE DELETE ON QX_2008_SELL_DETAIL_TABLE"), true);
    row("old year header", QStringLiteral("BEFORE DELETE ON QX_2008_SELL_MASTER_TABLE"), true);
    // The WHEN clause lets BX's archive row go in first, so the abort tests that rows already
    // written in the same run are rolled back.
    row("second year header", QStringLiteral("BEFORE INSERT ON QX_2008_SELL_MASTER_TABLE WHEN NEW.BILL_RECORD_ID = 'BY'"));
    row("year lines", QStringLiteral("BEFORE INSERT ON QX_2008_SELL_DETAIL_TABLE WHEN NEW.BILL_RECORD_ID = 'BY'"));
    row("totals", QStringLiteral("BEFORE UPDATE OF BILL_SELL_MONEY ON QX_SELL_SUM_MASTER_TABLE"));
    row("note", QStringLiteral("BEFORE UPDATE OF SUM_NOTE ON QX_SELL_SUM_MASTER_TABLE"));
    row("second per-item row", QStringLiteral("BEFORE INSERT ON QX_SELL_SUM_DETAIL_TABLE WHEN NEW.MONEY_ITEM_ID = 'A002'"));
    row("live bills", QStringLiteral("BEFORE DELETE ON QX_SELL_MASTER_TABLE"));
    row("orphan lines", QStringLiteral("BEFORE DELETE ON QX_SELL_DETAIL_TABLE WHEN OLD.BILL_RECORD_ID = 'BY'"));
}

void tst_BillSettlementUnit::failureLeavesEveryTable()
{
    QFETCH(QString, trigger);
    QFETCH(bool, archivedBefore);
    QVERIFY(insertXYZ());
    TBillSettlement::PrepareYear(QStringLiteral("2008"));
    if (archivedBefore) {
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_2008_SELL_MASTER_TABLE (SUM_RECORD_ID, BILL_RECORD_ID) VALUES ('2008060101', 'BX')")));
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_2008_SELL_DETAIL_TABLE (BILL_RECORD_ID, DETAIL_RECORD_ID) VALUES ('BX', 7)")));
        // The seeded archive gets its own settlement row, so the snapshot also covers settlement
        // rows that exist before the run.
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_SELL_SUM_MASTER_TABLE (SUM_RECORD_ID) VALUES ('2008060101')")));
    }
    QVERIFY(ExecSql(QXDatabaseName, trigger));
    // The snapshot is taken after the trigger is created, so the trigger itself counts as part of
    // the state that must survive.
    const QStringList before = snapshot();
    const TBillSettlementResult r = settle();
    QCOMPARE(int(r.Outcome), int(TBillSettlementOutcome::Failed));
    QVERIFY2(r.Detail.contains(QLatin1String("injected")), qPrintable(r.Detail));
    QCOMPARE(snapshot(), before);
    // A failed run must not leave a transaction open for the next database call.
    QVERIFY(!InQXTransaction());
}

void tst_BillSettlementUnit::purgeAfterSettlement()
{
    // Computer date 2009-01-05: reservations made on or before 2008-07-29 go.
    for (const auto &[id, date] : {std::pair{"R1", "2008-07-29"}, std::pair{"R2", "2008-07-30"}, std::pair{"R3", "2008-01-02"}})
        QVERIFY(ExecSql(QXDatabaseName,
                        QStringLiteral("INSERT INTO QX_SELL_MASTER_ID_TABLE (BILL_RECORD_ID, BILL_ID, CREATE_DATE) VALUES (?, ?, ?)"),
                        {QString::fromLatin1(id), QStringLiteral("X") + QString::fromLatin1(id), QString::fromLatin1(date)}));
    // The fixed today is 2009-01-05. R1 (2008-07-29) and R3 (2008-01-02) fall on or before the
    // cut-off, so 2 reservations are removed and R2 is kept.
    QCOMPARE(TBillSettlement::PurgeReservations(TQXClock::today()), 2);
    QCOMPARE(rows(QStringLiteral("QX_SELL_MASTER_ID_TABLE")), QStringList({"R2|XR2|NULL|2008-07-30"}));
}

QTEST_MAIN(tst_BillSettlementUnit)
#include "tst_BillSettlementUnit.moc"
