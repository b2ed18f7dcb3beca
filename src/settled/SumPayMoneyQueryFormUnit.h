// The settlement list: the day settlements of QX_SELL_SUM_MASTER_TABLE, narrowed by the find window, in a
// chosen order, with the settlement sheet of the current row. It writes no settlement data.
#pragma once

#include "BillCalcUnit.h"
#include "BillFieldUnit.h"
#include "QXDFormUnit.h"

class QLabel;
class QToolButton;
class TFindFormDialog;
class TQXNDBGrid;

/// The list's columns from the header definitions: 日结编号, 日结日期, the money rows in slot order,
/// 已付金额 and 未付金额 unless a row names them, the find-only owed expression, 备注 and the creator.
/// Sort offers: 日结日期, then every money row.
TBillListColumns BuildSettlementListColumns(const TFieldDefinitionList &headerRows, const TBillListOptions &options);

class TSumPayMoneyQueryForm : public TQXDForm
{
    Q_OBJECT
public:
    explicit TSumPayMoneyQueryForm(QWidget *owner = nullptr);
    ~TSumPayMoneyQueryForm() override;

    QLabel *Label1 = nullptr;
    TQXNDBGrid *DBGrid1 = nullptr;
    QFrame *Panel6 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    TFindFormDialog *FindFormDialog = nullptr;

    QString FindCondition;
    TBillListColumns Columns;
    TBillMoneyFormat Bill;

    void button_findClick();
    void button_printClick();
    void SpeedButton1Click();
    void QueryCalcFields(TQXQuery *dataSet);
    /// Opens the list with the condition and the order, asking for an order when none is set.
    void OpenSettlementList();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    /// The find window; onShow: a cancel shows nothing.
    void runFind(bool onShow);
};
