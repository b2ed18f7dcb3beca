// Stored copies of attachments.
#include "QXAttachmentUnit.h"

#include "QXFileUnit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

bool IsAttachmentRecordId(const QString &recordId)
{
    static const QRegularExpression form(QStringLiteral("^[A-Z]{1,3}[0-9]{12}$"));
    return form.match(recordId).hasMatch();
}

QString AttachmentFilePath(const QString &recordId)
{
    if (!IsAttachmentRecordId(recordId) || InstallDir.isEmpty())
        return QString();
    return QDir(InstallDir).filePath(QStringLiteral("DataFile/") + recordId);
}

void RemoveAttachmentFiles(const QStringList &recordIds)
{
    for (const QString &id : recordIds) {
        const QString path = AttachmentFilePath(id);
        if (!path.isEmpty())
            QFile::remove(path);
    }
}
