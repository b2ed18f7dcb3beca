// Packing and repair of the tables of the data directory's database.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// Packs the database (VACUUM): removes deleted rows and compacts the file. Throws EQXDatabaseError.
void QXPackTables();

/// The tables of the database in name order (the engine's own excluded). Throws EQXDatabaseError.
QStringList QXDatabaseTables();

/// The separator line after each problem of the repair.
QString RepairDashLine();

/// Checks every table with its indexes and rebuilds what fails: the indexes first, then, for what still
/// fails, the whole database copied into a new file that is checked and only then put in place of the old one
/// (the connection is closed and opened again around the swap). progress gets the index of each table done.
/// Returns the problem lines: name + " 数据文件数据结构错误，不能修复！" for a table that cannot be checked, name +
/// " 数据文件修复失败！" for one that still fails, each followed by the dash line. Empty: all is sound.
QStringList RepairDatabaseTables(const QString &dataDir, const std::function<void(int index, int count)> &progress = {});

/// True when the table and its indexes pass the engine's integrity check; false also when the check cannot run.
bool TableIsSound(const QString &table, bool *checkRan = nullptr);

/// The name of the copy of the data folder taken before a repair: folder + "zeroradu数据修复前" + stamp + "备份文件".
QString RepairCopyName(const QString &folder, const QString &stamp);
