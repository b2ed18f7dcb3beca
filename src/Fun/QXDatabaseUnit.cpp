// Connection and transactions on SQLite.
#include "QXDatabaseUnit.h"

#include "QXConfigUnit.h"
#include "QXGuardUnit.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Holds the nesting depth of open transactions per connection name. It is 0 after OpenQXDatabase,
// and CloseQXDatabase removes the entry. TQXTransaction and InQXTransaction read and write it.
QHash<QString, int> &levels()
{
    static QHash<QString, int> l;
    return l;
}

// On failure this throws with the driver's text, its native code and the statement.
void execOrThrow(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw EQXDatabaseError(q.lastError().text(), q.lastError().nativeErrorCode().toInt(), sql);
}

} // namespace

void OpenQXDatabase(const QString &dataDir, const QString &connectionName)
{
    // Any earlier connection under this name is dropped first, so reopening replaces it.
    CloseQXDatabase(connectionName);
    const QString file = QDir(dataDir).filePath(QXDatabaseFileName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    // A busy timeout of 0 makes a database locked by another program fail at once instead of
    // waiting.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    // A missing file is refused rather than opened.
    if (!QFile::exists(file) || !db.open()) {
        const QSqlError err = db.lastError();
        // The handle is released before removeDatabase so the connection is no longer in use when
        // it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EQXDatabaseError(err.text().isEmpty() ? QStringLiteral("数据库文件不存在: %1").arg(file) : err.text(),
                               err.nativeErrorCode().toInt());
    }
    execOrThrow(db, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    execOrThrow(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    // Take the lock now: a second program cannot then use the tables at the same time.
    execOrThrow(db, QStringLiteral("BEGIN IMMEDIATE"));
    // Under EXCLUSIVE locking mode, SQLite keeps the lock taken by the write transaction after
    // COMMIT.
    execOrThrow(db, QStringLiteral("COMMIT"));
    levels()[connectionName] = 0;
}

void CloseQXDatabase(const QString &connectionName)
{
    if (QSqlDatabase::contains(connectionName)) {
        {
            // The handle lives in its own block so it is destroyed before removeDatabase runs.
            QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
    levels().remove(connectionName);
}

QSqlDatabase QXDatabase(const QString &connectionName)
{
    return QSqlDatabase::database(connectionName, false);
}

bool IsQXDatabaseOpen(const QString &connectionName)
{
    return QSqlDatabase::contains(connectionName) && QSqlDatabase::database(connectionName, false).isOpen();
}

bool InQXTransaction(const QString &connectionName)
{
    return levels().value(connectionName, 0) > 0;
}

TQXTransaction::TQXTransaction(const QString &connectionName) : m_connection(connectionName)
{
    // The outer transaction at depth 0 uses BEGIN. Nested ones become savepoints named by depth,
    // so an object opened at depth 2 uses qx_sp2.
    m_level = levels().value(connectionName, 0);
    if (m_level == 0)
        run(QStringLiteral("BEGIN IMMEDIATE"));
    else
        run(QStringLiteral("SAVEPOINT qx_sp%1").arg(m_level));
    // The depth rises only after the statement succeeded. If run throws, the object is never
    // built, no destructor runs, and the depth stays as it was.
    levels()[connectionName] = m_level + 1;
}

TQXTransaction::~TQXTransaction()
{
    // commit() and rollback() both set m_done, so this rolls back only a transaction left open.
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
            // Nothing more can be done in a destructor; the connection reports it on its next use.
        }
    }
}

void TQXTransaction::run(const QString &sql)
{
    QSqlDatabase db = QXDatabase(m_connection);
    execOrThrow(db, sql);
}

void TQXTransaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    // The depth drops before the statement runs, so even a failing commit leaves this level
    // closed.
    levels()[m_connection] = m_level;
    try {
        if (m_level == 0)
            run(QStringLiteral("COMMIT"));
        else
            run(QStringLiteral("RELEASE SAVEPOINT qx_sp%1").arg(m_level));
    } catch (...) {
        // After a failed commit the changes are undone and the first exception is rethrown; a
        // failure of this rollback is dropped.
        try {
            if (m_level == 0)
                run(QStringLiteral("ROLLBACK"));
            else
                run(QStringLiteral("ROLLBACK TO SAVEPOINT qx_sp%1").arg(m_level));
        } catch (...) {
        }
        throw;
    }
}

void TQXTransaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    levels()[m_connection] = m_level;
    if (m_level == 0) {
        run(QStringLiteral("ROLLBACK"));
    } else {
        run(QStringLiteral("ROLLBACK TO SAVEPOINT qx_sp%1").arg(m_level));
        // ROLLBACK TO leaves the savepoint open, so RELEASE removes it and the outer transaction
        // goes on without it.
        run(QStringLiteral("RELEASE SAVEPOINT qx_sp%1").arg(m_level));
    }
}
