// The 26 pick-list openers: the user chooses a value of a free-text field from its pick-list table. One
// table-driven function does the work; the named openers are its entries, and the find windows' pop-up event
// finds the opener of a column with PickListOpenerOf.
#pragma once

#include <QList>
#include <QString>

/// One pick list: its opener's name, the value column and its table.
struct TQXPickList
{
    QString Opener;
    QString Column;
    QString Table;
};

/// The 26 pick lists, in the order of their families (employee 1..12, item 1..6, bill 1..6, line 1..2).
const QList<TQXPickList> &QXPickLists();
/// The pick list of a column (exact name), or nullptr.
const TQXPickList *PickListOfColumn(const QString &column);

/// Opens the pick list of a column over the values that contain Value (matched literally: '%', '_' and
/// apostrophes are plain characters; an empty Value lists every row). No row: "不能找到符合查找条件的" + Caption and
/// nothing changes. On a choice Value := the chosen value, ID := "0" and true comes back; otherwise both stay.
/// Throws EQXException for a column without a pick list; database errors go to the caller.
bool PickListValue(const QString &column, QString &value, QString &id, const QString &caption);

/// The signature of every opener (the arguments of the find windows' pop-up event, less the field name).
using TPickListOpener = void (*)(QString &Value, QString &ID, const QString &Caption);
/// The opener whose column is FieldName, or nullptr.
TPickListOpener PickListOpenerOf(const QString &fieldName);

void PickEmployeeTextField1(QString &Value, QString &ID, const QString &Caption);
void PickEmployeeTextField2(QString &Value, QString &ID, const QString &Caption);
void PickEmployeeTextField3(QString &Value, QString &ID, const QString &Caption);
void PickEmployeeTextField4(QString &Value, QString &ID, const QString &Caption);
void PickEmployeeTextField5(QString &Value, QString &ID, const QString &Caption);
void PickEmployeeTextField6(QString &Value, QString &ID, const QString &Caption);
void PickEmployeeTextField7(QString &Value, QString &ID, const QString &Caption);
void PickEmployeeTextField8(QString &Value, QString &ID, const QString &Caption);
void PickEmployeeTextField9(QString &Value, QString &ID, const QString &Caption);
void PickEmployeeTextField10(QString &Value, QString &ID, const QString &Caption);
void PickEmployeeTextField11(QString &Value, QString &ID, const QString &Caption);
void PickEmployeeTextField12(QString &Value, QString &ID, const QString &Caption);
void PickMoneyItemTextField1(QString &Value, QString &ID, const QString &Caption);
void PickMoneyItemTextField2(QString &Value, QString &ID, const QString &Caption);
void PickMoneyItemTextField3(QString &Value, QString &ID, const QString &Caption);
void PickMoneyItemTextField4(QString &Value, QString &ID, const QString &Caption);
void PickMoneyItemTextField5(QString &Value, QString &ID, const QString &Caption);
void PickMoneyItemTextField6(QString &Value, QString &ID, const QString &Caption);
void PickBillTextField1(QString &Value, QString &ID, const QString &Caption);
void PickBillTextField2(QString &Value, QString &ID, const QString &Caption);
void PickBillTextField3(QString &Value, QString &ID, const QString &Caption);
void PickBillTextField4(QString &Value, QString &ID, const QString &Caption);
void PickBillTextField5(QString &Value, QString &ID, const QString &Caption);
void PickBillTextField6(QString &Value, QString &ID, const QString &Caption);
void PickSellTextField1(QString &Value, QString &ID, const QString &Caption);
void PickSellTextField2(QString &Value, QString &ID, const QString &Caption);
