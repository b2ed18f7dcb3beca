// The one database connection "QXChargeDataBase" and the scoped transaction.
#pragma once

#include <QSqlDatabase>
#include <QString>

/// The database name every statement of the system runs on.
inline const QString QXDatabaseName = QStringLiteral("QXChargeDataBase");

/// Opens the connection on the database file of a data directory with exclusive locking and the
/// rollback journal. Throws EQXDatabaseError when the file cannot be opened.
void OpenQXDatabase(const QString &dataDir, const QString &connectionName = QXDatabaseName);
/// Closes and removes the connection.
void CloseQXDatabase(const QString &connectionName = QXDatabaseName);
/// The open connection.
QSqlDatabase QXDatabase(const QString &connectionName = QXDatabaseName);
bool IsQXDatabaseOpen(const QString &connectionName = QXDatabaseName);

/// Rows that belong together: rolls back in its destructor unless commit() ran. Nests through savepoints.
class TQXTransaction
{
public:
    explicit TQXTransaction(const QString &connectionName = QXDatabaseName);
    ~TQXTransaction();
    TQXTransaction(const TQXTransaction &) = delete;
    TQXTransaction &operator=(const TQXTransaction &) = delete;
    /// Throws EQXDatabaseError when the commit fails (the changes are then rolled back).
    void commit();
    void rollback();

private:
    void run(const QString &sql);
    QString m_connection;
    int m_level;
    bool m_done = false;
};

/// True while a transaction is open on the connection.
bool InQXTransaction(const QString &connectionName = QXDatabaseName);
