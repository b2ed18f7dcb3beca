// Process-wide state shared by every window: identity, folders, working date, colours, wording,
// terms, the bill options and the column captions. Filled at each start, never stored.
#pragma once

#include <QColor>
#include <QHash>
#include <QString>

/// A colour as Delphi stores it: $00BBGGRR.
using TColor = int;
/// Converts a Delphi colour (blue-green-red) to a QColor.
QColor QColorFromTColor(TColor color);

enum class TSqlType { urStandard, urSql_Server };

// Identity
inline QString CurrentUserID = QStringLiteral("G001");
inline QString CurrentUserName;
inline bool IsAdministrator = false;
inline QString CurrentImeName;
inline bool JustEnrolled = false;

// Folders and files
inline QString DatabaseDir;
inline QString InstallDir;
inline QString TempDir;
inline QString HelpFileName = QStringLiteral("qxcharge-help.html");

// Working date, look and dialect
inline QString WorkDate;
inline TColor DefaultColor = 15858430;
inline TColor DefaultColorOnFocus = 16316359;
inline TColor DefaultEditColor = 16645614;
inline TColor DefaultLabelColor = 12058046;
inline QString DefaultLanguage = QStringLiteral("GB");
inline TSqlType DefaultSqlType = TSqlType::urStandard;
inline int ChildShowMode = 90;
inline int MainClientHeight = 0;
inline int MainClientWidth = 0;
inline QString StatusBannerText = QStringLiteral("启晓收费管理系统");

// Organisation, wording and terms
inline QString CompanyName;
inline bool ChargeMode = false;
inline QString ChargeGroupName;
inline QString BillEntryProgramName;
inline QString DaySumQueryProgramName;
inline QString SettledBillQueryProgramName;
inline QString SettledItemQueryProgramName;
inline QString MoneyTypeTitle;
inline QString MoneyItemTitle;
inline QString MoneyTypeWindowCaption;
inline QString MoneyItemWindowCaption;
inline QString MoneyItemNoteCaption;

// Options consulted by the bill windows
inline bool MoneyAccountingFormat = false;
inline bool DateDescending = false;
inline bool MustPayInFull = true;
inline bool PrintBillAfterCheckout = false;
inline bool FilterItemsOnEntry = false;
inline int BillNumberPeriod = 0;
inline bool CarryUnitToNewLine = false;
inline bool CarryEmployeeToNewBill = false;

// Start-up flag
inline bool NoDatabase = false;

/// Column name -> display caption of its field-definition row; every entry empty until refreshed.
extern QHash<QString, QString> FieldCaptions;

/// The column names that have an entry in FieldCaptions.
QStringList FieldCaptionColumns();
/// Puts every variable back to its value at process start (tests and restore of a clean state).
void ResetProcessSettings();
