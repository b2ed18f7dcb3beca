// Files on disk without surprises: entries looked at without following links, renames that replace the entry
// itself, sources that must be regular files, and flushes that put data and folder entries on the disk.
#pragma once

#include <QString>

#include <functional>

class QFile;

/// What stands at a path, a link not followed.
enum class TEntryKind { ekNone, ekRegular, ekLink, ekFolder, ekOther };

/// The entry at path itself (lstat): a link is ekLink whatever it points to, or whether it points anywhere.
TEntryKind EntryKind(const QString &path);
/// rename(2): replaces whatever entry stands at `to` (a link included) without following it, never copies.
bool ReplaceEntry(const QString &from, const QString &to);
/// Opens path for reading only when it is a regular file (a link to one is followed); a FIFO, a device or a
/// folder is refused at once, without blocking.
bool OpenRegularFile(const QString &path, QFile &file);

/// Puts the open file's data on the disk (fsync of its descriptor).
bool SyncOpenFile(QFile &file);
/// Puts the regular file at path on the disk; a link is not followed.
bool SyncFile(const QString &path);
/// Puts the folder's entries (names made, renamed or removed in it) on the disk.
bool SyncFolder(const QString &path);

/// Observes every flush that succeeded, with its path (tests); nullptr removes it. Returns the one before.
using TDiskSyncHook = std::function<void(const QString &path)>;
TDiskSyncHook SetDiskSyncHook(TDiskSyncHook hook);
