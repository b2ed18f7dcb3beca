// The backup archive writer and reader.
#include "QXbackupUnit.h"

#include "QXClockUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXDiskUnit.h"
#include "QXFun.h"
#include "QXGbkUnit.h"
#include "QXGuardUnit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <zlib.h>

using namespace QXBackup;

namespace {

constexpr qint64 EventInterval = 40; // ms between runs of pending window messages

QString StripTrailingSeparators(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    if (path == QLatin1String("/") || path == QLatin1String("\\"))
        return QString();
    return path;
}

bool IsFloppyName(const QString &name)
{
    if (name.size() < 2 || name.at(1) != QLatin1Char(':'))
        return false;
    const QChar d = name.at(0).toUpper();
    return d == QLatin1Char('A') || d == QLatin1Char('B');
}

bool HasControlChar(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

bool HasParentComponent(const QString &stored)
{
    const QStringList parts = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/')).replace(QLatin1Char(':'), QLatin1Char('/')).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

// The name part a restore takes from a stored name; empty when it must be refused.
QString StoredFileNamePart(const QString &stored)
{
    qsizetype cut = -1;
    for (const QChar sep : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        cut = std::max(cut, stored.lastIndexOf(sep));
    const QString part = stored.mid(cut + 1);
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || HasControlChar(part))
        return QString();
    return part;
}

int ZlibLevel(TCompressionLevel level)
{
    switch (level) {
    case TCompressionLevel::clNone: return 0;
    case TCompressionLevel::clDefault: return Z_DEFAULT_COMPRESSION;
    case TCompressionLevel::clMax: return 9;
    case TCompressionLevel::clFastest: break;
    }
    return 1;
}

// The entry itself, a link not followed: whether anything is there, whether it is a link, its time.
struct TEntryState
{
    bool present = false;
    bool link = false;
    bool regular = false;
    QDateTime modified;
};

TEntryState EntryState(const QString &path)
{
    TEntryState s;
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.present = true;
    s.link = S_ISLNK(st.st_mode);
    s.regular = S_ISREG(st.st_mode);
    s.modified = QDateTime::fromSecsSinceEpoch(st.st_mtime);
    return s;
}

// Where the archive lands: its folder with every link resolved, and its own name (the finished archive
// replaces a link of that name rather than following it).
QString ResolvedArchivePath(const QString &archiveName)
{
    const QFileInfo fi(archiveName);
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? fi.absoluteFilePath() : QDir(folder).filePath(fi.fileName());
}

// DOS date-times ordered as times: years from 2044 on set the top bit.
bool DosEarlier(qint32 a, qint32 b)
{
    return static_cast<quint32>(a) < static_cast<quint32>(b);
}

[[noreturn]] void ThrowDamaged()
{
    throw EQXException(TQXBackupFile::ErrorText(ErrInvalidArchive));
}

[[noreturn]] void ThrowUnreadable()
{
    throw EQXException(TQXBackupFile::ErrorText(ErrReadArchive));
}

} // namespace

qint32 QXBackup::DosDateTime(const QDateTime &time)
{
    QDateTime t = time.toLocalTime();
    if (!t.isValid() || t.date().year() < 1980)
        t = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    else if (t.date().year() > 2107)
        t = QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58));
    const QDate d = t.date();
    const QTime c = t.time();
    const quint32 date = quint32(d.year() - 1980) << 9 | quint32(d.month()) << 5 | quint32(d.day());
    const quint32 clock = quint32(c.hour()) << 11 | quint32(c.minute()) << 5 | quint32(c.second() / 2);
    return static_cast<qint32>(date << 16 | clock);
}

QDateTime QXBackup::DosDateTimeToDateTime(qint32 value)
{
    const quint32 v = static_cast<quint32>(value);
    const quint32 date = v >> 16;
    const quint32 clock = v & 0xffff;
    const QDate d(int(1980 + (date >> 9)), int((date >> 5) & 15), int(date & 31));
    const QTime c(int(clock >> 11), int((clock >> 5) & 63), int((clock & 31) * 2));
    if (!d.isValid() || !c.isValid())
        return QDateTime();
    return QDateTime(d, c);
}

QString QXBackup::LowerAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------

struct TQXBackupFile::TEntry
{
    QString path;   // the real path, opened for reading
    QString stored; // the name written into the archive
    bool fileList = false;
};

// The volume being written and the per-block zlib state (one stream reset for each chunk).
// Each volume is written to a temporary file beside its name; the volumes replace their names only
// once the archive is complete, so a failed or cancelled backup leaves an earlier archive as it was.
struct TQXBackupFile::TWriter
{
    QIODevice *out = nullptr;
    std::unique_ptr<QTemporaryFile> file;
    /// Volumes written before the current one, with the names they take.
    std::vector<std::pair<std::unique_ptr<QTemporaryFile>, QString>> written;
    QString volumeName;
    int volume = 1;
    qint64 limit = 0;
    z_stream zs{};
    bool zsOpen = false;
    QByteArray in = QByteArray(ChunkSize, Qt::Uninitialized);
    QByteArray packed = QByteArray(ChunkSize, Qt::Uninitialized);

    ~TWriter()
    {
        if (zsOpen)
            deflateEnd(&zs);
    }
    bool writeInt(qint32 value)
    {
        char b[4];
        qToLittleEndian(value, b);
        return out->write(b, 4) == 4;
    }
    bool write(const char *data, qint64 size) { return out->write(data, size) == size; }
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    bool openVolume(const QString &name)
    {
        volumeName = name;
        file = std::make_unique<QTemporaryFile>(name + QStringLiteral(".XXXXXX"));
        if (!file->open()) {
            file.reset();
            out = nullptr;
            return false;
        }
        out = file.get();
        return true;
    }
    bool closeVolume()
    {
        // On the disk before it takes its name: a pulled stick never holds a named but unwritten volume.
        const bool ok = SyncOpenFile(*file);
        file->close();
        written.emplace_back(std::move(file), volumeName);
        out = nullptr;
        return ok && written.back().first->error() == QFileDevice::NoError;
    }
    /// Every volume takes its name, the first last: until then an earlier archive still starts there.
    bool commit()
    {
        for (auto it = written.rbegin(); it != written.rend(); ++it) {
            QTemporaryFile &f = *it->first;
            // A replaced archive keeps its permissions; a new one is for its owner alone.
            const QFileDevice::Permissions permissions = EntryState(it->second).regular
                    ? QFileInfo(it->second).permissions()
                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
            if (!f.setPermissions(permissions) || !ReplaceEntry(f.fileName(), it->second))
                return false;
            f.setAutoRemove(false);
        }
        // The new names on the disk before the caller reports the archive written.
        return written.empty() || SyncFolder(QFileInfo(written.front().second).absolutePath());
    }
};

// The volume being read; every length is checked against what is left of it.
struct TQXBackupFile::TReader
{
    QIODevice *dev = nullptr;
    std::unique_ptr<QFile> file;
    QString volumeName;
    int volume = 1;
    bool stream = false;
    z_stream zs{};
    bool zsOpen = false;
    QByteArray in = QByteArray(ChunkSize, Qt::Uninitialized);
    // One byte more than a chunk, so that a block inflating past a chunk is seen rather than cut off.
    QByteArray unpacked = QByteArray(ChunkSize + 1, Qt::Uninitialized);

    ~TReader()
    {
        if (zsOpen)
            inflateEnd(&zs);
    }
    qint64 remaining() const
    {
        return dev->isSequential() ? std::numeric_limits<qint64>::max() : dev->size() - dev->pos();
    }
    void read(char *buffer, qint64 size)
    {
        if (size > remaining() || dev->read(buffer, size) != size)
            ThrowUnreadable();
    }
    QByteArray readBytes(qint64 size)
    {
        if (size > remaining())
            ThrowUnreadable();
        QByteArray b(size, Qt::Uninitialized);
        read(b.data(), size);
        return b;
    }
    qint32 readInt()
    {
        char b[4];
        read(b, 4);
        return qFromLittleEndian<qint32>(b);
    }
    void skip(qint64 size)
    {
        if (size > remaining() || dev->skip(size) != size)
            ThrowUnreadable();
    }
};

// The entry being restored. Its data goes to a temporary file beside the target that replaces the
// target only once every block (across volumes) has been read, so a damaged archive leaves the old file.
// The rename replaces a link at the target itself: nothing is ever written through a link.
struct TQXBackupFile::TPending
{
    bool active = false;
    std::unique_ptr<QTemporaryFile> file;
    QString target;
    qint32 date = 0;
    QFileDevice::Permissions permissions;
};

// ---------------------------------------------------------------------------------------------------------

TQXBackupFile::TQXBackupFile(QObject *parent)
    : QObject(parent)
{
}

TQXBackupFile::~TQXBackupFile() = default;

void TQXBackupFile::setBackupMode(TBackupMode mode)
{
    m_backupMode = mode;
    if (mode == TBackupMode::bmIncremental)
        SetArchiveFlag = true;
}

QString TQXBackupFile::ErrorText(int Code)
{
    switch (Code) {
    case ErrReadFile: return QStringLiteral("不能读文件");
    case ErrOverwrite: return QStringLiteral("覆盖文件失败");
    case ErrReadArchive: return QStringLiteral("不能读备份的文件");
    case ErrWriteArchive: return QStringLiteral("不能写备份的文件");
    case ErrInvalidArchive: return QStringLiteral("无效的备份文件");
    case ErrCompression: return QStringLiteral("压缩错误");
    case ErrTempFile: return QStringLiteral("不能建立临时文件去保存文件标示");
    case ErrFileName: return QStringLiteral("文件名不能保存到备份文件中");
    default: return QString();
    }
}

void TQXBackupFile::ReportError(int Code)
{
    QString text = ErrorText(Code);
    if (Code == ErrFileName && !CurrentFile.isEmpty())
        text += QStringLiteral("：") + CurrentFile;
    if (OnError)
        OnError(this, Code, text);
    else
        ErrorBox(text);
}

QString TQXBackupFile::VolumeName(const QString &ArchiveName, int Number)
{
    const qsizetype sep = std::max(ArchiveName.lastIndexOf(QLatin1Char('/')), ArchiveName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = ArchiveName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > sep ? ArchiveName.left(dot) : ArchiveName;
    return base + QStringLiteral(".%1").arg(Number, 3, 10, QLatin1Char('0'));
}

void TQXBackupFile::ListFolderFiles(const QString &Folder, const QString &Mask, QStringList &List, bool Recursive)
{
    const QDir dir(Folder);
    if (Recursive) {
        const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
        for (const QString &sub : subs)
            ListFolderFiles(dir.filePath(sub), Mask, List, true);
    }
    // "*.*" is every file, with or without an extension.
    const QString mask = (Mask.isEmpty() || Mask == QLatin1String("*.*")) ? QStringLiteral("*") : Mask;
    // Regular files only: reading a fifo or a device would block or never end.
    const QFileInfoList files = dir.entryInfoList({mask}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : files) {
        if (fi.isFile())
            List << fi.absoluteFilePath();
    }
}

void TQXBackupFile::Fail(int Code)
{
    if (ErrorCode == 0)
        ErrorCode = Code;
    Continue = false;
}

int TQXBackupFile::Percent() const
{
    if (TotalSize <= 0)
        return 0;
    return int(std::clamp<qint64>(BytesDone * 100 / TotalSize, 0, 100));
}

void TQXBackupFile::Progress(const QString &Filename, int Percent)
{
    if (OnProgress)
        OnProgress(this, Filename, Percent, Continue);
}

void TQXBackupFile::LetEventsRun()
{
    if (!QCoreApplication::instance())
        return;
    if (!m_events.isValid() || m_events.elapsed() >= EventInterval) {
        QCoreApplication::processEvents();
        m_events.start();
    }
}

bool TQXBackupFile::AskForDisk(int Number)
{
    bool cont = true;
    if (OnNeedDisk) {
        OnNeedDisk(this, Number, cont);
    } else {
        TQXBoxRequest r;
        r.kind = TQXBoxKind::Information;
        r.caption = QXPromptCaption;
        r.text = QStringLiteral("请插入一个空白的磁盘%1并且按《确定》按钮继续。").arg(Number);
        r.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        cont = QXDialogs().messageBox(r) == QMessageBox::Ok;
    }
    Continue = cont;
    return cont;
}

// ---------------------------------------------------------------------------------------------------------
// Backup

bool TQXBackupFile::AddListEntry(const QString &Path, const QString &ArchivePath, QList<TEntry> &List)
{
    const QFileInfo fi(Path);
    const QString path = fi.absoluteFilePath();
    // Resolved paths: a source reached through a link would otherwise archive the archive into itself.
    if (!ArchivePath.isEmpty() && fi.canonicalFilePath() == ArchivePath)
        return true;
    const QString stored = LowerAscii(path);
    const auto listed = m_listed.constFind(stored);
    if (listed != m_listed.constEnd()) {
        if (*listed == path)
            return true;
        // Restore matches names without regard to case: one file would replace the other.
        CurrentFile = path;
        Fail(ErrFileName);
        return false;
    }
    bool gbk = false;
    const QString name = fi.fileName();
    ToGbk(name, &gbk);
    if (!gbk || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) || HasControlChar(name)) {
        CurrentFile = path;
        Fail(ErrFileName);
        return false;
    }
    // There is no archive attribute here: an incremental backup takes every file.
    List.append(TEntry{path, stored, false});
    m_listed.insert(stored, path);
    return true;
}

bool TQXBackupFile::ExpandFileSpec(const QString &FileSpec, const QString &ArchivePath, QList<TEntry> &List)
{
    QString fileSpec = FileSpec.trimmed();
    bool recursive = false;
    if (fileSpec.endsWith(QLatin1String(" /s"), Qt::CaseInsensitive)) {
        fileSpec = fileSpec.left(fileSpec.size() - 3).trimmed();
        recursive = true;
    }
    const QFileInfo fi(fileSpec);
    const QString folder = fi.path();
    const QString mask = fi.fileName();
    if (recursive) {
        const QStringList subs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
        for (const QString &sub : subs) {
            if (!ExpandFileSpec(QDir(folder).filePath(sub) + QLatin1Char('/') + mask + QStringLiteral(" /s"), ArchivePath, List))
                return false;
        }
    }
    QStringList files;
    ListFolderFiles(folder, mask, files, false);
    for (const QString &f : std::as_const(files)) {
        if (!AddListEntry(f, ArchivePath, List))
            return false;
    }
    return true;
}

bool TQXBackupFile::Backup(const QString &Source, const QString &ArchiveName, bool SourceIsFolder)
{
    const bool toStream = ArchiveName == StreamName;
    if (!toStream && IsFloppyName(ArchiveName)) {
        WarningBox(QStringLiteral("请插入一个空白的软盘到驱动器") + ArchiveName.at(0).toUpper());
        MaxSize = FloppySize;
    }
    ErrorCode = 0;
    Continue = true;
    TotalSize = 0;
    BytesDone = 0;
    CurrentFile.clear();
    m_events.invalidate();
    m_listed.clear();

    const QString archivePath = toStream ? QString() : ResolvedArchivePath(ArchiveName);
    QList<TEntry> list;
    if (MaxSize < 0 || (MaxSize > 0 && MaxSize < MinVolumeSize)) {
        Fail(ErrWriteArchive);
    } else if (SourceIsFolder) {
        const QString folder = StripTrailingSeparators(Source);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            // A missing folder is not an empty one: an empty archive would pass for a good backup.
            CurrentFile = Source;
            Fail(ErrReadFile);
        } else {
            QStringList files;
            ListFolderFiles(folder, QStringLiteral("*.*"), files, false);
            for (const QString &f : std::as_const(files)) {
                if (!AddListEntry(f, archivePath, list))
                    break;
            }
        }
    } else {
        ExpandFileSpec(Source, archivePath, list);
    }
    if (Continue)
        Progress(QString(), 0);

    const qint32 fileCount = qint32(std::min<qsizetype>(list.size(), std::numeric_limits<qint32>::max()));
    QByteArray listText;
    if (Continue) {
        QString lines;
        for (const TEntry &e : std::as_const(list)) {
            const QFileInfo fi(e.path);
            if (!fi.exists())
                continue;
            TotalSize += fi.size();
            if (SaveFileID) {
                lines += e.stored + QLatin1Char('\t') + QString::number(DosDateTime(fi.lastModified())) + QLatin1Char('=')
                        + QString::number(fi.size()) + QStringLiteral("\r\n");
            }
        }
        if (SaveFileID) {
            listText = ToGbk(lines);
            list.prepend(TEntry{QString(), QString(), true});
            TotalSize += listText.size();
        }
    }

    TWriter w;
    if (Continue) {
        if (toStream) {
            w.out = BackupStream;
            if (!w.out || !w.out->isWritable())
                Fail(ErrWriteArchive);
        } else {
            if (!w.openVolume(ArchiveName))
                Fail(ErrWriteArchive);
            // Volumes are files; a caller's stream is always one volume.
            w.limit = MaxSize;
        }
    }
    if (Continue) {
        w.zsOpen = deflateInit(&w.zs, ZlibLevel(CompressionLevel)) == Z_OK;
        if (!w.zsOpen)
            Fail(ErrCompression);
    }
    if (Continue) {
        // Cut to what a restore reads back, at a character boundary.
        const QByteArray title = ToGbkLimited(BackupTitle, MaxNameLength);
        const qint32 total = qint32(std::min<qint64>(TotalSize, std::numeric_limits<qint32>::max()));
        if (!w.writeInt(qint32(title.size())) || !w.write(title) || !w.writeInt(total) || !w.writeInt(fileCount))
            Fail(ErrWriteArchive);
    }

    for (const TEntry &e : std::as_const(list)) {
        if (!Continue)
            break;
        QBuffer listBuffer;
        QFile file;
        QIODevice *source = nullptr;
        QByteArray name;
        qint32 date = 0;
        qint64 remaining = 0;
        if (e.fileList) {
            name = FileListName;
        } else {
            if (!QFileInfo::exists(e.path))
                continue;
            name = ToGbk(e.stored);
        }
        if (!w.writeInt(qint32(name.size())) || !w.write(name)) {
            Fail(ErrWriteArchive);
            break;
        }
        if (e.fileList) {
            CurrentFile = QString::fromLatin1(FileListName);
            listBuffer.setData(listText);
            listBuffer.open(QIODevice::ReadOnly);
            source = &listBuffer;
            date = DosDateTime(TQXClock::now());
            remaining = listText.size();
        } else {
            CurrentFile = e.path;
            file.setFileName(e.path);
            if (!file.open(QIODevice::ReadOnly)) {
                Fail(ErrReadFile);
                break;
            }
            source = &file;
            date = DosDateTime(file.fileTime(QFileDevice::FileModificationTime));
            remaining = file.size();
        }
        if (!w.writeInt(date)) {
            Fail(ErrWriteArchive);
            break;
        }
        do {
            WriteFileBlocks(w, *source, remaining);
        } while (Continue && remaining > 0);
    }

    bool result = false;
    if (Continue) {
        if (w.writeInt(0) && (!w.file || (w.closeVolume() && w.commit())))
            result = true;
        else
            Fail(ErrWriteArchive);
    }
    m_listed.clear();
    Progress(QString(), 100);
    if (ErrorCode != 0)
        ReportError(ErrorCode);
    return result && ErrorCode == 0;
}

void TQXBackupFile::WriteFileBlocks(TWriter &Writer, QIODevice &Source, qint64 &Remaining)
{
    if (!Writer.writeInt(Signature)) {
        Fail(ErrWriteArchive);
        return;
    }
    while (Remaining > 0 && Continue && (Writer.limit == 0 || Writer.out->pos() < Writer.limit - VolumeMargin)) {
        const qint64 n = Source.read(Writer.in.data(), std::min<qint64>(ChunkSize, Remaining));
        if (n < 0) {
            Fail(ErrWriteArchive);
            return;
        }
        if (n == 0) { // the file shrank since it was listed: its blocks end here
            Remaining = 0;
            break;
        }
        Remaining -= n;
        BytesDone += n;

        z_stream &zs = Writer.zs;
        if (deflateReset(&zs) != Z_OK) {
            Fail(ErrCompression);
            return;
        }
        zs.next_in = reinterpret_cast<Bytef *>(Writer.in.data());
        zs.avail_in = uInt(n);
        zs.next_out = reinterpret_cast<Bytef *>(Writer.packed.data());
        zs.avail_out = uInt(ChunkSize);
        const int r = deflate(&zs, Z_FINISH);
        bool written = false;
        if (r == Z_STREAM_END) {
            const qint32 packed = qint32(ChunkSize - zs.avail_out);
            written = Writer.writeInt(packed) && Writer.write(Writer.packed.constData(), packed);
        } else if (r == Z_OK) { // the stream does not fit into a chunk: store the bytes as they are
            written = Writer.writeInt(qint32(-n)) && Writer.write(Writer.in.constData(), n);
        } else {
            Fail(ErrCompression);
            return;
        }
        if (!written) {
            Fail(ErrWriteArchive);
            return;
        }
        LetEventsRun();
        Progress(CurrentFile, Percent());
    }
    if (!Writer.writeInt(0)) {
        Fail(ErrWriteArchive);
        return;
    }
    if (Remaining > 0 && Continue)
        NextVolume(Writer);
}

void TQXBackupFile::NextVolume(TWriter &Writer)
{
    const int number = Writer.volume + 1;
    if (number > MaxVolumes || !Writer.file) {
        Fail(ErrWriteArchive);
        return;
    }
    const QByteArray record = NextDiskName + QByteArray::number(number).rightJustified(3, '0');
    if (!Writer.writeInt(qint32(record.size())) || !Writer.write(record) || !Writer.closeVolume()) {
        Fail(ErrWriteArchive);
        return;
    }
    if (!AskForDisk(number))
        return;
    Writer.volume = number;
    if (!Writer.openVolume(VolumeName(Writer.volumeName, number)))
        Fail(ErrWriteArchive);
}

// ---------------------------------------------------------------------------------------------------------
// Restore

QString TQXBackupFile::ResolveTarget(const QString &Folder, const QString &Name)
{
    // Stored names are lower case; an existing file whose name differs only in case is the one replaced.
    // Anything under the exact name, a link included, is replaced itself; a name of another case is
    // taken only from the regular files, never from a link.
    const QDir dir(Folder);
    const QString exact = dir.filePath(Name);
    if (EntryState(exact).present)
        return exact;
    if (!m_folderListed) {
        // Listed once per restore: once per entry made thousands of entries take minutes.
        m_folderListed = true;
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
        for (const QString &n : names) {
            const QString lower = LowerAscii(n);
            if (!m_folderNames.contains(lower))
                m_folderNames.insert(lower, n);
        }
    }
    const auto found = m_folderNames.constFind(LowerAscii(Name));
    if (found != m_folderNames.constEnd()) {
        const QString path = dir.filePath(*found);
        const TEntryState state = EntryState(path);
        if (state.regular)
            return path;
    }
    return exact;
}

bool TQXBackupFile::Restore(const QString &ArchiveName, const QString &TargetFolder)
{
    ErrorCode = 0;
    Continue = true;
    TotalSize = 0;
    BytesDone = 0;
    CurrentFile.clear();
    m_events.invalidate();
    m_folderNames.clear();
    m_folderListed = false;

    // Without a target folder the stored full paths would decide where files go.
    const QString folder = StripTrailingSeparators(TargetFolder.trimmed());
    if (folder.isEmpty()) {
        Fail(ErrReadFile);
        ReportError(ErrorCode);
        return false;
    }

    TReader reader;
    reader.stream = ArchiveName == StreamName;
    if (reader.stream) {
        if (!RestoreStream || !RestoreStream->isReadable())
            return false;
        reader.dev = RestoreStream;
    } else {
        if (!QFileInfo(ArchiveName).isFile())
            return false;
        reader.file = std::make_unique<QFile>(ArchiveName);
        if (!reader.file->open(QIODevice::ReadOnly))
            ThrowUnreadable();
        reader.dev = reader.file.get();
    }
    reader.volumeName = ArchiveName;

    const qint32 titleLength = reader.readInt();
    if (titleLength < 0 || titleLength > MaxNameLength)
        ThrowUnreadable();
    reader.skip(titleLength);
    TotalSize = std::max<qint32>(reader.readInt(), 0);
    reader.readInt(); // FileCount: not checked against the entries

    reader.zsOpen = inflateInit(&reader.zs) == Z_OK;
    if (!reader.zsOpen)
        Fail(ErrCompression);

    TPending pending;
    while (Continue) {
        const qint32 nameLength = reader.readInt();
        if (nameLength == 0) {
            FinishPending(pending);
            break;
        }
        if (nameLength < 0 || nameLength > MaxNameLength)
            ThrowDamaged();
        const QByteArray name = reader.readBytes(nameLength);
        // A NUL anywhere would cut the name short for the system, whatever part it stands in.
        if (name.contains('\0'))
            ThrowDamaged();

        if (name.startsWith(NextDiskName)) {
            // Volumes follow each other in order; anything else would let an archive loop or jump.
            const QByteArray digits = name.mid(NextDiskName.size());
            bool digitsOk = digits.size() == 3;
            for (const char c : digits)
                digitsOk = digitsOk && c >= '0' && c <= '9';
            if (!pending.active || reader.stream || !digitsOk || digits.toInt() != reader.volume + 1)
                ThrowDamaged();
            const int number = digits.toInt();
            reader.file->close();
            const QString volumeName = VolumeName(reader.volumeName, number);
            do {
                if (!AskForDisk(number))
                    break;
            } while (!QFileInfo(volumeName).isFile());
            if (!Continue)
                break;
            reader.file = std::make_unique<QFile>(volumeName);
            if (!reader.file->open(QIODevice::ReadOnly))
                ThrowUnreadable();
            reader.dev = reader.file.get();
            reader.volume = number;
            reader.volumeName = volumeName;
            ReadPendingBlocks(reader, pending);
            continue;
        }

        FinishPending(pending);
        if (!Continue)
            break;
        const qint32 fileDate = reader.readInt();
        pending.active = true;
        pending.date = fileDate;
        if (name != FileListName) { // the file list is never restored
            bool gbk = false;
            const QString stored = FromGbk(name, &gbk);
            const QString part = StoredFileNamePart(stored);
            if (!gbk || part.isEmpty())
                ThrowDamaged();
            if (RefuseParentNames && HasParentComponent(stored))
                ThrowDamaged();
            QString target = ResolveTarget(folder, part);
            CurrentFile = target;
            // A link counts as there with its own time; what it points to is never looked at.
            const TEntryState existing = EntryState(target);
            const bool exists = existing.present;
            const bool older = exists && DosEarlier(DosDateTime(existing.modified), fileDate);
            bool doRestore = true;
            switch (RestoreMode) {
            case TRestoreMode::rmAll: doRestore = true; break;
            case TRestoreMode::rmNoOverwrite: doRestore = !exists; break;
            case TRestoreMode::rmNewer: doRestore = !exists || older; break;
            case TRestoreMode::rmExisting: doRestore = exists; break;
            case TRestoreMode::rmExistingNewer: doRestore = older; break;
            }
            if (OnRestoreFile)
                OnRestoreFile(this, target, fileDate, doRestore);
            if (doRestore) {
                const QString dir = QFileInfo(target).absolutePath();
                QDir().mkpath(dir);
                doRestore = QFileInfo(dir).isDir();
            }
            pending.target = target;
            CurrentFile = target;
            if (doRestore) {
                const TEntryState state = EntryState(target);
                if (state.present && !state.regular && !state.link) { // a folder or a device is never replaced
                    Fail(ErrReadFile);
                    break;
                }
                pending.permissions = state.regular ? QFileInfo(target).permissions()
                                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                            | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
                pending.file = std::make_unique<QTemporaryFile>(target + QStringLiteral(".XXXXXX"));
                if (!pending.file->open()) {
                    pending.file.reset();
                    Fail(ErrReadFile);
                    break;
                }
            }
        }
        ReadPendingBlocks(reader, pending);
    }

    if (reader.file)
        reader.file->close();
    const bool result = ErrorCode == 0 && Continue;
    Progress(QString(), 100);
    if (ErrorCode != 0)
        ReportError(ErrorCode);
    return result;
}

void TQXBackupFile::ReadPendingBlocks(TReader &Reader, TPending &Pending)
{
    if (!Pending.file) {
        ReadFileBlocks(Reader, nullptr);
        return;
    }
    try {
        ReadFileBlocks(Reader, Pending.file.get());
    } catch (const EQXException &) {
        // Damage met while a file is being written is that file's failure.
        Fail(ErrReadFile);
    }
}

void TQXBackupFile::FinishPending(TPending &Pending)
{
    if (Pending.file && Continue && ErrorCode == 0) {
        if (OnFileRestored)
            OnFileRestored(this, Pending.target, *Pending.file);
        QTemporaryFile &file = *Pending.file;
        bool ok = file.flush() && file.setPermissions(Pending.permissions);
        const QDateTime time = DosDateTimeToDateTime(Pending.date);
        if (ok && time.isValid())
            file.setFileTime(time, QFileDevice::FileModificationTime);
        file.close();
        ok = ok && file.error() == QFileDevice::NoError && ReplaceEntry(file.fileName(), Pending.target);
        if (ok)
            file.setAutoRemove(false);
        else
            Fail(ErrReadFile);
    }
    Pending = TPending(); // an unfinished file is discarded and the old one stays
}

void TQXBackupFile::ReadFileBlocks(TReader &Reader, QFileDevice *Target)
{
    if (Reader.readInt() != Signature)
        ThrowDamaged();
    while (Continue) {
        const qint32 n = Reader.readInt();
        if (n == 0)
            break;
        if (n == std::numeric_limits<qint32>::min() || std::abs(n) > ChunkSize)
            ThrowDamaged();
        const qint64 length = std::abs(n);
        if (!Target) {
            Reader.skip(length);
            LetEventsRun();
            continue;
        }
        Reader.read(Reader.in.data(), length);
        const char *data = Reader.in.constData();
        qint64 size = length;
        if (n > 0) {
            z_stream &zs = Reader.zs;
            if (inflateReset(&zs) != Z_OK) {
                Fail(ErrCompression);
                break;
            }
            zs.next_in = reinterpret_cast<Bytef *>(Reader.in.data());
            zs.avail_in = uInt(length);
            zs.next_out = reinterpret_cast<Bytef *>(Reader.unpacked.data());
            zs.avail_out = uInt(Reader.unpacked.size());
            const int r = inflate(&zs, Z_NO_FLUSH);
            if (r < 0) {
                Fail(ErrCompression);
                break;
            }
            size = Reader.unpacked.size() - zs.avail_out;
            // One whole stream, nothing after it, at most one chunk out.
            if (r != Z_STREAM_END || zs.avail_in != 0 || size > ChunkSize)
                ThrowDamaged();
            data = Reader.unpacked.constData();
        }
        if (Target->write(data, size) != size) {
            Fail(ErrReadFile);
            break;
        }
        BytesDone += size;
        LetEventsRun();
        Progress(CurrentFile, Percent());
    }
}
