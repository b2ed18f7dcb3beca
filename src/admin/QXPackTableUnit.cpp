// Packing and repair of the database tables.
#include "QXPackTableUnit.h"

#include "QXConfigUnit.h"
#include "QXFun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

namespace {

// True only for a single result row whose first column is "ok"; a failing integrity check returns
// other text or several rows. ran tells whether the statement executed at all, so a caller can
// tell "unchecked" from "damaged".
bool runsCheck(const QString &sql, const QString &connection, bool *ran)
{
    QSqlQuery q(QXDatabase(connection));
    if (!q.exec(sql)) {
        if (ran)
            *ran = false;
        return false;
    }
    if (ran)
        *ran = true;
    return q.next() && q.value(0).toString() == QStringLiteral("ok") && !q.next();
}

// The whole database copied into a new file, checked there and swapped in; false leaves the old file in place.
bool rebuildByCopy(const QString &dataDir)
{
    const QDir dir(dataDir);
    // A fresh token per call keeps the copy and the old file from clashing with leftovers of an
    // earlier run.
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    const QString copy = dir.filePath(QStringLiteral("qxrebuild-") + token + QStringLiteral(".db"));
    {
        QSqlQuery q(QXDatabase());
        // Writes a compacted copy of the open database to the bound path; a partial copy is
        // removed on failure.
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(copy);
        if (!q.exec()) {
            QFile::remove(copy);
            return false;
        }
    }
    // A separate connection name keeps the check of the copy off the live connection.
    const QString checkName = QStringLiteral("QXRebuildCheck");
    bool sound = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), checkName);
        db.setDatabaseName(copy);
        if (db.open())
            sound = runsCheck(QStringLiteral("PRAGMA integrity_check"), checkName, nullptr);
        db.close();
    }
    // The QSqlDatabase object is out of scope before removal, as Qt requires for removeDatabase.
    QSqlDatabase::removeDatabase(checkName);
    if (!sound) {
        QFile::remove(copy);
        return false;
    }
    const QString live = dir.filePath(QXDatabaseFileName);
    const QString old = dir.filePath(QStringLiteral("qxrebuild-") + token + QStringLiteral(".old"));
    // The live connection is closed so its file is not held open during the renames.
    CloseQXDatabase();
    // Two renames: live to .old, then copy to live; if the second fails, .old goes back to its
    // name, so live always names one whole database.
    bool swapped = QFile::rename(live, old);
    if (swapped && !QFile::rename(copy, live)) {
        QFile::rename(old, live);
        swapped = false;
    }
    // Reopened whatever the outcome; on failure the original file is what opens.
    OpenQXDatabase(dataDir);
    if (swapped)
        QFile::remove(old);
    else
        QFile::remove(copy);
    return swapped;
}

} // namespace

void QXPackTables()
{
    // VACUUM cannot run inside an open transaction, so this must follow a committed deletion.
    ExecSqlChecked(QXDatabaseName, QStringLiteral("VACUUM"));
}

QStringList QXDatabaseTables()
{
    // The escaped underscore is literal: only names starting with "sqlite_" are left out, while a
    // name like "sqliteX" stays.
    QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    return tables;
}

QString RepairDashLine()
{
    return QString(51, QLatin1Char('-'));
}

bool TableIsSound(const QString &table, bool *checkRan)
{
    if (!IsSqlIdentifier(table)) {
        if (checkRan)
            *checkRan = false;
        return false;
    }
    // The table name comes from the schema and is checked as a plain name above.
    return runsCheck(QStringLiteral("PRAGMA integrity_check(") + table + QStringLiteral(")"), QXDatabaseName, checkRan);
}

QStringList RepairDatabaseTables(const QString &dataDir, const std::function<void(int index, int count)> &progress)
{
    const QStringList tables = QXDatabaseTables();
    QStringList lines;
    QStringList failing;
    for (int i = 0; i < tables.size(); ++i) {
        const QString &table = tables.at(i);
        bool ran = false;
        if (!TableIsSound(table, &ran)) {
            if (!ran) {
                // A table whose check cannot run is not rebuilt, only reported.
                lines << table + QStringLiteral(" 数据文件数据结构错误，不能修复！") << RepairDashLine();
            } else {
                // Only what fails is rebuilt: its indexes first.
                ExecSql(QXDatabaseName, QStringLiteral("REINDEX ") + table);
                // Tables still failing after REINDEX are collected so that one copy rebuild covers
                // them all.
                if (!TableIsSound(table))
                    failing << table;
            }
        }
        if (progress)
            progress(i, static_cast<int>(tables.size()));
    }
    if (!failing.isEmpty()) {
        // The result is ignored: each failing table is checked again below, so a failed rebuild
        // shows as failure lines.
        rebuildByCopy(dataDir);
        for (const QString &table : failing)
            if (!TableIsSound(table))
                lines << table + QStringLiteral(" 数据文件修复失败！") << RepairDashLine();
    }
    return lines;
}

QString RepairCopyName(const QString &folder, const QString &stamp)
{
    QString f = folder;
    // The slash is added only when missing, so "C:/data" and "C:/data/" give the same name.
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f + QStringLiteral("zeroradu数据修复前") + stamp + QStringLiteral("备份文件");
}
