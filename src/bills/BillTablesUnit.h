// The tables of the bill subsystem by name, the data years and the per-year archive pair.
//
// The live bills are QX_SELL_MASTER_TABLE (headers) and QX_SELL_DETAIL_TABLE (lines); a day settlement
// moves checked-out bills into the pair of its year, QX_<year>_SELL_MASTER_TABLE and
// QX_<year>_SELL_DETAIL_TABLE, which are made on demand from the template tables QX_TYEAR_SELL_*.
// The stand-by pair QX_YEAR_SELL_* ships empty and stands in while no year is chosen or readable.
// Every year text is checked (four ASCII digits) before a table name is built from it.
#pragma once

#include <QString>

namespace QXBillTables {

inline const QString Master = QStringLiteral("QX_SELL_MASTER_TABLE");
inline const QString Detail = QStringLiteral("QX_SELL_DETAIL_TABLE");
inline const QString NumberReservation = QStringLiteral("QX_SELL_MASTER_ID_TABLE");
inline const QString SumMaster = QStringLiteral("QX_SELL_SUM_MASTER_TABLE");
inline const QString SumDetail = QStringLiteral("QX_SELL_SUM_DETAIL_TABLE");
inline const QString SumYear = QStringLiteral("QX_SUM_YEAR_TABLE");
inline const QString TemplateMaster = QStringLiteral("QX_TYEAR_SELL_MASTER_TABLE");
inline const QString TemplateDetail = QStringLiteral("QX_TYEAR_SELL_DETAIL_TABLE");
inline const QString StandbyMaster = QStringLiteral("QX_YEAR_SELL_MASTER_TABLE");
inline const QString StandbyDetail = QStringLiteral("QX_YEAR_SELL_DETAIL_TABLE");
/// The definition tables of the bill headers and lines.
inline const QString MasterFieldTable = QStringLiteral("SYS_SELL_MASTER_FIELD_TABLE");
inline const QString DetailFieldTable = QStringLiteral("SYS_SELL_DETAIL_FIELD_TABLE");

} // namespace QXBillTables

/// Bill types and statuses as stored.
inline const QString BillTypeCharge = QStringLiteral("收款单");
inline const QString BillTypePay = QStringLiteral("付款单");
inline const QString BillTypeRefund = QStringLiteral("退款单");
inline const QString BillStatusOpen = QStringLiteral("未结账");
inline const QString BillStatusCheckedOut = QStringLiteral("已结账");
/// A variant of the checked-out status that old data may hold; never written.
inline const QString BillStatusCheckedOutVariant = QStringLiteral("已结帐");

/// True for '已结账' and its variant '已结帐'.
bool IsCheckedOutStatus(const QString &status);

/// QX_<year>_SELL_MASTER_TABLE; throws EQXException for a year that is not four digits.
QString YearMasterTableName(const QString &year);
/// QX_<year>_SELL_DETAIL_TABLE; throws EQXException for a year that is not four digits.
QString YearDetailTableName(const QString &year);

/// True when the table exists in the database (any name; bound, never pasted).
bool BillTableExists(const QString &tableName);
/// True when both archive tables of the year exist; false for a year that is not four digits.
bool YearTablesExist(const QString &year);

/// Makes the year's two archive tables from the templates where missing: same columns, keys and
/// indexes, empty. An existing table is left as it is (rows kept). Both are made in one transaction, so
/// a failure leaves neither half-made. Throws EQXException for a year that is not four digits and
/// EQXDatabaseError when the database refuses.
void CreateYearTables(const QString &year);
/// Adds the year's row to QX_SUM_YEAR_TABLE when it has none. Throws as CreateYearTables.
void AddDataYear(const QString &year);
/// What a settlement does before its run: the year's tables and its data-year row, in one transaction.
void PrepareDataYear(const QString &year);
/// Drops the year's two archive tables (those that exist). Run it only after the transaction that
/// removed the year's rows committed.
void DropYearTables(const QString &year);
