// Settings location and the alias store.
#include "QXConfigUnit.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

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
    auto s = QXOpenSettings();
    s->setValue(aliasKey(alias), QDir::cleanPath(QDir(folder).absolutePath()));
    s->sync();
}

void RemoveAlias(const QString &alias)
{
    auto s = QXOpenSettings();
    s->remove(aliasKey(alias));
    s->sync();
}

QString DefaultDataDirectory()
{
    QString base = qEnvironmentVariable("QXCHARGE_DATA_HOME");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/QXSOFTWARE/qxcharge");
    return QDir::cleanPath(base + QStringLiteral("/data"));
}
