// The per-item statistics of one data year, built by SellItemQueryUnit and opened through TQXQuery, beside the
// same GROUP BY statement stepped raw through the SQLite C API, in the same run on the same data.
// Usage: bench_SellItemQuery [lines, default 500000] [items, default 1000] (5 lines per bill).
#include "BillTablesUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXInstallUnit.h"
#include "QXQueryUnit.h"
#include "SellItemQueryUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

bool fill(int lines, int items)
{
    QSqlDatabase db = QXDatabase(QXDatabaseName);
    db.transaction();
    QSqlQuery head(db);
    head.prepare(QStringLiteral("INSERT INTO QX_2008_SELL_MASTER_TABLE (SUM_RECORD_ID, BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS, "
                                "BILL_DATE) VALUES ('2008061301', ?, ?, ?, '已结账', '2008-06-12')"));
    QSqlQuery line(db);
    line.prepare(QStringLiteral("INSERT INTO QX_2008_SELL_DETAIL_TABLE (BILL_RECORD_ID, DETAIL_RECORD_ID, MONEY_TYPE_ID, MONEY_ITEM_ID, "
                                "MONEY_ITEM_NAME, MONEY_ITEM_UNIT, DETAIL_SELL_COST_PRICE, DETAIL_SELL_NUMBER, DETAIL_SELL_PRICE, "
                                "DETAIL_SELL_MONEY, DETAIL_SEKICKBACK_MONEY, DETAIL_SELL_SHOULD_MONEY) VALUES (?, ?, ?, ?, ?, '次', ?, ?, ?, ?, 0, ?)"));
    // The bill count is rounded up. For 12 lines: (12 + 4) / 5 = 3 bills, and the third gets only
    // 2 lines because the inner loop stops once written reaches lines.
    const int bills = (lines + 4) / 5;
    int written = 0;
    for (int b = 0; b < bills; ++b) {
        const QString id = QStringLiteral("B%1").arg(b, 12, 10, QLatin1Char('0'));
        const bool refund = b % 20 == 0;
        head.addBindValue(id);
        head.addBindValue(QStringLiteral("%1").arg(b, 12, 10, QLatin1Char('0')));
        head.addBindValue(refund ? BillTypeRefund : BillTypeCharge);
        if (!head.exec())
            return false;
        for (int l = 1; l <= 5 && written < lines; ++l, ++written) {
            // Worked example for b = 1, l = 2, items = 1000. The item is (7 + 26) % 1000 = 33. The
            // price is 1.25 + 33 % 97 = 34.25. The number is 1 + 3 % 4 = 4. The money is therefore
            // 137.
            const int item = (b * 7 + l * 13) % items;
            const double price = 1.25 + item % 97;
            const double number = (refund ? -1 : 1) * (1 + (b + l) % 4);
            line.addBindValue(id);
            line.addBindValue(l);
            // The type id is two 3-digit parts taken from item % 10 and item % 7. Item 33 gives
            // "004" followed by "006", i.e. "004006".
            line.addBindValue(QStringLiteral("%1%2").arg(1 + item % 10, 3, 10, QLatin1Char('0')).arg(1 + item % 7, 3, 10, QLatin1Char('0')));
            line.addBindValue(QStringLiteral("A%1").arg(item, 4, 10, QLatin1Char('0')));
            line.addBindValue(QStringLiteral("项目%1").arg(item));
            // The cost price is half the sell price. DETAIL_SELL_MONEY and
            // DETAIL_SELL_SHOULD_MONEY both get price × number, since the kickback is the literal
            // 0 in the statement.
            line.addBindValue(price / 2);
            line.addBindValue(number);
            line.addBindValue(price);
            line.addBindValue(price * number);
            line.addBindValue(price * number);
            if (!line.exec())
                return false;
        }
    }
    return db.commit();
}

/// Ours: the unit's statement opened through the dataset as the window opens it; the rows it holds.
int throughUnit(const TSellItemQueryRequest &request)
{
    // The first two result fields are declared as strings of width 50 and every other field as a
    // float. Each call builds a new dataset and statement, so the timing includes that setup.
    TQXQuery q;
    const QStringList &fields = SellItemResultFields();
    for (int i = 0; i < fields.size(); ++i)
        q.AddField(fields[i], i < 2 ? TQXFieldType::ftString : TQXFieldType::ftFloat, i < 2 ? 50 : 0);
    const TSellItemStatement s = BuildSellItemStatement(request);
    q.SetSQL(s.Sql);
    q.SetParams(s.Params);
    q.Open();
    return q.RecordCount();
}

/// Raw: the same statement and values stepped through the C API, every column read.
int raw(const TSellItemQueryRequest &request)
{
    const TSellItemStatement s = BuildSellItemStatement(request);
    // The Qt SQLite driver hands out its connection as a sqlite3 pointer wrapped in a QVariant.
    // The raw run therefore shares the connection that TQXQuery uses.
    const QVariant handle = QXDatabase(QXDatabaseName).driver()->handle();
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.data());
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = s.Sql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return -1;
    // Every parameter is bound as UTF-8 text. SQLITE_TRANSIENT makes SQLite copy the bytes during
    // the bind, so each buffer only has to live through its own call.
    std::vector<QByteArray> keep;
    for (int i = 0; i < s.Params.size(); ++i) {
        keep.push_back(s.Params[i].toString().toUtf8());
        sqlite3_bind_text(stmt, i + 1, keep.back().constData(), static_cast<int>(keep.back().size()), SQLITE_TRANSIENT);
    }
    int rows = 0;
    double sink = 0;
    // The first two columns are converted to QString and every later column is read as double,
    // which mirrors the dataset's field types. Everything read is summed into sink.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < 2; ++c)
            sink += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))).size();
        for (int c = 2; c < sqlite3_column_count(stmt); ++c)
            sink += sqlite3_column_double(stmt, c);
    }
    sqlite3_finalize(stmt);
    // Testing sink makes the row count depend on every column read.
    return sink == -1 ? -1 : rows;
}

/// Runs both alternately (the machine's load then weighs on both alike); the best time of each in
/// milliseconds, false when a run fails or the row counts differ.
bool bestOfBoth(const std::function<int()> &ours, const std::function<int()> &plain, int expectRows, double &oursMs,
                double &plainMs)
{
    // -1 means no time has been recorded yet; the first successful run always replaces it.
    oursMs = plainMs = -1;
    // There are seven rounds, each running raw first and then the unit; the minimum of each is
    // kept. A row count that differs from expectRows stops the comparison at once and returns
    // false.
    for (int i = 0; i < 7; ++i) {
        for (const auto &[run, bestMs] : {std::pair{&plain, &plainMs}, std::pair{&ours, &oursMs}}) {
            QElapsedTimer t;
            t.start();
            const int rows = (*run)();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (rows != expectRows)
                return false;
            if (*bestMs < 0 || ms < *bestMs)
                *bestMs = ms;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // toInt gives 0 for text that is not a number.
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 500000;
    const int items = argc > 2 ? QByteArray(argv[2]).toInt() : 1000;
    // The temporary folder and the database files inside it are deleted when tmp goes out of scope
    // at the end of main.
    QTemporaryDir tmp;
    QString error;
    const QString dir = tmp.filePath(QStringLiteral("data"));
    if (!CreateDataDirectory(dir, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    OpenQXDatabase(dir);
    PrepareDataYear(QStringLiteral("2008"));
    if (!fill(lines, items)) {
        std::fprintf(stderr, "cannot fill the year\n");
        return 1;
    }
    std::printf("lines %d, items %d\n", lines, items);
    const struct
    {
        const char *name;
        TSellItemQueryRequest request;
    } cases[] = {
        {"whole year", {QStringLiteral("2008"), QString(), QStringLiteral("G001"), 0, QString()}},
        {"category 001", {QStringLiteral("2008"), QString(), QStringLiteral("001"), 1, QString()}},
        {"find + 001001", {QStringLiteral("2008"), QStringLiteral("(B.BILL_TYPE = '收款单')"), QStringLiteral("001001"), 2, QString()}},
    };
    int status = 0;
    for (const auto &c : cases) {
        // The raw run sets the expected row count for both timings; -1 means the statement failed
        // to prepare.
        const int rows = raw(c.request);
        double ours = -1;
        double plain = -1;
        if (rows < 0 || !bestOfBoth([&] { return throughUnit(c.request); }, [&] { return raw(c.request); }, rows, ours, plain)) {
            std::fprintf(stderr, "%s: a run failed\n", c.name);
            status = 1;
            continue;
        }
        // A ratio above 1 means the unit path was slower than the raw C API.
        std::printf("%-14s rows %5d   unit %8.1f ms   raw %8.1f ms   ratio %5.2f\n", c.name, rows, ours, plain, ours / plain);
    }
    CloseQXDatabase();
    return status;
}
