// Bill field definitions: the default rows of the bill header and line definition tables, and the
// reference builds every bill window starts from (column settings, print fields, sort offers, Excel
// columns, the FieldCaptions cells and the carry-over switches). Rows come from the field-definition
// repository of src/fielddesign; nothing here touches a widget.
//
// A bill list window (open-bill list, settlement list, settled bills by data year) does:
//   SeedBillFieldDefinitions();                        // at creation, each table only when empty
//   ResetBillHeaderCaptionCells();
//   const TFieldDefinitionList header = TFieldDefinitionRepository(TFieldFamily::SellMaster).Load();
//   const TBillListColumns list = BuildBillListColumns(header, ChargeMode);   // also writes FieldCaptions
//   Query->SetFieldsData(list.ColumnSettings); DBGrid1->SetFieldsData(list.ColumnSettings); ...
//   Query->SetSQL(sqlText + BillListOrderText(chosenSortField));   // chooser over list.SortCaptions
//   TestCarryEmployeeSwitch(headerRows); TestCarryUnitSwitch(lineRows);
// and repeats the build after the header designer reports a change. The bill entry window builds its
// line grid with BuildBillLineColumns over the line rows.
#pragma once

#include "DatasetToExcelUnit.h"
#include "FieldDefinitionUnit.h"
#include "QXFunTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

class TQXQuery;

/// The default rows of SYS_SELL_MASTER_FIELD_TABLE (five) and SYS_SELL_DETAIL_FIELD_TABLE (seven, none
/// in slot 3); the same in charge and pay mode.
const TFieldDefinitionList &BillMasterDefaultFields();
const TFieldDefinitionList &BillDetailDefaultFields();
/// Writes the default rows into each definition table that holds no row at all, the header table first
/// (linesFirst: the line table first, as the per-item statistics do). A table with any row is left alone.
/// Throws EQXDatabaseError when a write fails (that table then stays empty).
void SeedBillFieldDefinitions(bool linesFirst = false);

/// What a bill list builds from the header rows.
struct TBillListColumns
{
    /// Grid columns, footers and find fields: status, bill type, one per row, paid and owed amounts,
    /// the find-only owed expression, the six audit columns.
    TFieldsDataArray ColumnSettings;
    /// Parallel to the shown columns: band "D" with both boxes (the list print) and band "M" with the
    /// header box only (handed to the bill entry, the checkout dialog and the print after checkout).
    TPrintFieldsArray ListPrintFields;
    TPrintFieldsArray MasterPrintFields;
    /// Sort offers: captions shown and ORDER BY items (" DESC" after a date field when DateDescending).
    QStringList SortCaptions;
    QStringList SortFields;
};

/// Options of the build; by default the process settings.
struct TBillListOptions
{
    bool ChargeMode;
    bool MoneyAccountingFormat;
    bool DateDescending;
    /// The process settings ChargeMode, MoneyAccountingFormat and DateDescending.
    static TBillListOptions Current();
};

/// The header build of a bill list over the rows in slot order; writes their FieldCaptions cells.
TBillListColumns BuildBillListColumns(const TFieldDefinitionList &headerRows, const TBillListOptions &options);
TBillListColumns BuildBillListColumns(const TFieldDefinitionList &headerRows);
/// The six audit columns of the bill headers (审核, 建档 and 修改 name and date), shown, each with its find kind.
const TFieldsDataArray &BillHeaderAuditColumns();
/// The ORDER BY text of a bill list: " ORDER BY " + the chosen sort item, or " ORDER BY BILL_ID,BILL_DATE"
/// when none was chosen (or the choice was cancelled).
QString BillListOrderText(const QString &chosenSortField);
/// At list creation: the cells of BILL_SELL_MONEY, BILL_SELL_SHOULD_MONEY and BILL_EMPLOYEE_NAME are
/// emptied, so they follow the current header rows (the checkout dialog tests them).
void ResetBillHeaderCaptionCells();

/// The print fields of bill lines: one per row (band "D", row box only), and DETAIL_REAL_SELL_PRICE
/// "实售价格" right after DETAIL_SELL_PRICE; writes the rows' FieldCaptions cells.
TPrintFieldsArray BuildBillLinePrintFields(const TFieldDefinitionList &lineRows);

/// What the bill entry window builds from the line rows.
struct TBillLineColumns
{
    TFieldsDataArray ColumnSettings;
    TPrintFieldsArray PrintFields;
};
/// The line build of the bill entry: a column per row (DETAIL_RECORD_ID footer "合计", MONEY_ITEM_ID
/// "@Count", numbers "@Sum" except DETAIL_SELL_PRICE), money cells with MoneyAccountingFormat, a removed
/// NDETAIL_SELL_MONEY column that keeps its sum when no row defines it, and the four audit columns.
TBillLineColumns BuildBillLineColumns(const TFieldDefinitionList &lineRows, bool moneyAccountingFormat);
TBillLineColumns BuildBillLineColumns(const TFieldDefinitionList &lineRows);

/// The Excel columns of a list print: one per non-empty print field (name, caption); its totals entry
/// holds footerSum(field) for a field whose name contains "_MONEY" or "BILL_NUMBER", and stays empty
/// otherwise.
void BuildBillExcelColumns(const TPrintFieldsArray &listPrintFields,
                           const std::function<QString(const QString &)> &footerSum, TExcelFieldArray &fields,
                           TExcelFieldArray &totals);

/// Gives the query's fields the order of the column settings (status, bill type, the defined fields in
/// slot order, ...); fields without a column keep their relative order behind them. Run after the
/// query opened (its fields are made from the result).
void OrderFieldsLikeColumns(TQXQuery *query, const TFieldsDataArray &columns);

/// The visibility pass after a bill query opened: the first field, the fields the rows define and the
/// always-shown ones stay visible, every other field is hidden.
void ShowDefinedBillFields(TQXQuery *query, const TFieldDefinitionList &rows, const QStringList &alwaysShown);
/// What a bill list always shows besides its defined fields.
const QStringList &BillListAlwaysShownFields();
/// What the bill entry's line grid always shows besides its defined fields (the audit columns).
const QStringList &BillLineAlwaysShownFields();

/// CarryEmployeeToNewBill is set on when the header rows (as TFieldDefinitionRepository::Load gives them) hold
/// BILL_EMPLOYEE_NAME; never set off.
void TestCarryEmployeeSwitch(const TFieldDefinitionList &headerRows);
/// CarryUnitToNewLine is set on when the line rows hold MONEY_ITEM_UNIT; never set off.
void TestCarryUnitSwitch(const TFieldDefinitionList &lineRows);
