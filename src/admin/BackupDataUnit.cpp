// Backup and restore of the data directory.
#include "BackupDataUnit.h"

#include "QXClockUnit.h"
#include "QXConfigUnit.h"
#include "QXDatabaseUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXDiskUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXInstallUnit.h"
#include "QXNewFun.h"
#include "QXPackTableUnit.h"
#include "QXThreadUnit.h"
#include "QXbackupUnit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QSet>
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

// The database unpacked in the staging folder: ours (the shipped tables with their columns), and sound.
TRestoreFailure checkStagedDatabase(const QString &staging)
{
    if (EntryKind(QDir(staging).filePath(QXDatabaseFileName)) != TEntryKind::ekRegular)
        return TRestoreFailure::NoDatabase;
    bool sound = false;
    try {
        OpenQXDatabase(staging, RestoreCheckConnection);
        sound = IsSoundShippedDatabase(RestoreCheckConnection);
    } catch (const std::exception &) {
    }
    CloseQXDatabase(RestoreCheckConnection);
    return sound ? TRestoreFailure::None : TRestoreFailure::DatabaseDamaged;
}

// A restore's files kept beside the data directory until the next start has opened the restored data:
// files/ holds the replaced entries, the list names every entry the swap touches ("R" replaced, "N" new),
// and the mark says that the swap went through.
const QString KeptPrefix = QStringLiteral(".qxrestore-kept-");
const QString KeptList = QStringLiteral("list");
const QString KeptMark = QStringLiteral("swapped");
const QString KeptFiles = QStringLiteral("files");

QString keptFolder(const QString &dataDir)
{
    const QFileInfo data(QDir::cleanPath(dataDir));
    return QDir(data.path()).filePath(KeptPrefix + data.fileName());
}

bool writeSynced(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(bytes) == bytes.size() && SyncOpenFile(f);
}

// Puts the replaced entries back and takes the new ones away; the kept folder goes only when all went back.
bool undoSwap(const QString &dataDir, const QString &kept)
{
    QFile list(QDir(kept).filePath(KeptList));
    if (!list.open(QIODevice::ReadOnly)) {
        // No list: the swap had not begun. A list that cannot be read keeps everything for the next start,
        // since the replaced files may already stand in the kept folder.
        if (EntryKind(list.fileName()) == TEntryKind::ekNone)
            return QDir(kept).removeRecursively();
        return false;
    }
    const QDir data(dataDir);
    const QDir files(QDir(kept).filePath(KeptFiles));
    bool ok = true;
    const QList<QByteArray> lines = list.readAll().split('\n');
    list.close();
    // New entries first, so that a name is free when its old entry comes back.
    for (const QByteArray &line : lines) {
        const QString name = QString::fromUtf8(line.mid(2));
        if (line.startsWith("N\t") && !name.isEmpty()) {
            const TEntryKind kind = EntryKind(data.filePath(name));
            if (kind == TEntryKind::ekRegular)
                ok = QFile::remove(data.filePath(name)) && ok;
        }
    }
    for (const QByteArray &line : lines) {
        const QString name = QString::fromUtf8(line.mid(2));
        // An entry not yet moved aside is still in its place.
        if (line.startsWith("R\t") && !name.isEmpty() && EntryKind(files.filePath(name)) != TEntryKind::ekNone)
            ok = ReplaceEntry(files.filePath(name), data.filePath(name)) && ok;
    }
    ok = SyncFolder(dataDir) && ok;
    if (ok)
        QDir(kept).removeRecursively();
    return ok;
}

struct TSwapStep
{
    QString target;  // name in the data folder
    QString staged;  // name in the staging folder; '' for an entry that is only moved aside
    bool replaces = false;
};

// What the swap will do, decided before anything moves; false when an entry to be replaced is neither a
// regular file nor a link (a folder of that name would be moved aside and later deleted with its contents).
bool planSwap(const QString &staging, const QString &dataDir, QList<TSwapStep> &steps)
{
    const QDir data(dataDir);
    QHash<QString, QString> existing; // lower-case name -> entry in the data folder, of any kind
    for (const QString &n : data.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        existing.insert(QXBackup::LowerAscii(n), n);
    QSet<QString> planned;
    auto add = [&](const QString &target, const QString &staged) {
        const TEntryKind kind = EntryKind(data.filePath(target));
        if (kind != TEntryKind::ekNone && kind != TEntryKind::ekRegular && kind != TEntryKind::ekLink)
            return false;
        steps.append(TSwapStep{target, staged, kind != TEntryKind::ekNone});
        planned.insert(target);
        return true;
    };
    const QStringList staged = QDir(staging).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : staged) {
        if (!add(existing.value(QXBackup::LowerAscii(n), n), n))
            return false;
    }
    // A journal left beside the old database must not be applied to the new one.
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString name = existing.value(QXBackup::LowerAscii(QXDatabaseFileName + suffix));
        if (!name.isEmpty() && !planned.contains(name) && !add(name, QString()))
            return false;
    }
    return true;
}

// Moves the replaced entries into the kept folder and the staged files into their place, each a rename of the
// entry itself; the list is on the disk before the first move, the mark after the last.
bool swapIn(const QString &staging, const QString &dataDir, const QString &kept, const QList<TSwapStep> &steps)
{
    const QDir data(dataDir);
    const QDir files(QDir(kept).filePath(KeptFiles));
    QByteArray list;
    for (const TSwapStep &step : steps)
        list += (step.replaces ? "R\t" : "N\t") + step.target.toUtf8() + '\n';
    if (!QDir().mkpath(files.path()) || !writeSynced(QDir(kept).filePath(KeptList), list) || !SyncFolder(kept)
        || !SyncFolder(QFileInfo(kept).path()))
        return false;
    for (const TSwapStep &step : steps) {
        if (step.replaces && !ReplaceEntry(data.filePath(step.target), files.filePath(step.target)))
            return false;
        if (!step.staged.isEmpty() && !ReplaceEntry(QDir(staging).filePath(step.staged), data.filePath(step.target)))
            return false;
    }
    return SyncFolder(dataDir) && SyncFolder(files.path()) && writeSynced(QDir(kept).filePath(KeptMark), QByteArray())
           && SyncFolder(kept);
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
    // An earlier archive of that name is replaced only once the new one is complete and on the disk.
    TQXBackupFile archive;
    return archive.Backup(withSeparator(QDir::cleanPath(dataDir)), archiveName, true);
}

TRestoreFailure RestoreDataFolder(const QString &archiveName, const QString &dataDir)
{
    const QDir data(QDir::cleanPath(dataDir));
    QDir parent = data;
    if (!parent.cdUp())
        return TRestoreFailure::Swap;
    const QString kept = keptFolder(data.path());
    // An earlier restore not yet confirmed by a start keeps its files; a second one would mix them.
    if (EntryKind(kept) != TEntryKind::ekNone)
        return TRestoreFailure::Swap;
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    const QString staging = parent.filePath(QStringLiteral(".qxrestore-") + token);
    struct Cleanup
    {
        QString folder;
        ~Cleanup() { QDir(folder).removeRecursively(); }
    } cleanup{staging};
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
    // The new files are on the disk before any old one moves.
    for (const QString &n : QDir(staging).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!SyncFile(QDir(staging).filePath(n)))
            return TRestoreFailure::Swap;
    }
    if (!SyncFolder(staging))
        return TRestoreFailure::Swap;

    // Planned with the database closed: its journal goes with the connection.
    CloseQXDatabase();
    QList<TSwapStep> steps;
    if (!planSwap(staging, data.path(), steps)) {
        OpenQXDatabase(data.path());
        return TRestoreFailure::Swap;
    }
    bool swapped = swapIn(staging, data.path(), kept, steps);
    if (swapped) {
        try {
            OpenQXDatabase(data.path());
        } catch (const std::exception &) {
            CloseQXDatabase();
            swapped = false;
        }
    }
    if (!swapped) {
        // The old files go back.
        undoSwap(data.path(), kept);
        OpenQXDatabase(data.path());
        return TRestoreFailure::Swap;
    }
    return TRestoreFailure::None;
}

bool IsRestorePending(const QString &dataDir)
{
    return EntryKind(keptFolder(dataDir)) == TEntryKind::ekFolder;
}

TPendingRestore FinishPendingRestore(const QString &dataDir)
{
    const QString kept = keptFolder(dataDir);
    if (EntryKind(kept) != TEntryKind::ekFolder)
        return TPendingRestore::None;
    if (EntryKind(QDir(kept).filePath(KeptMark)) == TEntryKind::ekRegular) {
        bool sound = false;
        try {
            OpenQXDatabase(dataDir, RestoreCheckConnection);
            sound = IsSoundShippedDatabase(RestoreCheckConnection);
        } catch (const EQXDatabaseError &e) {
            CloseQXDatabase(RestoreCheckConnection);
            // Another process holds the database: nothing is decided now.
            if (e.primaryCode() == 5 || e.primaryCode() == 6)
                return TPendingRestore::Busy;
        } catch (const std::exception &) {
        }
        CloseQXDatabase(RestoreCheckConnection);
        if (sound) {
            QDir(kept).removeRecursively();
            SyncFolder(QFileInfo(kept).path());
            return TPendingRestore::Kept;
        }
    }
    // The swap never finished, or its data cannot be opened: the data from before the restore comes back.
    undoSwap(QDir::cleanPath(dataDir), kept);
    return TPendingRestore::Undone;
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
