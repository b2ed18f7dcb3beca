// The charge-item list: the category tree on the left, the items of the selected category and those below it
// in a grid filtered by a find, with the columns the item definition rows give. Items are added and edited in
// the edit window, moved to another category with 移动 and deleted with their attachments and note.
#pragma once

#include "FieldDefinitionUnit.h"
#include "QXDFormUnit.h"

#include <QStringList>

#include <memory>

enum class TAttachmentKind;

class QToolButton;
class TFindFormDialog;
class TQX3DLabel;
class TQXNDBGrid;
class TQXTreeView;
class TSelectMoneyTypeForm;
class TTreeNode;

/// The item list's print fields: the category, one field per definition row (the cost price "成本价格" before the
/// sell price for a user with the management right), the item's long note MONEY_ITEM_NOTE (a single value only) and
/// the four audit columns; without rows, the category, id, name, sell price and remark.
TPrintFieldsArray MoneyItemPrintFields(const TFieldDefinitionList &rows, bool costRight);

class TMoneyItemForm : public TQXDForm
{
    Q_OBJECT
public:
    explicit TMoneyItemForm(QWidget *owner = nullptr);
    ~TMoneyItemForm() override;

    QFrame *Panel5 = nullptr;
    TQXTreeView *QXTreeView = nullptr;
    QFrame *Panel4 = nullptr;
    TQX3DLabel *QX3DLabel1 = nullptr;
    TQXNDBGrid *DBGrid1 = nullptr;
    QFrame *Panel6 = nullptr;
    QFrame *Panel3 = nullptr;
    /// Pictures, note and documents of the current item.
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    TFindFormDialog *FindFormDialog = nullptr;

    QString CurrentTypeID;
    QString CurrentTypeName;
    QString QueriedTypeID;
    QString TypeCondition;
    /// "(" + the find window's fragments + ")", or empty.
    QString FindCondition;
    QStringList SortCaptions;
    QStringList SortFields;
    /// Item ids are generated (the switch 费用编号).
    bool AutoItemID = false;
    /// From creation until the first re-query: tree changes do not re-query.
    bool Loading = true;
    /// The definition rows the columns were built from.
    TFieldDefinitionList FieldRows;

    /// Rebuilds the item query from category, find condition and order, and reopens it.
    void RefreshItems();

    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_checkClick() override;
    void button_findClick();
    void Button_OtherClick();
    void button_printClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void DBGrid1DblClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void openAttachments(TAttachmentKind kind);
    void createControls();
    void applyTermCaptions();
    void setupColumns();
    void QXTreeViewChange(TTreeNode *node);
    /// Runs the find window; false when it was closed without confirming.
    bool runFind();
    /// The edit window on Query, adding or editing.
    void openEditWindow(bool adding);
    TSelectMoneyTypeForm *moneyTypePicker();
    /// "没有" + item term + "记录" on an empty list; true when there is an item.
    bool hasItem(const QString &suffix);

    std::unique_ptr<TSelectMoneyTypeForm> m_moneyTypePicker;
};
