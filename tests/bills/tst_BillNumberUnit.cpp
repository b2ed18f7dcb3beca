// Bill numbers: the patterns, reservation, moving, release on cancel, deletion, the purge and record ids.
#include "BillNumberUnit.h"
#include "BillTotalsUnit.h"
#include "QXClockUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QtTest>

class tst_BillNumberUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstNumbers_data();
    void firstNumbers();
    void dailySerialAndCancel();
    void cancelRefusedByNeighbour_data();
    void cancelRefusedByNeighbour();
    void cancelAfterKeepReleasesNothing();
    void savedWithChangedNumberMovesRow();
    void otherPatternsDoNotMoveSerial();
    void openBillNumberIsPassedOver();
    void overflowRefused();
    void lineDeleteKeepsNumber();
    void purgeKeepsHighestOfEachPeriod();
    void recordIdsDiffer();
    void blankNumberRefused();

private:
    void reserveRow(const QString &billId, const QString &createDate = QStringLiteral("2024-05-01"));
    QStringList reserved();
    TBillNumberSession session(int period);
    std::unique_ptr<TQXTestEnvironment> env;
};

// The clock is fixed at 2024-05-01 08:00 and the work date set to match, so bill numbers and
// record ids come out predictable.
void tst_BillNumberUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    TQXClock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(8, 0, 0)));
    WorkDate = QStringLiteral("2024-05-01");
}

void tst_BillNumberUnit::cleanup()
{
    // The clock is reset before the environment is dropped, so the next test starts from real time
    // until its own init fixes it.
    TQXClock::reset();
    if (env)
        QX_VERIFY_DIALOGS(*env);
    env.reset();
}

// Writes straight into the reservation table. The static counter keeps record ids R1, R2, … unique
// across every test in the run.
void tst_BillNumberUnit::reserveRow(const QString &billId, const QString &createDate)
{
    static int n = 0;
    QVERIFY(ExecSql(QXDatabaseName,
                    QStringLiteral("INSERT INTO QX_SELL_MASTER_ID_TABLE (BILL_RECORD_ID, BILL_ID, CREATE_NAME, CREATE_DATE) VALUES (?, ?, 'x', ?)"),
                    {QStringLiteral("R%1").arg(++n), billId, createDate}));
}

QStringList tst_BillNumberUnit::reserved()
{
    QStringList ids;
    // Ordered by BILL_ID as text, so the expected lists must be sorted the same way.
    QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT BILL_ID FROM QX_SELL_MASTER_ID_TABLE ORDER BY BILL_ID"));
    while (q.next())
        ids.append(q.value(0).toString());
    return ids;
}

// WorkDate is copied when the session is made. A later change to the global reaches only sessions
// made after it.
TBillNumberSession tst_BillNumberUnit::session(int period)
{
    TBillNumberSession s;
    s.AutoBillID = true;
    s.Pattern = TBillNumberPattern::Current(period);
    s.UserName = QStringLiteral("张三");
    s.WorkDate = WorkDate;
    return s;
}

void tst_BillNumberUnit::firstNumbers_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("first");
    // Daily numbers are the date followed by a four-digit serial.
    QTest::newRow("daily") << 0 << "202405010001";
    // Monthly numbers put 00 in place of the day.
    QTest::newRow("monthly") << 1 << "202405000001";
    // Yearly numbers are 11 characters long.
    QTest::newRow("yearly") << 2 << "20240000001";
    // Any period other than 0, 1 or 2 numbers daily.
    QTest::newRow("unknown period numbers daily") << 7 << "202405010001";
}

void tst_BillNumberUnit::firstNumbers()
{
    QFETCH(int, period);
    QFETCH(QString, first);
    TBillNumberSession s = session(period);
    const TBillNumberReservation r = s.NewBill();
    QVERIFY2(r.Ok, qPrintable(r.Message));
    QCOMPARE(r.BillId, first);
    QCOMPARE(s.ReservedBillID(), first);
    // The reservation row stores the creator's name, the creation date and a 12-character record
    // id.
    QCOMPARE(GetSqlText(QXDatabaseName, QStringLiteral("SELECT CREATE_NAME || '/' || CREATE_DATE || '/' || length(BILL_RECORD_ID) "
                                                       "FROM QX_SELL_MASTER_ID_TABLE")),
             QStringLiteral("张三/2024-05-01/12"));
}

void tst_BillNumberUnit::dailySerialAndCancel()
{
    TBillNumberSession first = session(0);
    TBillNumberSession second = session(0);
    QCOMPARE(first.NewBill().BillId, QStringLiteral("202405010001"));
    QCOMPARE(second.NewBill().BillId, QStringLiteral("202405010002"));
    // Cancelling the second bill releases its row. The next NewBill then reuses 0002, which is
    // again highest plus one.
    QCOMPARE(second.Cancel(), TBillNumbering::TRelease::Released);
    QCOMPARE(reserved(), QStringList{"202405010001"});
    QCOMPARE(second.NewBill().BillId, QStringLiteral("202405010002"));

    // The next day starts at 0001 again.
    TQXClock::setFixed(QDateTime(QDate(2024, 5, 2), QTime(8, 0, 0)));
    QCOMPARE(session(0).NewBill().BillId, QStringLiteral("202405020001"));
}

void tst_BillNumberUnit::cancelRefusedByNeighbour_data()
{
    QTest::addColumn<QString>("neighbour");
    QTest::addColumn<bool>("refused");
    QTest::newRow("n+1 reserved") << "202405010002" << true;
    QTest::newRow("n+2 reserved") << "202405010003" << true;
    QTest::newRow("only n+3 reserved") << "202405010004" << false;
}

// A cancel is refused while either of the next two numbers is reserved. The number then stays
// taken and the session stays started.
void tst_BillNumberUnit::cancelRefusedByNeighbour()
{
    QFETCH(QString, neighbour);
    QFETCH(bool, refused);
    TBillNumberSession s = session(0);
    QCOMPARE(s.NewBill().BillId, QStringLiteral("202405010001"));
    reserveRow(neighbour);
    QCOMPARE(s.Cancel(), refused ? TBillNumbering::TRelease::Refused : TBillNumbering::TRelease::Released);
    QCOMPARE(reserved().contains(QStringLiteral("202405010001")), refused);
    QCOMPARE(s.NewBillStarted(), refused);
}

// After KeepNumber, Cancel still reports Released, but the row stays reserved and the next number
// is 0002.
void tst_BillNumberUnit::cancelAfterKeepReleasesNothing()
{
    TBillNumberSession s = session(0);
    s.NewBill();
    s.KeepNumber(); // 增行
    QCOMPARE(s.Cancel(), TBillNumbering::TRelease::Released);
    QCOMPARE(reserved(), QStringList{"202405010001"});
    QCOMPARE(session(0).NewBill().BillId, QStringLiteral("202405010002"));
}

// The first save under a different number moves the reservation row to that number. The next
// serial follows the moved number: 0009 + 1 = 0010.
void tst_BillNumberUnit::savedWithChangedNumberMovesRow()
{
    TBillNumberSession s = session(0);
    s.NewBill();
    QCOMPARE(s.Saved(QStringLiteral("202405010009")), QString());
    QCOMPARE(reserved(), QStringList{"202405010009"});
    // Only the first save moves the row.
    QCOMPARE(s.Saved(QStringLiteral("202405010020")), QString());
    QCOMPARE(reserved(), QStringList{"202405010009"});
    QCOMPARE(session(0).NewBill().BillId, QStringLiteral("202405010010"));
}

// Numbers that do not fit a pattern's shape are ignored when working out that pattern's next
// serial.
void tst_BillNumberUnit::otherPatternsDoNotMoveSerial()
{
    reserveRow(QStringLiteral("2024050199999")); // 13 digits
    reserveRow(QStringLiteral("20240501AB99"));
    reserveRow(QStringLiteral("O'1"));
    QCOMPARE(session(0).NewBill().BillId, QStringLiteral("202405010001"));
    QCOMPARE(session(2).NewBill().BillId, QStringLiteral("20240000001"));
}

// A number already used by a bill is passed over, even though it has no reservation row.
void tst_BillNumberUnit::openBillNumberIsPassedOver()
{
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE) "
                                                   "VALUES ('B1', '202405010001', '收款单')")));
    QCOMPARE(session(0).NewBill().BillId, QStringLiteral("202405010002"));
}

// With 9998 already reserved, 9999 is issued. The next call is refused: nothing is reserved and
// the session is not started. Copy gives the same refusal.
void tst_BillNumberUnit::overflowRefused()
{
    // The last serial of the width is given once; the one after it is refused.
    reserveRow(QStringLiteral("202405019998"));
    const TBillNumberReservation last = session(0).NewBill();
    QVERIFY2(last.Ok, qPrintable(last.Message));
    QCOMPARE(last.BillId, QStringLiteral("202405019999"));
    TBillNumberSession s = session(0);
    const TBillNumberReservation r = s.NewBill();
    QVERIFY(!r.Ok);
    QCOMPARE(r.Message, BillNumberFullText);
    QCOMPARE(s.NewBillStarted(), false);
    QCOMPARE(reserved(), (QStringList{"202405019998", "202405019999"}));
    QCOMPARE(s.Copy().Message, BillNumberFullText);
}

// Deleting a bill line keeps its number reserved, so the next session gets 0002.
void tst_BillNumberUnit::lineDeleteKeepsNumber()
{
    TBillNumberSession s = session(0);
    const QString number = s.NewBill().BillId;
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE) "
                                                   "VALUES ('B240501080000', ?, '收款单')"),
                    {number}));
    for (int line = 1; line <= 2; ++line)
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_SELL_DETAIL_TABLE (BILL_RECORD_ID, DETAIL_RECORD_ID, "
                                                       "DETAIL_SELL_MONEY) VALUES ('B240501080000', ?, 10)"),
                        {line}));
    s.Saved(number);
    DeleteBillLine(QStringLiteral("B240501080000"), 2, TBillMoneyFormat{});
    QCOMPARE(reserved(), QStringList{number});
    QCOMPARE(session(0).NewBill().BillId, QStringLiteral("202405010002"));

    // The bill's deletion gives its row up.
    s.BillDeleted(number);
    QCOMPARE(reserved(), QStringList{"202405010002"});
}

void tst_BillNumberUnit::purgeKeepsHighestOfEachPeriod()
{
    // 2024-05-01 less 160 days is 2023-11-23: rows created on or before then may go.
    reserveRow(QStringLiteral("202310050001"), QStringLiteral("2023-10-05"));
    reserveRow(QStringLiteral("202310050002"), QStringLiteral("2023-10-05")); // highest of its month
    reserveRow(QStringLiteral("202311010001"), QStringLiteral("2023-11-01"));
    reserveRow(QStringLiteral("202311000005"), QStringLiteral("2023-11-02"));
    reserveRow(QStringLiteral("20230000007"), QStringLiteral("2023-11-02"));
    reserveRow(QStringLiteral("20230000009"), QStringLiteral("2023-11-23")); // highest of 2023
    reserveRow(QStringLiteral("202311240001"), QStringLiteral("2023-11-24")); // too young, and highest of its month
    reserveRow(QStringLiteral("TYPED"), QStringLiteral("2023-01-01"));
    // Of the eight rows, five go: 202310050001, 202311010001, 202311000005, 20230000007 and TYPED.
    // The three kept rows are listed below.
    const int dropped = TBillNumbering::Purge(QDate(2024, 5, 1));
    QCOMPARE(dropped, 5);
    QCOMPARE(reserved(), (QStringList{"20230000009", "202310050002", "202311240001"}));

    // The yearly serial of 2023 goes on after the purge.
    WorkDate = QStringLiteral("2023-12-31");
    // The yearly serial continues from the highest surviving 2023 row: 9 + 1 = 10.
    QCOMPARE(session(2).NewBill().BillId, QStringLiteral("20230000010"));
}

void tst_BillNumberUnit::recordIdsDiffer()
{
    // Ids are B followed by a yyMMddHHmmss stamp. With the clock fixed, each call gives a stamp
    // one second past the last id issued.
    const QString a = TBillNumbering::NewBillRecordId();
    const QString b = TBillNumbering::NewBillRecordId();
    QCOMPARE(a, QStringLiteral("B240501080000"));
    QCOMPARE(b, QStringLiteral("B240501080001"));
    // An id an open bill already holds is passed over, at the same width.
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID) VALUES ('B240501080002')")));
    // B240501080002 is held by a bill, so it is skipped and the id becomes 080003.
    QCOMPARE(TBillNumbering::NewBillRecordId(), QStringLiteral("B240501080003"));
    // Over midnight at the year's end the stamp carries into the next year.
    TQXClock::setFixed(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    QCOMPARE(TBillNumbering::NewBillRecordId(), QStringLiteral("B241231235959"));
    // One second past 2024-12-31 23:59:59 carries into 2025-01-01 00:00:00.
    QCOMPARE(TBillNumbering::NewBillRecordId(), QStringLiteral("B250101000000"));
}

void tst_BillNumberUnit::blankNumberRefused()
{
    // This default session reserves no row, as the empty reserved list at the end shows.
    TBillNumberSession s;
    s.NewBill();
    // A number made only of spaces is refused with the missing-number text. A number containing a
    // quote saves without error.
    QCOMPARE(s.Saved(QStringLiteral("  ")), BillNumberMissingText);
    QCOMPARE(s.Saved(QStringLiteral("O'1")), QString());
    QCOMPARE(reserved(), QStringList());
}

QTEST_MAIN(tst_BillNumberUnit)
#include "tst_BillNumberUnit.moc"
