// The C API floor of the benchmarks: rows read through sqlite3_prepare_v2/step into the values a dataset keeps
// (numbers, and text as QString from the stored UTF-8), with no layer of the program in between.
#pragma once

#include "QXDatabaseUnit.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstddef>
#include <vector>

/// Every cell of `sql`'s rows, row by row, on the program's database connection; `reserve` values are kept room for.
inline std::vector<QVariant> BenchReadWithCApi(const QByteArray &sql, std::size_t reserve = 0)
{
    const QVariant handle = QXDatabase().driver()->handle();
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr);
    std::vector<QVariant> values;
    values.reserve(reserve);
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                values.emplace_back(static_cast<qlonglong>(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                values.emplace_back(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                values.emplace_back();
                break;
            default:
                values.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                      sqlite3_column_bytes(stmt, c)));
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return values;
}
