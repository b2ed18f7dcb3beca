// Installation: makes a data directory from the shipped schema and seed rows and names it by the alias.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

/// The shipped SQL scripts, in the order they run.
QStringList ShippedSqlScripts();
/// Splits a script into statements on ';' outside quotes and comments.
QStringList SplitSqlScript(const QString &script);

/// True when the database on that connection holds every table of the shipped scripts with every one of its
/// columns and passes SQLite's integrity check: a database of another program or version is not ours.
bool IsSoundShippedDatabase(const QString &connectionName);
/// True when the database on that connection holds every table of the shipped scripts with every one of its
/// columns, sound or not: the data is ours.
bool IsShippedSchemaDatabase(const QString &connectionName);

/// The folder whose lock (TFolderLock) keeps other processes off a data directory: the one that holds it, links
/// resolved, where restores stage and keep their files and the attachment copies lie.
QString DataDirectoryLockFolder(const QString &dataDir);
/// What a program or installer says when another process holds that lock.
QString DataInUseText(const QString &dataDir);

/// The template files that ship with the program, and what earlier releases shipped.
struct TShippedTemplates
{
    /// File name (the template's PRINT_ID) and bytes, as the build wrote them from their descriptions.
    QMap<QString, QByteArray> Files;
    /// SHA-256 (hex) of every earlier shipped version of each file, by file name.
    QMap<QString, QSet<QByteArray>> Earlier;
};
/// The templates linked into the program (the qx_templates library); empty without it.
TShippedTemplates ShippedTemplates();

/// Installs the shipped templates into the data directory: a missing file is written, a file that
/// holds an earlier shipped version is replaced, and any other file stays as it is, since the user
/// changed it in the designer. Only a regular file is read; a link, FIFO, folder or device under the
/// name is the user's and stays. Files are written whole under a temporary name and renamed over the
/// name. Returns false with *error when a file cannot be written; the files written before stay.
bool InstallShippedTemplates(const QString &dataDir, QString *error, const TShippedTemplates &shipped = ShippedTemplates());

/// Creates the data directory with its database, shipped files and shipped templates. Refuses to overwrite an existing
/// database. Returns false with *error set on failure; a half-made database is removed.
bool CreateDataDirectory(const QString &dataDir, QString *error);
/// CreateDataDirectory, then sets the alias to the folder.
bool InstallDataDirectory(const QString &dataDir, QString *error);
