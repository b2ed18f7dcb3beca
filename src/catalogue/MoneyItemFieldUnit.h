// What the charge-item windows (list, edit window, picker) derive from the item definition rows: the default
// rows, the declared fields of the item query, the column list with the cost-price rule, the statement with
// its category and filter conditions, and the slot layout of the item editors.
#pragma once

#include "FieldDefinitionUnit.h"
#include "QXFunTypes.h"
#include "SlotLayoutUnit.h"

#include <QString>
#include <QVariantList>

class QWidget;
class TQXDataSource;
class TQXQuery;

/// The four rows written into an empty SYS_MONEY_ITEM_FIELD_TABLE: id, unit, sell price and remark.
TFieldDefinitionList MoneyItemDefaultDefinitions();
/// Writes the default rows when the table is empty and returns the rows in slot order. A failed write is
/// reported through the exception translation and leaves the table empty (the fallback columns apply).
TFieldDefinitionList LoadMoneyItemDefinitions();

/// Declares the fields of an item query in their design order, the category name first (read by the
/// statement's sub-select; it is no column of the table, so a saved record never writes it).
void DeclareMoneyItemFields(TQXQuery *query);
/// Moves the fields of the rows, in slot order, right after MONEY_TYPE_NAME, the cost price directly before
/// the sell price; the other fields keep their design order after them. The query must be closed.
void ArrangeMoneyItemFields(TQXQuery *query, const TFieldDefinitionList &rows);

/// The columns of the item grids, their sort offers, and the FieldCaptions entries they store.
struct TMoneyItemColumns
{
    TFieldsDataArray Columns;
    TFieldSortOffers Sort;
};
/// Entry 0 the category name ("合计"), then one entry per row (the cost price before the sell price for a
/// user with the management right; the unit is no find field), then the four audit columns. Without rows,
/// the fallback columns. Stores the rows' captions in FieldCaptions.
TMoneyItemColumns BuildMoneyItemColumns(const TFieldDefinitionList &rows, bool costRight);

/// A condition on the item table with its bound values; empty Sql for none.
struct TMoneyItemCondition
{
    QString Sql;
    QVariantList Params;
    bool isEmpty() const { return Sql.isEmpty(); }
};
/// MONEY_ITEM_ID equal to the text, bound.
TMoneyItemCondition MoneyItemCodeCondition(const QString &code);
/// MONEY_ITEM_NAME containing the text, bound; '%', '_' and '\' in it match themselves.
TMoneyItemCondition MoneyItemNameCondition(const QString &text);
/// "(" + the find window's fragments run together + ")"; empty for no fragment.
TMoneyItemCondition MoneyItemFindCondition(const QStringList &fragments);

/// The item statement: the filter and the category condition (either may be empty) and the order clause.
TMoneyItemCondition MoneyItemStatement(const TMoneyItemCondition &filter, const QString &typeCondition,
                                       const QString &orderClause);
/// The order the item windows fall back to.
inline const QString MoneyItemDefaultOrder = QStringLiteral(" ORDER BY MONEY_ITEM_ID,MONEY_ITEM_NAME");

/// The item editors' grid: the edit window's coordinates (false) or the picker's (true).
TSlotLayoutDescriptor MoneyItemSlotDescriptor(bool picker);
/// The width the fixed id editor takes over the empty slots 2, 3 and 4 (none, one, two or three of them).
int MoneyItemIdWidth(const TSlotLayout &layout, const TSlotLayoutDescriptor &descriptor);

/// Builds Label1 .. Label21 and one editor per item column of the descriptor under panel, bound to the data
/// source and out of sight until laid out: plain edits (numbers as floats of at most 12 characters), button
/// edits for dates, pick lists and the sell price (a float of at most 10 characters).
void CreateMoneyItemEditors(QWidget *panel, TQXDataSource *dataSource, const TSlotLayoutDescriptor &descriptor);
/// Places the editors and labels under panel by the rows and widens the id editor; returns the layout.
TSlotLayout LayoutMoneyItemEditors(QWidget *panel, const TSlotLayoutDescriptor &descriptor, const TFieldDefinitionList &rows);

/// The find windows' pop-up over an item column: the pick list of MONEY_ITEM_TEXT_FIELD1 .. 6, titled by the
/// column's FieldCaptions entry; other columns get none.
void PickMoneyItemFindValue(QString &value, QString &id, const QString &fieldName);
