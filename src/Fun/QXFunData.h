// The settings store of SYS_ID_TABLE and the small lookups every data window asks the database for.
// All run on "QXChargeDataBase" with bound values; database errors of the reads go to the caller.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

/// AUTO_ID of the named setting; '' when there is no row or the value is empty.
QString ReadSysId(const QString &nameId);
/// True exactly when the named setting is "是".
bool ReadSysIdFlag(const QString &nameId);
/// AUTO_ID of each named setting in one read, as ReadSysId gives it ('' when there is no row or no value).
QHash<QString, QString> ReadSysIds(const QStringList &nameIds);
/// Stores the named setting (one row per name, an empty value stored as NULL). A failure warns
/// "参数保存过程发生错误", leaves the table as it was and gives false.
bool WriteSysId(const QString &nameId, const QString &value);

/// Decimals and rounding mode of an amount kind of QX_DECIMAL_TABLE; 1 and "四舍五入" without a row.
void GetFormDecimals(const QString &formName, int &decimals, QString &roundMode);
/// WorkDate := today's date of the system clock, "YYYY-MM-DD".
void RefreshWorkDate();

/// The condition that selects a charge-category node and everything below it: the first Level x 3
/// characters of MONEY_TYPE_ID (of TableName, when given) equal Code. '' for level 0 (the root).
/// Starts with a blank. Throws EQXException for a table name that is not a plain identifier.
QString MoneyTypeCodeCondition(const QString &code, int level, const QString &tableName);
/// The same over COMPANY_ID.
QString CompanyCodeCondition(const QString &code, int level, const QString &tableName);

/// The category's names from the top level down, joined by "-"; '' for an id without a row.
QString GetMoneyTypeFullName(const QString &moneyTypeId);
/// The department's names from the top level down, run together; '' for an id without a row.
QString GetDeptFullName(const QString &companyId);
/// Another name of GetDeptFullName.
QString GetDeptPathName(const QString &companyId);

/// The program's name cut before the first Suffix (the whole name when Suffix is '' or absent;
/// '' without a row).
QString GetProgramBaseName(const QString &composeId, const QString &programId, const QString &suffix);
/// Renames the program to BaseName + Suffix; false when the row is missing or its name empty, or the
/// update failed. Shows nothing.
bool UpdateProgramName(const QString &baseName, const QString &composeId, const QString &programId,
                       const QString &suffix);

/// True when the database has a table of that name.
bool QXTableExists(const QString &tableName);

/// "String" -> "C", "Integer" and "Float" -> "N", "Date" -> "D"; anything else "C" (exact comparison).
QString FieldTypeLetter(const QString &typeName);
