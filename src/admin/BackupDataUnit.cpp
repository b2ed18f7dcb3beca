// Backup and restore of the data directory.
#include "BackupDataUnit.h"

#include "QXClockUnit.h"
#include "QXConfigUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXNewFun.h"
#include "QXPackTableUnit.h"
#include "QXThreadUnit.h"
#include "QXbackupUnit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

namespace {

const QString BackupFailed = QStringLiteral("数据备份失败");
const QString BackedUpTo = QStringLiteral("数据库成功备份到：");
const QString NoFolder = QStringLiteral("没有指定保存备份文件的位置,不能备份数据");
const QString PackFailed = QStringLiteral("但是数据库整理过程发生错误");
const QString CopyByHand = QStringLiteral("deveror电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的DataFile目录下的文件复制到其他地方保存起来");
const QString BusyCaption = QStringLiteral("正在备份数据.....");
const QString RestoreCheckConnection = QStringLiteral("QXRestoreCheck");

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString documentsFolder()
{
    return QDir(InstallDir).filePath(QStringLiteral("DataFile"));
}

// The database unpacked in the staging folder: ours, and sound.
TRestoreFailure checkStagedDatabase(const QString &staging)
{
    if (!QFileInfo(QDir(staging).filePath(QXDatabaseFileName)).isFile())
        return TRestoreFailure::NoDatabase;
    TRestoreFailure result = TRestoreFailure::DatabaseDamaged;
    try {
        OpenQXDatabase(staging, RestoreCheckConnection);
        QSqlQuery q(QXDatabase(RestoreCheckConnection));
        const bool sound = q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()
                           && q.value(0).toString() == QStringLiteral("ok");
        q.finish();
        QSqlQuery t(QXDatabase(RestoreCheckConnection));
        // Another program's SQLite file is not our database.
        const bool ours = t.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                                "('SYS_USER_TABLE', 'SYS_RIGHT_TABLE', 'SYS_PROGRAM_TABLE', 'SYS_ID_TABLE')"))
                          && t.next() && t.value(0).toInt() == 4;
        t.finish();
        if (sound && ours)
            result = TRestoreFailure::None;
        else if (sound)
            result = TRestoreFailure::NoDatabase;
    } catch (const std::exception &) {
    }
    CloseQXDatabase(RestoreCheckConnection);
    return result;
}

struct TMoved
{
    QString from;
    QString to;
};

// Puts the staged files in place; on failure every move is undone.
bool swapIn(const QString &staging, const QString &dataDir, const QString &oldFolder)
{
    const QDir data(dataDir);
    QHash<QString, QString> existing; // lower-case name -> name in the data folder
    for (const QString &n : data.entryList(QDir::Files | QDir::Hidden | QDir::System))
        existing.insert(QXBackup::LowerAscii(n), n);
    QList<TMoved> done;
    auto undo = [&done] {
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            QFile::remove(it->from);
            QFile::rename(it->to, it->from);
        }
    };
    auto move = [&done](const QString &from, const QString &to) {
        if (!QFile::rename(from, to))
            return false;
        done.append(TMoved{from, to});
        return true;
    };
    if (!QDir().mkpath(oldFolder))
        return false;
    // A journal left beside the old database must not be applied to the new one.
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString name = QXDatabaseFileName + suffix;
        if (QFile::exists(data.filePath(name)) && !move(data.filePath(name), QDir(oldFolder).filePath(name))) {
            undo();
            return false;
        }
    }
    const QStringList staged = QDir(staging).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : staged) {
        const QString targetName = existing.value(QXBackup::LowerAscii(n), n);
        const QString target = data.filePath(targetName);
        if (QFileInfo::exists(target) && !move(target, QDir(oldFolder).filePath(targetName))) {
            undo();
            return false;
        }
        if (!move(QDir(staging).filePath(n), target)) {
            undo();
            return false;
        }
    }
    return true;
}

} // namespace

QString BackupStamp(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd hh.mm"));
}

QString SanitiseBackupName(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            continue;
        out += c;
    }
    while (out.contains(QStringLiteral("..")))
        out.replace(QStringLiteral(".."), QStringLiteral("."));
    return out;
}

QString BackupArchiveName(const QString &folder, const QString &company, const QString &stamp)
{
    return withSeparator(folder) + SanitiseBackupName(company) + QStringLiteral("deveror") + stamp + QStringLiteral("备份文件");
}

QString BackupDocumentsName(const QString &folder, const QString &company, const QString &stamp)
{
    return withSeparator(folder) + SanitiseBackupName(company) + QStringLiteral("deveror") + stamp
           + QStringLiteral("电子文档备份文件");
}

QString BackupTargetFolder(const QString &folder, const QString &dataDir, const QString &installDir)
{
    if (QDir::cleanPath(folder) == QDir::cleanPath(dataDir))
        return withSeparator(installDir);
    return folder;
}

bool BackupDataFolder(const QString &dataDir, const QString &archiveName)
{
    if (QFileInfo::exists(archiveName) && !QFile::remove(archiveName))
        return false;
    TQXBackupFile archive;
    return archive.Backup(withSeparator(QDir::cleanPath(dataDir)), archiveName, true);
}

TRestoreFailure RestoreDataFolder(const QString &archiveName, const QString &dataDir)
{
    const QDir data(QDir::cleanPath(dataDir));
    QDir parent = data;
    if (!parent.cdUp())
        return TRestoreFailure::Swap;
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    const QString staging = parent.filePath(QStringLiteral(".qxrestore-") + token);
    const QString oldFolder = parent.filePath(QStringLiteral(".qxrestore-old-") + token);
    struct Cleanup
    {
        QString a, b;
        ~Cleanup()
        {
            QDir(a).removeRecursively();
            QDir(b).removeRecursively();
        }
    } cleanup{staging, oldFolder};
    if (!QDir().mkpath(staging))
        return TRestoreFailure::Swap;

    bool unpacked = false;
    try {
        TQXBackupFile archive;
        archive.RefuseParentNames = true;
        // One message says that the restore failed; the archive's own errors are not shown besides.
        archive.OnError = [](TQXBackupFile *, int, const QString &) {};
        unpacked = archive.Restore(archiveName, staging);
    } catch (const std::exception &) {
        unpacked = false;
    }
    if (!unpacked)
        return TRestoreFailure::Archive;
    const TRestoreFailure checked = checkStagedDatabase(staging);
    if (checked != TRestoreFailure::None)
        return checked;

    CloseQXDatabase();
    const bool swapped = swapIn(staging, data.path(), oldFolder);
    try {
        OpenQXDatabase(data.path());
    } catch (const std::exception &) {
        if (!swapped)
            throw;
        // The new files cannot be used: the old ones go back.
        CloseQXDatabase();
        for (const QString &n : QDir(oldFolder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile::remove(data.filePath(n));
            QFile::rename(QDir(oldFolder).filePath(n), data.filePath(n));
        }
        OpenQXDatabase(data.path());
        return TRestoreFailure::Swap;
    }
    return swapped ? TRestoreFailure::None : TRestoreFailure::Swap;
}

namespace {

// Steps after a good archive: the pack, then the documents copy when there is a documents folder.
void afterBackup(TQXThread &busy, const QString &archive, const QString &documents, bool stopBeforeQuestions)
{
    try {
        QXPackTables();
    } catch (const std::exception &) {
        if (stopBeforeQuestions) {
            busy.Stop();
            WarningBox(BackedUpTo + archive + QStringLiteral("\n\r") + PackFailed);
            return;
        }
        WarningBox(BackedUpTo + archive + QStringLiteral("\n\r") + PackFailed);
    }
    if (!IsDirectory(documentsFolder())) {
        busy.Stop();
        WarningBox(BackedUpTo + archive);
        return;
    }
    if (stopBeforeQuestions)
        busy.Stop();
    if (!QuestionBox(QStringLiteral("是否备份电子文件"))) {
        busy.Stop();
        WarningBox(BackedUpTo + archive);
        return;
    }
    if (stopBeforeQuestions)
        busy.Start();
    const bool copied = CopyFolder(documentsFolder(), documents);
    busy.Stop();
    if (copied)
        WarningBox(BackedUpTo + archive);
    else
        WarningBox(BackedUpTo + archive + QStringLiteral("\r\n") + CopyByHand);
}

void runBackup(const QString &folder, bool menu)
{
    TQXThread busy;
    busy.Caption = BusyCaption;
    busy.Start();
    const QString stamp = BackupStamp(TQXClock::now());
    const QString archive = BackupArchiveName(folder, CompanyName, stamp);
    const QString documents = BackupDocumentsName(folder, CompanyName, stamp);
    if (!BackupDataFolder(DatabaseDir, archive)) {
        busy.Stop();
        WarningBox(BackupFailed);
        return;
    }
    afterBackup(busy, archive, documents, menu);
    busy.Stop();
}

} // namespace

void RunMenuBackup()
{
    QString folder = GetBackupFolder(QXChargeData, true);
    if (folder.isEmpty()) {
        WarningBox(NoFolder);
        return;
    }
    folder = BackupTargetFolder(folder, DatabaseDir, InstallDir);
    folder = CheckBackupPath(QXChargeData, folder, false);
    if (folder.isEmpty())
        return;
    runBackup(folder, true);
}

void RunAutomaticBackup()
{
    QString folder = GetBackupFolder(QXChargeData, false);
    if (folder.isEmpty()) {
        WarningBox(NoFolder);
        return;
    }
    folder = BackupTargetFolder(folder, DatabaseDir, InstallDir);
    folder = CheckBackupPath(QXChargeData, folder, true);
    if (folder.isEmpty())
        return;
    runBackup(folder, false);
}

bool RunRestore(QWidget *owner)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (QXExecDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString file = dialog.selectedFiles().first();
    if (file.isEmpty())
        return false;
    if (!QuestionBox(QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，") + QStringLiteral("\r\n")
                     + QStringLiteral("是否用文件：\"") + file + QStringLiteral("\" 恢复数据库")))
        return false;
    TQXThread busy;
    busy.Caption = BusyCaption;
    busy.Start();
    const TRestoreFailure failure = RestoreDataFolder(file, DatabaseDir);
    busy.Stop();
    if (failure != TRestoreFailure::None) {
        WarningBox(QStringLiteral("备份的数据库文件恢复失败"));
        return false;
    }
    WarningBox(QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件"));
    // Until the program starts again no rights check can succeed.
    CurrentUserID = RestoredUserText;
    CurrentUserName = RestoredUserText;
    IsAdministrator = false;
    return true;
}
