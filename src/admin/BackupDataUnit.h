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

/// Archives every file directly in the data folder into the archive (an old one of that name is replaced).
bool BackupDataFolder(const QString &dataDir, const QString &archiveName);

/// Why a restore failed.
enum class TRestoreFailure { None, Archive, NoDatabase, DatabaseDamaged, Swap };

/// Unpacks the archive into a staging folder beside the data directory, opens and checks the database there,
/// and only then puts the unpacked files in place of the data folder's (the connection is closed for the swap
/// and opened again). On any failure the data folder is left as it was. Files of the data folder that are not
/// in the archive stay.
TRestoreFailure RestoreDataFolder(const QString &archiveName, const QString &dataDir);

/// The identity after a restore: matches no user (longer than any user number).
inline const QString RestoredUserText = QStringLiteral("restoredXXXX");

/// The menu command 数据备份 (the caller has checked that no other window is open).
void RunMenuBackup();
/// The backup offered at start-up (the caller has asked and the user said Yes).
void RunAutomaticBackup();
/// The menu command 数据恢复 after the guards; true when the data was restored (the identity is then cleared).
bool RunRestore(QWidget *owner);
