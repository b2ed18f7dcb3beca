// Rows of a query through SQLite's statement.
#include "QXSqlRowReaderUnit.h"

#include "QXFun.h"
#include "QXGuardUnit.h"

#include <QSqlError>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>

TQXSqlRowReader::TQXSqlRowReader(QSqlQuery &query, const QString &sql) : m_query(query), m_sql(sql)
{
    // The statement is the one Qt's SQLite driver prepared, bound and executed (the driver links the same
    // libsqlite3). Other precision policies change what a number becomes: those stay with QSqlQuery.
    const QSqlResult *result = query.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0
        && query.numericalPrecisionPolicy() == QSql::LowPrecisionDouble && query.isForwardOnly())
        m_stmt = *static_cast<sqlite3_stmt *const *>(handle.constData());
}

bool TQXSqlRowReader::next()
{
    if (m_step == TStep::Done)
        return false;
    if (m_step == TStep::ThroughQuery) {
        if (m_query.next()) {
            if (m_stmt)
                m_step = TStep::FirstRow;
            return true;
        }
        m_step = TStep::Done;
        if (m_query.lastError().isValid())
            ThrowQueryError(m_query, m_sql);
        return false;
    }
    // The query stands on its first row and is not asked again once the reader steps the statement itself.
    m_step = TStep::Direct;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    m_step = TStep::Done;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        return false;
    }
    // As the driver reports it: the specific code of a generic error comes from the reset.
    const int code = rc == SQLITE_ERROR ? sqlite3_reset(m_stmt) : rc;
    const QString text = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    if (rc != SQLITE_ERROR)
        sqlite3_reset(m_stmt);
    throw EQXDatabaseError(text, code, m_sql);
}

QVariant TQXSqlRowReader::value(int column) const
{
    if (m_step != TStep::Direct)
        return m_query.value(column);
    // One look-up of the column per value. The value SQLite hands out is unprotected: it is read here, on
    // the connection's own thread, before the next step.
    sqlite3_value *const v = sqlite3_column_value(m_stmt, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        break;
    }
    // Stored text is UTF-8: decoded here it is what the driver's UTF-16 read gives, except where the two
    // decoders differ. Those texts go through SQLite's own decoding, as the driver reads them: bytes that
    // are not UTF-8 (written by another program; Qt marks them with U+FFFD), U+FFFE and U+FFFF (SQLite
    // turns them into U+FFFD), and a leading byte-order mark (Qt drops it).
    const QByteArrayView utf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    if (!utf8.startsWith("\xEF\xBB\xBF")) {
        QString text = QString::fromUtf8(utf8);
        const ushort *const begin = text.utf16();
        if (std::none_of(begin, begin + text.size(), [](ushort c) { return c >= 0xFFFD; }))
            return QVariant(std::move(text));
    }
    return QVariant(QString(static_cast<const QChar *>(sqlite3_column_text16(m_stmt, column)),
                            sqlite3_column_bytes16(m_stmt, column) / int(sizeof(QChar))));
}
