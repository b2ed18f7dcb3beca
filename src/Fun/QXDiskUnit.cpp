// Link-safe entries, regular-file sources and flushes.
#include "QXDiskUnit.h"

#include <QFile>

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

bool ReplaceEntry(const QString &from, const QString &to)
{
    return !from.isEmpty() && !to.isEmpty()
           && std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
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
