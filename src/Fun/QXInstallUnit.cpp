// Installation of a data directory.
#include "QXInstallUnit.h"

#include "QXConfigUnit.h"
#include "QXDatabaseUnit.h"
#include "QXDiskUnit.h"
#include "QXGuardUnit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

QStringList ShippedSqlScripts()
{
    QStringList files;
    QDirIterator it(QStringLiteral(":/sql"), {QStringLiteral("*.sql")}, QDir::Files);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QStringList SplitSqlScript(const QString &script)
{
    QStringList out;
    QString cur;
    bool inString = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (!inString && c == QLatin1Char('-') && i + 1 < script.size() && script.at(i + 1) == QLatin1Char('-')) {
            while (i < script.size() && script.at(i) != QLatin1Char('\n'))
                ++i;
            cur += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\''))
            inString = !inString;
        if (!inString && c == QLatin1Char(';')) {
            if (!cur.trimmed().isEmpty())
                out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

namespace {

const QString installConnection = QStringLiteral("QXInstall");

bool runScripts(QString *error)
{
    QSqlDatabase db = QXDatabase(installConnection);
    TQXTransaction t(installConnection);
    for (const QString &file : ShippedSqlScripts()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("不能读取安装脚本 %1").arg(file);
            return false;
        }
        for (const QString &stmt : SplitSqlScript(QString::fromUtf8(f.readAll()))) {
            QSqlQuery q(db);
            if (!q.exec(stmt)) {
                *error = QStringLiteral("%1: %2\n%3").arg(QFileInfo(file).fileName(), q.lastError().text(), stmt);
                return false;
            }
        }
    }
    t.commit();
    return true;
}

bool copyShippedFiles(const QString &dataDir, QString *error)
{
    QDirIterator it(QStringLiteral(":/datafiles"), QDir::Files);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = QDir(dataDir).filePath(QFileInfo(src).fileName());
        if (QFile::exists(dst))
            continue;
        if (!QFile::copy(src, dst)) {
            *error = QStringLiteral("不能复制 %1").arg(dst);
            return false;
        }
        QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return true;
}

// Table name -> column names, as the shipped scripts make them (read once, from a database in memory).
const QHash<QString, QSet<QString>> &shippedSchema()
{
    static const QHash<QString, QSet<QString>> schema = [] {
        QHash<QString, QSet<QString>> tables;
        const QString name = QStringLiteral("QXShippedSchema");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (db.open()) {
                for (const QString &file : ShippedSqlScripts()) {
                    QFile f(file);
                    if (!f.open(QIODevice::ReadOnly))
                        continue;
                    for (const QString &stmt : SplitSqlScript(QString::fromUtf8(f.readAll())))
                        QSqlQuery(db).exec(stmt);
                }
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                      "WHERE m.type = 'table'"));
                while (q.next())
                    tables[q.value(0).toString()].insert(q.value(1).toString());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return tables;
    }();
    return schema;
}

} // namespace

bool IsSoundShippedDatabase(const QString &connectionName)
{
    if (!IsShippedSchemaDatabase(connectionName))
        return false;
    QSqlQuery check(QXDatabase(connectionName));
    return check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next()
           && check.value(0).toString() == QStringLiteral("ok") && !check.next();
}

bool IsShippedSchemaDatabase(const QString &connectionName)
{
    const QHash<QString, QSet<QString>> &schema = shippedSchema();
    if (schema.isEmpty())
        return false;
    QSqlDatabase db = QXDatabase(connectionName);
    QHash<QString, QSet<QString>> found;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                   "WHERE m.type = 'table'")))
            return false;
        while (q.next())
            found[q.value(0).toString()].insert(q.value(1).toString());
    }
    for (auto it = schema.cbegin(); it != schema.cend(); ++it) {
        const auto table = found.constFind(it.key());
        if (table == found.cend() || !table->contains(it.value()))
            return false;
    }
    return true;
}

QString DataDirectoryLockFolder(const QString &dataDir)
{
    // By the folder the system reaches: a program naming the data through a link meets the same lock.
    return QFileInfo(ResolvedPath(dataDir)).path();
}

namespace {

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

const QString shippedTemplateDir = QStringLiteral(":/shipped/templates");
const QString earlierVersionsFile = QStringLiteral(":/shipped/earlier-versions.txt");

} // namespace

TShippedTemplates ShippedTemplates()
{
    TShippedTemplates t;
    QDirIterator it(shippedTemplateDir, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            t.Files.insert(QFileInfo(f.fileName()).fileName(), f.readAll());
    }
    // One line per earlier version: the file name and its SHA-256; "#" starts a comment.
    QFile earlier(earlierVersionsFile);
    if (earlier.open(QIODevice::ReadOnly)) {
        for (const QByteArray &raw : earlier.readAll().split('\n')) {
            const QList<QByteArray> parts = raw.simplified().split(' ');
            if (parts.size() == 2 && !parts[0].startsWith('#'))
                t.Earlier[QString::fromLatin1(parts[0])].insert(parts[1].toLower());
        }
    }
    return t;
}

namespace {

// Writes the file whole under a temporary name beside it and renames that over the name: whatever stands there,
// a link included, is replaced itself, never written through.
bool writeOver(const QString &path, const QByteArray &bytes)
{
    return WriteFileOver(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther,
                         [&bytes](QFile &out) { return out.write(bytes) == bytes.size(); });
}

} // namespace

bool InstallShippedTemplates(const QString &dataDir, QString *error, const TShippedTemplates &shipped)
{
    QString dummy;
    if (!error)
        error = &dummy;
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    for (auto it = shipped.Files.cbegin(); it != shipped.Files.cend(); ++it) {
        if (!plainName.match(it.key()).hasMatch())
            continue;
        const QString path = QDir(dataDir).filePath(it.key());
        const TEntryKind kind = EntryKind(path);
        // A link, a FIFO, a folder or a device under that name is the user's: never read, never replaced.
        if (kind != TEntryKind::ekNone && kind != TEntryKind::ekRegular)
            continue;
        if (kind == TEntryKind::ekRegular) {
            QFile present;
            // No earlier version was anywhere near this size.
            if (!OpenRegularFile(path, present) || present.size() > (16 << 20))
                continue;
            const QByteArray bytes = present.readAll();
            present.close();
            // Ours as it stands, or the user's own: left alone. Only an earlier shipped version is replaced.
            if (bytes == it.value() || !shipped.Earlier.value(it.key()).contains(sha256Hex(bytes)))
                continue;
        }
        if (!writeOver(path, it.value())) {
            *error = QStringLiteral("不能写入报表模版文件 %1").arg(path);
            return false;
        }
    }
    return true;
}

bool CreateDataDirectory(const QString &dataDir, QString *error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    if (dataDir.trimmed().isEmpty()) {
        *error = QStringLiteral("没有指定数据目录");
        return false;
    }
    QDir dir(dataDir);
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("不能建立数据目录 %1").arg(dataDir);
        return false;
    }
    const QString dbFile = dir.filePath(QXDatabaseFileName);
    {
        // NewOnly creates the file or fails, in one step: an existing database is never truncated.
        QFile touch(dbFile);
        if (!touch.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            *error = QFile::exists(dbFile) ? QStringLiteral("数据目录 %1 已经有数据库").arg(dataDir)
                                           : QStringLiteral("不能建立数据库 %1").arg(dbFile);
            return false;
        }
    }
    bool ok = false;
    try {
        OpenQXDatabase(dataDir, installConnection);
        ok = runScripts(error);
    } catch (const EQXException &e) {
        *error = e.message();
        ok = false;
    }
    CloseQXDatabase(installConnection);
    if (ok)
        ok = copyShippedFiles(dataDir, error) && InstallShippedTemplates(dataDir, error);
    if (!ok) {
        QFile::remove(dbFile);
        return false;
    }
    // The attachment folder sits beside the data directory, in the installation folder.
    QDir(QFileInfo(QDir::cleanPath(dir.absolutePath())).path()).mkpath(QStringLiteral("DataFile"));
    return true;
}

QString DataInUseText(const QString &dataDir)
{
    return QStringLiteral("数据目录正被其它程序使用：") + QDir::cleanPath(dataDir);
}

bool InstallDataDirectory(const QString &dataDir, QString *error)
{
    // A program started meanwhile on a folder an alias already names would open the half-made database, and its
    // start would sweep the templates being written; it meets this lock and ends, as beside a running program.
    // Resolved once: the folder locked is the one the database goes into, whatever a link does meanwhile.
    const QString data = ResolvedPath(dataDir);
    const QString lockFolder = DataDirectoryLockFolder(data);
    if (!lockFolder.isEmpty())
        QDir().mkpath(lockFolder);
    const TFolderLock lock(lockFolder);
    if (!lockFolder.isEmpty() && !lock.held()) {
        if (error)
            *error = DataInUseText(dataDir);
        return false;
    }
    if (!CreateDataDirectory(data, error))
        return false;
    if (!WriteAlias(QXAliasName, dataDir, error)) {
        // Nothing names the new database: take it away, so that a second run starts clean.
        QFile::remove(QDir(data).filePath(QXDatabaseFileName));
        return false;
    }
    return true;
}
