// Reading the rows of an executed query: straight from SQLite's statement when the connection is SQLite,
// through QSqlQuery otherwise; the values are those QSqlQuery gives either way.
#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

/// Walks an executed forward-only query. next() throws EQXDatabaseError when a row cannot be read (QSqlQuery
/// alone would end the walk as if all rows had come).
class TQXSqlRowReader
{
public:
    TQXSqlRowReader(QSqlQuery &query, const QString &sql);

    bool next();
    /// The value of a result column of the current row.
    QVariant value(int column) const;

private:
    QSqlQuery &m_query;
    QString m_sql;
    /// The statement under the query when it is SQLite's; else the query is read as it stands.
    sqlite3_stmt *m_stmt = nullptr;
    /// The first row comes from the query (it already read it to learn the columns), the rest from m_stmt.
    enum class TStep { ThroughQuery, FirstRow, Direct, Done };
    TStep m_step = TStep::ThroughQuery;
};
