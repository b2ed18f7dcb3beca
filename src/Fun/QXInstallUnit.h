// Installation: makes a data directory from the shipped schema and seed rows and names it by the alias.
#pragma once

#include <QString>
#include <QStringList>

/// The shipped SQL scripts, in the order they run.
QStringList ShippedSqlScripts();
/// Splits a script into statements on ';' outside quotes and comments.
QStringList SplitSqlScript(const QString &script);

/// True when the database on that connection holds every table of the shipped scripts with every one of its
/// columns and passes SQLite's integrity check: a database of another program or version is not ours.
bool IsSoundShippedDatabase(const QString &connectionName);

/// Creates the data directory with its database and shipped files. Refuses to overwrite an existing
/// database. Returns false with *error set on failure; a half-made database is removed.
bool CreateDataDirectory(const QString &dataDir, QString *error);
/// CreateDataDirectory, then sets the alias to the folder.
bool InstallDataDirectory(const QString &dataDir, QString *error);
