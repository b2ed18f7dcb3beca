// Settings location and the alias store.
#include "QXConfigUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <unistd.h>

namespace {
QString aliasKey(const QString &alias)
{
    return QStringLiteral("Aliases/") + alias;
}
}

QString QXSettingsFilePath()
{
    QString dir = qEnvironmentVariable("QXCHARGE_CONFIG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/QXSOFTWARE");
    return QDir(dir).filePath(QStringLiteral("qxcharge.ini"));
}

std::unique_ptr<QSettings> QXOpenSettings()
{
    return std::make_unique<QSettings>(QXSettingsFilePath(), QSettings::IniFormat);
}

bool IsAlias(const QString &alias)
{
    return QXOpenSettings()->contains(aliasKey(alias));
}

QString AliasPath(const QString &alias)
{
    return QXOpenSettings()->value(aliasKey(alias)).toString();
}

void SetAlias(const QString &alias, const QString &folder)
{
    WriteAlias(alias, folder);
}

bool WriteAlias(const QString &alias, const QString &folder, QString *error)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    auto s = QXOpenSettings();
    s->setValue(aliasKey(alias), path);
    s->sync();
    // QSettings keeps a value it could not write in memory only: read the file again to be sure.
    const bool ok = s->status() == QSettings::NoError && QXOpenSettings()->value(aliasKey(alias)).toString() == path;
    if (!ok && error)
        *error = QStringLiteral("不能写入数据目录的设置 %1").arg(QXSettingsFilePath());
    return ok;
}

void RemoveAlias(const QString &alias)
{
    auto s = QXOpenSettings();
    s->remove(aliasKey(alias));
    s->sync();
}

QString QXPrivateRuntimeDir()
{
    QString base = qEnvironmentVariable("QXCHARGE_CONFIG_DIR");
    if (!base.isEmpty()) {
        base += QStringLiteral("/run");
    } else {
        // The runtime folder belongs to the user alone; without one, the cache folder in his home.
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty())
            base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        base += QStringLiteral("/QXSOFTWARE");
    }
    const QString dir = QDir::cleanPath(base);
    if (!QDir().mkpath(dir))
        return QString();
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A folder someone else made, or one that stays open to others, is no private folder.
    const QFileInfo info(dir);
    if (info.isSymLink() || info.ownerId() != static_cast<uint>(getuid())
        || (info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)))
        return QString();
    return dir;
}

QString DefaultDataDirectory()
{
    QString base = qEnvironmentVariable("QXCHARGE_DATA_HOME");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/QXSOFTWARE/qxcharge");
    return QDir::cleanPath(base + QStringLiteral("/data"));
}
