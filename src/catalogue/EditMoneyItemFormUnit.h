// The charge-item edit window: adds, edits, deletes and steps through the item list's own query, with one
// editor per defined item column laid out in the 21-slot grid by the definition rows. The list makes it for
// one use, hands it the fields below, shows it modally and frees it.
#pragma once

#include "FieldDefinitionUnit.h"
#include "QXBasePopEditShowFormUnit.h"
#include "QXFunTypes.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class TQX3DLabel;
class TQXDBComboEdit;
class TQXDBEdit;
class TSelectMoneyTypeForm;

class TEditMoneyItemForm : public TQXBasePopEditShowForm
{
    Q_OBJECT
public:
    explicit TEditMoneyItemForm(QWidget *owner = nullptr);
    ~TEditMoneyItemForm() override;

    QFrame *Panel4 = nullptr;
    /// Full name of the current record's category.
    TQX3DLabel *Label240 = nullptr;
    QPushButton *Button_Type = nullptr;
    QLabel *Label1 = nullptr;
    TQXDBEdit *QXDBEdit_MONEY_ITEM_ID = nullptr;
    TQXDBEdit *QXDBEdit_MONEY_ITEM_NAME = nullptr;
    TQXDBComboEdit *QXDBComboEdit_MONEY_ITEM_SELL_PRICE = nullptr;

    /// The list's definition rows, in slot order.
    TFieldDefinitionList FieldRows;
    /// Category of a new item: the list's selected one, then the current record's or the chosen one.
    QString DefaultTypeID;
    /// The list's uniqueness checks (the very array its query runs); the window sets their controls.
    TCheckDataArray ItemChecks;
    /// The list's category chooser.
    QPointer<TSelectMoneyTypeForm> MoneyTypePicker;
    /// Begin with 增加.
    bool StartAdding = false;

    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button_deleteClick() override;
    void Button_TypeClick();
    void QXDBComboEdit_MONEY_ITEM_SELL_PRICEButtonClick();

protected:
    void RecordMoved() override { showTypeName(); }
    void FormCreate() override;
    void FormShow() override;

private:
    void createControls();
    void showTypeName();
    void DSStateChange();
    /// The pick list of a text column or the unit; Force: also over a typed value. True keeps the focus.
    bool pickValue(QLineEdit *editor, const QString &field, bool force);
    /// The date picker for a date column; Force: also over a typed date. True keeps the focus.
    bool pickDate(QLineEdit *editor, const QString &field, bool force);
    bool editing() const;
};
