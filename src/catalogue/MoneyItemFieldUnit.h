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
class TFindFormDialog;
class TQXNDBGrid;
class TQXTreeView;
class TTreeNode;
class TQX3DLabel;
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

/// The column set-up of an item window: reads (and seeds) the rows, orders the closed query's fields by them and
/// hands the columns to the query, the grid and the find dialog. Returns the rows and the columns built.
struct TMoneyItemSetup
{
    TFieldDefinitionList Rows;
    TMoneyItemColumns Columns;
};
TMoneyItemSetup SetupMoneyItemColumns(TQXQuery *query, TQXNDBGrid *grid, TFindFormDialog *findDialog, bool costRight);

/// Reopens an item query on the tree's selected category (and all below it) and the filter. The order is chosen
/// with the sort question when orderClause is empty and at least minSortKeys keys are offered; cancelled or not
/// asked, the default order. Returns the category condition used.
QString OpenMoneyItems(TQXQuery *query, const TQXTreeView *tree, const QString &typeId, const TMoneyItemCondition &filter,
                       QString &orderClause, const TFieldSortOffers &sort, int minSortKeys);

/// The tree's changed node as the item windows take it: its code and stored name, true; without a node the root
/// code and the category term, false (the windows then close their query).
bool TakeMoneyTypeNode(const TQXTreeView *tree, TTreeNode *node, QString &typeId, QString &typeName);
/// The title strip of an item window after a find: "查找条件：" + the condition text, centred over width.
void ShowMoneyItemFindTitle(TQX3DLabel *label, const QString &conditionText, int width);
