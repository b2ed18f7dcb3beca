// Backup and restore of the data directory from the main window: the archive and its name, the restore that
// brings the backed-up data back after a restart, restores of damaged, foreign and hostile archives that fail
// and leave the data directory as it was, links and folders in the data directory, the files a restore keeps
// until the next start has opened its data, and the flushes of backup and restore.
#include "BackupDataUnit.h"
#include "AdminTestSupport.h"
#include "DMUnit.h"
#include "MainFormUnit.h"
#include "QXClockUnit.h"
#include "QXConfigUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "MainCommandUnit.h"
#include "QXMainUnit.h"
#include "QXNewFun.h"
#include "QXTestSupport.h"
#include "QXDiskUnit.h"
#include "QXbackupUnit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QtTest>

namespace {

QString companyRow()
{
    return GetSqlText(QXDatabaseName, "SELECT GROUP_CONCAT(NAME_ID || '=' || AUTO_ID, ';') FROM SYS_ID_TABLE WHERE NAME_ID LIKE '测试%'");
}

// A fingerprint of a folder: every entry's name with its content hash, its link target or its own entries. The
// open database's rollback journal comes and goes with the connection and is left out.
QString folderPrint(const QString &dir)
{
    QStringList l;
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo &fi : QDir(dir).entryInfoList(all, QDir::Name)) {
        if (fi.fileName() == QLatin1String("qxcharge.db-journal")) {
            continue;
        } else if (fi.isSymLink()) {
            l << fi.fileName() + QStringLiteral("->") + fi.symLinkTarget();
        } else if (fi.isDir()) {
            l << fi.fileName() + QStringLiteral("/{") + folderPrint(fi.filePath()) + QLatin1Char('}');
        } else {
            QFile f(fi.filePath());
            f.open(QIODevice::ReadOnly);
            l << fi.fileName() + QLatin1Char('=')
                     + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
        }
    }
    return l.join(QLatin1Char(';'));
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The entries beside the data directory that a restore makes.
QStringList restoreLeftovers()
{
    return QDir(QDir(DatabaseDir).filePath("..")).entryList(QStringList{".qxrestore*"}, QDir::AllEntries | QDir::Hidden);
}

void writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

class tst_BackupDataUnit : public QObject, private TAdminFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void names_data();
    void names();
    void backupChangeRestoreRestart();
    void badArchivesChangeNothing_data();
    void badArchivesChangeNothing();
    void backupIntoTheDataFolderGoesBeside();
    void failedBackupKeepsTheEarlierArchive();
    void restoreReplacesLinksNeverWritesThrough();
    void restoreRefusesAFolderInTheWay();
    void restoreFlushesBeforeAndAfterTheSwap();
    void replacedFilesKeptUntilTheNextStart_data();
    void replacedFilesKeptUntilTheNextStart();

private:
    void makeMainForm();
    /// The menu backup into the folder; returns the archive's path.
    QString backupFromMenu(const QString &folder);
    void expectRestore(const QString &file);
    /// A new start: the data module and the main window made again, as the program block makes them.
    void restart();
    /// An archive of the data folder's database and these further files.
    QString archiveWith(const QHash<QString, QByteArray> &files);

};

void tst_BackupDataUnit::init()
{
    QVERIFY(TAdminFixture::init());
}

void tst_BackupDataUnit::cleanup()
{
    const QStringList failures = TAdminFixture::cleanup();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_BackupDataUnit::makeMainForm()
{
    TAdminFixture::makeMainForm();
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('A01', 3, 1, '是')"));
    CompanyName = QStringLiteral("启晓/公司");
}

QString tst_BackupDataUnit::backupFromMenu(const QString &folder)
{
    WriteRegString(QXChargeData, folder + QLatin1Char('/'));
    const QString archive = QDir(folder).filePath(QStringLiteral("启晓公司deveror2024-05-01 12.30备份文件"));
    env->dialogs().expectQuestion(QStringLiteral("是否备份文件保存到"), true);
    // The installation's documents folder is offered; no copy this time.
    env->dialogs().expectQuestion(QStringLiteral("是否备份电子文件"), false);
    env->dialogs().expectWarning(QStringLiteral("数据库成功备份到：") + archive);
    form->N3->trigger();
    return archive;
}

void tst_BackupDataUnit::expectRestore(const QString &file)
{
    env->dialogs().expectDialog(QStringLiteral("OpenDialog1"), [file](QDialog *d) {
        auto *dialog = static_cast<QFileDialog *>(d);
        dialog->selectFile(file);
        return int(QDialog::Accepted);
    });
    env->dialogs().expectQuestion(QStringLiteral("是否用文件：\"") + file + QStringLiteral("\" 恢复数据库"), true);
}

void tst_BackupDataUnit::names_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("archive");
    QTest::newRow("plain") << "启晓" << "/b/启晓deveror2024-05-01 12.30备份文件";
    QTest::newRow("separators and drive") << "a/b\\c:d" << "/b/abcddeveror2024-05-01 12.30备份文件";
    QTest::newRow("parent") << "../../etc" << "/b/.etcdeveror2024-05-01 12.30备份文件";
    QTest::newRow("control") << "x\ny\tz" << "/b/xyzdeveror2024-05-01 12.30备份文件";
}

void tst_BackupDataUnit::names()
{
    QFETCH(QString, company);
    QFETCH(QString, archive);
    const QString stamp = BackupStamp(QDateTime(QDate(2024, 5, 1), QTime(12, 30, 59)));
    QCOMPARE(BackupArchiveName(QStringLiteral("/b/"), company, stamp), archive);
    QCOMPARE(BackupDocumentsName(QStringLiteral("/b"), company, stamp), QString(archive).replace("备份文件", "电子文档备份文件"));
    QCOMPARE(BackupTargetFolder(QStringLiteral("/i/data/"), QStringLiteral("/i/data"), QStringLiteral("/i")), QStringLiteral("/i/"));
    QCOMPARE(BackupTargetFolder(QStringLiteral("/b/"), QStringLiteral("/i/data"), QStringLiteral("/i")), QStringLiteral("/b/"));
}

void tst_BackupDataUnit::backupChangeRestoreRestart()
{
    makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("备份时")));
    const QString folder = env->root() + QStringLiteral("/backups");
    QVERIFY(QDir().mkpath(folder));
    const QString archive = backupFromMenu(folder);
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(QFileInfo(archive).isFile());

    // A second backup in the same minute replaces the first.
    backupFromMenu(folder);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);

    // Data changed after the backup.
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("备份后")));
    QVERIFY(WriteSysId(QStringLiteral("测试新"), QStringLiteral("是")));
    writeBytes(DatabaseDir + QStringLiteral("/extra.txt"), "stays");

    expectRestore(archive);
    env->dialogs().expectWarning(QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件"));
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    // No right holds until the restart.
    QCOMPARE(CurrentUserID, RestoredUserText);
    QVERIFY(!IsAdministrator);
    env->dialogs().expectWarning(RightsRefusalText(QStringLiteral("数据备份")));
    form->N3->trigger();
    QX_VERIFY_DIALOGS(*env);
    env->dialogs().expectWarning(QStringLiteral("只有系统管理员才能有恢复数据库的权限"));
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);

    // After a restart the backup's data is there; the file the archive did not hold stays.
    restart();
    QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
    QVERIFY(QFile::exists(DatabaseDir + QStringLiteral("/extra.txt")));
    QCOMPARE(restoreLeftovers(), QStringList());
}

void tst_BackupDataUnit::restart()
{
    form.reset();
    DM = nullptr;
    dm.reset();
    CloseQXDatabase();
    dm = std::make_unique<TDM>();
    DM = dm.get();
    dm->DataModuleCreate();
    QVERIFY(!NoDatabase);
    form = std::make_unique<TMainForm>();
    QVERIFY(IsQXDatabaseOpen());
}

QString tst_BackupDataUnit::archiveWith(const QHash<QString, QByteArray> &files)
{
    const QString src = env->root() + QStringLiteral("/src");
    QDir(src).removeRecursively();
    if (!QDir().mkpath(src) || !QFile::copy(DatabaseDir + QStringLiteral("/qxcharge.db"), src + QStringLiteral("/qxcharge.db")))
        return QString();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeBytes(src + QLatin1Char('/') + it.key(), it.value());
    const QString file = env->root() + QStringLiteral("/with.bak");
    TQXBackupFile packer;
    return packer.Backup(src + QLatin1Char('/'), file, true) ? file : QString();
}

void tst_BackupDataUnit::badArchivesChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("another program's file") << "foreign";
    QTest::newRow("another program's database") << "foreign database";
    QTest::newRow("names leaving the folder") << "parent names";
    QTest::newRow("no database") << "no database";
    QTest::newRow("damaged database") << "damaged database";
    QTest::newRow("another schema with our four table names") << "four names";
    QTest::newRow("a shipped column missing") << "column missing";
    QTest::newRow("a shipped table missing") << "table missing";
}

void tst_BackupDataUnit::badArchivesChangeNothing()
{
    QFETCH(QString, kind);
    makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("现在")));
    const QString work = env->root() + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(work));
    const QString file = env->root() + QStringLiteral("/bad.bak");
    const QString good = env->root() + QStringLiteral("/good.bak");
    QVERIFY(BackupDataFolder(DatabaseDir, good));
    TQXBackupFile packer;
    if (kind == QLatin1String("truncated")) {
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        writeBytes(file, f.read(f.size() / 2));
    } else if (kind == QLatin1String("foreign")) {
        static const char foreign[] = "PK\x03\x04 not our archive at all";
        writeBytes(file, QByteArray(foreign, int(sizeof foreign) - 1));
    } else if (kind == QLatin1String("foreign database")) {
        // A sound SQLite file under our name, but without our tables.
        const QString src = work + QStringLiteral("/src");
        QVERIFY(QDir().mkpath(src));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(src + QStringLiteral("/qxcharge.db"));
            QVERIFY(db.open());
            QSqlQuery(db).exec("CREATE TABLE T (A TEXT)");
            db.close();
        }
        QSqlDatabase::removeDatabase("foreign");
        QVERIFY(packer.Backup(src + QLatin1Char('/'), file, true));
    } else if (kind == QLatin1String("four names") || kind == QLatin1String("column missing")
               || kind == QLatin1String("table missing")) {
        const QString src = work + QStringLiteral("/src");
        QVERIFY(QDir().mkpath(src));
        if (kind != QLatin1String("four names"))
            QVERIFY(QFile::copy(DatabaseDir + QStringLiteral("/qxcharge.db"), src + QStringLiteral("/qxcharge.db")));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            db.setDatabaseName(src + QStringLiteral("/qxcharge.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            if (kind == QLatin1String("four names")) {
                for (const char *table : {"SYS_USER_TABLE", "SYS_RIGHT_TABLE", "SYS_PROGRAM_TABLE", "SYS_ID_TABLE"})
                    QVERIFY(q.exec(QStringLiteral("CREATE TABLE %1 (A TEXT)").arg(QLatin1String(table))));
            } else if (kind == QLatin1String("column missing")) {
                QVERIFY(q.exec("ALTER TABLE QX_EMPLOYEE_TABLE DROP COLUMN EMPLOYEE_NAME"));
            } else {
                QVERIFY(q.exec("DROP TABLE QX_SELL_DETAIL_TABLE"));
            }
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("foreign");
        QVERIFY(packer.Backup(src + QLatin1Char('/'), file, true));
    } else if (kind == QLatin1String("parent names")) {
        // Stored names with ".." components, our database among them.
        const QString src = work + QStringLiteral("/src");
        QVERIFY(QDir().mkpath(src));
        QVERIFY(QFile::copy(DatabaseDir + QStringLiteral("/qxcharge.db"), src + QStringLiteral("/qxcharge.db")));
        QVERIFY(packer.Backup(src + QLatin1Char('/'), file, true));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        // The same length, so every stored length still holds.
        QVERIFY(bytes.contains("/work/src/qxcharge.db"));
        bytes.replace("/work/src/qxcharge.db", "/../../../qxcharge.db");
        writeBytes(file, bytes);
    } else if (kind == QLatin1String("no database")) {
        const QString src = work + QStringLiteral("/src");
        QVERIFY(QDir().mkpath(src));
        writeBytes(src + QStringLiteral("/readme.txt"), "hello");
        QVERIFY(packer.Backup(src + QLatin1Char('/'), file, true));
    } else {
        const QString src = work + QStringLiteral("/src");
        QVERIFY(QDir().mkpath(src));
        QFile in(DatabaseDir + QStringLiteral("/qxcharge.db"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        for (int i = 4096; i < bytes.size(); i += 97)
            bytes[i] = char(0x5a);
        writeBytes(src + QStringLiteral("/qxcharge.db"), bytes);
        QVERIFY(packer.Backup(src + QLatin1Char('/'), file, true));
    }
    const QString before = folderPrint(DatabaseDir);

    expectRestore(file);
    env->dialogs().expectWarning(QStringLiteral("备份的数据库文件恢复失败"));
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(IsQXDatabaseOpen());
    QCOMPARE(folderPrint(DatabaseDir), before);
    QCOMPARE(companyRow(), QStringLiteral("测试值=现在"));
    QCOMPARE(CurrentUserID, QStringLiteral("A01"));
    QVERIFY(IsAdministrator);
    // Nothing was left beside the data directory, and the program starts on the data as it was.
    QCOMPARE(restoreLeftovers(), QStringList());
    restart();
    QCOMPARE(folderPrint(DatabaseDir), before);
    QCOMPARE(companyRow(), QStringLiteral("测试值=现在"));
}

void tst_BackupDataUnit::backupIntoTheDataFolderGoesBeside()
{
    makeMainForm();
    WriteRegString(QXChargeData, DatabaseDir + QLatin1Char('/'));
    const QString archive = QDir(InstallDir).filePath(QStringLiteral("启晓公司deveror2024-05-01 12.30备份文件"));
    // With a documents folder the copy is offered and made beside the archive.
    QVERIFY(QDir().mkpath(InstallDir + QStringLiteral("/DataFile")));
    writeBytes(InstallDir + QStringLiteral("/DataFile/a.doc"), "doc");
    env->dialogs().expectQuestion(QStringLiteral("是否备份文件保存到"), true);
    env->dialogs().expectQuestion(QStringLiteral("是否备份电子文件"), true);
    env->dialogs().expectWarning(QStringLiteral("数据库成功备份到：") + archive);
    form->N3->trigger();
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(QFileInfo(archive).isFile());
    QVERIFY(QFile::exists(QDir(InstallDir).filePath(QStringLiteral("启晓公司deveror2024-05-01 12.30电子文档备份文件/a.doc"))));
    QCOMPARE(QDir(DatabaseDir).entryList(QStringList{"*备份文件"}), QStringList());
}

void tst_BackupDataUnit::failedBackupKeepsTheEarlierArchive()
{
    makeMainForm();
    const QString folder = env->root() + QStringLiteral("/backups");
    QVERIFY(QDir().mkpath(folder));
    const QString archive = QDir(folder).filePath(QStringLiteral("启晓公司deveror2024-05-01 12.30备份文件"));
    writeBytes(archive, "the earlier archive");
    // A file whose name the archive cannot carry fails the backup.
    writeBytes(DatabaseDir + QStringLiteral("/a\\b.txt"), "x");
    WriteRegString(QXChargeData, folder + QLatin1Char('/'));
    env->dialogs().expectQuestion(QStringLiteral("是否备份文件保存到"), true);
    env->dialogs().expectError(QStringLiteral("文件名不能保存到备份文件中"));
    env->dialogs().expectWarning(QStringLiteral("数据备份失败"));
    form->N3->trigger();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(readBytes(archive), QByteArray("the earlier archive"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QFileInfo(archive).fileName()});

    // The next backup flushes its volume before it takes the name, and only then says so.
    QVERIFY(QFile::remove(DatabaseDir + QStringLiteral("/a\\b.txt")));
    QStringList flushed;
    SetDiskSyncHook([&](const QString &path) {
        if (path.startsWith(archive + QLatin1Char('.')))
            flushed << QStringLiteral("volume while the name held ") + QString::fromUtf8(readBytes(archive));
        else if (QDir::cleanPath(path) == QDir::cleanPath(folder))
            flushed << QStringLiteral("folder");
    });
    env->dialogs().expectQuestion(QStringLiteral("是否备份文件保存到"), true);
    env->dialogs().expectQuestion(QStringLiteral("是否备份电子文件"), false);
    env->dialogs().expectWarning(QStringLiteral("数据库成功备份到：") + archive);
    form->N3->trigger();
    SetDiskSyncHook(nullptr);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(flushed, QStringList({QStringLiteral("volume while the name held the earlier archive"), QStringLiteral("folder")}));
    QVERIFY(readBytes(archive).size() > 100);
}

void tst_BackupDataUnit::restoreReplacesLinksNeverWritesThrough()
{
    makeMainForm();
    const QString file = archiveWith({{QStringLiteral("notes.txt"), "archived notes"}, {QStringLiteral("memo.txt"), "archived memo"}});
    QVERIFY(!file.isEmpty());
    // A dangling link and a link to a file outside, under names the archive holds.
    const QString nowhere = env->root() + QStringLiteral("/nowhere.txt");
    const QString victim = env->root() + QStringLiteral("/victim.txt");
    writeBytes(victim, "victim");
    QVERIFY(QFile::link(nowhere, DatabaseDir + QStringLiteral("/notes.txt")));
    QVERIFY(QFile::link(victim, DatabaseDir + QStringLiteral("/MEMO.TXT")));
    expectRestore(file);
    env->dialogs().expectWarning(QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件"));
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(!QFileInfo::exists(nowhere));
    QCOMPARE(readBytes(victim), QByteArray("victim"));
    QCOMPARE(EntryKind(DatabaseDir + QStringLiteral("/notes.txt")), TEntryKind::ekRegular);
    QCOMPARE(readBytes(DatabaseDir + QStringLiteral("/notes.txt")), QByteArray("archived notes"));
    QCOMPARE(EntryKind(DatabaseDir + QStringLiteral("/MEMO.TXT")), TEntryKind::ekRegular);
    QCOMPARE(readBytes(DatabaseDir + QStringLiteral("/MEMO.TXT")), QByteArray("archived memo"));
}

void tst_BackupDataUnit::restoreRefusesAFolderInTheWay()
{
    makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("现在")));
    const QString file = archiveWith({{QStringLiteral("notes.txt"), "archived notes"}});
    QVERIFY(!file.isEmpty());
    QVERIFY(QDir().mkpath(DatabaseDir + QStringLiteral("/Notes.txt")));
    writeBytes(DatabaseDir + QStringLiteral("/Notes.txt/inside.doc"), "kept");
    const QString before = folderPrint(DatabaseDir);
    expectRestore(file);
    env->dialogs().expectWarning(QStringLiteral("备份的数据库文件恢复失败"));
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(folderPrint(DatabaseDir), before);
    QCOMPARE(restoreLeftovers(), QStringList());
    restart();
    QCOMPARE(folderPrint(DatabaseDir), before);
    QCOMPARE(companyRow(), QStringLiteral("测试值=现在"));
}

void tst_BackupDataUnit::restoreFlushesBeforeAndAfterTheSwap()
{
    makeMainForm();
    const QString file = archiveWith({{QStringLiteral("notes.txt"), "archived notes"}});
    QVERIFY(!file.isEmpty());
    const QString before = folderPrint(DatabaseDir);
    const QString data = QDir::cleanPath(DatabaseDir);
    // Each flush with whether the data folder had changed by then.
    QStringList stagedFiles, stagingFolders, dataFolder;
    SetDiskSyncHook([&](const QString &path) {
        const QFileInfo fi(path);
        const bool changed = folderPrint(data) != before;
        if (fi.path().contains(QStringLiteral("/.qxrestore-")) && !path.contains(QStringLiteral("-kept-")))
            stagedFiles << fi.fileName() + (changed ? QStringLiteral(" after") : QStringLiteral(" before"));
        else if (fi.fileName().startsWith(QStringLiteral(".qxrestore-")) && !path.contains(QStringLiteral("-kept-")))
            stagingFolders << (changed ? QStringLiteral("after") : QStringLiteral("before"));
        else if (QDir::cleanPath(path) == data)
            dataFolder << (changed ? QStringLiteral("after") : QStringLiteral("before"));
    });
    expectRestore(file);
    env->dialogs().expectWarning(QStringLiteral("备份的数据库文件已成功恢复"));
    form->N54->trigger();
    SetDiskSyncHook(nullptr);
    QX_VERIFY_DIALOGS(*env);
    stagedFiles.sort();
    QCOMPARE(stagedFiles, QStringList({QStringLiteral("notes.txt before"), QStringLiteral("qxcharge.db before")}));
    QCOMPARE(stagingFolders, QStringList{QStringLiteral("before")});
    QVERIFY(!dataFolder.isEmpty());
    QCOMPARE(dataFolder.last(), QStringLiteral("after"));
}

void tst_BackupDataUnit::replacedFilesKeptUntilTheNextStart_data()
{
    QTest::addColumn<QString>("next");
    QTest::newRow("restored data opens") << "opens";
    QTest::newRow("restored database damaged") << "damaged";
    QTest::newRow("restored database not ours") << "not ours";
    QTest::newRow("swap cut short") << "cut short";
    QTest::newRow("cut short before the database came in") << "no database";
    QTest::newRow("swap cut short, its list unreadable") << "list unreadable";
}

void tst_BackupDataUnit::replacedFilesKeptUntilTheNextStart()
{
    QFETCH(QString, next);
    makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("备份时")));
    const QString archive = env->root() + QStringLiteral("/data.bak");
    QVERIFY(BackupDataFolder(DatabaseDir, archive));
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("恢复前")));
    writeBytes(DatabaseDir + QStringLiteral("/extra.txt"), "stays");
    CloseQXDatabase();
    const QString before = folderPrint(DatabaseDir);
    OpenQXDatabase(DatabaseDir);

    expectRestore(archive);
    env->dialogs().expectWarning(QStringLiteral("备份的数据库文件已成功恢复"));
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    // The replaced database waits beside the data directory for the next start.
    const QString kept = QDir(DatabaseDir).filePath(QStringLiteral("../.qxrestore-kept-") + QFileInfo(DatabaseDir).fileName());
    QVERIFY(QFileInfo(kept).isDir());
    QCOMPARE(restoreLeftovers(), QStringList{QFileInfo(kept).fileName()});

    CloseQXDatabase();
    const QString db = DatabaseDir + QStringLiteral("/qxcharge.db");
    if (next == QLatin1String("damaged")) {
        QFile f(db);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(0);
        f.write(QByteArray(4096, 'Z'));
    } else if (next == QLatin1String("not ours")) {
        QVERIFY(QFile::remove(db));
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(db);
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec("CREATE TABLE SYS_USER_TABLE (A TEXT)"));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
    } else if (next == QLatin1String("cut short")) {
        QVERIFY(QFile::remove(kept + QStringLiteral("/swapped")));
    } else if (next == QLatin1String("no database")) {
        QVERIFY(QFile::remove(kept + QStringLiteral("/swapped")));
        QVERIFY(QFile::remove(db));
    } else if (next == QLatin1String("list unreadable")) {
        QVERIFY(QFile::remove(kept + QStringLiteral("/swapped")));
        QVERIFY(QFile::remove(kept + QStringLiteral("/list")));
        QVERIFY(QDir().mkpath(kept + QStringLiteral("/list")));
    }
    if (next != QLatin1String("opens"))
        env->dialogs().expectWarning(QStringLiteral("备份的数据库文件恢复失败"));
    restart();
    QX_VERIFY_DIALOGS(*env);
    if (next == QLatin1String("list unreadable")) {
        // What was moved aside cannot be told from the list: the replaced files stay for the next start.
        QCOMPARE(restoreLeftovers(), QStringList{QFileInfo(kept).fileName()});
        QVERIFY(QFileInfo(kept + QStringLiteral("/files/qxcharge.db")).isFile());
        return;
    }
    QCOMPARE(restoreLeftovers(), QStringList());
    if (next == QLatin1String("opens")) {
        QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
        QCOMPARE(readBytes(DatabaseDir + QStringLiteral("/extra.txt")), QByteArray("stays"));
        return;
    }
    // Undone: the data directory is as it was before the restore.
    QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
    CloseQXDatabase();
    QCOMPARE(folderPrint(DatabaseDir), before);
}

QTEST_MAIN(tst_BackupDataUnit)
#include "tst_BackupDataUnit.moc"
