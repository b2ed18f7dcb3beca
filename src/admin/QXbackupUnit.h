// The backup archive: a folder's files cut into 16384-byte chunks, each its own zlib stream, read back with
// every length checked so that a damaged or hostile archive cannot write outside the target folder.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QFileDevice;
class QIODevice;

enum class TBackupMode { bmAll, bmIncremental };
enum class TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum class TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

class TQXBackupFile;

/// Percent is 0..100; clearing Continue stops the operation after the current block.
using TProgressEvent = std::function<void(TQXBackupFile *Sender, const QString &Filename, int Percent, bool &Continue)>;
/// Replaces the prompt for the next volume (DiskID 2, 3, ...).
using TNeedDiskEvent = std::function<void(TQXBackupFile *Sender, int DiskID, bool &Continue)>;
/// FA is the archived DOS date-time; the handler may change the target name or refuse the file.
using TRestoreFileEvent = std::function<void(TQXBackupFile *Sender, QString &Filename, qint32 FA, bool &DoRestore)>;
/// Called with the still open target once all of its data is written.
using TFileRestoredEvent = std::function<void(TQXBackupFile *Sender, QString &Filename, QFileDevice &Stream)>;
/// Replaces the error box.
using TBackupErrorEvent = std::function<void(TQXBackupFile *Sender, int Error, const QString &ErrString)>;

namespace QXBackup {
constexpr int ChunkSize = 16384;
/// 'E', 'C', '2', 0 read as a little-endian integer.
constexpr qint32 Signature = 0x00324345;
constexpr qint64 FloppySize = 1400000;
/// A block is begun only while the volume is this far below the limit: the largest block, the end mark
/// and the volume-switch record always fit.
constexpr qint64 VolumeMargin = ChunkSize + 100;
/// The smallest size limit that leaves room for one block after a volume's signature.
constexpr qint64 MinVolumeSize = VolumeMargin + 5;
constexpr int MaxVolumes = 999;
/// Longest stored name or title accepted when reading.
constexpr qint32 MaxNameLength = 65535;
inline const QString StreamName = QStringLiteral(":STREAM");
inline const QByteArray FileListName = QByteArrayLiteral("FILE:LIST");
inline const QByteArray NextDiskName = QByteArrayLiteral("NEXT:DISK");

enum ErrorCodes {
    ErrReadFile = 1,
    ErrOverwrite = 2,
    ErrReadArchive = 3,
    ErrWriteArchive = 4,
    ErrInvalidArchive = 5,
    ErrCompression = 6,
    ErrTempFile = 7,
    /// A file name the archive cannot carry back unchanged (not GBK, holds "\" ":" or a control
    /// character, or differs from another listed name only in case).
    ErrFileName = 8,
};

/// The file's time as a DOS date-time in local time (date high, time low), clamped to 1980..2107.
qint32 DosDateTime(const QDateTime &time);
/// The local time of a DOS date-time; invalid when the fields are out of range.
QDateTime DosDateTimeToDateTime(qint32 value);
/// Lower-cases the letters A-Z only, as stored names are.
QString LowerAscii(const QString &text);
} // namespace QXBackup

class TQXBackupFile : public QObject
{
public:
    explicit TQXBackupFile(QObject *parent = nullptr);
    ~TQXBackupFile() override;

    QString Version() const { return QStringLiteral("5.00"); }
    TBackupMode BackupMode() const { return m_backupMode; }
    /// bmIncremental also sets SetArchiveFlag.
    void setBackupMode(TBackupMode mode);

    QString BackupTitle;
    TCompressionLevel CompressionLevel = TCompressionLevel::clFastest;
    TRestoreMode RestoreMode = TRestoreMode::rmAll;
    /// Volume size limit in bytes; 0 is one volume. An archive name on drive A: or B: sets 1,400,000.
    qint64 MaxSize = 0;
    bool SetArchiveFlag = false;
    bool SaveFileID = false;
    /// Restore: a stored name with a ".." component is damage (a data restore takes no name that points
    /// out of its folder, even though only the last component would be used).
    bool RefuseParentNames = false;
    TProgressEvent OnProgress;
    TNeedDiskEvent OnNeedDisk;
    TRestoreFileEvent OnRestoreFile;
    TFileRestoredEvent OnFileRestored;
    TBackupErrorEvent OnError;

    // Working state of the current operation.
    int ErrorCode = 0;
    bool Continue = true;
    qint64 TotalSize = 0;
    qint64 BytesDone = 0;
    QString CurrentFile;
    /// Used when the archive name is ":STREAM"; not owned, left open.
    QIODevice *BackupStream = nullptr;
    QIODevice *RestoreStream = nullptr;

    /// Archives every file directly in the folder Source (SourceIsFolder) or the files of one
    /// pattern (a mask, optionally followed by " /s" for subfolders). True when the archive is complete.
    bool Backup(const QString &Source, const QString &ArchiveName, bool SourceIsFolder);
    /// Extracts the archive into TargetFolder (required) under each stored name's last component.
    /// False at once without a message when the archive does not exist. An unreadable header, a bad
    /// signature or damage outside a file being written throws EQXException with the archive's message.
    bool Restore(const QString &ArchiveName, const QString &TargetFolder);
    /// Hands the code and its text to OnError, or shows the error box.
    void ReportError(int Code);

    static QString ErrorText(int Code);
    /// The name of volume Number (2..999): the file name's extension replaced by ".NNN", or appended.
    static QString VolumeName(const QString &ArchiveName, int Number);
    /// Adds every regular file of Folder matching Mask (subfolders' files first when Recursive).
    static void ListFolderFiles(const QString &Folder, const QString &Mask, QStringList &List, bool Recursive);

private:
    struct TEntry;
    struct TWriter;
    struct TReader;
    struct TPending;

    bool ExpandFileSpec(const QString &FileSpec, const QString &ArchivePath, QList<TEntry> &List);
    bool AddListEntry(const QString &Path, const QString &ArchivePath, QList<TEntry> &List);
    void WriteFileBlocks(TWriter &Writer, QIODevice &Source, qint64 &Remaining);
    void NextVolume(TWriter &Writer);
    bool AskForDisk(int Number);
    void ReadFileBlocks(TReader &Reader, QFileDevice *Target);
    void FinishPending(TPending &Pending);
    QString ResolveTarget(const QString &Folder, const QString &Name);
    void Progress(const QString &Filename, int Percent);
    int Percent() const;
    void ReadPendingBlocks(TReader &Reader, TPending &Pending);
    void Fail(int Code);
    void LetEventsRun();

    TBackupMode m_backupMode = TBackupMode::bmAll;
    QElapsedTimer m_events;
    QHash<QString, QString> m_listed; // stored name -> path of the files listed for the backup
    // The restore's target folder: its regular files by lower-cased name, listed once per restore.
    QHash<QString, QString> m_folderNames;
    bool m_folderListed = false;
};
