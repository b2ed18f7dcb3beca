// Link-safe entries, regular-file sources and flushes.
#include "QXDiskUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

QByteArray EntryProof(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    const QByteArray nanoseconds = QByteArray::number(qint64(st.st_mtim.tv_nsec)).rightJustified(9, '0');
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':'
           + QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
           + nanoseconds;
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

bool MoveEntry(const QString &from, const QString &to)
{
    if (from.isEmpty() || to.isEmpty())
        return false;
    if (const int error = fault(TDiskCall::Rename, from)) {
        errno = error;
        return false;
    }
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    const int error = errno;
    if (error == EEXIST) {
        // A move cut short between its link and its unlink (below) left the entry under both names.
        struct stat a, b;
        if (::lstat(source.constData(), &a) == 0 && ::lstat(target.constData(), &b) == 0 && !S_ISDIR(a.st_mode)
            && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
            return ::unlink(source.constData()) == 0;
        errno = error;
        return false;
    }
    if (error != EINVAL && error != ENOSYS)
        return false;
    // A file system without the flag: a link (never replacing) and an unlink give the same for a file.
    if (EntryKind(to) != TEntryKind::ekNone) {
        errno = EEXIST;
        return false;
    }
    if (EntryKind(from) == TEntryKind::ekFolder)
        return std::rename(source.constData(), target.constData()) == 0;
    return ::link(source.constData(), target.constData()) == 0 && ::unlink(source.constData()) == 0;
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
    if (kind != TEntryKind::ekFolder) {
        errno = ENOTDIR;
        return false;
    }
    if (const int error = fault(TDiskCall::RemoveTree, path)) {
        errno = error;
        return false;
    }
    // Under a name of its own no link can be swapped in between the check and the removal.
    const QString own = QFileInfo(path).path() + QStringLiteral("/.qxgone-") + QUuid::createUuid().toString(QUuid::Id128);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(own).constData()) != 0)
        return false;
    if (EntryKind(own) != TEntryKind::ekFolder || !QDir(own).removeRecursively()) {
        // What could not go keeps its name, for whoever removes it later.
        std::rename(QFile::encodeName(own).constData(), QFile::encodeName(path).constData());
        errno = EIO;
        return false;
    }
    if (EntryKind(path) != TEntryKind::ekNone) {
        errno = EEXIST;
        return false;
    }
    return true;
}

bool IsRemovingFolderName(const QString &name)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("\\.qxgone-[0-9a-f]{32}")));
    return form.match(name).hasMatch();
}

namespace {

const QString WriteOverTemplate = QStringLiteral(".qx-XXXXXX");

} // namespace

bool IsWriteOverTemporaryName(const QString &name)
{
    // QTemporaryFile puts letters and digits in place of the X's.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("\\.qx-[A-Za-z0-9]{6}")));
    return form.match(name).hasMatch();
}

bool CanChangeFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    return fault(TDiskCall::Access, clean) == 0 && ::access(QFile::encodeName(clean).constData(), R_OK | W_OK | X_OK) == 0;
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

QString ResolvedPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The longest part that is there; a name not there yet cannot be a link.
    QString existing = clean;
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath())
        existing = QFileInfo(existing).path();
    const QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        return clean;
    return QDir::cleanPath(real + clean.mid(existing.size()));
}

QStringList EntryNamesStartingWith(const QString &folder, const QByteArray &prefix)
{
    QStringList names;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const struct dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.constData(), std::size_t(prefix.size())) != 0)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    ::closedir(dir);
    return names;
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

namespace {

struct THeldFolder
{
    int fd = -1;
    int holders = 0;
};

QMutex &heldMutex()
{
    static QMutex mutex;
    return mutex;
}

// Folder -> its open descriptor with the lock, while any part of this process holds it.
QHash<QString, THeldFolder> &heldFolders()
{
    static QHash<QString, THeldFolder> folders;
    return folders;
}

} // namespace

TFolderLock::TFolderLock(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // Two names of one folder (a link) are one lock: a second flock of it from this process would fail.
    const QString key = ResolvedPath(folder);
    const int injected = fault(TDiskCall::Lock, key);
    const QMutexLocker locker(&heldMutex());
    THeldFolder &held = heldFolders()[key];
    if (held.holders == 0) {
        // A lock of the folder itself needs no file beside it, so a folder that cannot be written in is locked too.
        const int fd = ::open(QFile::encodeName(key).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && (injected != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)) {
            const int error = injected != 0 ? injected : errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                heldFolders().remove(key);
                return;
            }
            // A file system without such locks (NFS refuses them on a folder) leaves every process unlocked there,
            // as a folder that cannot be opened does: the program works there as it did without the lock.
            held.fd = -1;
        } else {
            held.fd = fd;
        }
    }
    ++held.holders;
    m_key = key;
}

TFolderLock::~TFolderLock()
{
    if (m_key.isEmpty())
        return;
    const QMutexLocker locker(&heldMutex());
    auto it = heldFolders().find(m_key);
    if (it == heldFolders().end() || --it->holders > 0)
        return;
    // Closing the last descriptor drops the lock.
    if (it->fd >= 0)
        ::close(it->fd);
    heldFolders().erase(it);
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
    QTemporaryFile out(QDir(folder).filePath(WriteOverTemplate));
    if (!out.open() || !write(out) || !out.setPermissions(permissions) || !SyncOpenFile(out))
        return false;
    out.close();
    if (out.error() != QFileDevice::NoError || !ReplaceEntry(out.fileName(), path))
        return false;
    out.setAutoRemove(false);
    SyncFolder(folder);
    return true;
}
