// The per-item statistics without widgets: the grouped statement over one data year's settled lines and
// headers, its find and category conditions, the stand-by fallback, the statement of the lines behind one
// item row, and the column builds of the statistics and of the item line viewer.
//
// Use (the statistics window):
//   TSellItemQueryRequest r{year, findCondition, typeId, typeLevel, orderText};
//   const TSellItemStatement s = SellItemYearReadable(year) ? BuildSellItemStatement(r) : ...;
//   Query->SetSQL(s.Sql); Query->SetParams(s.Params); Query->OpenQuery();
// and the viewer: BuildSellItemLineStatement(s, itemId, itemName, order).
#pragma once

#include "BillFieldUnit.h"
#include "FieldDefinitionUnit.h"
#include "QXFunTypes.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

/// The ORDER BY of the statistics when no sort key was chosen.
inline const QString SellItemDefaultOrder = QStringLiteral(" ORDER BY A.MONEY_ITEM_ID,A.MONEY_ITEM_NAME");
/// The ORDER BY of the line viewer when no sort key was chosen.
inline const QString SellItemLineDefaultOrder = QStringLiteral(" ORDER BY B.BILL_ID,B.BILL_DATE,B.BILL_TYPE");
/// The find condition after a cancelled first find: no line meets it.
inline const QString SellItemNoLinesCondition = QStringLiteral("A.BILL_RECORD_ID = 'BILL_RECORD_ID'");

/// What one statistics query is made of.
struct TSellItemQueryRequest
{
    /// Four digits; '' reads the empty stand-by tables.
    QString DataYear;
    /// "(" + the find fragments + ")" or ''.
    QString FindCondition;
    /// The selected category node's code; '' or the root code gives no category condition.
    QString TypeID;
    /// The node's level: 1 for a top-level category (three characters per level).
    int TypeLevel = 0;
    /// " ORDER BY ..."; '' takes SellItemDefaultOrder.
    QString OrderText;
};

/// A statement ready to open, and what the line viewer takes from it.
struct TSellItemStatement
{
    /// " QX_<year>_SELL_DETAIL_TABLE A,QX_<year>_SELL_MASTER_TABLE B WHERE A.BILL_RECORD_ID = B.BILL_RECORD_ID "
    QString YearClause;
    QString Sql;
    /// Bound values of Sql's '?' placeholders, in order.
    QVariantList Params;
    /// The conditions without the head (find, category joined by " AND "); '' when none.
    QString LineCondition;
    QVariantList LineParams;
};

/// The FROM part over the year's pair, or over the stand-by pair for ''. Throws EQXException for any
/// other year that is not four digits (it would become a table name).
QString SellItemYearClause(const QString &year);
/// The selected category's condition on the line's MONEY_TYPE_ID: the first 3 x level characters equal
/// the code (bound). '' for the root, an empty code or level 0.
QString SellItemCategoryCondition(const QString &typeId, int level, QVariantList &params);
/// The grouped statement: per item code and name the sums of quantity, amount, discount, amount due, the
/// two spare numbers, cost (cost price x quantity) and gain (amount due - cost), over the lines that
/// meet the find and category conditions.
TSellItemStatement BuildSellItemStatement(const TSellItemQueryRequest &request);
/// The stand-by statement shown after a failure: the empty stand-by pair, no condition.
TSellItemStatement BuildSellItemStandbyStatement();
/// True when both archive tables of the year exist ('' is the stand-by pair, always readable).
bool SellItemYearReadable(const QString &year);

/// The lines behind one statistics row: bill number, date and type with every line column, under the
/// statistics' conditions and the item's code and name (bound; an empty one matches NULL).
struct TSellItemLineStatement
{
    QString Sql;
    QVariantList Params;
};
TSellItemLineStatement BuildSellItemLineStatement(const TSellItemStatement &statistics, const QString &itemId,
                                                  const QString &itemName, const QString &orderText);

/// The statistics' columns: grid, find (header and line columns), print fields and sort offers.
struct TSellItemColumns
{
    TFieldsDataArray ColumnSettings;
    TPrintFieldsArray PrintFields;
    QStringList SortCaptions;
    QStringList SortFields;
};
/// Built from the header and line definition rows (FieldCaptions cells written). currencyRight draws cost
/// and gain in digit cells. A line row NDETAIL_SELL_KICKBACK_MONEY stands for the summed
/// NDETAIL_SEKICKBACK_MONEY, so the discount shows.
TSellItemColumns BuildSellItemColumns(const TFieldDefinitionList &headerRows, const TFieldDefinitionList &lineRows,
                                      const TBillListOptions &options, bool currencyRight);
/// The statistics' result fields in their order (the first two text, the others numbers).
const QStringList &SellItemResultFields();

/// The line viewer's columns: bill number (合计), bill date (count), then one per line row.
TSellItemColumns BuildSellItemLineColumns(const TFieldDefinitionList &headerRows, const TFieldDefinitionList &lineRows,
                                          bool moneyAccountingFormat);
