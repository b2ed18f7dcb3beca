// The stored copies of attached documents and pictures: one file per attachment row in the folder DataFile of
// InstallDir, named by the row's generated record id. A name that is not such an id never becomes a path.
#pragma once

#include <QString>
#include <QStringList>

/// True for a generated record id: one to three capital letters and twelve digits ("F061203101500").
bool IsAttachmentRecordId(const QString &recordId);
/// InstallDir/DataFile/<id>; '' for an id that is not a generated record id or without InstallDir.
QString AttachmentFilePath(const QString &recordId);
/// Removes the stored copies of these ids; a copy that cannot be removed, or a bad id, is passed over.
/// Call it only after the rows' transaction committed.
void RemoveAttachmentFiles(const QStringList &recordIds);
