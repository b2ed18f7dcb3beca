// Day-end settlement of many checked-out bills beside a plain set-based SQL run of the same steps on the
// same data, in the same run. Usage: bench_BillSettlement [bills, default 100000] (5 lines per bill).
#include "BillSettlementUnit.h"
#include "BillTablesUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXInstallUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Both the fill and the plain run use this connection name, the same one the settlement opens
// through OpenQXDatabase.
const QString Connection = QXDatabaseName;

bool run(QSqlQuery &q, const QString &sql)
{
    // Prints the failing statement and returns false, so the && chain in plainRun stops at the
    // first failing step.
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(sql));
        return false;
    }
    return true;
}

/// Checked-out bills with 5 lines each over 200 items, the same for every seed.
bool fill(int bills)
{
    QSqlDatabase db = QXDatabase(Connection);
    // All rows go in one transaction, committed only after the last bill.
    db.transaction();
    QSqlQuery head(db);
    // Each head is inserted after its five lines, with cost, sell, should and pay money taken from
    // the sums of those lines; kickback, type, status and dates are fixed.
    head.prepare(QStringLiteral("INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS, BILL_DATE, "
                                "BILL_SELL_COST_MONEY, BILL_SELL_MONEY, BILL_SELL_KICKBACK_MONEY, BILL_SELL_SHOULD_MONEY, "
                                "BILL_SELL_PAY_MONEY, CREATE_NAME, CREATE_DATE) VALUES (?, ?, '收款单', '已结账', '2008-06-12', ?, ?, 0, ?, ?, "
                                "'张三', '2008-06-12')"));
    QSqlQuery line(db);
    line.prepare(QStringLiteral("INSERT INTO QX_SELL_DETAIL_TABLE (BILL_RECORD_ID, DETAIL_RECORD_ID, MONEY_TYPE_ID, MONEY_ITEM_ID, "
                                "MONEY_ITEM_NAME, MONEY_ITEM_UNIT, DETAIL_SELL_COST_PRICE, DETAIL_SELL_NUMBER, DETAIL_SELL_PRICE, "
                                "DETAIL_SELL_MONEY, DETAIL_SEKICKBACK_MONEY, DETAIL_SELL_SHOULD_MONEY) VALUES (?, ?, '001', ?, ?, '次', ?, ?, ?, ?, 0, ?)"));
    for (int b = 0; b < bills; ++b) {
        // The record id is B plus twelve zero-padded digits, e.g. b = 42 gives B000000000042; the
        // bill id bound below is the same digits without the B.
        const QString id = QStringLiteral("B%1").arg(b, 12, 10, QLatin1Char('0'));
        double total = 0;
        double cost = 0;
        for (int l = 1; l <= 5; ++l) {
            // Lines spread over items 0 to 199; for b = 0, l = 1 to 5 give items 13, 26, 39, 52
            // and 65.
            const int item = (b * 7 + l * 13) % 200;
            // With item 13: price 14.25, cost price 7.125, and (0 + 1) % 4 + 1 = 2 gives number 2,
            // so money 28.5 and cost 14.25.
            const double price = 1.25 + item;
            const double number = 1 + (b + l) % 4;
            line.addBindValue(id);
            line.addBindValue(l);
            line.addBindValue(QStringLiteral("A%1").arg(item, 3, 10, QLatin1Char('0')));
            line.addBindValue(QStringLiteral("项目%1").arg(item));
            line.addBindValue(price / 2);
            line.addBindValue(number);
            line.addBindValue(price);
            // Sell money and should money are both price times number, since the kickback is bound
            // as 0.
            line.addBindValue(price * number);
            line.addBindValue(price * number);
            if (!line.exec())
                return false;
            total += price * number;
            cost += price / 2 * number;
        }
        head.addBindValue(id);
        head.addBindValue(QStringLiteral("%1").arg(b, 12, 10, QLatin1Char('0')));
        head.addBindValue(cost);
        head.addBindValue(total);
        head.addBindValue(total);
        head.addBindValue(total);
        if (!head.exec())
            return false;
    }
    return db.commit();
}

/// The same steps written straight in SQL: archive, sums, per-item rows rounded in SQL, deletes.
bool plainRun()
{
    QSqlDatabase db = QXDatabase(Connection);
    // The 2008 tables the steps write into are readied before the transaction opens, as the
    // settlement branch in timed readies its year before Run.
    PrepareDataYear(QStringLiteral("2008"));
    db.transaction();
    QSqlQuery q(db);
    // Master columns copied by name into the year table, which also takes SUM_RECORD_ID, filled
    // with the sum id in the INSERT below.
    const QString cols = QStringLiteral(
        "BILL_RECORD_ID,BILL_ID,BILL_TYPE,STATUS,BILL_DATE,BILL_SELL_COST_MONEY,BILL_SELL_MONEY,BILL_SELL_KICKBACK_MONEY,"
        "BILL_SELL_SHOULD_MONEY,BILL_SELL_PAY_MONEY,BILL_EMPLOYEE_NAME,BILL_TEXT_FIELD1,BILL_TEXT_FIELD2,BILL_TEXT_FIELD3,"
        "BILL_TEXT_FIELD4,BILL_TEXT_FIELD5,BILL_TEXT_FIELD6,BILL_TEXT_NOTE,BILL_DATE_FIELD1,BILL_DATE_FIELD2,BILL_NUMBER_FIELD1,"
        "BILL_NUMBER_FIELD2,VERIFY_NAME,VERIFY_DATE,EDIT_NAME,EDIT_DATE,CREATE_NAME,CREATE_DATE");
    // Order: sum head, removal of any earlier archived copies of the checked-out bills (both
    // spellings of the status), copy of heads stamped with the sum id and of their lines, head
    // totals into the sum head, the note, lines grouped per item into sum rows numbered
    // 0901051020301, 0901051020302 and so on by row_number(), then working heads deleted and last
    // the lines left without a head.
    const bool ok =
        run(q, "INSERT INTO QX_SELL_SUM_MASTER_TABLE (SUM_RECORD_ID, SUM_DATE, CREATE_NAME, CREATE_DATE) VALUES ('2009010501', '2008-06-13', 'x', '2008-06-13')")
        && run(q, "DELETE FROM QX_2008_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID IN (SELECT BILL_RECORD_ID FROM QX_SELL_MASTER_TABLE WHERE STATUS IN ('已结账','已结帐'))")
        && run(q, "DELETE FROM QX_2008_SELL_MASTER_TABLE WHERE BILL_RECORD_ID IN (SELECT BILL_RECORD_ID FROM QX_SELL_MASTER_TABLE WHERE STATUS IN ('已结账','已结帐'))")
        && run(q, QStringLiteral("INSERT INTO QX_2008_SELL_MASTER_TABLE (SUM_RECORD_ID,%1) SELECT '2009010501',%1 FROM QX_SELL_MASTER_TABLE "
                                 "WHERE STATUS IN ('已结账','已结帐')").arg(cols))
        && run(q, "INSERT INTO QX_2008_SELL_DETAIL_TABLE SELECT * FROM QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID IN "
                  "(SELECT BILL_RECORD_ID FROM QX_2008_SELL_MASTER_TABLE WHERE SUM_RECORD_ID = '2009010501')")
        && run(q, "UPDATE QX_SELL_SUM_MASTER_TABLE SET (BILL_SELL_COST_MONEY, BILL_SELL_MONEY, BILL_SELL_KICKBACK_MONEY, "
                  "BILL_SELL_SHOULD_MONEY, BILL_SELL_PAY_MONEY) = (SELECT SUM(BILL_SELL_COST_MONEY), SUM(BILL_SELL_MONEY), "
                  "SUM(BILL_SELL_KICKBACK_MONEY), SUM(BILL_SELL_SHOULD_MONEY), SUM(BILL_SELL_PAY_MONEY) FROM QX_2008_SELL_MASTER_TABLE "
                  "WHERE SUM_RECORD_ID = '2009010501') WHERE SUM_RECORD_ID = '2009010501'")
        && run(q, "UPDATE QX_SELL_SUM_MASTER_TABLE SET SUM_NOTE = 'n' WHERE SUM_RECORD_ID = '2009010501'")
        && run(q, "INSERT INTO QX_SELL_SUM_DETAIL_TABLE SELECT '2009010501', '090105102030' || row_number() OVER (), MONEY_TYPE_ID, "
                  "MONEY_ITEM_ID, MONEY_ITEM_NAME, MONEY_ITEM_UNIT, ROUND(SUM(DETAIL_SELL_COST_PRICE * DETAIL_SELL_NUMBER), 2), "
                  "ROUND(SUM(DETAIL_SELL_SHOULD_MONEY - DETAIL_SELL_COST_PRICE * DETAIL_SELL_NUMBER), 2), SUM(DETAIL_SELL_NUMBER), "
                  "SUM(DETAIL_SELL_MONEY), SUM(DETAIL_SEKICKBACK_MONEY), SUM(DETAIL_SELL_SHOULD_MONEY), 'x', '2008-06-13' "
                  "FROM QX_2008_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID IN (SELECT BILL_RECORD_ID FROM QX_2008_SELL_MASTER_TABLE "
                  "WHERE SUM_RECORD_ID = '2009010501') GROUP BY MONEY_TYPE_ID, MONEY_ITEM_ID, MONEY_ITEM_NAME, MONEY_ITEM_UNIT")
        && run(q, "DELETE FROM QX_SELL_MASTER_TABLE WHERE BILL_RECORD_ID IN (SELECT BILL_RECORD_ID FROM QX_2008_SELL_MASTER_TABLE "
                  "WHERE SUM_RECORD_ID = '2009010501')")
        && run(q, "DELETE FROM QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID NOT IN (SELECT BILL_RECORD_ID FROM QX_SELL_MASTER_TABLE)");
    // Commits only when every step succeeded.
    return ok && db.commit();
}

long peakKilobytes()
{
    // Linux only: VmHWM is the process's peak resident size in kB; -1 when the file cannot be
    // opened or lacks the line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

/// A fresh data directory with the bills; the elapsed time of the settlement in it.
qint64 timed(const QString &dir, int bills, bool ours)
{
    // Each run gets its own fresh directory, so the two runs never share rows.
    QString error;
    if (!CreateDataDirectory(dir, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    OpenQXDatabase(dir);
    // Filling happens before the timer starts and is not counted.
    if (!fill(bills)) {
        std::fprintf(stderr, "cannot fill the bills\n");
        return -1;
    }
    QElapsedTimer t;
    // The timer covers year preparation and settlement in both branches, so each pays for its own
    // year tables.
    t.start();
    bool ok = false;
    if (ours) {
        TBillSettlementRequest r;
        r.SettleDate = QStringLiteral("2008-06-13");
        r.Year = QStringLiteral("2008");
        r.DateKey = QStringLiteral("20090105");
        r.UserName = QStringLiteral("x");
        r.Bill.Decimals = 2;
        TBillSettlement::PrepareYear(r.Year);
        // The first callback given to Run returns "n", the same note the plain run writes; the run
        // counts only with the outcome Settled.
        ok = TBillSettlement::Run(r, {[] { return QStringLiteral("n"); }, {}}).Outcome == TBillSettlementOutcome::Settled;
    } else {
        ok = plainRun();
    }
    const qint64 ns = t.nsecsElapsed();
    // Every filled bill is checked out, so a complete run leaves no working lines; any left, or a
    // failed run, turns the result into -1.
    const double left = GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM QX_SELL_DETAIL_TABLE"));
    CloseQXDatabase();
    return ok && left == 0 ? ns : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // With the default, 100000 bills make 500000 lines.
    const int bills = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir tmp;
    // One run of each, settlement first, both under one temporary folder removed at exit.
    const qint64 ours = timed(tmp.filePath(QStringLiteral("ours")), bills, true);
    const qint64 plain = timed(tmp.filePath(QStringLiteral("plain")), bills, false);
    if (ours < 0 || plain < 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("bills %d, lines %d\n", bills, bills * 5);
    std::printf("settlement   %8.1f ms\n", double(ours) / 1e6);
    std::printf("plain SQL    %8.1f ms\n", double(plain) / 1e6);
    // Above 1 the settlement is slower, e.g. 1200 ms over 800 ms prints 1.50.
    std::printf("ratio        %8.2f\n", double(ours) / double(plain));
    // Read at the end of the process, so the peak covers both fills and both runs.
    std::printf("peak memory  %8ld kB\n", peakKilobytes());
    return 0;
}
