// Old-data deletion: each option removes its rows in one transaction; year tables are dropped and files
// removed only after that transaction committed. Every function throws on failure (nothing is then removed).
#pragma once

#include <QString>
#include <QStringList>

/// The settlements of one date ("yyyy-MM-dd") with their archived bills and lines in the date's year tables,
/// and the per-item totals left without a settlement.
void DeleteSettlementDate(const QString &date);
/// One data year: its row of QX_SUM_YEAR_TABLE, then its two archive tables; settlements stay.
void DeleteDataYear(const QString &year);
/// Every employee row.
void DeleteAllEmployees();
/// Every data year with its tables, every settlement, employee and charge item, then the attachment folder
/// DataFile of the installation folder. Open bills, categories, users and settings stay.
void DeleteAllData(const QString &installDir);
/// The data years listed, newest first.
QStringList DataYears();
