// Backup and restore of the data directory from the main window: the archive and its name, the restore that
// brings the backed-up data back after a restart, and restores of damaged, foreign and hostile archives that
// fail and leave the data directory as it was.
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

// A fingerprint of the data folder: every file's name and content hash.
QString folderPrint(const QString &dir)
{
    QStringList l;
    for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile f(fi.filePath());
        f.open(QIODevice::ReadOnly);
        l << fi.fileName() + QLatin1Char('=') + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
    }
    return l.join(QLatin1Char(';'));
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

private:
    void makeMainForm();
    /// The menu backup into the folder; returns the archive's path.
    QString backupFromMenu(const QString &folder);
    void expectRestore(const QString &file);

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
    form.reset();
    dm.reset();
    DM = nullptr;
    CloseQXDatabase();
    dm = std::make_unique<TDM>();
    DM = dm.get();
    dm->DataModuleCreate();
    form = std::make_unique<TMainForm>();
    QVERIFY(IsQXDatabaseOpen());
    QCOMPARE(companyRow(), QStringLiteral("测试值=备份时"));
    QVERIFY(QFile::exists(DatabaseDir + QStringLiteral("/extra.txt")));
    QCOMPARE(QDir(QDir(DatabaseDir).filePath("..")).entryList(QStringList{".qxrestore*"}, QDir::AllEntries | QDir::Hidden), QStringList());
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
    // Nothing was left beside the data directory.
    QCOMPARE(QDir(QDir(DatabaseDir).filePath("..")).entryList(QStringList{".qxrestore*"}, QDir::AllEntries | QDir::Hidden), QStringList());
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

QTEST_MAIN(tst_BackupDataUnit)
#include "tst_BackupDataUnit.moc"
