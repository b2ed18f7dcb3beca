// The charge-item picker: the category tree on the left, the items of the selected category (and those below
// it) in a grid, and the current item's defined fields above the grid as read-only displays. The open-bill
// list makes it once (owner the application), keeps it and lends it to the bill entry window; its query stays
// open and positioned between uses.
//
// Use: picker->SetItemFilter(TMoneyItemFilterKind::Code, typed);   // or Name, or None
//      ForceWindowFocus(picker);
//      if (QXExecDialog(picker) == 1) { const TMoneyItemChoice item = picker->CurrentItem(); ... }
// Any other result means no choice. The filter is bound (a code or name with ' or % is matched as typed); a
// find in the picker replaces it, the selected category always applies.
#pragma once

#include "QXAppPopFormUnit.h"
#include "FieldDefinitionUnit.h"
#include "QXFunTypes.h"

#include <QStringList>

#include <array>

class QLabel;
class TFindFormDialog;
class TQX3DLabel;
class TQXDBComboEdit;
class TQXDBEdit;
class TQXTreeView;
class TTreeNode;

/// How the caller narrows the list before the show.
enum class TMoneyItemFilterKind { None, Code, Name };

/// The chosen item's columns as text (the bill line copies them).
struct TMoneyItemChoice
{
    QString MoneyItemID;
    QString MoneyItemName;
    QString MoneyItemUnit;
    QString MoneyTypeID;
    QString CostPrice;
    QString SellPrice;
};

class TSelectMoneyItemForm : public TQXAppPopForm
{
    Q_OBJECT
public:
    explicit TSelectMoneyItemForm(QWidget *owner = nullptr);
    ~TSelectMoneyItemForm() override;

    QFrame *Panel5 = nullptr;
    TQXTreeView *QXTreeView = nullptr;
    QFrame *Panel4 = nullptr;
    /// The title strip: "查找条件：" and what narrows the list.
    TQX3DLabel *QX3DLabel1 = nullptr;
    TFindFormDialog *FindFormDialog = nullptr;
    /// Label1 .. Label21 of the field displays (index 0 unused).
    std::array<QLabel *, 22> Labels{};
    TQXDBEdit *QXDBEdit_MONEY_ITEM_ID = nullptr;
    TQXDBComboEdit *QXDBComboEdit_MONEY_ITEM_SELL_PRICE = nullptr;

    /// Sets the caller's filter and the title strip: "查找条件：" alone, or followed by the FieldCaptions entry of
    /// the id (" 等于 ") or the name (" 相似 ") and the text. An empty text is no filter.
    void SetItemFilter(TMoneyItemFilterKind kind, const QString &text);
    TMoneyItemFilterKind FilterKind() const { return m_filterKind; }
    QString FilterText() const { return m_filterText; }
    /// The current item of Query; empty when the list is empty.
    TMoneyItemChoice CurrentItem() const;

    /// Code and name of the selected tree node ('G001' and the category term for the root or none).
    QString CurrentTypeID;
    QString CurrentTypeName;
    QString QueriedTypeID;
    QString TypeCondition;
    /// Order of the item query; empty: the sort key is chosen again at the next re-query.
    QString OrderClause;
    QStringList SortCaptions;
    QStringList SortFields;
    /// From creation until the first re-query: tree changes do not re-query.
    bool Loading = true;

    void button_findClick();
    void button_OkClick() override;
    void DBGridDblClick() override;
    void QXDBComboEdit_MONEY_ITEM_SELL_PRICEButtonClick();
    /// Rebuilds and reopens the item query from the filter, the category and the order.
    void RefreshItems();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormReshow() override;

private:
    void createControls();
    /// What every show does: caption, tree from the root, columns, field displays, re-query.
    void prepareShow();
    void setupColumns();
    void layoutEditors();
    void QXTreeViewChange(TTreeNode *node);
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName);

    TMoneyItemFilterKind m_filterKind = TMoneyItemFilterKind::None;
    QString m_filterText;
    /// A find's condition replaces the caller's filter.
    QStringList m_findFragments;
    bool m_findActive = false;
    TFieldsDataArray m_fieldsData;
    TFieldDefinitionList m_rows;
};
