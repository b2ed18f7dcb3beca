// The per-item statistics: the settled lines of one data year totalled per charge item, beside the
// category tree. It only reads; the item line viewer lists the lines behind the current row.
#pragma once

#include "FieldDefinitionUnit.h"
#include "QXDFormUnit.h"
#include "SellItemQueryUnit.h"

#include <QPointer>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class TBillPickers;
class TFindFormDialog;
class TQXNDBGrid;
class TQXTreeView;
class TSelectSumPayMoneyYearForm;
class TTreeNode;

class TQuerySellMoneyItemForm : public TQXDForm
{
    Q_OBJECT
public:
    explicit TQuerySellMoneyItemForm(QWidget *owner = nullptr);
    ~TQuerySellMoneyItemForm() override;

    QPushButton *SpeedButton2 = nullptr;
    TQXTreeView *QXTreeView = nullptr;
    QLabel *QX3DLabel1 = nullptr;
    TQXNDBGrid *DBGrid1 = nullptr;
    QFrame *Panel6 = nullptr;
    QFrame *Panel3 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    TFindFormDialog *FindFormDialog = nullptr;

    /// Four digits once a year is chosen; '' reads the stand-by tables.
    QString DataYear;
    QString FindCondition;
    /// The selected category and its level (the root: MoneyTypeRootID, 0).
    QString TypeID;
    int TypeLevel = 0;
    QString QueriedTypeID;
    QString QueriedYear;
    /// The statement of the last query; its conditions go to the line viewer.
    TSellItemStatement Statement;
    QString LineCondition;
    TSellItemColumns Columns;
    TFieldDefinitionList HeaderRows;
    TFieldDefinitionList LineRows;
    int ItemDecimals = 2;
    QString ItemRoundMode;
    QPointer<TSelectSumPayMoneyYearForm> YearChooser;

    /// Re-queries unless the query is open on the same year and category.
    void RunItemQuery();
    void QXTreeViewChange(TTreeNode *node);
    void SpeedButton2Click();
    void SpeedButton3Click();
    void button_findClick();
    void button_printClick();
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    /// The year chooser; true with DataYear and the button's caption set.
    bool chooseYear();
    /// The find window; false when cancelled.
    bool runFind();
    void showCondition(const QString &text);
    void declareFields();

    std::unique_ptr<TBillPickers> m_pickers;
    bool m_viewerOpen = false;
};
