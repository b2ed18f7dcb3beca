// The stored copies of attached documents and pictures: one file per attachment row in the folder DataFile of
// InstallDir, named by the row's generated record id. A name that is not such an id never becomes a path.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <QStringList>

/// True for a generated record id: one to three capital letters and twelve digits ("F061203101500").
bool IsAttachmentRecordId(const QString &recordId);
/// The folder of the stored copies in that installation folder: <installDir>/DataFile.
QString AttachmentFolder(const QString &installDir);
/// InstallDir/DataFile/<id>; '' for an id that is not a generated record id or without InstallDir.
QString AttachmentFilePath(const QString &recordId);
/// Removes the stored copies of these ids; a copy that cannot be removed, or a bad id, is passed over.
/// Call it only after the rows' transaction committed.
void RemoveAttachmentFiles(const QStringList &recordIds);

/// The bare file name of a chosen path (after the last "/" or "\"); '' for ".", ".." or an empty name.
QString AttachmentTitleFromPath(const QString &path);
/// .BMP, .JPG or .JPEG, in any case.
bool IsAttachmentPictureName(const QString &title);
/// A title of an executable type (.desktop, .sh, .exe, .bat, .cmd, .com, .ps1, .vbs, .jar, .msi and the like, any
/// case), a stored copy that starts with an ELF header or "#!", or one the desktop's type list takes, by title and
/// content, for a program, shared library, script, Java archive or Windows installer. Such a file is never handed
/// to the desktop.
bool IsExecutableAttachment(const QString &title, const QString &storedPath);

enum class TAttachmentResult { arOk, arBadId, arNoFolder, arMissing, arCopyFailed, arExecutable, arNotOpened };

/// Copies source into the store under recordId: to a temporary name first, renamed over the old copy only on
/// success, so a failed copy keeps the old one. The copy carries no execute permission.
TAttachmentResult StoreAttachmentFile(const QString &recordId, const QString &sourcePath);
/// Copies the stored copy to target the same way (the old target survives a failure).
TAttachmentResult ExportAttachmentFile(const QString &recordId, const QString &targetPath);
/// Copies the stored copy under its bare title into this process's private temporary folder (owner-only);
/// *viewPath receives the copy's path.
TAttachmentResult ViewAttachmentFile(const QString &recordId, const QString &title, QString *viewPath);
/// The private folder used for viewing; made on first use, removed at process end.
QString AttachmentViewFolder();

using TAttachmentOpener = std::function<bool(const QUrl &)>;
/// Views the stored copy and hands it to the desktop, unless it is executable (arExecutable: nothing is copied
/// or launched; the user may still export it).
TAttachmentResult OpenAttachmentDocument(const QString &recordId, const QString &title);
/// Replaces the desktop hand-over (tests); nullptr restores the desktop's. Returns the one in force before.
TAttachmentOpener SetAttachmentOpener(TAttachmentOpener opener);

/// The four attachment members: one list window and one edit window serve all of them.
enum class TAttachmentKind { akEmployeeFile, akEmployeePicture, akMoneyItemFile, akMoneyItemPicture };

struct TAttachmentMember {
    TAttachmentKind Kind;
    const char *TableName;
    const char *OwnerColumn;
    const char *RecordIdColumn;
    const char *TitleColumn;
    const char *OrderColumn;
    char IdLetter;     ///< first letter of a new record id
    bool Picture;      ///< only .BMP, .JPG and .JPEG are accepted
    int OrderDigits;   ///< width of the order input
};

const TAttachmentMember &AttachmentMember(TAttachmentKind kind);
