// Stored copies of attachments.
#include "QXAttachmentUnit.h"

#include "QXDiskUnit.h"
#include "QXFileUnit.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>

// An id is one to three uppercase ASCII letters followed by twelve digits, for example
// "F000000000001". Anything else, including separators or "..", is rejected.
bool IsAttachmentRecordId(const QString &recordId)
{
    // The whole string: "$" alone would let a trailing newline through.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{1,3}[0-9]{12}")));
    return form.match(recordId).hasMatch();
}

QString AttachmentFolder(const QString &installDir)
{
    return QDir(installDir).filePath(QStringLiteral("DataFile"));
}

QString AttachmentFilePath(const QString &recordId)
{
    // An invalid id or an empty InstallDir gives an empty path, which every caller treats as "no
    // stored copy".
    if (!IsAttachmentRecordId(recordId) || InstallDir.isEmpty())
        return QString();
    return QDir(AttachmentFolder(InstallDir)).filePath(recordId);
}

// Ids that fail the form are skipped, and removal failures are ignored.
void RemoveAttachmentFiles(const QStringList &recordIds)
{
    for (const QString &id : recordIds) {
        const QString path = AttachmentFilePath(id);
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

QString AttachmentTitleFromPath(const QString &path)
{
    // With no separator, cut is -1 and the whole path is the name. A trailing separator leaves an
    // empty name, which callers reject.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    // Any control character makes the title unusable as a file name, so an empty string is
    // returned.
    for (const QChar c : name)
        if (c.unicode() < 0x20)
            return QString();
    return name;
}

bool IsAttachmentPictureName(const QString &title)
{
    const QString upper = title.toUpper();
    return upper.endsWith(QLatin1String(".BMP")) || upper.endsWith(QLatin1String(".JPG"))
        || upper.endsWith(QLatin1String(".JPEG"));
}

// There are three checks in order: the title's extension, then the first bytes of the stored copy,
// then the MIME type guessed from name and content. A stored path that cannot be opened as a
// regular file counts as not executable.
bool IsExecutableAttachment(const QString &title, const QString &storedPath)
{
    // Windows programs and scripts that this desktop's type list may not know.
    static const char *const kinds[] = {".desktop", ".sh", ".run", ".appimage", ".exe", ".bat", ".cmd", ".com",
                                        ".ps1", ".psm1", ".vbs", ".vbe", ".jse", ".wsf", ".scr", ".pif", ".msi",
                                        ".msp", ".jar"};
    const QString lower = title.toLower();
    for (const char *kind : kinds)
        if (lower.endsWith(QLatin1String(kind)))
            return true;
    QFile file;
    if (!OpenRegularFile(storedPath, file))
        return false;
    // peek leaves the read position at the start, so the MIME detection below still sees the file
    // from byte 0.
    const QByteArray head = file.peek(4);
    if (head.startsWith("#!") || head == QByteArray("\x7f" "ELF", 4))
        return true;
    // What the desktop would take the file for, by its name and its content.
    static const char *const launched[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-shellscript", "application/x-executable-script", "text/x-script",
        "application/java-archive", "application/x-java-archive", "application/x-java-jnlp-file",
        "application/x-msi", "application/x-ms-dos-executable", "application/x-msdownload",
        "application/x-ms-ne-executable", "application/vnd.microsoft.portable-executable", "application/x-msdos-program",
        "application/x-bat", "text/x-msdos-batch", "application/x-ms-shortcut", "text/vbscript", "text/x-vbscript",
        "application/x-powershell", "text/x-python", "text/x-python3", "application/x-perl", "application/x-ruby",
        "application/x-php", "text/x-tcl", "application/x-desktop", "application/vnd.appimage",
        "application/x-iso9660-appimage"};
    // inherits also matches subtypes, so a type derived from a listed one counts too.
    const QMimeType mime = QMimeDatabase().mimeTypeForFileNameAndData(title, &file);
    for (const char *kind : launched)
        if (mime.inherits(QLatin1String(kind)))
            return true;
    return false;
}

namespace {

// Copies are readable and writable by the owner only.
const QFileDevice::Permissions kCopyPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes source to target through a temporary file in target's folder, renamed over target only when all of it
// was copied and flushed. The rename replaces a link at target itself: nothing is written through a link. Only
// a regular file is a source (a FIFO would block for good, a device never end).
bool copyOver(const QString &sourcePath, const QString &targetPath)
{
    QFile source;
    if (!OpenRegularFile(sourcePath, source))
        return false;
    // A folder at the target is refused before anything is written.
    if (EntryKind(targetPath) == TEntryKind::ekFolder)
        return false;
    // A copy is never executable, whatever it replaced.
    return WriteFileOver(targetPath, kCopyPermissions, [&source](QFile &target) {
        char buffer[65536];
        for (;;) {
            // The copy runs in 64 KiB chunks; a negative read is an error and a zero read is the
            // end of the source.
            const qint64 got = source.read(buffer, sizeof buffer);
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            if (target.write(buffer, got) != got)
                return false;
        }
    });
}

// The path of an existing stored copy, or why there is none.
TAttachmentResult storedCopy(const QString &recordId, QString *stored)
{
    *stored = AttachmentFilePath(recordId);
    if (stored->isEmpty())
        return TAttachmentResult::arBadId;
    // Anything at the stored path that is not a regular file counts as arMissing.
    return EntryKind(*stored) == TEntryKind::ekRegular ? TAttachmentResult::arOk : TAttachmentResult::arMissing;
}

} // namespace

TAttachmentResult StoreAttachmentFile(const QString &recordId, const QString &sourcePath)
{
    const QString target = AttachmentFilePath(recordId);
    if (target.isEmpty())
        return TAttachmentResult::arBadId;
    const QString folder = QFileInfo(target).absolutePath();
    // The attachment folder and any missing parents are created on first store.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return TAttachmentResult::arNoFolder;
    return copyOver(sourcePath, target) ? TAttachmentResult::arOk : TAttachmentResult::arCopyFailed;
}

TAttachmentResult ExportAttachmentFile(const QString &recordId, const QString &targetPath)
{
    QString stored;
    if (const TAttachmentResult found = storedCopy(recordId, &stored); found != TAttachmentResult::arOk)
        return found;
    return copyOver(stored, targetPath) ? TAttachmentResult::arOk : TAttachmentResult::arCopyFailed;
}

QString AttachmentViewFolder()
{
    // One view folder per process, reused across calls. It is deleted when the static
    // QTemporaryDir is destroyed at exit.
    static std::unique_ptr<QTemporaryDir> folder;
    // made again when a cleaner removed it under us
    if (!folder || !folder->isValid() || !QFileInfo(folder->path()).isDir()) {
        folder = std::make_unique<QTemporaryDir>(
            QDir(TempDir.isEmpty() ? QDir::tempPath() : TempDir).filePath(QStringLiteral("qxview-XXXXXX")));
        if (!folder->isValid())
            return QString();
        // Only the owner may list, enter or write the folder.
        QFile::setPermissions(folder->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder->path();
}

TAttachmentResult ViewAttachmentFile(const QString &recordId, const QString &title, QString *viewPath)
{
    QString stored;
    if (const TAttachmentResult found = storedCopy(recordId, &stored); found != TAttachmentResult::arOk)
        return found;
    const QString name = AttachmentTitleFromPath(title);
    const QString viewFolder = AttachmentViewFolder();
    if (name.isEmpty() || viewFolder.isEmpty())
        return TAttachmentResult::arCopyFailed;
    // A folder per record: two attachments with the same title never share a copy.
    const QString folder = QDir(viewFolder).filePath(recordId);
    // The record's subfolder is made only when no folder exists there yet.
    if (EntryKind(folder) != TEntryKind::ekFolder && !QDir(viewFolder).mkdir(recordId))
        return TAttachmentResult::arCopyFailed;
    const QString target = QDir(folder).filePath(name);
    if (!copyOver(stored, target))
        return TAttachmentResult::arCopyFailed;
    if (viewPath)
        *viewPath = target;
    return TAttachmentResult::arOk;
}

namespace {
TAttachmentOpener &attachmentOpener()
{
    static TAttachmentOpener current = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return current;
}
} // namespace

TAttachmentOpener SetAttachmentOpener(TAttachmentOpener opener)
{
    TAttachmentOpener before = attachmentOpener();
    // A null opener restores the desktop default. The previous opener is returned so a caller can
    // put it back.
    attachmentOpener() = opener ? std::move(opener)
                                : TAttachmentOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    return before;
}

TAttachmentResult OpenAttachmentDocument(const QString &recordId, const QString &title)
{
    QString stored;
    if (const TAttachmentResult found = storedCopy(recordId, &stored); found != TAttachmentResult::arOk)
        return found;
    // The executable check runs on the stored copy before anything is copied to the view folder,
    // so a refused file never lands there.
    if (IsExecutableAttachment(title, stored))
        return TAttachmentResult::arExecutable;
    QString viewPath;
    const TAttachmentResult copied = ViewAttachmentFile(recordId, title, &viewPath);
    if (copied != TAttachmentResult::arOk)
        return copied;
    // arNotOpened means the copy was made but the opener reported failure.
    return attachmentOpener()(QUrl::fromLocalFile(viewPath)) ? TAttachmentResult::arOk
                                                              : TAttachmentResult::arNotOpened;
}

const TAttachmentMember &AttachmentMember(TAttachmentKind kind)
{
    static const TAttachmentMember members[] = {
        {TAttachmentKind::akEmployeeFile, "QX_EMPLOYEE_MASTER_FILE_TABLE", "EMPLOYEE_RECORD_ID", "FILE_RECORD_ID",
         "FILE_TITLE_NAME", "FILE_ORDER", 'F', false, 4},
        {TAttachmentKind::akEmployeePicture, "QX_EMPLOYEE_MASTER_PICTURE_TABLE", "EMPLOYEE_RECORD_ID",
         "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME", "PICTURE_ORDER", 'G', true, 4},
        {TAttachmentKind::akMoneyItemFile, "QX_MONEY_ITEM_MASTER_FILE_TABLE", "MONEY_ITEM_RECORD_ID",
         "FILE_RECORD_ID", "FILE_TITLE_NAME", "FILE_ORDER", 'I', false, 5},
        {TAttachmentKind::akMoneyItemPicture, "QX_MONEY_ITEM_MASTER_PICTURE_TABLE", "MONEY_ITEM_RECORD_ID",
         "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME", "PICTURE_ORDER", 'H', true, 4},
    };
    // The kind's numeric value indexes the table, so the entries must stay in the enumerators'
    // order.
    return members[static_cast<int>(kind)];
}
