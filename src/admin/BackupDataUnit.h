// Backup and restore of the data directory: the menu backup, the automatic backup at start, and the restore
// that unpacks an archive beside the data directory, checks the database there and only then swaps it in.
#pragma once

#include <QDateTime>
#include <QString>

class QWidget;

/// "yyyy-MM-dd hh.mm" of the moment (a point between hours and minutes).
QString BackupStamp(const QDateTime &moment);
/// A name part safe inside a file name: separators, ':', control characters and ".." removed.
QString SanitiseBackupName(const QString &text);
/// Folder + organisation + "deveror" + stamp + "备份文件"; the folder ends in a separator.
QString BackupArchiveName(const QString &folder, const QString &company, const QString &stamp);
/// Folder + organisation + "deveror" + stamp + "电子文档备份文件".
QString BackupDocumentsName(const QString &folder, const QString &company, const QString &stamp);
/// No archive goes into the data folder itself: the installation folder takes its place.
QString BackupTargetFolder(const QString &folder, const QString &dataDir, const QString &installDir);

/// Archives every file directly in the data folder into the archive. An old archive of that name is replaced
/// only once the new one is complete and flushed; a failed backup leaves it as it was.
bool BackupDataFolder(const QString &dataDir, const QString &archiveName);

/// Why a restore failed. Pending: a restore of this run waits for the program to start again; Held: files that a
/// restore replaced are still kept beside the data directory (an earlier restore's, or this one's when its undo
/// could not finish); MountPoint: the data folder is a mount of its own; ParentNotWritable: nothing can be made
/// or removed in the folder that holds the data folder; InUse: another process holds the data folder.
enum class TRestoreFailure { None, Archive, NoDatabase, DatabaseDamaged, Swap, Pending, Held, MountPoint, ParentNotWritable, InUse };
/// The message of a failed restore of that data directory.
QString RestoreFailureText(TRestoreFailure failure, const QString &dataDir);

/// Unpacks the archive into a staging folder beside the data directory, checks the database there against the
/// shipped schema and SQLite's integrity check, flushes it, and only then puts the unpacked files in place of
/// the data folder's, each entry renamed itself to a free name (a link is replaced, never written through; a folder
/// in the way refuses the restore); staged files without the database are refused. The connection is closed for
/// the swap and opened again. The data folder is locked against other processes throughout. The replaced files
/// are kept beside the data directory until the next start has opened the restored data (FinishPendingRestore).
/// On any failure the data folder is put back as it was, or, where that cannot finish, the kept files are named
/// (Held). Files of the data folder that are not in the archive stay.
TRestoreFailure RestoreDataFolder(const QString &archiveName, const QString &dataDir);

/// True while a restore of this data directory waits for a start to open its data.
bool IsRestorePending(const QString &dataDir);
/// True after a restore of this run: only a start of the program settles it.
bool IsRestartPending();
/// What is said while a restore of this run waits for the program to start again.
QString RestartPendingText();

enum class TPendingRestore { None, Kept, Undone, Busy, Refused, Held, Unchangeable };
/// At start, before the connection: a restored database that opens and is ours keeps its place and the files it
/// replaced go (Kept); one that does not, or a swap cut short, gives way to the data from before (Undone, only
/// when something was put back; the undo only moves entries, what it takes away goes into the kept folder). Busy:
/// another process holds the data folder or its database, nothing was decided or removed. Refused: the kept list
/// is not one a restore writes, or a kept entry is not one to put back, so nothing is touched; Held: not
/// everything could be put back; Unchangeable: the kept folder is one this user may not look into or change (a
/// restore run as another user), so whether its restore finished is not known and it stays as it is. In these the
/// kept files stay where they are. Unless Busy, what restores, removals and file writes cut short left beside the
/// data folder and in it is removed (the attachment copies: RemoveAttachmentLeftovers).
TPendingRestore FinishPendingRestore(const QString &dataDir);
/// What the start says about it; '' when there is nothing to say.
QString PendingRestoreText(TPendingRestore result, const QString &dataDir);
/// Removes the new files that copies cut short left among the attachment copies beside the data directory. The
/// program does it as it ends, still holding its lock, so that no start reads that folder, which grows with every
/// copy stored.
void RemoveAttachmentLeftovers(const QString &dataDir);

/// The identity after a restore: matches no user (longer than any user number).
inline const QString RestoredUserText = QStringLiteral("restoredXXXX");

/// The menu command 数据备份 (the caller has checked that no other window is open).
void RunMenuBackup();
/// The backup offered at start-up (the caller has asked and the user said Yes).
void RunAutomaticBackup();
/// The menu command 数据恢复 after the guards; true when the data was restored (the identity is then cleared).
bool RunRestore(QWidget *owner);
