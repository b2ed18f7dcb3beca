// Backup and restore of the data directory.
#include "BackupDataUnit.h"

#include "QXClockUnit.h"
#include "QXConfigUnit.h"
#include "QXAttachmentUnit.h"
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
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <cerrno>

namespace {

const QString BackupFailed = QStringLiteral("数据备份失败");
const QString RestoreFailed = QStringLiteral("备份的数据库文件恢复失败");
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
    return AttachmentFolder(InstallDir);
}

enum class TDatabaseCheck { Ours, NotOurs, Held };
// What makes a database ours: it opens; it holds the shipped tables with their columns; it also passes SQLite's
// integrity check.
enum class TOurs { Opens, Schema, Sound };

// The database of that folder on a connection of its own: ours, not ours, or held by another process.
TDatabaseCheck checkDatabase(const QString &folder, TOurs ours)
{
    TDatabaseCheck result = TDatabaseCheck::NotOurs;
    try {
        OpenQXDatabase(folder, RestoreCheckConnection);
        const bool passed = ours == TOurs::Opens    ? true
                            : ours == TOurs::Schema ? IsShippedSchemaDatabase(RestoreCheckConnection)
                                                    : IsSoundShippedDatabase(RestoreCheckConnection);
        result = passed ? TDatabaseCheck::Ours : TDatabaseCheck::NotOurs;
    } catch (const EQXDatabaseError &e) {
        if (e.primaryCode() == 5 || e.primaryCode() == 6)
            result = TDatabaseCheck::Held;
    } catch (const std::exception &) {
    }
    CloseQXDatabase(RestoreCheckConnection);
    return result;
}

// The database unpacked in the staging folder: ours (the shipped tables with their columns), and sound.
TRestoreFailure checkStagedDatabase(const QString &staging)
{
    if (EntryKind(QDir(staging).filePath(QXDatabaseFileName)) != TEntryKind::ekRegular)
        return TRestoreFailure::NoDatabase;
    return checkDatabase(staging, TOurs::Sound) == TDatabaseCheck::Ours ? TRestoreFailure::None
                                                                 : TRestoreFailure::DatabaseDamaged;
}

// A restore's files kept beside the data directory until the next start has opened the restored data:
// files/ holds the replaced entries, taken/ what an undo took away, and the mark says that the swap went through.
// The list gets a line for each move, on the disk before the move: "R\t<name>\t<proof>\t<kept proof>" before an
// entry goes aside, with the proof of the staged file that takes its place ("-" when none does) and that of the entry
// itself, "N\t<name>\t<proof>" before a staged file takes a free name; a proof tells that entry from any other put
// there later. A kept folder without a list undoes nothing.
const QString KeptPrefix = QStringLiteral(".qxrestore-kept-");
const QString KeptList = QStringLiteral("list");
const QString KeptMark = QStringLiteral("swapped");
const QString KeptFiles = QStringLiteral("files");
const QString KeptTaken = QStringLiteral("taken");
const QString StagingPrefix = QStringLiteral(".qxrestore-");
const QString TakenPrefix = QStringLiteral(".qxtaken-");
// Far more than the lines of any data folder.
const qint64 MaxKeptListBytes = 1 << 20;
const QDir::Filters AllEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// The kept folder of a restore that this run made: only a restart settles it.
QString restoredThisRun;

QString keptFolder(const QString &dataDir)
{
    // Beside the folder the system reaches, as the lock is: one kept folder for every path to the data.
    const QFileInfo data(ResolvedPath(dataDir));
    return QDir(data.path()).filePath(KeptPrefix + data.fileName());
}

// A new staging folder's path beside the data folder; the token is what a start looks for.
QString newStagingPath(const QString &parent)
{
    return QDir(parent).filePath(StagingPrefix + QUuid::createUuid().toString(QUuid::Id128));
}

bool isStagingName(const QString &name)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.qxrestore-[0-9a-f]{32}")));
    return form.match(name).hasMatch();
}

bool isDatabaseName(const QString &name)
{
    return QXBackup::LowerAscii(name) == QXBackup::LowerAscii(QXDatabaseFileName);
}

// One name in the data folder: not empty, no separator or control character, not "." or "..".
bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool writeSynced(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(bytes) == bytes.size() && SyncOpenFile(f);
}

// The entries of a folder; none when nothing stands there.
QStringList entriesOf(const QString &folder)
{
    return EntryKind(folder) == TEntryKind::ekFolder ? QDir(folder).entryList(AllEntries) : QStringList();
}

struct TKeptEntry
{
    bool replaced = false;
    QString name;
    QByteArray proof;     // of the new entry under the name; '' for a replaced entry that nothing took the place of
    QByteArray keptProof; // of the replaced entry
};

// The list's lines; false when one is not a line the swap writes. A last line without its line end was cut
// short as it was written, so its move had not begun.
bool readKeptList(const QByteArray &bytes, QList<TKeptEntry> &entries)
{
    static const QRegularExpression proof(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+:[0-9]+:[0-9]+:-?[0-9]+\\.[0-9]{9}")));
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    QSet<QString> seen;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        const QString name = QString::fromUtf8(fields.value(1));
        if (name.toUtf8() != fields.value(1) || !isPlainName(name) || seen.contains(name))
            return false;
        TKeptEntry entry;
        entry.name = name;
        if (fields.first() == "R" && fields.size() == 4
            && (fields.at(2) == "-" || proof.match(QString::fromLatin1(fields.at(2))).hasMatch())
            && proof.match(QString::fromLatin1(fields.at(3))).hasMatch()) {
            entry.replaced = true;
            entry.proof = fields.at(2) == "-" ? QByteArray() : fields.at(2);
            entry.keptProof = fields.at(3);
        } else if (fields.first() == "N" && fields.size() == 3 && proof.match(QString::fromLatin1(fields.at(2))).hasMatch()
                   // The database is always replaced, never new: only its kept copy may take its place.
                   && !isDatabaseName(name)) {
            entry.proof = fields.at(2);
        } else {
            return false;
        }
        seen.insert(name);
        entries.append(entry);
    }
    return true;
}

enum class TUndo { Nothing, PutBack, Refused, Incomplete };

// Puts the replaced entries back and takes away the new ones the swap put in, as far as the list proves them.
// Nothing is deleted: what is taken away goes into the kept folder, and a kept entry goes back only to a free
// name. The kept folder itself stays.
TUndo undoSwap(const QString &dataDir, const QString &kept)
{
    const QString listPath = QDir(kept).filePath(KeptList);
    const QDir files(QDir(kept).filePath(KeptFiles));
    const QDir taken(QDir(kept).filePath(KeptTaken));
    // No list: nothing was moved yet (or, from an earlier release, the clean-up of a confirmed restore stopped).
    if (EntryKind(listPath) == TEntryKind::ekNone)
        return TUndo::Nothing;
    QFile list;
    if (EntryKind(listPath) != TEntryKind::ekRegular || !OpenRegularFile(listPath, list) || list.size() > MaxKeptListBytes)
        return TUndo::Refused;
    QList<TKeptEntry> entries;
    if (!readKeptList(list.readAll(), entries))
        return TUndo::Refused;
    list.close();
    // Whatever is kept must be named by the list, or it would go with the kept folder.
    for (const QString &folder : {files.path(), taken.path()}) {
        const TEntryKind kind = EntryKind(folder);
        if (kind != TEntryKind::ekNone && kind != TEntryKind::ekFolder)
            return TUndo::Refused;
    }
    QSet<QString> named, replaced;
    for (const TKeptEntry &e : entries) {
        named.insert(e.name);
        if (e.replaced)
            replaced.insert(e.name);
    }
    for (const QString &n : entriesOf(files.path())) {
        if (!replaced.contains(n))
            return TUndo::Refused;
    }
    for (const QString &n : entriesOf(taken.path())) {
        if (!named.contains(n))
            return TUndo::Refused;
    }

    const QDir data(dataDir);
    // A kept entry goes back only as the very entry the swap moved aside, a file or a link as the data folder had
    // it (the database only as a file, and ours), and only in place of the very entry the swap put there, or to a
    // free name.
    for (const TKeptEntry &e : entries) {
        const QString keptEntry = files.filePath(e.name);
        const TEntryKind kind = EntryKind(keptEntry);
        if (!e.replaced || kind == TEntryKind::ekNone)
            continue;
        // The database only as a file of its own: a link's proof is its own, which whoever writes the list can
        // give, and the program would write through it outside the data folder.
        const bool database = isDatabaseName(e.name);
        if ((kind != TEntryKind::ekRegular && (database || kind != TEntryKind::ekLink))
            || EntryProof(keptEntry) != e.keptProof
            || (database && checkDatabase(files.path(), TOurs::Schema) != TDatabaseCheck::Ours))
            return TUndo::Refused;
        const QByteArray live = EntryProof(data.filePath(e.name));
        if (!live.isEmpty() && live != e.proof)
            return TUndo::Refused;
    }
    bool complete = true;
    bool changed = false;
    const auto takeAway = [&](const QString &name) {
        const bool ready = EntryKind(taken.path()) == TEntryKind::ekFolder
                           || (MakeFolder(taken.path()) == 0 && SyncFolder(kept));
        const bool moved = ready && MoveEntry(data.filePath(name), taken.filePath(name));
        changed = changed || moved;
        complete = complete && moved;
        return moved;
    };
    // The new entries first.
    for (const TKeptEntry &e : entries) {
        const QString path = data.filePath(e.name);
        if (!e.replaced && EntryKind(path) == TEntryKind::ekRegular && EntryProof(path) == e.proof)
            takeAway(e.name);
    }
    // Then each kept entry in place of the new one; an entry not yet moved aside is still in its place.
    for (const TKeptEntry &e : entries) {
        const QString path = data.filePath(e.name);
        if (!e.replaced || EntryKind(files.filePath(e.name)) == TEntryKind::ekNone)
            continue;
        const bool aside = EntryKind(path) != TEntryKind::ekNone;
        if (aside && !takeAway(e.name))
            continue;
        if (MoveEntry(files.filePath(e.name), path)) {
            changed = true;
            continue;
        }
        complete = false;
        // The name is not left empty: the data stays as it was before this undo.
        if (aside && MoveEntry(taken.filePath(e.name), path))
            changed = true;
    }
    complete = SyncFolder(dataDir) && complete;
    if (EntryKind(taken.path()) == TEntryKind::ekFolder)
        complete = SyncFolder(taken.path()) && complete;
    if (!complete)
        return TUndo::Incomplete;
    return changed ? TUndo::PutBack : TUndo::Nothing;
}

// The kept folder goes in one step, renamed to a staging name; what a failed removal leaves a later start removes.
// When it cannot be renamed, its list goes first, so that what stays can undo nothing. 0 when nothing stands at
// its name afterwards, else the error number of what failed.
int discardKept(const QString &kept)
{
    const QString parent = QFileInfo(kept).path();
    const QString gone = newStagingPath(parent);
    if (ReplaceEntry(kept, gone)) {
        SyncFolder(parent);
        RemoveFolderTree(gone);
        SyncFolder(parent);
        return 0;
    }
    const int renameError = errno;
    const QString list = QDir(kept).filePath(KeptList);
    if (EntryKind(list) != TEntryKind::ekNone) {
        // The files stay while the list does: an undo from the list alone would take the new files only.
        if (!QFile::remove(list) || EntryKind(list) != TEntryKind::ekNone || !SyncFolder(kept))
            return renameError ? renameError : EIO;
    }
    RemoveFolderTree(QDir(kept).filePath(KeptFiles));
    RemoveFolderTree(QDir(kept).filePath(KeptTaken));
    if (RemoveFolderTree(kept)) {
        SyncFolder(parent);
        return 0;
    }
    return errno ? errno : renameError;
}

// True when this user can look into the kept folder and its folders and change them. Another user's kept folder
// (a restore run as root) would read as empty, and go with the data from before it holds.
bool keptOpenToUs(const QString &kept)
{
    for (const QString &folder : {kept, QDir(kept).filePath(KeptFiles), QDir(kept).filePath(KeptTaken)}) {
        if (EntryKind(folder) == TEntryKind::ekFolder && !CanChangeFolder(folder))
            return false;
    }
    return true;
}

// True when the kept folder holds a list or files, or may hold them unseen: it names what a restore kept.
bool keptNamesAnything(const QString &kept)
{
    return !keptOpenToUs(kept) || EntryKind(QDir(kept).filePath(KeptList)) != TEntryKind::ekNone
           || !entriesOf(QDir(kept).filePath(KeptFiles)).isEmpty() || !entriesOf(QDir(kept).filePath(KeptTaken)).isEmpty();
}

// Where a start's undo put what it took away, for what the start says; '' when it took nothing.
QString takenThisStart;

// The undo, and the kept folder discarded when it no longer holds anything of the data from before. What the undo
// took away goes with it only when this run wrote the list; a list read at a start proves what it names only as
// far as a proof can, so what it took away is kept in a folder of its own beside the data folder, and lost nowhere.
TUndo settleUndo(const QString &dataDir, const QString &kept, bool listOfThisRun)
{
    TUndo undo = undoSwap(dataDir, kept);
    if (undo != TUndo::Nothing && undo != TUndo::PutBack)
        return undo;
    const QString taken = QDir(kept).filePath(KeptTaken);
    if (!listOfThisRun && !entriesOf(taken).isEmpty()) {
        const QString parent = QFileInfo(kept).path();
        const QString aside = QDir(parent).filePath(TakenPrefix + QFileInfo(dataDir).fileName() + QLatin1Char('-')
                                                    + QUuid::createUuid().toString(QUuid::Id128));
        // Until it has its own place the list stays: the next start tries again.
        if (!SyncFolder(taken) || !MoveEntry(taken, aside) || !SyncFolder(parent))
            return TUndo::Incomplete;
        takenThisStart = aside;
    }
    discardKept(kept);
    return undo;
}

// New files written over a name that never took it: exact names, regular files only, links never followed. Only the
// names of their form are read.
void removeWriteOverLeftovers(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &n : EntryNamesStartingWith(folder, QByteArrayLiteral(".qx-"))) {
        if (IsWriteOverTemporaryName(n) && EntryKind(dir.filePath(n)) == TEntryKind::ekRegular)
            QFile::remove(dir.filePath(n));
    }
}

// What restores and removals cut short leave beside the data folder (staging folders, each a full copy of a
// database, and folders half removed), and new files written over a name that never took it in the data folder
// (templates). Exact names only, links never followed. The attachment copies are swept when the program ends.
void removeLeftovers(const QString &dataDir)
{
    const QDir beside(QFileInfo(dataDir).path());
    for (const QString &n : EntryNamesStartingWith(beside.path(), QByteArrayLiteral(".qx"))) {
        if ((isStagingName(n) || IsRemovingFolderName(n)) && EntryKind(beside.filePath(n)) == TEntryKind::ekFolder)
            RemoveFolderTree(beside.filePath(n));
    }
    removeWriteOverLeftovers(dataDir);
}

struct TSwapStep
{
    QString target;  // name in the data folder
    QString staged;  // name in the staging folder; '' for an entry that is only moved aside
    bool replaces = false;
};

// What the swap will do, decided before anything moves; false when the staged files hold no database, when two
// staged files would take one name (the second would find the first in its place), or when an entry to be replaced
// is neither a regular file nor a link (a folder of that name would be moved aside and later deleted with its
// contents).
bool planSwap(const QString &staging, const QString &dataDir, QList<TSwapStep> &steps)
{
    const QDir data(dataDir);
    QHash<QString, QString> existing; // lower-case name -> entry in the data folder, of any kind
    for (const QString &n : data.entryList(AllEntries))
        existing.insert(QXBackup::LowerAscii(n), n);
    QSet<QString> planned;
    auto add = [&](const QString &target, const QString &staged) {
        const TEntryKind kind = EntryKind(data.filePath(target));
        if (!isPlainName(target) || planned.contains(target)
            || (kind != TEntryKind::ekNone && kind != TEntryKind::ekRegular && kind != TEntryKind::ekLink))
            return false;
        steps.append(TSwapStep{target, staged, kind != TEntryKind::ekNone});
        planned.insert(target);
        return true;
    };
    bool database = false;
    for (const QString &n : entriesOf(staging)) {
        if (EntryKind(QDir(staging).filePath(n)) != TEntryKind::ekRegular)
            continue;
        // An archived name replaces the entry of that name in any case; but the database goes in under the very
        // name the program opens, whatever else of that name in another case the data folder holds.
        const bool isDatabase = isDatabaseName(n);
        database = database || isDatabase;
        const QString target = isDatabase ? QXDatabaseFileName
                               : EntryKind(data.filePath(n)) != TEntryKind::ekNone ? n
                                                                                    : existing.value(QXBackup::LowerAscii(n), n);
        if (!add(target, n))
            return false;
    }
    // A restore without its database would say it restored what it never put in.
    if (!database)
        return false;
    // A journal left beside the old database must not be applied to the new one: the one the database would read.
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString name = QXDatabaseFileName + suffix;
        if (EntryKind(data.filePath(name)) != TEntryKind::ekNone && !planned.contains(name) && !add(name, QString()))
            return false;
    }
    return true;
}

// Moves the replaced entries into the kept folder and the staged files into their place, each a rename of the
// entry itself to a free name, each written to the list before it moves; the mark follows the last.
bool swapIn(const QString &staging, const QString &dataDir, const QString &kept, const QList<TSwapStep> &steps)
{
    const QDir data(dataDir);
    const QDir files(QDir(kept).filePath(KeptFiles));
    QFile list(QDir(kept).filePath(KeptList));
    if (MakeFolder(kept) != 0 || MakeFolder(files.path()) != 0 || !list.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !SyncOpenFile(list) || !SyncFolder(kept) || !SyncFolder(QFileInfo(kept).path()))
        return false;
    const auto note = [&list](const QByteArray &line) {
        return list.write(line) == line.size() && SyncOpenFile(list);
    };
    for (const TSwapStep &step : steps) {
        const QByteArray name = step.target.toUtf8();
        const QString from = step.staged.isEmpty() ? QString() : QDir(staging).filePath(step.staged);
        // A rename keeps the proof: the staged file's is the one the name will have.
        const QByteArray proof = from.isEmpty() ? QByteArray("-") : EntryProof(from);
        const QByteArray keptProof = step.replaces ? EntryProof(data.filePath(step.target)) : QByteArray();
        if (step.replaces
            && (proof.isEmpty() || keptProof.isEmpty() || !note("R\t" + name + '\t' + proof + '\t' + keptProof + '\n')
                || !MoveEntry(data.filePath(step.target), files.filePath(step.target))))
            return false;
        if (step.staged.isEmpty())
            continue;
        if (!step.replaces && (proof.isEmpty() || !note("N\t" + name + '\t' + proof + '\n')))
            return false;
        if (!MoveEntry(from, data.filePath(step.target)))
            return false;
    }
    list.close();
    return SyncFolder(dataDir) && SyncFolder(files.path()) && writeSynced(QDir(kept).filePath(KeptMark), QByteArray())
           && SyncFolder(kept);
}

// The data folder's connection opened again; false when it cannot be.
bool reopen(const QString &dataDir)
{
    try {
        OpenQXDatabase(dataDir);
        return true;
    } catch (const std::exception &) {
        CloseQXDatabase();
        return false;
    }
}

// The failure of a step that could not make or remove an entry beside the data folder.
TRestoreFailure besideFailure(int error)
{
    return error == EACCES || error == EPERM || error == EROFS ? TRestoreFailure::ParentNotWritable
                                                               : TRestoreFailure::Swap;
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
    // The data folder by any name: a link to it is the data folder too.
    if (ResolvedPath(folder) == ResolvedPath(dataDir))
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
    // Resolved once: the lock, the staging and kept folders and every move name the folder the system reaches.
    const QDir data(ResolvedPath(dataDir));
    QDir parent = data;
    if (!parent.cdUp())
        return TRestoreFailure::Swap;
    const QString kept = keptFolder(data.path());
    // An earlier restore not yet confirmed by a start keeps its files; a second one would mix them.
    if (kept == restoredThisRun && EntryKind(kept) != TEntryKind::ekNone)
        return TRestoreFailure::Pending;
    // One process restores, from the unpacking to the reopen; a start of another waits for it to end.
    const TFolderLock lock(DataDirectoryLockFolder(data.path()));
    if (!lock.held())
        return TRestoreFailure::InUse;
    if (EntryKind(kept) != TEntryKind::ekNone) {
        if (keptNamesAnything(kept))
            return TRestoreFailure::Held;
        // What a failed clean-up left without its list and files can undo nothing and holds nothing back; when it
        // cannot go, the cause is what stops this restore.
        if (const int error = discardKept(kept))
            return besideFailure(error);
    }
    // Every entry is renamed between the data folder and the folders beside it.
    if (IsMountPoint(data.path()))
        return TRestoreFailure::MountPoint;
    const QString staging = newStagingPath(parent.path());
    if (const int error = MakeFolder(staging))
        return besideFailure(error);
    struct Cleanup
    {
        QString folder;
        ~Cleanup() { RemoveFolderTree(folder); }
    } cleanup{staging};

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
    for (const QString &n : entriesOf(staging)) {
        if (!SyncFile(QDir(staging).filePath(n)))
            return TRestoreFailure::Swap;
    }
    if (!SyncFolder(staging))
        return TRestoreFailure::Swap;

    // Planned with the database closed: its journal goes with the connection.
    CloseQXDatabase();
    QList<TSwapStep> steps;
    if (!planSwap(staging, data.path(), steps)) {
        reopen(data.path());
        return TRestoreFailure::Swap;
    }
    const bool swapped = swapIn(staging, data.path(), kept, steps);
    if (swapped && reopen(data.path())) {
        restoredThisRun = kept;
        return TRestoreFailure::None;
    }
    if (swapped) {
        // With the mark a start would keep the data that could not be opened here, and drop the old.
        const QString mark = QDir(kept).filePath(KeptMark);
        QFile::remove(mark);
        if (EntryKind(mark) != TEntryKind::ekNone || !SyncFolder(kept)) {
            reopen(data.path());
            return TRestoreFailure::Held;
        }
    }
    // The old files go back.
    const TUndo undo = settleUndo(data.path(), kept, true);
    reopen(data.path());
    return undo == TUndo::Refused || undo == TUndo::Incomplete ? TRestoreFailure::Held : TRestoreFailure::Swap;
}

QString RestoreFailureText(TRestoreFailure failure, const QString &dataDir)
{
    const QString data = QDir::cleanPath(dataDir);
    switch (failure) {
    case TRestoreFailure::None:
        return QString();
    case TRestoreFailure::Pending:
        return RestartPendingText();
    case TRestoreFailure::Held:
        return RestoreFailed + QStringLiteral("\r\n") + QStringLiteral("上次恢复前的文件还保留在：") + keptFolder(data);
    case TRestoreFailure::MountPoint:
        return RestoreFailed + QStringLiteral("\r\n") + QStringLiteral("数据目录是一个单独的挂载点：") + data;
    case TRestoreFailure::ParentNotWritable:
        return RestoreFailed + QStringLiteral("\r\n") + QStringLiteral("数据目录的上级目录不能写入：") + QFileInfo(data).path();
    case TRestoreFailure::InUse:
        return RestoreFailed + QStringLiteral("\r\n") + DataInUseText(data);
    default:
        return RestoreFailed;
    }
}

bool IsRestorePending(const QString &dataDir)
{
    return EntryKind(keptFolder(dataDir)) == TEntryKind::ekFolder;
}

QString RestartPendingText()
{
    return QStringLiteral("数据库已经恢复,请关闭软件后再打开软件,然后再恢复");
}

bool IsRestartPending()
{
    return !restoredThisRun.isEmpty() && EntryKind(restoredThisRun) != TEntryKind::ekNone;
}

namespace {

TPendingRestore settlePendingRestore(const QString &dataDir, const QString &kept)
{
    // Whether its restore finished cannot be seen from here: nothing is said to have failed.
    if (!keptOpenToUs(kept))
        return TPendingRestore::Unchangeable;
    if (EntryKind(QDir(kept).filePath(KeptMark)) == TEntryKind::ekRegular) {
        switch (checkDatabase(dataDir, TOurs::Sound)) {
        case TDatabaseCheck::Held:
            return TPendingRestore::Busy;
        case TDatabaseCheck::Ours:
            discardKept(kept);
            return TPendingRestore::Kept;
        case TDatabaseCheck::NotOurs:
            break;
        }
        // The mark goes first: a start after an undo cut short would keep the data half put back, and drop the rest.
        const QString mark = QDir(kept).filePath(KeptMark);
        if (!QFile::remove(mark) || !SyncFolder(kept))
            return TPendingRestore::Held;
    }
    // The swap never finished, or its data cannot be opened: the data from before the restore comes back.
    switch (settleUndo(dataDir, kept, false)) {
    case TUndo::PutBack:
        return TPendingRestore::Undone;
    case TUndo::Refused:
        return TPendingRestore::Refused;
    case TUndo::Incomplete:
        return TPendingRestore::Held;
    default:
        // An undo that an earlier start finished but for putting aside what it took.
        return takenThisStart.isEmpty() ? TPendingRestore::None : TPendingRestore::Undone;
    }
}

} // namespace

TPendingRestore FinishPendingRestore(const QString &dataDir)
{
    const QString data = ResolvedPath(dataDir);
    const QString kept = keptFolder(data);
    restoredThisRun.clear();
    takenThisStart.clear();
    // Another process on this data folder may be restoring or running on the data: nothing is decided then.
    const TFolderLock lock(DataDirectoryLockFolder(data));
    if (!lock.held())
        return TPendingRestore::Busy;
    if (EntryKind(QDir(data).filePath(QXDatabaseFileName)) == TEntryKind::ekRegular
        && checkDatabase(data, TOurs::Opens) == TDatabaseCheck::Held)
        return TPendingRestore::Busy;
    TPendingRestore result = TPendingRestore::None;
    if (EntryKind(kept) == TEntryKind::ekFolder) {
        result = settlePendingRestore(data, kept);
        if (result == TPendingRestore::Busy)
            return result;
    }
    removeLeftovers(data);
    return result;
}

void RemoveAttachmentLeftovers(const QString &dataDir)
{
    removeWriteOverLeftovers(AttachmentFolder(QFileInfo(ResolvedPath(dataDir)).path()));
}

QString PendingRestoreText(TPendingRestore result, const QString &dataDir)
{
    switch (result) {
    case TPendingRestore::Undone:
        if (!takenThisStart.isEmpty())
            return RestoreFailed + QStringLiteral("\r\n") + QStringLiteral("恢复时放入的文件移到了：")
                   + takenThisStart;
        return RestoreFailed;
    case TPendingRestore::Refused:
        return QStringLiteral("数据恢复记录有误,恢复前的文件都保留在：") + keptFolder(dataDir);
    case TPendingRestore::Held:
        return RestoreFailed + QStringLiteral("\r\n") + QStringLiteral("恢复前的文件保留在：")
               + keptFolder(dataDir);
    case TPendingRestore::Unchangeable:
        return QStringLiteral("恢复前的文件保留在：") + keptFolder(dataDir) + QStringLiteral("\r\n")
               + QStringLiteral("当前用户不能修改这个目录");
    default:
        return QString();
    }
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
        WarningBox(RestoreFailureText(failure, DatabaseDir));
        return false;
    }
    WarningBox(QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件"));
    // Until the program starts again no rights check can succeed.
    CurrentUserID = RestoredUserText;
    CurrentUserName = RestoredUserText;
    IsAdministrator = false;
    return true;
}
