// Files on disk without surprises: entries looked at without following links, renames that replace the entry
// itself, sources that must be regular files, and flushes that put data and folder entries on the disk.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;

/// What stands at a path, a link not followed.
enum class TEntryKind { ekNone, ekRegular, ekLink, ekFolder, ekOther };

/// The entry at path itself (lstat): a link is ekLink whatever it points to, or whether it points anywhere.
TEntryKind EntryKind(const QString &path);
/// What proves the entry at path, a link not followed: "<device>:<inode>:<size>:<seconds>.<nanoseconds>" of its
/// modification time; '' when nothing stands there. A rename keeps all four, so they tell the very file that was
/// moved from a later one that got its freed inode number.
QByteArray EntryProof(const QString &path);
/// rename(2): replaces whatever entry stands at `to` (a link included) without following it, never copies.
bool ReplaceEntry(const QString &from, const QString &to);
/// Renames the entry itself to `to` only while nothing stands there: an entry at `to` is never replaced (but for
/// the very entry, which a move cut short left under both names).
bool MoveEntry(const QString &from, const QString &to);
/// mkdir(2) of one folder, readable by its owner only: 0, or the error number of the failure.
int MakeFolder(const QString &path);
/// Removes the folder at path with everything in it, links inside removed and never followed; anything but a
/// folder at path is refused; the folder is first renamed to a private name beside it (RemovingFolderName), so that
/// a link put at path meanwhile is never followed. True when nothing stands at path afterwards; otherwise errno
/// tells why when the rename failed.
bool RemoveFolderTree(const QString &path);
/// True for a name RemoveFolderTree gives a folder while it removes it: what a stop left half removed.
bool IsRemovingFolderName(const QString &name);
/// True for a name WriteFileOver gives its new file until it takes the target's name.
bool IsWriteOverTemporaryName(const QString &name);
/// True when the folder is the root of a mount of its own (another device than the folder it sits in, or so
/// marked by the system): nothing can be renamed between it and its neighbours.
bool IsMountPoint(const QString &folder);
/// True when this process may list, enter and change the folder: one another user made may refuse it, and then
/// reads as empty.
bool CanChangeFolder(const QString &folder);
/// The absolute path with every link resolved, as the system reaches it: what two names of one folder share. Of a
/// path not all there, the part that is there is resolved and the rest kept as written.
QString ResolvedPath(const QString &path);
/// The names in the folder that start with `prefix` (compared as the bytes the system stores), read one entry at a
/// time: neither the folder's whole listing nor a look at each entry, so a folder of any size costs only its reading.
/// A link in the folder's place is not followed: it gives no names.
QStringList EntryNamesStartingWith(const QString &folder, const QByteArray &prefix);
/// Opens path for reading only when it is a regular file (a link to one is followed); a FIFO, a device or a
/// folder is refused at once, without blocking.
bool OpenRegularFile(const QString &path, QFile &file);

/// Puts the open file's data on the disk (fsync of its descriptor).
bool SyncOpenFile(QFile &file);
/// Puts the regular file at path on the disk; a link is not followed.
bool SyncFile(const QString &path);
/// Puts the folder's entries (names made, renamed or removed in it) on the disk.
bool SyncFolder(const QString &path);

/// Writes a new file beside path through `write` (false from it gives up), with the permissions, puts it on the
/// disk and renames it over path: whatever entry stands there (a link included) is replaced, never written
/// through. False, with path as it was, on any failure.
bool WriteFileOver(const QString &path, QFileDevice::Permissions permissions, const std::function<bool(QFile &)> &write);

/// An exclusive lock on a folder between processes (flock of the folder itself), taken without waiting and held
/// until the last holder in this process goes: a process holds it once, however many of its parts hold it, by
/// whatever path (links resolved) they name it. The system drops it with the process, so a crash never leaves it
/// held. Where the folder cannot be opened or its file system gives no such lock, every process counts as holding it.
class TFolderLock
{
public:
    explicit TFolderLock(const QString &folder);
    ~TFolderLock();
    TFolderLock(const TFolderLock &) = delete;
    TFolderLock &operator=(const TFolderLock &) = delete;
    /// False when another process holds the folder.
    bool held() const { return !m_key.isEmpty(); }

private:
    QString m_key;
};

/// Observes every flush that succeeded, with its path (tests); nullptr removes it. Returns the one before.
using TDiskSyncHook = std::function<void(const QString &path)>;
TDiskSyncHook SetDiskSyncHook(TDiskSyncHook hook);

/// The calls a test can make fail as a disk would.
enum class TDiskCall { Rename, MakeFolder, RemoveTree, MountCheck, Lock, Access };
/// Returns the error number the call on path fails with, 0 to let it run (tests). For MountCheck any value but 0
/// makes the folder a mount point, for Access one this process may not change; for Rename the path is the source;
/// Lock is a TFolderLock's try of a folder this process does not hold yet (EWOULDBLOCK: another holds it).
using TDiskFaultHook = std::function<int(TDiskCall call, const QString &path)>;
TDiskFaultHook SetDiskFaultHook(TDiskFaultHook hook);
