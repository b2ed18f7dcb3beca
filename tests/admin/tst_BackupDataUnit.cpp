// Backup and restore of the data directory from the main window: the archive and its name, the restore that
// brings the backed-up data back after a restart, restores of damaged, foreign and hostile archives that fail
// and leave the data directory as it was, links and folders in the data directory, the files a restore keeps
// until the next start has opened its data (their list trusted only as far as it proves itself), restores cut
// short at each rename, clean-ups that fail, and the flushes of backup and restore.
#include "BackupDataUnit.h"
#include "AdminTestSupport.h"
#include "DMUnit.h"
#include "MainFormUnit.h"
#include "QXClockUnit.h"
#include "QXConfigUnit.h"
#include "QXFileUnit.h"
#include "QXInstallUnit.h"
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
#include <QProcess>
#include <QUuid>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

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

// The entries beside the data directory that a restore makes.
QStringList restoreLeftovers()
{
    return QDir(QDir(DatabaseDir).filePath("..")).entryList(QStringList{".qxrestore*"}, QDir::AllEntries | QDir::Hidden);
}

// Writes the bytes over the start of the file, which keeps its size (when longer) and its modification time.
void overwriteKeepingTime(const QString &path, const QByteArray &bytes)
{
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Where a restore keeps the files it replaced until the next start.
QString keptFolder()
{
    return QDir::cleanPath(DatabaseDir + QStringLiteral("/../.qxrestore-kept-") + QFileInfo(DatabaseDir).fileName());
}

const QString RestoredText = QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件");
const QString FailedText = QStringLiteral("备份的数据库文件恢复失败");

// A process cut off in the middle of a restore.
struct TKilled
{
};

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
    void backupIntoTheDataFolderGoesBeside_data();
    void backupIntoTheDataFolderGoesBeside();
    void failedBackupKeepsTheEarlierArchive();
    void restoreReplacesLinksNeverWritesThrough();
    void restoreRefusesAFolderInTheWay();
    void restoreGoesInUnderTheNameTheProgramOpens();
    void twoArchivedFilesForOneNameAreRefused_data();
    void twoArchivedFilesForOneNameAreRefused();
    void restoreFlushesBeforeAndAfterTheSwap();
    void replacedFilesKeptUntilTheNextStart_data();
    void replacedFilesKeptUntilTheNextStart();
    void keptListIsProvedBeforeItIsUsed_data();
    void keptListIsProvedBeforeItIsUsed();
    void restoreKilledAtEachRenameComesBack();
    void failedCleanUpNeitherBlocksNorFails_data();
    void failedCleanUpNeitherBlocksNorFails();
    void undoThatCannotFinishKeepsEverything();
    void restoredDataThatCannotBeOpenedGoesBack_data();
    void restoredDataThatCannotBeOpenedGoesBack();
    void secondRestoreWaitsForTheStart();
    void startRemovesLeftoversOnly();
    void attachmentLeftoversGoWhenTheProgramEnds();
    void startLeavesAloneWhatAnotherProcessHolds_data();
    void startLeavesAloneWhatAnotherProcessHolds();
    void vanishedStagingFailsTheRestore();
    void keptFolderThisUserCannotChangeStays_data();
    void keptFolderThisUserCannotChangeStays();
    void startUndoKilledHalfWayGoesOnAtTheNext();
    void undoTakesOnlyWhatItProves_data();
    void undoTakesOnlyWhatItProves();
    void restoreNamesWhyItCannotSwap_data();
    void restoreNamesWhyItCannotSwap();

private:
    void makeMainForm();
    /// The menu backup into the folder; returns the archive's path.
    QString backupFromMenu(const QString &folder);
    void expectRestore(const QString &file);
    /// A new start: the data module and the main window made again, as the program block makes them.
    /// The program ends: its window, data module and connection go.
    void stop();
    void restart();
    /// An archive of the data folder's database and these further files.
    QString archiveWith(const QHash<QString, QByteArray> &files);
    /// The data as archived (测试值=备份时, with new.txt) and the data folder's print after it changed (测试值=恢复前).
    struct TArchived
    {
        QString file;
        QString before;
    };
    TArchived archiveThenChange();
    /// The administrator logs in again, as after a start.
    void logInAgain();

};

void tst_BackupDataUnit::init()
{
    QVERIFY(TAdminFixture::init());
}

void tst_BackupDataUnit::cleanup()
{
    // A hook a failed test left would reach into the next one.
    SetDiskFaultHook(nullptr);
    SetDiskSyncHook(nullptr);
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
    QXWriteFile(DatabaseDir + QStringLiteral("/extra.txt"), "stays");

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
    // A second restore waits for the start: that is what is said, not the rights the restore cleared.
    env->dialogs().expectWarning(QStringLiteral("数据库已经恢复,请关闭软件后再打开软件,然后再恢复"));
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);

    // After a restart the backup's data is there; the file the archive did not hold stays.
    restart();
    QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
    QVERIFY(QFile::exists(DatabaseDir + QStringLiteral("/extra.txt")));
    QCOMPARE(restoreLeftovers(), QStringList());
}

void tst_BackupDataUnit::stop()
{
    form.reset();
    DM = nullptr;
    dm.reset();
    CloseQXDatabase();
}

void tst_BackupDataUnit::restart()
{
    stop();
    dm = std::make_unique<TDM>();
    DM = dm.get();
    dm->DataModuleCreate();
    QVERIFY(!NoDatabase);
    form = std::make_unique<TMainForm>();
    QVERIFY(IsQXDatabaseOpen());
}

tst_BackupDataUnit::TArchived tst_BackupDataUnit::archiveThenChange()
{
    TArchived a;
    if (!WriteSysId(QStringLiteral("测试值"), QStringLiteral("备份时")))
        return a;
    a.file = archiveWith({{QStringLiteral("new.txt"), "archived new"}});
    if (a.file.isEmpty() || !WriteSysId(QStringLiteral("测试值"), QStringLiteral("恢复前"))) {
        a.file.clear();
        return a;
    }
    CloseQXDatabase();
    a.before = folderPrint(DatabaseDir);
    OpenQXDatabase(DatabaseDir);
    return a;
}

QString tst_BackupDataUnit::archiveWith(const QHash<QString, QByteArray> &files)
{
    const QString src = env->root() + QStringLiteral("/src");
    QDir(src).removeRecursively();
    if (!QDir().mkpath(src) || !QFile::copy(DatabaseDir + QStringLiteral("/qxcharge.db"), src + QStringLiteral("/qxcharge.db")))
        return QString();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QXWriteFile(src + QLatin1Char('/') + it.key(), it.value());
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
        QXWriteFile(file, f.read(f.size() / 2));
    } else if (kind == QLatin1String("foreign")) {
        static const char foreign[] = "PK\x03\x04 not our archive at all";
        QXWriteFile(file, QByteArray(foreign, int(sizeof foreign) - 1));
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
        QXWriteFile(file, bytes);
    } else if (kind == QLatin1String("no database")) {
        const QString src = work + QStringLiteral("/src");
        QVERIFY(QDir().mkpath(src));
        QXWriteFile(src + QStringLiteral("/readme.txt"), "hello");
        QVERIFY(packer.Backup(src + QLatin1Char('/'), file, true));
    } else {
        const QString src = work + QStringLiteral("/src");
        QVERIFY(QDir().mkpath(src));
        QFile in(DatabaseDir + QStringLiteral("/qxcharge.db"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        for (int i = 4096; i < bytes.size(); i += 97)
            bytes[i] = char(0x5a);
        QXWriteFile(src + QStringLiteral("/qxcharge.db"), bytes);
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

void tst_BackupDataUnit::backupIntoTheDataFolderGoesBeside_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("the data folder chosen") << false;
    QTest::newRow("the data folder chosen through a link") << true;
}

void tst_BackupDataUnit::backupIntoTheDataFolderGoesBeside()
{
    QFETCH(bool, throughLink);
    makeMainForm();
    QString chosen = DatabaseDir;
    if (throughLink) {
        chosen = env->root() + QStringLiteral("/elsewhere/data");
        QVERIFY(QDir().mkpath(QFileInfo(chosen).path()));
        QVERIFY(QFile::link(DatabaseDir, chosen));
    }
    WriteRegString(QXChargeData, chosen + QLatin1Char('/'));
    const QString archive = QDir(InstallDir).filePath(QStringLiteral("启晓公司deveror2024-05-01 12.30备份文件"));
    // With a documents folder the copy is offered and made beside the archive.
    QVERIFY(QDir().mkpath(InstallDir + QStringLiteral("/DataFile")));
    QXWriteFile(InstallDir + QStringLiteral("/DataFile/a.doc"), "doc");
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
    QXWriteFile(archive, "the earlier archive");
    // A file whose name the archive cannot carry fails the backup.
    QXWriteFile(DatabaseDir + QStringLiteral("/a\\b.txt"), "x");
    WriteRegString(QXChargeData, folder + QLatin1Char('/'));
    env->dialogs().expectQuestion(QStringLiteral("是否备份文件保存到"), true);
    env->dialogs().expectError(QStringLiteral("文件名不能保存到备份文件中"));
    env->dialogs().expectWarning(QStringLiteral("数据备份失败"));
    form->N3->trigger();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(QXReadFile(archive), QByteArray("the earlier archive"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QFileInfo(archive).fileName()});

    // The next backup flushes its volume before it takes the name, and only then says so.
    QVERIFY(QFile::remove(DatabaseDir + QStringLiteral("/a\\b.txt")));
    QStringList flushed;
    SetDiskSyncHook([&](const QString &path) {
        if (path.startsWith(archive + QLatin1Char('.')))
            flushed << QStringLiteral("volume while the name held ") + QString::fromUtf8(QXReadFile(archive));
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
    QVERIFY(QXReadFile(archive).size() > 100);
}

void tst_BackupDataUnit::restoreReplacesLinksNeverWritesThrough()
{
    makeMainForm();
    const QString file = archiveWith({{QStringLiteral("notes.txt"), "archived notes"}, {QStringLiteral("memo.txt"), "archived memo"}});
    QVERIFY(!file.isEmpty());
    // A dangling link and a link to a file outside, under names the archive holds.
    const QString nowhere = env->root() + QStringLiteral("/nowhere.txt");
    const QString victim = env->root() + QStringLiteral("/victim.txt");
    QXWriteFile(victim, "victim");
    QVERIFY(QFile::link(nowhere, DatabaseDir + QStringLiteral("/notes.txt")));
    QVERIFY(QFile::link(victim, DatabaseDir + QStringLiteral("/MEMO.TXT")));
    expectRestore(file);
    env->dialogs().expectWarning(QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件"));
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(!QFileInfo::exists(nowhere));
    QCOMPARE(QXReadFile(victim), QByteArray("victim"));
    QCOMPARE(EntryKind(DatabaseDir + QStringLiteral("/notes.txt")), TEntryKind::ekRegular);
    QCOMPARE(QXReadFile(DatabaseDir + QStringLiteral("/notes.txt")), QByteArray("archived notes"));
    QCOMPARE(EntryKind(DatabaseDir + QStringLiteral("/MEMO.TXT")), TEntryKind::ekRegular);
    QCOMPARE(QXReadFile(DatabaseDir + QStringLiteral("/MEMO.TXT")), QByteArray("archived memo"));
}

void tst_BackupDataUnit::restoreRefusesAFolderInTheWay()
{
    makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("现在")));
    const QString file = archiveWith({{QStringLiteral("notes.txt"), "archived notes"}});
    QVERIFY(!file.isEmpty());
    QVERIFY(QDir().mkpath(DatabaseDir + QStringLiteral("/Notes.txt")));
    QXWriteFile(DatabaseDir + QStringLiteral("/Notes.txt/inside.doc"), "kept");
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

void tst_BackupDataUnit::restoreGoesInUnderTheNameTheProgramOpens()
{
    // Users' files beside the data under the database's name in other cases: a name matched in any case took the
    // database's place when the folder listed it after the database. Two, so that most listing orders do.
    makeMainForm();
    const TArchived archived = archiveThenChange();
    QVERIFY(!archived.file.isEmpty());
    const QStringList userFiles{DatabaseDir + QStringLiteral("/QXCHARGE.DB"), DatabaseDir + QStringLiteral("/QXCharge.db")};
    for (const QString &userFile : userFiles)
        QXWriteFile(userFile, "the user's");
    expectRestore(archived.file);
    env->dialogs().expectWarning(QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件"));
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    // The program reads the restored data now and after the start that drops the replaced files; the users' files
    // stay as they were.
    QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
    for (const QString &userFile : userFiles)
        QCOMPARE(QXReadFile(userFile), QByteArray("the user's"));
    QCOMPARE(restoreLeftovers(), QStringList());
}

void tst_BackupDataUnit::twoArchivedFilesForOneNameAreRefused_data()
{
    // The archived name that becomes "QXCHARGE.DB", chosen to come before or after the database in the archive.
    QTest::addColumn<QByteArray>("stand");
    QTest::newRow("the sound database first") << QByteArray("xxcharge.db");
    QTest::newRow("the other file first") << QByteArray("axcharge.db");
}

void tst_BackupDataUnit::twoArchivedFilesForOneNameAreRefused()
{
    QFETCH(QByteArray, stand);
    makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("备份时")));
    // Our backup never writes two names that differ only in case: the archive is made with a name of the same
    // length, then that name is changed where it is stored.
    const QString file = archiveWith({{QString::fromLatin1(stand), QByteArray(16, '\x7f')}});
    QVERIFY(!file.isEmpty());
    QByteArray bytes = QXReadFile(file);
    QCOMPARE(bytes.count("/" + stand), qsizetype(1));
    bytes.replace("/" + stand, "/QXCHARGE.DB");
    const bool soundFirst = bytes.indexOf("/qxcharge.db") < bytes.indexOf("/QXCHARGE.DB");
    QCOMPARE(soundFirst, stand > QByteArray("qxcharge.db"));
    QXWriteFile(file, bytes);
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("恢复前")));
    CloseQXDatabase();
    const QString before = folderPrint(DatabaseDir);
    OpenQXDatabase(DatabaseDir);

    // Refused before anything moves: the data folder as it was, no kept folder, and nothing for the start to say.
    expectRestore(file);
    env->dialogs().expectWarning(FailedText);
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
    CloseQXDatabase();
    QCOMPARE(folderPrint(DatabaseDir), before);
    QCOMPARE(restoreLeftovers(), QStringList());
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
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
    // The kept list as it was last put on the disk, and each move of the swap with whether it named the entry.
    QByteArray listOnDisk;
    QStringList moves;
    SetDiskFaultHook([&](TDiskCall call, const QString &from) {
        // The swap's moves, from the data folder or the staging folder once the kept folder is there.
        const QString folder = QFileInfo(from).path();
        if (call == TDiskCall::Rename && EntryKind(keptFolder()) == TEntryKind::ekFolder
            && (folder == data || QFileInfo(folder).fileName().startsWith(QStringLiteral(".qxrestore-"))))
            moves << QFileInfo(from).fileName()
                         + (listOnDisk.contains('\t' + QFileInfo(from).fileName().toUtf8() + '\t') ? QStringLiteral(" listed")
                                                                                               : QStringLiteral(" unlisted"));
        return 0;
    });
    SetDiskSyncHook([&](const QString &path) {
        const QFileInfo fi(path);
        if (fi.fileName() == QLatin1String("list") && fi.path() == keptFolder())
            listOnDisk = QXReadFile(path);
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
    SetDiskFaultHook(nullptr);
    QX_VERIFY_DIALOGS(*env);
    // The old database aside, the new one in, the new file in: each named on the disk before it moved.
    moves.sort();
    QCOMPARE(moves, QStringList({QStringLiteral("notes.txt listed"), QStringLiteral("qxcharge.db listed"),
                                 QStringLiteral("qxcharge.db listed")}));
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
    QXWriteFile(DatabaseDir + QStringLiteral("/extra.txt"), "stays");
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
        // Damaged on the disk: the file the restore put in, its size and time as they were.
        overwriteKeepingTime(db, QByteArray(4096, 'Z'));
    } else if (next == QLatin1String("not ours")) {
        // Another schema in the very file the restore put in, its size and time as they were.
        const QString other = env->root() + QStringLiteral("/other.db");
        {
            QSqlDatabase o = QSqlDatabase::addDatabase("QSQLITE", "other");
            o.setDatabaseName(other);
            QVERIFY(o.open());
            QVERIFY(QSqlQuery(o).exec("CREATE TABLE SYS_USER_TABLE (A TEXT)"));
            o.close();
        }
        QSqlDatabase::removeDatabase("other");
        QVERIFY(QXReadFile(other).size() < QFileInfo(db).size());
        overwriteKeepingTime(db, QXReadFile(other));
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
    if (next == QLatin1String("list unreadable"))
        env->dialogs().expectWarning(QStringLiteral("数据恢复记录有误,恢复前的文件都保留在：") + keptFolder());
    else if (next != QLatin1String("opens"))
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
        QCOMPARE(QXReadFile(DatabaseDir + QStringLiteral("/extra.txt")), QByteArray("stays"));
        return;
    }
    // Undone: the data directory is as it was before the restore.
    QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
    CloseQXDatabase();
    QCOMPARE(folderPrint(DatabaseDir), before);
}

void tst_BackupDataUnit::logInAgain()
{
    CurrentUserID = QStringLiteral("A01");
    CurrentUserName = QStringLiteral("管理员");
    IsAdministrator = true;
}

void tst_BackupDataUnit::keptListIsProvedBeforeItIsUsed_data()
{
    // The list of a kept folder that holds no mark and, under files/, the kept file named. "@other" stands for
    // the proof of another file than the one under the name, "@notes" that of the notes in the data folder, "@kept"
    // that of the kept file.
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("keptFile");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the database as a new entry") << QByteArray("N\tqxcharge.db\n") << "" << true;
    QTest::newRow("the database as a new entry, with an identity") << QByteArray("N\tqxcharge.db\t1:2\n") << "" << true;
    QTest::newRow("a name leaving the folder") << QByteArray("N\t../../outside.txt\t1:2\n") << "" << true;
    QTest::newRow("a name leaving the folder, no identity") << QByteArray("N\t../../outside.txt\n") << "" << true;
    QTest::newRow("a separator") << QByteArray("N\tsub/x\t1:2\n") << "" << true;
    QTest::newRow("an empty name") << QByteArray("N\t\t1:2\n") << "" << true;
    QTest::newRow("dot") << QByteArray("N\t.\t1:2\n") << "" << true;
    QTest::newRow("dot dot as a replaced entry") << QByteArray("R\t..\t-\n") << "" << true;
    QTest::newRow("a new entry without its identity") << QByteArray("N\tnotes.txt\n") << "" << true;
    QTest::newRow("an unknown kind") << QByteArray("X\tnotes.txt\n") << "" << true;
    QTest::newRow("one bad line after a good one") << QByteArray("R\tnotes.txt\t@notes\t@kept\nN\t..\t@other\n") << "notes.txt" << true;
    QTest::newRow("a name twice") << QByteArray("R\tnotes.txt\t@notes\t@kept\nR\tnotes.txt\t@notes\t@kept\n") << "notes.txt" << true;
    QTest::newRow("a kept file the list does not name") << QByteArray("R\tmemo.txt\t-\t@other\n") << "notes.txt" << true;
    QTest::newRow("a line without the proof of what was kept") << QByteArray("R\tnotes.txt\t@notes\n") << "notes.txt" << true;
    QTest::newRow("a line of identities only") << QByteArray("R\tnotes.txt\t1:2\t3:4\n") << "notes.txt" << true;
    // A kept file goes back only over the entry the swap put in its place, and only as the entry it moved aside.
    QTest::newRow("the database replaced, no proof") << QByteArray("R\tqxcharge.db\n") << "qxcharge.db" << true;
    QTest::newRow("the database replaced, by another file") << QByteArray("R\tqxcharge.db\t@other\t@kept\n") << "qxcharge.db" << true;
    QTest::newRow("the database only moved aside") << QByteArray("R\tqxcharge.db\t-\t@kept\n") << "qxcharge.db" << true;
    QTest::newRow("a bad proof") << QByteArray("R\tnotes.txt\tx\t@kept\n") << "notes.txt" << true;
    QTest::newRow("a kept file other than the one moved aside") << QByteArray("R\tnotes.txt\t@notes\t@other\n") << "notes.txt" << true;
    // Sound lines that prove nothing moved: the file under the name is not the one a swap put in; a line cut
    // short as it was written names a move that never began.
    QTest::newRow("a new entry that is another file now") << QByteArray("N\tnotes.txt\t@other\n") << "" << false;
    QTest::newRow("a line cut short") << QByteArray("N\tqxcharge.db") << "" << false;
}

void tst_BackupDataUnit::keptListIsProvedBeforeItIsUsed()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, keptFile);
    QFETCH(bool, refused);
    makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("现在")));
    QXWriteFile(DatabaseDir + QStringLiteral("/notes.txt"), "the user's notes");
    const QString outside = env->root() + QStringLiteral("/outside.txt");
    QXWriteFile(outside, "outside");
    const QString kept = keptFolder();
    QVERIFY(QDir().mkpath(kept + QStringLiteral("/files")));
    if (!keptFile.isEmpty())
        QXWriteFile(kept + QStringLiteral("/files/") + keptFile, "kept");
    list.replace("@other", EntryProof(outside));
    list.replace("@notes", EntryProof(DatabaseDir + QStringLiteral("/notes.txt")));
    list.replace("@kept", EntryProof(kept + QStringLiteral("/files/") + keptFile));
    QXWriteFile(kept + QStringLiteral("/list"), list);
    CloseQXDatabase();
    const QString before = folderPrint(DatabaseDir);
    const QString keptBefore = folderPrint(kept);

    if (refused)
        env->dialogs().expectWarning(QStringLiteral("数据恢复记录有误,恢复前的文件都保留在：") + kept);
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=现在"));
    CloseQXDatabase();
    QCOMPARE(folderPrint(DatabaseDir), before);
    QCOMPARE(QXReadFile(outside), QByteArray("outside"));
    if (refused) {
        // Everything stays for whoever looks at it, and no restore mixes its files with them.
        QCOMPARE(folderPrint(kept), keptBefore);
        OpenQXDatabase(DatabaseDir);
        const QString file = env->root() + QStringLiteral("/data.bak");
        QVERIFY(BackupDataFolder(DatabaseDir, file));
        logInAgain();
        expectRestore(file);
        env->dialogs().expectWarning(FailedText + QStringLiteral("\r\n上次恢复前的文件还保留在：") + kept);
        form->N54->trigger();
        QX_VERIFY_DIALOGS(*env);
        CloseQXDatabase();
        QCOMPARE(folderPrint(kept), keptBefore);
    } else {
        QCOMPARE(restoreLeftovers(), QStringList());
    }
}

void tst_BackupDataUnit::restoreKilledAtEachRenameComesBack()
{
    makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("备份时")));
    // The archive brings a file the data folder lacks and replaces one it has.
    const QString file = archiveWith({{QStringLiteral("new.txt"), "archived new"}, {QStringLiteral("memo.txt"), "archived memo"}});
    QVERIFY(!file.isEmpty());
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("恢复前")));
    QXWriteFile(DatabaseDir + QStringLiteral("/memo.txt"), "memo before");
    CloseQXDatabase();
    const QString before = folderPrint(DatabaseDir);
    OpenQXDatabase(DatabaseDir);
    const QString data = QDir::cleanPath(DatabaseDir);

    // Kill the restore at its first rename, then at its second, and so on until it gets through.
    int undone = 0;
    for (int kill = 0;; ++kill) {
        int renames = 0;
        bool moved = false;
        SetDiskFaultHook([&](TDiskCall call, const QString &) {
            if (call == TDiskCall::Rename && renames++ == kill) {
                moved = folderPrint(data) != before;
                throw TKilled();
            }
            return 0;
        });
        bool killed = false;
        try {
            QCOMPARE(RestoreDataFolder(file, DatabaseDir), TRestoreFailure::None);
        } catch (const TKilled &) {
            killed = true;
        }
        SetDiskFaultHook(nullptr);
        if (!killed)
            break;
        // The next start puts back what had moved, and says so only then.
        if (moved) {
            env->dialogs().expectWarning(FailedText);
            ++undone;
        }
        restart();
        QX_VERIFY_DIALOGS(*env);
        QVERIFY2(kill < 20, "the restore never got through");
        QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
        CloseQXDatabase();
        QVERIFY2(folderPrint(DatabaseDir) == before, qPrintable(QStringLiteral("killed at rename %1").arg(kill)));
        QCOMPARE(restoreLeftovers(), QStringList());
        OpenQXDatabase(DatabaseDir);
    }
    // Killed with the database, the new file and the replaced file each moved, or some of them.
    QVERIFY(undone >= 3);
    restart();
    QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
    QCOMPARE(QXReadFile(DatabaseDir + QStringLiteral("/new.txt")), QByteArray("archived new"));
    QCOMPARE(QXReadFile(DatabaseDir + QStringLiteral("/memo.txt")), QByteArray("archived memo"));
    QCOMPARE(restoreLeftovers(), QStringList());
}

void tst_BackupDataUnit::failedCleanUpNeitherBlocksNorFails_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("restore kept, its clean-up cut short") << "kept";
    QTest::newRow("restore undone, its clean-up fails") << "undone";
    QTest::newRow("only the kept files left") << "files only";
    QTest::newRow("restore kept, its folder cannot be renamed away") << "not renamed";
    QTest::newRow("restore kept, its folder can be neither renamed nor removed") << "stuck";
}

void tst_BackupDataUnit::failedCleanUpNeitherBlocksNorFails()
{
    QFETCH(QString, kind);
    makeMainForm();
    const TArchived archived = archiveThenChange();
    QVERIFY(!archived.file.isEmpty());
    const QString &file = archived.file;
    const QString &before = archived.before;
    const QString kept = keptFolder();

    if (kind == QLatin1String("files only")) {
        // What a clean-up stopped half-way leaves: the replaced files, no list, no mark.
        QVERIFY(QDir().mkpath(kept + QStringLiteral("/files")));
        QVERIFY(QFile::copy(DatabaseDir + QStringLiteral("/qxcharge.db"), kept + QStringLiteral("/files/qxcharge.db")));
        restart();
        QX_VERIFY_DIALOGS(*env);
        QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
    } else if (kind == QLatin1String("not renamed") || kind == QLatin1String("stuck")) {
        expectRestore(file);
        env->dialogs().expectWarning(RestoredText);
        form->N54->trigger();
        QX_VERIFY_DIALOGS(*env);
        SetDiskFaultHook([&](TDiskCall call, const QString &path) {
            if (path != kept)
                return 0;
            return call == TDiskCall::Rename || (kind == QLatin1String("stuck") && call == TDiskCall::RemoveTree) ? EIO : 0;
        });
        restart();
        SetDiskFaultHook(nullptr);
        QX_VERIFY_DIALOGS(*env);
        QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
        // Whatever stays of the kept folder can undo nothing: its list went first.
        QCOMPARE(EntryKind(kept + QStringLiteral("/list")), TEntryKind::ekNone);
        QCOMPARE(EntryKind(kept + QStringLiteral("/files")), TEntryKind::ekNone);
        if (kind == QLatin1String("stuck"))
            QCOMPARE(restoreLeftovers(), QStringList{QFileInfo(kept).fileName()});
    } else {
        expectRestore(file);
        env->dialogs().expectWarning(RestoredText);
        form->N54->trigger();
        QX_VERIFY_DIALOGS(*env);
        if (kind == QLatin1String("undone"))
            QVERIFY(QFile::remove(kept + QStringLiteral("/swapped")));
        // The removal stops after the mark and the files went; the list stays (a crash, an immutable file).
        SetDiskFaultHook([](TDiskCall call, const QString &path) {
            if (call != TDiskCall::RemoveTree || !QFileInfo(path).fileName().startsWith(QStringLiteral(".qxrestore-")))
                return 0;
            QFile::remove(path + QStringLiteral("/swapped"));
            QDir(path + QStringLiteral("/files")).removeRecursively();
            return EIO;
        });
        if (kind == QLatin1String("undone"))
            env->dialogs().expectWarning(FailedText);
        restart();
        SetDiskFaultHook(nullptr);
        QX_VERIFY_DIALOGS(*env);
        QCOMPARE(restoreLeftovers().size(), 1);
        // A second start has nothing to undo, and removes what was left.
        restart();
        QX_VERIFY_DIALOGS(*env);
        if (kind == QLatin1String("kept")) {
            QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
            QCOMPARE(QXReadFile(DatabaseDir + QStringLiteral("/new.txt")), QByteArray("archived new"));
        } else {
            QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
            CloseQXDatabase();
            QCOMPARE(folderPrint(DatabaseDir), before);
            OpenQXDatabase(DatabaseDir);
        }
    }
    if (kind != QLatin1String("stuck"))
        QCOMPARE(restoreLeftovers(), QStringList());
    // A later restore goes ahead.
    logInAgain();
    expectRestore(file);
    env->dialogs().expectWarning(RestoredText);
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
}

void tst_BackupDataUnit::undoThatCannotFinishKeepsEverything()
{
    makeMainForm();
    const TArchived archived = archiveThenChange();
    QVERIFY(!archived.file.isEmpty());
    const QString &file = archived.file;
    const QString &before = archived.before;
    expectRestore(file);
    env->dialogs().expectWarning(RestoredText);
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    const QString kept = keptFolder();
    QVERIFY(QFile::remove(kept + QStringLiteral("/swapped")));

    // The old database cannot be moved back: the kept files stay and the start says where.
    SetDiskFaultHook([&](TDiskCall call, const QString &from) {
        return call == TDiskCall::Rename && from == kept + QStringLiteral("/files/qxcharge.db") ? EIO : 0;
    });
    env->dialogs().expectWarning(FailedText + QStringLiteral("\r\n恢复前的文件保留在：") + kept);
    restart();
    SetDiskFaultHook(nullptr);
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(QFileInfo(kept + QStringLiteral("/files/qxcharge.db")).isFile());
    // The next start finishes it.
    env->dialogs().expectWarning(FailedText);
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
    CloseQXDatabase();
    QCOMPARE(folderPrint(DatabaseDir), before);
    QCOMPARE(restoreLeftovers(), QStringList());
}

void tst_BackupDataUnit::restoredDataThatCannotBeOpenedGoesBack_data()
{
    QTest::addColumn<bool>("undoFails");
    QTest::newRow("the old files go back") << false;
    QTest::newRow("the old database cannot be moved back") << true;
}

void tst_BackupDataUnit::restoredDataThatCannotBeOpenedGoesBack()
{
    QFETCH(bool, undoFails);
    makeMainForm();
    const TArchived archived = archiveThenChange();
    QVERIFY(!archived.file.isEmpty());
    const QString &file = archived.file;
    const QString &before = archived.before;
    const QString kept = keptFolder();

    // Another process locks the restored database as the swap ends: the restore cannot open it.
    QSqlDatabase blocker = QSqlDatabase::addDatabase("QSQLITE", "blocker");
    blocker.setDatabaseName(DatabaseDir + QStringLiteral("/qxcharge.db"));
    SetDiskSyncHook([&](const QString &path) {
        if (path == kept && QFile::exists(kept + QStringLiteral("/swapped")) && !blocker.isOpen())
            QVERIFY(blocker.open() && QSqlQuery(blocker).exec("BEGIN EXCLUSIVE"));
    });
    SetDiskFaultHook([&](TDiskCall call, const QString &from) {
        return undoFails && call == TDiskCall::Rename && from == kept + QStringLiteral("/files/qxcharge.db") ? EIO : 0;
    });
    expectRestore(file);
    if (undoFails)
        env->dialogs().expectWarning(FailedText + QStringLiteral("\r\n上次恢复前的文件还保留在：") + kept);
    else
        env->dialogs().expectWarning(FailedText);
    form->N54->trigger();
    SetDiskSyncHook(nullptr);
    SetDiskFaultHook(nullptr);
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(blocker.isOpen());
    blocker.close();
    blocker = QSqlDatabase();
    QSqlDatabase::removeDatabase("blocker");
    QCOMPARE(EntryKind(kept + QStringLiteral("/swapped")), TEntryKind::ekNone);

    // The next start never keeps data the restore could not open: it puts back what is still aside.
    if (undoFails)
        env->dialogs().expectWarning(FailedText);
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
    CloseQXDatabase();
    QCOMPARE(folderPrint(DatabaseDir), before);
    QCOMPARE(restoreLeftovers(), QStringList());
}

void tst_BackupDataUnit::secondRestoreWaitsForTheStart()
{
    makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("第一份")));
    const QString first = env->root() + QStringLiteral("/first.bak");
    QVERIFY(BackupDataFolder(DatabaseDir, first));
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("第二份")));
    const QString second = env->root() + QStringLiteral("/second.bak");
    QVERIFY(BackupDataFolder(DatabaseDir, second));

    expectRestore(first);
    env->dialogs().expectWarning(RestoredText);
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    const QString keptBefore = folderPrint(keptFolder());
    // The menu says what to do; so does the command itself, should it be reached.
    env->dialogs().expectWarning(QStringLiteral("数据库已经恢复,请关闭软件后再打开软件,然后再恢复"));
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    expectRestore(second);
    env->dialogs().expectWarning(QStringLiteral("数据库已经恢复,请关闭软件后再打开软件,然后再恢复"));
    QVERIFY(!RunRestore(form.get()));
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(folderPrint(keptFolder()), keptBefore);

    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=第一份"));
    QCOMPARE(restoreLeftovers(), QStringList());
}

void tst_BackupDataUnit::startRemovesLeftoversOnly()
{
    makeMainForm();
    const QDir beside(QDir::cleanPath(DatabaseDir + QStringLiteral("/..")));
    const QDir data(DatabaseDir);
    const QDir documents(beside.filePath(QStringLiteral("DataFile")));
    QVERIFY(QDir().mkpath(documents.path()));
    const auto token = [] { return QUuid::createUuid().toString(QUuid::Id128); };
    // A restore cut short leaves its staging folder, a full copy of a database; a removal cut short leaves the folder
    // under its private name (the old data of a confirmed restore); a file written over its name and cut short leaves
    // its new copy among the templates or the attachment copies.
    const QString stale = beside.filePath(QStringLiteral(".qxrestore-") + token());
    const QString halfRemoved = beside.filePath(QStringLiteral(".qxgone-") + token());
    for (const QString &folder : {stale, halfRemoved}) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(DatabaseDir + QStringLiteral("/qxcharge.db"), folder + QStringLiteral("/qxcharge.db")));
    }
    const QStringList unfinished = {data.filePath(QStringLiteral(".qx-Ab12Cd")), documents.filePath(QStringLiteral(".qx-zZ09aa"))};
    for (const QString &file : unfinished)
        QXWriteFile(file, "half a template");
    // Entries of other names or kinds stay, and a link is not followed.
    const QString outside = env->root() + QStringLiteral("/outside");
    QVERIFY(QDir().mkpath(outside));
    QXWriteFile(outside + QStringLiteral("/keep.txt"), "keep");
    const QStringList others = {QStringLiteral(".qxrestore-") + token().toUpper(), QStringLiteral(".qxrestore-") + token() + QStringLiteral("-old"),
                                QStringLiteral("qxrestore-") + token(), QStringLiteral(".qxrestore-file"),
                                QStringLiteral(".qxgone-") + token().toUpper(), QStringLiteral(".qxgone-") + token().left(31),
                                QStringLiteral(".qxrestore-") + token(), QStringLiteral(".qxgone-") + token(),
                                QStringLiteral(".qxrestore-") + token(), QStringLiteral(".qxgone-") + token()};
    for (int i = 0; i < 6; ++i)
        QVERIFY(QDir().mkpath(beside.filePath(others.at(i))));
    QXWriteFile(beside.filePath(others.at(6)), "a file");
    QXWriteFile(beside.filePath(others.at(7)), "a file");
    QVERIFY(QFile::link(outside, beside.filePath(others.at(8))));
    QVERIFY(QFile::link(outside, beside.filePath(others.at(9))));
    const QStringList otherFiles = {data.filePath(QStringLiteral(".qx-Ab12C")), data.filePath(QStringLiteral(".qx-Ab12Cde")),
                                    data.filePath(QStringLiteral("qx-Ab12Cd")), documents.filePath(QStringLiteral(".qx-Ab12C-"))};
    for (const QString &file : otherFiles)
        QXWriteFile(file, "the user's");
    QVERIFY(QFile::link(outside + QStringLiteral("/keep.txt"), data.filePath(QStringLiteral(".qx-LinkAa"))));
    QVERIFY(QDir().mkpath(documents.filePath(QStringLiteral(".qx-FoldAa"))));

    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(EntryKind(stale), TEntryKind::ekNone);
    QCOMPARE(EntryKind(halfRemoved), TEntryKind::ekNone);
    for (const QString &file : unfinished)
        QVERIFY2(EntryKind(file) == TEntryKind::ekNone, qPrintable(file));
    for (const QString &name : others)
        QVERIFY2(EntryKind(beside.filePath(name)) != TEntryKind::ekNone, qPrintable(name));
    for (const QString &file : otherFiles)
        QVERIFY2(QXReadFile(file) == "the user's", qPrintable(file));
    QCOMPARE(EntryKind(beside.filePath(others.at(8))), TEntryKind::ekLink);
    QCOMPARE(EntryKind(data.filePath(QStringLiteral(".qx-LinkAa"))), TEntryKind::ekLink);
    QCOMPARE(EntryKind(documents.filePath(QStringLiteral(".qx-FoldAa"))), TEntryKind::ekFolder);
    QCOMPARE(QXReadFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));

    // A staging folder swapped for a link to another folder after it was looked at: the link is never followed.
    const QString swapped = beside.filePath(QStringLiteral(".qxrestore-") + token());
    QVERIFY(QDir().mkpath(swapped));
    SetDiskFaultHook([&](TDiskCall call, const QString &path) {
        if (call == TDiskCall::RemoveTree && path == swapped) {
            QDir(swapped).removeRecursively();
            QFile::link(outside, swapped);
        }
        return 0;
    });
    restart();
    SetDiskFaultHook(nullptr);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(QXReadFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
    QCOMPARE(EntryKind(swapped), TEntryKind::ekLink);
}

void tst_BackupDataUnit::attachmentLeftoversGoWhenTheProgramEnds()
{
    makeMainForm();
    const QDir documents(QDir::cleanPath(DatabaseDir + QStringLiteral("/../DataFile")));
    QVERIFY(QDir().mkpath(documents.path()));
    stop();
    const QString unfinished = documents.filePath(QStringLiteral(".qx-zZ09aa"));
    const QString stored = documents.filePath(QStringLiteral("F240501000001"));
    QXWriteFile(unfinished, "half a copy");
    QXWriteFile(stored, "a stored copy");
    // The start never reads the attachment folder, which grows with every copy stored; the program sweeps it as
    // it ends, still holding the data.
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(EntryKind(unfinished), TEntryKind::ekRegular);
    stop();
    QCOMPARE(EntryKind(unfinished), TEntryKind::ekNone);
    QCOMPARE(QXReadFile(stored), QByteArray("a stored copy"));
}

void tst_BackupDataUnit::startLeavesAloneWhatAnotherProcessHolds_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("cutShort");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("another program on the data folder") << "folder" << false << false;
    QTest::newRow("another program on the data folder, a swap cut short") << "folder" << true << false;
    QTest::newRow("another process holds the database") << "database" << false << false;
    QTest::newRow("another process holds the database, a swap cut short") << "database" << true << false;
    // Held at the start's first try, let go right after.
    QTest::newRow("another program on the data folder, gone after the first try") << "gone" << false << false;
    QTest::newRow("another program on the data folder, gone after the first try, a swap cut short") << "gone" << true << false;
    // This start's settings name the data folder through a link in another folder.
    QTest::newRow("another program on the data folder, this start through a link") << "folder" << false << true;
    QTest::newRow("another program on the data folder, this start through a link, a swap cut short") << "folder" << true << true;
}

void tst_BackupDataUnit::startLeavesAloneWhatAnotherProcessHolds()
{
    QFETCH(QString, holder);
    QFETCH(bool, cutShort);
    QFETCH(bool, throughLink);
    makeMainForm();
    const TArchived archived = archiveThenChange();
    QVERIFY(!archived.file.isEmpty());
    if (cutShort) {
        expectRestore(archived.file);
        env->dialogs().expectWarning(RestoredText);
        form->N54->trigger();
        QX_VERIFY_DIALOGS(*env);
        QVERIFY(QFile::remove(keptFolder() + QStringLiteral("/swapped")));
    }
    // What another process's restore or removal has in hand right now.
    const QDir beside(QDir::cleanPath(DatabaseDir + QStringLiteral("/..")));
    const QString staging = beside.filePath(QStringLiteral(".qxrestore-") + QUuid::createUuid().toString(QUuid::Id128));
    const QString removing = beside.filePath(QStringLiteral(".qxgone-") + QUuid::createUuid().toString(QUuid::Id128));
    for (const QString &folder : {staging, removing}) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(DatabaseDir + QStringLiteral("/qxcharge.db"), folder + QStringLiteral("/qxcharge.db")));
    }
    QXWriteFile(DatabaseDir + QStringLiteral("/.qx-Ab12Cd"), "a template being written");
    stop();
    // A copy being written among the attachments: the program that ends here has swept them already.
    QVERIFY(QDir().mkpath(beside.filePath(QStringLiteral("DataFile"))));
    QXWriteFile(beside.filePath(QStringLiteral("DataFile/.qx-Ef34Gh")), "a copy being written");
    if (throughLink) {
        const QString link = env->root() + QStringLiteral("/elsewhere/data");
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        QVERIFY(QFile::link(DatabaseDir, link));
        QVERIFY(WriteAlias(QXAliasName, link));
    }
    const QString everything = folderPrint(beside.path());

    // The other process: a second copy of the program holds the folder the data folder is in (where restores stage
    // and keep files), or a program holds the database.
    QProcess other;
    const QString folderHolder = QStringLiteral(
        "import fcntl, os, sys\n"
        "fd = os.open(sys.argv[1], os.O_RDONLY)\n"
        "fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
        "print('held', flush=True)\n"
        "sys.stdin.read()\n");
    const QString databaseHolder = QStringLiteral(
        "import sqlite3, sys\n"
        "c = sqlite3.connect(sys.argv[1] + '/qxcharge.db', isolation_level=None)\n"
        "c.execute('BEGIN EXCLUSIVE')\n"
        "print('held', flush=True)\n"
        "sys.stdin.read()\n");
    int lockTries = 0;
    if (holder == QLatin1String("gone")) {
        SetDiskFaultHook([&lockTries](TDiskCall call, const QString &) {
            return call == TDiskCall::Lock && lockTries++ == 0 ? EWOULDBLOCK : 0;
        });
    } else {
        if (holder == QLatin1String("folder"))
            other.start(QStringLiteral("python3"), {QStringLiteral("-c"), folderHolder, beside.path()});
        else
            other.start(QStringLiteral("python3"), {QStringLiteral("-c"), databaseHolder, DatabaseDir});
        QVERIFY2(other.waitForReadyRead(20000) && other.readAll().startsWith("held"), qPrintable(other.errorString()));
    }

    // The start decides nothing, removes nothing, and does not open the data.
    {
        TDM second;
        DM = &second;
        second.DataModuleCreate();
        QVERIFY(!NoDatabase);
        env->dialogs().expectWarning(DataInUseText(DatabaseDir));
        QVERIFY_THROWS_EXCEPTION(EQXAbort, second.Connect());
        DM = nullptr;
    }
    SetDiskFaultHook(nullptr);
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(!IsQXDatabaseOpen());
    QCOMPARE(folderPrint(beside.path()), everything);

    // Once the other process has ended, the next start settles it all.
    if (other.state() != QProcess::NotRunning) {
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(20000));
    }
    if (cutShort)
        env->dialogs().expectWarning(FailedText);
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
    QCOMPARE(restoreLeftovers(), QStringList());
    QCOMPARE(EntryKind(removing), TEntryKind::ekNone);
    QCOMPARE(EntryKind(DatabaseDir + QStringLiteral("/.qx-Ab12Cd")), TEntryKind::ekNone);
}

void tst_BackupDataUnit::vanishedStagingFailsTheRestore()
{
    makeMainForm();
    const TArchived archived = archiveThenChange();
    QVERIFY(!archived.file.isEmpty());
    // The unpacked files go after they were checked and flushed, before the swap.
    SetDiskSyncHook([](const QString &path) {
        const QFileInfo fi(path);
        if (fi.fileName().startsWith(QStringLiteral(".qxrestore-")) && !fi.fileName().contains(QStringLiteral("-kept-")) && fi.isDir())
            QDir(path).removeRecursively();
    });
    expectRestore(archived.file);
    env->dialogs().expectWarning(FailedText);
    form->N54->trigger();
    SetDiskSyncHook(nullptr);
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(IsAdministrator);
    QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
    CloseQXDatabase();
    QCOMPARE(folderPrint(DatabaseDir), archived.before);
    QCOMPARE(restoreLeftovers(), QStringList());
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
}

void tst_BackupDataUnit::undoTakesOnlyWhatItProves_data()
{
    // What stands in the data folder or the kept folder when a start finds a swap cut short; whether the kept list
    // is then refused.
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a user's file in the place of a new one") << "user's file" << false;
    QTest::newRow("a new one rewritten in place: its inode, another time") << "reused inode" << false;
    QTest::newRow("a user's file named on an N line with its very proof") << "proven user's file" << false;
    QTest::newRow("the kept database a link to a database outside") << "kept link" << true;
    QTest::newRow("the kept database a link to a database outside, the list giving the link's own proof") << "proven kept link" << true;
    QTest::newRow("a kept file become a folder") << "kept folder" << true;
    QTest::newRow("the kept database not a database") << "kept not a database" << true;
    QTest::newRow("the kept database damaged in place, its size and time kept") << "kept damaged in place" << true;
}

void tst_BackupDataUnit::undoTakesOnlyWhatItProves()
{
    QFETCH(QString, planted);
    QFETCH(bool, refused);
    makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("备份时")));
    const QString data = QDir::cleanPath(DatabaseDir);
    QXWriteFile(data + QStringLiteral("/notes.txt"), "notes before");
    // The archive brings a file the data folder lacks (an N line) and replaces one it has (an R line).
    const QString file = archiveWith({{QStringLiteral("new.txt"), "archived new"}, {QStringLiteral("notes.txt"), "archived notes"}});
    QVERIFY(!file.isEmpty());
    // A database of ours outside the data folder.
    const QString outside = env->root() + QStringLiteral("/outside.db");
    QVERIFY(QFile::copy(data + QStringLiteral("/qxcharge.db"), outside));
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("恢复前")));
    expectRestore(file);
    env->dialogs().expectWarning(RestoredText);
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    const QString kept = keptFolder();
    QVERIFY(QFile::remove(kept + QStringLiteral("/swapped")));
    form.reset();
    CloseQXDatabase();

    const QString newFile = data + QStringLiteral("/new.txt");
    if (planted == QLatin1String("user's file")) {
        QVERIFY(QFile::remove(newFile));
        QXWriteFile(newFile, "the user's new");
    } else if (planted == QLatin1String("reused inode")) {
        // The same size, written in place a second later.
        overwriteKeepingTime(newFile, "the user's 1");
        const QDateTime later = QFileInfo(newFile).lastModified().addSecs(1);
        QFile f(newFile);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(later, QFileDevice::FileModificationTime));
    } else if (planted == QLatin1String("proven user's file")) {
        QXWriteFile(data + QStringLiteral("/user.txt"), "the user's own");
        QFile list(kept + QStringLiteral("/list"));
        QVERIFY(list.open(QIODevice::Append));
        list.write("N\tuser.txt\t" + EntryProof(data + QStringLiteral("/user.txt")) + '\n');
    } else if (planted == QLatin1String("kept link") || planted == QLatin1String("proven kept link")) {
        const QString keptDatabase = kept + QStringLiteral("/files/qxcharge.db");
        QVERIFY(QFile::remove(keptDatabase));
        QVERIFY(QFile::link(outside, keptDatabase));
        if (planted == QLatin1String("proven kept link")) {
            // Whoever writes the list can give the link's own proof.
            QList<QByteArray> lines = QXReadFile(kept + QStringLiteral("/list")).split('\n');
            for (QByteArray &line : lines) {
                QList<QByteArray> fields = line.split('\t');
                if (fields.value(0) == "R" && fields.value(1) == "qxcharge.db" && fields.size() == 4) {
                    fields[3] = EntryProof(keptDatabase);
                    line = fields.join('\t');
                }
            }
            QFile list(kept + QStringLiteral("/list"));
            QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
            list.write(lines.join('\n'));
        }
    } else if (planted == QLatin1String("kept damaged in place")) {
        // Its header gone; its inode, size and time as the list proves them.
        overwriteKeepingTime(kept + QStringLiteral("/files/qxcharge.db"), QByteArray(100, 'x'));
    } else if (planted == QLatin1String("kept folder")) {
        QVERIFY(QFile::remove(kept + QStringLiteral("/files/notes.txt")));
        QVERIFY(QDir().mkpath(kept + QStringLiteral("/files/notes.txt")));
        QXWriteFile(kept + QStringLiteral("/files/notes.txt/inside.txt"), "inside");
    } else {
        QXWriteFile(kept + QStringLiteral("/files/qxcharge.db"), "not a database at all");
    }
    const QString dataBefore = folderPrint(data);
    const QString keptBefore = folderPrint(kept);
    const QString outsideBefore = QString::fromLatin1(QCryptographicHash::hash(QXReadFile(outside), QCryptographicHash::Md5).toHex());

    if (refused)
        env->dialogs().expectWarning(QStringLiteral("数据恢复记录有误,恢复前的文件都保留在：") + kept);
    else
        env->dialogs().expectWarning(FailedText + QStringLiteral("\r\n恢复时放入的文件移到了：") + QFileInfo(kept).path()
                                     + QStringLiteral("/.qxtaken-data-"));
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(QXReadFile(outside), QCryptographicHash::Md5).toHex()), outsideBefore);
    QCOMPARE(EntryKind(data + QStringLiteral("/qxcharge.db")), TEntryKind::ekRegular);
    if (refused) {
        // Nothing moved: the restored data stays in use, what is kept stays kept.
        QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
        CloseQXDatabase();
        QCOMPARE(folderPrint(data), dataBefore);
        QCOMPARE(folderPrint(kept), keptBefore);
        return;
    }
    // The data from before is back; the user's file stays where it is, or, taken for the restore's, is kept
    // beside the data folder with what the undo took away, as the start said.
    QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
    QCOMPARE(QXReadFile(data + QStringLiteral("/notes.txt")), QByteArray("notes before"));
    QCOMPARE(restoreLeftovers(), QStringList());
    if (planted == QLatin1String("proven user's file")) {
        const QStringList taken = QDir(data + QStringLiteral("/..")).entryList({QStringLiteral(".qxtaken-data-*")}, QDir::Dirs | QDir::Hidden);
        QCOMPARE(taken.size(), 1);
        QCOMPARE(QXReadFile(data + QStringLiteral("/../") + taken.first() + QStringLiteral("/user.txt")), QByteArray("the user's own"));
        QCOMPARE(EntryKind(data + QStringLiteral("/user.txt")), TEntryKind::ekNone);
        return;
    }
    QCOMPARE(QXReadFile(newFile), planted == QLatin1String("user's file") ? QByteArray("the user's new") : QByteArray("the user's 1"));
}

void tst_BackupDataUnit::keptFolderThisUserCannotChangeStays_data()
{
    QTest::addColumn<bool>("cutShort");
    QTest::newRow("the restore finished") << false;
    QTest::newRow("the swap cut short") << true;
}

void tst_BackupDataUnit::keptFolderThisUserCannotChangeStays()
{
    QFETCH(bool, cutShort);
    makeMainForm();
    const TArchived archived = archiveThenChange();
    QVERIFY(!archived.file.isEmpty());
    expectRestore(archived.file);
    env->dialogs().expectWarning(RestoredText);
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    // Its kept folder one this user may not look into (a restore run as root); a swap perhaps cut short by a crash.
    const QString kept = keptFolder();
    if (cutShort)
        QVERIFY(QFile::remove(kept + QStringLiteral("/swapped")));
    SetDiskFaultHook([kept](TDiskCall call, const QString &path) {
        return call == TDiskCall::Access && path == kept ? EACCES : 0;
    });
    const QString beside = QDir::cleanPath(DatabaseDir + QStringLiteral("/.."));
    stop();
    const QString everything = folderPrint(beside);

    // The start neither undoes nor discards it, and says where the files from before are without claiming a failure
    // it cannot see; the restored data is what opens.
    env->dialogs().expectWarning(QStringLiteral("恢复前的文件保留在：") + kept + QStringLiteral("\r\n当前用户不能修改这个目录"));
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
    // Nor does a restore.
    logInAgain();
    expectRestore(archived.file);
    env->dialogs().expectWarning(FailedText + QStringLiteral("\r\n上次恢复前的文件还保留在：") + kept);
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    CloseQXDatabase();
    QCOMPARE(folderPrint(beside), everything);

    // Once this user may change it, the next start settles it: the restored data stays, or, after a swap cut short,
    // the data from before comes back.
    SetDiskFaultHook(nullptr);
    if (cutShort)
        env->dialogs().expectWarning(FailedText);
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), cutShort ? QStringLiteral("测试值=恢复前") : QStringLiteral("测试值=备份时"));
    QCOMPARE(restoreLeftovers(), QStringList());
}

void tst_BackupDataUnit::startUndoKilledHalfWayGoesOnAtTheNext()
{
    makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("备份时")));
    const QString data = QDir::cleanPath(DatabaseDir);
    // A file that comes after the database, in the list and in the undo.
    QXWriteFile(data + QStringLiteral("/zeta.txt"), "zeta before");
    const QString file = archiveWith({{QStringLiteral("zeta.txt"), "archived zeta"}});
    QVERIFY(!file.isEmpty());
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("恢复前")));
    CloseQXDatabase();
    const QString before = folderPrint(data);
    OpenQXDatabase(DatabaseDir);
    expectRestore(file);
    env->dialogs().expectWarning(RestoredText);
    form->N54->trigger();
    QX_VERIFY_DIALOGS(*env);
    form.reset();
    CloseQXDatabase();
    // The restored database is damaged on the disk: the start undoes the swap, and is killed once the old database
    // is back, before the old zeta.txt is.
    overwriteKeepingTime(data + QStringLiteral("/qxcharge.db"), QByteArray(4096, 'Z'));
    const QString keptZeta = keptFolder() + QStringLiteral("/files/zeta.txt");
    SetDiskFaultHook([&](TDiskCall call, const QString &from) {
        if (call == TDiskCall::Rename && from == keptZeta)
            throw TKilled();
        return 0;
    });
    bool killed = false;
    try {
        FinishPendingRestore(DatabaseDir);
    } catch (const TKilled &) {
        killed = true;
    }
    SetDiskFaultHook(nullptr);
    QVERIFY(killed);
    QCOMPARE(EntryKind(data + QStringLiteral("/zeta.txt")), TEntryKind::ekNone);

    // The next start goes on with the undo: the old database is not taken for a restored one that opens.
    env->dialogs().expectWarning(FailedText);
    restart();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(companyRow(), QStringLiteral("测试值=恢复前"));
    QCOMPARE(QXReadFile(data + QStringLiteral("/zeta.txt")), QByteArray("zeta before"));
    CloseQXDatabase();
    QCOMPARE(folderPrint(data), before);
    QCOMPARE(restoreLeftovers(), QStringList());
}

void tst_BackupDataUnit::restoreNamesWhyItCannotSwap_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("data folder a mount point") << "mount point";
    QTest::newRow("the folder above read-only") << "read-only";
    // The start confirmed a restore but could not remove its folder: it holds no list and no files, names nothing.
    QTest::newRow("the folder above read-only since a restore") << "read-only since";
}

void tst_BackupDataUnit::restoreNamesWhyItCannotSwap()
{
    QFETCH(QString, cause);
    makeMainForm();
    const QString data = QDir::cleanPath(DatabaseDir);
    const QString parent = QFileInfo(data).path();
    // The check the seam stands in for, on folders that are and are not mount points.
    QVERIFY(IsMountPoint(QStringLiteral("/proc")));
    QVERIFY(!IsMountPoint(data));
    QVERIFY(WriteSysId(QStringLiteral("测试值"), QStringLiteral("现在")));
    const QString file = env->root() + QStringLiteral("/data.bak");
    QVERIFY(BackupDataFolder(DatabaseDir, file));
    const QString kept = keptFolder();
    // Root writes where the permission bits say no: the disk's answers are made up.
    const auto parentReadOnly = [&](TDiskCall call, const QString &path) {
        if (path == kept && (call == TDiskCall::Rename || call == TDiskCall::RemoveTree))
            return EACCES;
        return call == TDiskCall::MakeFolder && QFileInfo(path).path() == parent ? EACCES : 0;
    };
    if (cause == QLatin1String("read-only since")) {
        expectRestore(file);
        env->dialogs().expectWarning(RestoredText);
        form->N54->trigger();
        QX_VERIFY_DIALOGS(*env);
        SetDiskFaultHook(parentReadOnly);
        restart();
        SetDiskFaultHook(nullptr);
        QX_VERIFY_DIALOGS(*env);
        QCOMPARE(QDir(kept).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("swapped")});
        logInAgain();
    }
    const QString before = folderPrint(DatabaseDir);
    const QStringList leftovers = restoreLeftovers();
    SetDiskFaultHook([&](TDiskCall call, const QString &path) {
        if (cause == QLatin1String("mount point") && call == TDiskCall::MountCheck && path == data)
            return 1;
        if (cause == QLatin1String("read-only") && call == TDiskCall::MakeFolder && QFileInfo(path).path() == parent)
            return EROFS;
        return cause == QLatin1String("read-only since") ? parentReadOnly(call, path) : 0;
    });
    expectRestore(file);
    if (cause == QLatin1String("mount point"))
        env->dialogs().expectWarning(FailedText + QStringLiteral("\r\n数据目录是一个单独的挂载点：") + data);
    else
        env->dialogs().expectWarning(FailedText + QStringLiteral("\r\n数据目录的上级目录不能写入：") + parent);
    form->N54->trigger();
    SetDiskFaultHook(nullptr);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(folderPrint(DatabaseDir), before);
    QCOMPARE(restoreLeftovers(), leftovers);
    QCOMPARE(companyRow(), QStringLiteral("测试值=现在"));
}

QTEST_MAIN(tst_BackupDataUnit)
#include "tst_BackupDataUnit.moc"
