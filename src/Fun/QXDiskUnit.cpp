// Link-safe entries, regular-file sources and flushes.
#include "QXDiskUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TDiskSyncHook &syncHook()
{
    static TDiskSyncHook hook;
    return hook;
}

TDiskFaultHook &faultHook()
{
    static TDiskFaultHook hook;
    return hook;
}

// The error a test put on this call, 0 for none.
int fault(TDiskCall call, const QString &path)
{
    return faultHook() ? faultHook()(call, path) : 0;
}

void synced(const QString &path)
{
    if (syncHook())
        syncHook()(path);
}

int fsyncRetrying(int fd)
{
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// Opens read-only, never blocking on a FIFO; a file's last-component link is not followed (a folder named
// through a link is the folder the names went into).
bool syncPath(const QString &path, bool folder)
{
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (folder ? O_DIRECTORY : O_NOFOLLOW);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    struct stat st;
    const bool kindOk = ::fstat(fd, &st) == 0 && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
    const bool ok = kindOk && fsyncRetrying(fd) == 0;
    ::close(fd);
    if (ok)
        synced(path);
    return ok;
}

} // namespace

TEntryKind EntryKind(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return TEntryKind::ekNone;
    if (S_ISLNK(st.st_mode))
        return TEntryKind::ekLink;
    if (S_ISREG(st.st_mode))
        return TEntryKind::ekRegular;
    if (S_ISDIR(st.st_mode))
        return TEntryKind::ekFolder;
    return TEntryKind::ekOther;
}

QByteArray EntryIdentity(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

bool ReplaceEntry(const QString &from, const QString &to)
{
    if (from.isEmpty() || to.isEmpty())
        return false;
    if (const int error = fault(TDiskCall::Rename, from)) {
        errno = error;
        return false;
    }
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

int MakeFolder(const QString &path)
{
    if (path.isEmpty())
        return ENOENT;
    if (const int error = fault(TDiskCall::MakeFolder, path))
        return error;
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 ? 0 : errno;
}

bool RemoveFolderTree(const QString &path)
{
    const TEntryKind kind = EntryKind(path);
    if (kind == TEntryKind::ekNone)
        return true;
    // QDir would empty the folder a link points to.
    if (kind != TEntryKind::ekFolder || fault(TDiskCall::RemoveTree, path) != 0)
        return false;
    // Under a name of its own no link can be swapped in between the check and the removal.
    const QString own = QFileInfo(path).path() + QStringLiteral("/.qxgone-") + QUuid::createUuid().toString(QUuid::Id128);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(own).constData()) != 0)
        return false;
    if (EntryKind(own) != TEntryKind::ekFolder || !QDir(own).removeRecursively()) {
        // What could not go keeps its name, for whoever removes it later.
        std::rename(QFile::encodeName(own).constData(), QFile::encodeName(path).constData());
        return false;
    }
    return EntryKind(path) == TEntryKind::ekNone;
}

bool IsMountPoint(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (fault(TDiskCall::MountCheck, clean) != 0)
        return true;
    // The folder as its name leads (a link followed) against the folder its name sits in.
    struct stat own, up;
    if (::stat(QFile::encodeName(clean).constData(), &own) != 0
        || ::stat(QFile::encodeName(QFileInfo(clean).path()).constData(), &up) != 0)
        return false;
    if (own.st_dev != up.st_dev)
        return true;
#ifdef STATX_ATTR_MOUNT_ROOT
    // A bind mount of a folder of the same file system keeps the device.
    struct statx sx;
    if (::statx(AT_FDCWD, QFile::encodeName(clean).constData(), 0, STATX_BASIC_STATS, &sx) == 0
        && (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#endif
    return false;
}

bool OpenRegularFile(const QString &path, QFile &file)
{
    if (path.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Reads of a regular file never block; the flag only kept the open itself from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool SyncOpenFile(QFile &file)
{
    if (!file.isOpen() || !file.flush() || fsyncRetrying(file.handle()) != 0)
        return false;
    synced(file.fileName());
    return true;
}

bool SyncFile(const QString &path)
{
    return syncPath(path, false);
}

bool SyncFolder(const QString &path)
{
    return syncPath(path, true);
}

TDiskSyncHook SetDiskSyncHook(TDiskSyncHook hook)
{
    TDiskSyncHook before = syncHook();
    syncHook() = std::move(hook);
    return before;
}

TDiskFaultHook SetDiskFaultHook(TDiskFaultHook hook)
{
    TDiskFaultHook before = faultHook();
    faultHook() = std::move(hook);
    return before;
}

bool WriteFileOver(const QString &path, QFileDevice::Permissions permissions, const std::function<bool(QFile &)> &write)
{
    const QString folder = QFileInfo(path).absolutePath();
    // A short name: the target's own name may already be as long as a name can be.
    QTemporaryFile out(QDir(folder).filePath(QStringLiteral(".qx-XXXXXX")));
    if (!out.open() || !write(out) || !out.setPermissions(permissions) || !SyncOpenFile(out))
        return false;
    out.close();
    if (out.error() != QFileDevice::NoError || !ReplaceEntry(out.fileName(), path))
        return false;
    out.setAutoRemove(false);
    SyncFolder(folder);
    return true;
}
