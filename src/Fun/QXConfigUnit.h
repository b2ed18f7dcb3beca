// Where the per-machine values live: the "registry" values and the database alias, as QSettings
// under organisation QXSOFTWARE. QXCHARGE_CONFIG_DIR points all of them elsewhere (tests).
#pragma once

#include <QString>
#include <memory>

class QSettings;

/// The alias that names the data directory.
inline const QString QXAliasName = QStringLiteral("VavevaZuro");
/// The database file inside the data directory.
inline const QString QXDatabaseFileName = QStringLiteral("qxcharge.db");

/// The settings file of organisation QXSOFTWARE.
QString QXSettingsFilePath();
/// Opens the settings (the registry key SOFTWARE\QXSOFTWARE and the aliases).
std::unique_ptr<QSettings> QXOpenSettings();

/// True when the alias is set.
bool IsAlias(const QString &alias);
/// The folder the alias names ('' when missing).
QString AliasPath(const QString &alias);
void SetAlias(const QString &alias, const QString &folder);
/// SetAlias that reports whether the settings store took the value; false with *error set when it did not.
bool WriteAlias(const QString &alias, const QString &folder, QString *error = nullptr);
void RemoveAlias(const QString &alias);

/// The user's own folder for the single-instance lock and private temporary files: the runtime folder
/// (or the cache folder) under QXSOFTWARE, made owner-only; under QXCHARGE_CONFIG_DIR when that is set.
/// '' when it cannot be made private.
QString QXPrivateRuntimeDir();

/// The default data directory of a new installation: data under the user's application-data folder.
QString DefaultDataDirectory();
