// The pick-list openers.
#include "QXPickListUnit.h"

#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXSqlUnit.h"
#include "SelectFormUnit.h"

// Built once on first call and kept for the program's life, so pointers returned by
// PickListOfColumn stay valid.
const QList<TQXPickList> &QXPickLists()
{
    // The order of this list is also the order of the openers array in PickListOpenerOf; an entry
    // added, removed or moved here must change there at the same place.
    static const QList<TQXPickList> lists = {
        {QStringLiteral("PickEmployeeTextField1"), QStringLiteral("EMPLOYEE_TEXT_FIELD1"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD1_TABLE")},
        {QStringLiteral("PickEmployeeTextField2"), QStringLiteral("EMPLOYEE_TEXT_FIELD2"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD2_TABLE")},
        {QStringLiteral("PickEmployeeTextField3"), QStringLiteral("EMPLOYEE_TEXT_FIELD3"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD3_TABLE")},
        {QStringLiteral("PickEmployeeTextField4"), QStringLiteral("EMPLOYEE_TEXT_FIELD4"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD4_TABLE")},
        {QStringLiteral("PickEmployeeTextField5"), QStringLiteral("EMPLOYEE_TEXT_FIELD5"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD5_TABLE")},
        {QStringLiteral("PickEmployeeTextField6"), QStringLiteral("EMPLOYEE_TEXT_FIELD6"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD6_TABLE")},
        {QStringLiteral("PickEmployeeTextField7"), QStringLiteral("EMPLOYEE_TEXT_FIELD7"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD7_TABLE")},
        {QStringLiteral("PickEmployeeTextField8"), QStringLiteral("EMPLOYEE_TEXT_FIELD8"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD8_TABLE")},
        {QStringLiteral("PickEmployeeTextField9"), QStringLiteral("EMPLOYEE_TEXT_FIELD9"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD9_TABLE")},
        {QStringLiteral("PickEmployeeTextField10"), QStringLiteral("EMPLOYEE_TEXT_FIELD10"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD10_TABLE")},
        {QStringLiteral("PickEmployeeTextField11"), QStringLiteral("EMPLOYEE_TEXT_FIELD11"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD11_TABLE")},
        {QStringLiteral("PickEmployeeTextField12"), QStringLiteral("EMPLOYEE_TEXT_FIELD12"), QStringLiteral("QX_EMPLOYEE_TEXT_FIELD12_TABLE")},
        {QStringLiteral("PickMoneyItemTextField1"), QStringLiteral("MONEY_ITEM_TEXT_FIELD1"), QStringLiteral("QX_MONEY_ITEM_TEXT_FIELD1_TABLE")},
        {QStringLiteral("PickMoneyItemTextField2"), QStringLiteral("MONEY_ITEM_TEXT_FIELD2"), QStringLiteral("QX_MONEY_ITEM_TEXT_FIELD2_TABLE")},
        {QStringLiteral("PickMoneyItemTextField3"), QStringLiteral("MONEY_ITEM_TEXT_FIELD3"), QStringLiteral("QX_MONEY_ITEM_TEXT_FIELD3_TABLE")},
        {QStringLiteral("PickMoneyItemTextField4"), QStringLiteral("MONEY_ITEM_TEXT_FIELD4"), QStringLiteral("QX_MONEY_ITEM_TEXT_FIELD4_TABLE")},
        {QStringLiteral("PickMoneyItemTextField5"), QStringLiteral("MONEY_ITEM_TEXT_FIELD5"), QStringLiteral("QX_MONEY_ITEM_TEXT_FIELD5_TABLE")},
        {QStringLiteral("PickMoneyItemTextField6"), QStringLiteral("MONEY_ITEM_TEXT_FIELD6"), QStringLiteral("QX_MONEY_ITEM_TEXT_FIELD6_TABLE")},
        {QStringLiteral("PickBillTextField1"), QStringLiteral("BILL_TEXT_FIELD1"), QStringLiteral("QX_SELL_BILL_TEXT_FIELD1_TABLE")},
        {QStringLiteral("PickBillTextField2"), QStringLiteral("BILL_TEXT_FIELD2"), QStringLiteral("QX_SELL_BILL_TEXT_FIELD2_TABLE")},
        {QStringLiteral("PickBillTextField3"), QStringLiteral("BILL_TEXT_FIELD3"), QStringLiteral("QX_SELL_BILL_TEXT_FIELD3_TABLE")},
        {QStringLiteral("PickBillTextField4"), QStringLiteral("BILL_TEXT_FIELD4"), QStringLiteral("QX_SELL_BILL_TEXT_FIELD4_TABLE")},
        {QStringLiteral("PickBillTextField5"), QStringLiteral("BILL_TEXT_FIELD5"), QStringLiteral("QX_SELL_BILL_TEXT_FIELD5_TABLE")},
        {QStringLiteral("PickBillTextField6"), QStringLiteral("BILL_TEXT_FIELD6"), QStringLiteral("QX_SELL_BILL_TEXT_FIELD6_TABLE")},
        {QStringLiteral("PickSellTextField1"), QStringLiteral("SELL_TEXT_FIELD1"), QStringLiteral("QX_SELL_TEXT_FIELD1_TABLE")},
        {QStringLiteral("PickSellTextField2"), QStringLiteral("SELL_TEXT_FIELD2"), QStringLiteral("QX_SELL_TEXT_FIELD2_TABLE")},
    };
    return lists;
}

const TQXPickList *PickListOfColumn(const QString &column)
{
    // Linear search with an exact, case-sensitive compare; the first matching entry is returned.
    for (const TQXPickList &list : QXPickLists())
        if (list.Column == column)
            return &list;
    return nullptr;
}

bool PickListValue(const QString &column, QString &value, QString &id, const QString &caption)
{
    const TQXPickList *list = PickListOfColumn(column);
    // An unknown column throws before any window or query is made.
    if (!list)
        throw EQXException(QStringLiteral("没有该字段的选择数据表: ") + column);
    TSelectForm form;
    form.SetGridColor(DefaultEditColor);
    form.Query_Select->DatabaseName = QXDatabaseName;
    // Table and column names come only from the fixed list; the user's text enters only as a
    // parameter. For EMPLOYEE_TEXT_FIELD1 this gives "SELECT EMPLOYEE_TEXT_FIELD1 FROM
    // QX_EMPLOYEE_TEXT_FIELD1_TABLE WHERE " plus the condition SqlLikeParam builds, then " ORDER
    // BY EMPLOYEE_TEXT_FIELD1".
    form.Query_Select->SQL = QStringLiteral("SELECT ") + list->Column + QStringLiteral(" FROM ") + list->Table
                             + QStringLiteral(" WHERE ") + SqlLikeParam(list->Column) + QStringLiteral(" ORDER BY ")
                             + list->Column;
    // The value is escaped first and then wrapped in '%', so it matches anywhere in the column; an
    // empty value becomes "%%" and lists every row.
    form.Query_Select->Params = {QStringLiteral("%") + SqlLikeEscape(value) + QStringLiteral("%")};
    form.Query_Select->Open();
    // Field(0) is touched only when the query has fields, and FieldsChanged lets the grid show the
    // new caption.
    if (form.Query_Select->FieldCount() > 0) {
        form.Query_Select->Field(0).DisplayLabel = caption;
        form.Query_Select->FieldsChanged();
    }
    // With no rows the window is never shown, and value and id keep what the caller passed.
    if (form.Query_Select->RecordCount() == 0) {
        WarningBox(QStringLiteral("不能找到符合查找条件的") + caption);
        return false;
    }
    ForceWindowFocus(&form);
    // A cancelled window, or one closed with no current row, leaves value and id unchanged.
    if (QXExecDialog(&form) != QDialog::Accepted || form.CurrentRow() < 0)
        return false;
    // These lists hold only the value column, so id is always set to "0".
    id = QStringLiteral("0");
    // The value comes from the first column of the current row, the only column the query selects.
    value = form.CurrentText(0);
    return true;
}

namespace {

void pick(const QString &column, QString &value, QString &id, const QString &caption)
{
    // The true/false result is dropped; callers of the named openers see a choice only through
    // Value and ID.
    PickListValue(column, value, id, caption);
}

} // namespace

// Each opener fixes one column name, which must equal a Column entry exactly or PickListValue
// throws.
void PickEmployeeTextField1(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD1"), Value, ID, Caption);
}

void PickEmployeeTextField2(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD2"), Value, ID, Caption);
}

void PickEmployeeTextField3(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD3"), Value, ID, Caption);
}

void PickEmployeeTextField4(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD4"), Value, ID, Caption);
}

void PickEmployeeTextField5(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD5"), Value, ID, Caption);
}

void PickEmployeeTextField6(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD6"), Value, ID, Caption);
}

void PickEmployeeTextField7(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD7"), Value, ID, Caption);
}

void PickEmployeeTextField8(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD8"), Value, ID, Caption);
}

void PickEmployeeTextField9(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD9"), Value, ID, Caption);
}

void PickEmployeeTextField10(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD10"), Value, ID, Caption);
}

void PickEmployeeTextField11(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD11"), Value, ID, Caption);
}

void PickEmployeeTextField12(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("EMPLOYEE_TEXT_FIELD12"), Value, ID, Caption);
}

// The item family starts here, matching entries 12 to 17 of the list.
void PickMoneyItemTextField1(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("MONEY_ITEM_TEXT_FIELD1"), Value, ID, Caption);
}

void PickMoneyItemTextField2(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("MONEY_ITEM_TEXT_FIELD2"), Value, ID, Caption);
}

void PickMoneyItemTextField3(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("MONEY_ITEM_TEXT_FIELD3"), Value, ID, Caption);
}

void PickMoneyItemTextField4(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("MONEY_ITEM_TEXT_FIELD4"), Value, ID, Caption);
}

void PickMoneyItemTextField5(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("MONEY_ITEM_TEXT_FIELD5"), Value, ID, Caption);
}

void PickMoneyItemTextField6(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("MONEY_ITEM_TEXT_FIELD6"), Value, ID, Caption);
}

// The bill family matches entries 18 to 23 of the list.
void PickBillTextField1(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("BILL_TEXT_FIELD1"), Value, ID, Caption);
}

void PickBillTextField2(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("BILL_TEXT_FIELD2"), Value, ID, Caption);
}

void PickBillTextField3(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("BILL_TEXT_FIELD3"), Value, ID, Caption);
}

void PickBillTextField4(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("BILL_TEXT_FIELD4"), Value, ID, Caption);
}

void PickBillTextField5(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("BILL_TEXT_FIELD5"), Value, ID, Caption);
}

void PickBillTextField6(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("BILL_TEXT_FIELD6"), Value, ID, Caption);
}

// The line family matches the last two entries of the list.
void PickSellTextField1(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("SELL_TEXT_FIELD1"), Value, ID, Caption);
}

void PickSellTextField2(QString &Value, QString &ID, const QString &Caption)
{
    pick(QStringLiteral("SELL_TEXT_FIELD2"), Value, ID, Caption);
}


// Finds the field's position in QXPickLists and returns the opener at the same position.
TPickListOpener PickListOpenerOf(const QString &fieldName)
{
    // Parallel to QXPickLists: the same number of entries, in the same order.
    static const TPickListOpener openers[] = {
        &PickEmployeeTextField1,
        &PickEmployeeTextField2,
        &PickEmployeeTextField3,
        &PickEmployeeTextField4,
        &PickEmployeeTextField5,
        &PickEmployeeTextField6,
        &PickEmployeeTextField7,
        &PickEmployeeTextField8,
        &PickEmployeeTextField9,
        &PickEmployeeTextField10,
        &PickEmployeeTextField11,
        &PickEmployeeTextField12,
        &PickMoneyItemTextField1,
        &PickMoneyItemTextField2,
        &PickMoneyItemTextField3,
        &PickMoneyItemTextField4,
        &PickMoneyItemTextField5,
        &PickMoneyItemTextField6,
        &PickBillTextField1,
        &PickBillTextField2,
        &PickBillTextField3,
        &PickBillTextField4,
        &PickBillTextField5,
        &PickBillTextField6,
        &PickSellTextField1,
        &PickSellTextField2,
    };
    const QList<TQXPickList> &lists = QXPickLists();
    // Example: "MONEY_ITEM_TEXT_FIELD1" is at index 12, so openers[12] (PickMoneyItemTextField1)
    // is returned.
    for (int i = 0; i < lists.size(); ++i)
        if (lists.at(i).Column == fieldName)
            return openers[i];
    // A field without a pick list gives nullptr, so callers must check before calling.
    return nullptr;
}
