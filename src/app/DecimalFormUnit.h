// The decimals window: for each amount kind of QX_DECIMAL_TABLE the number of decimals (0 to 2) and the
// rounding mode. Rows are only edited: none is added or deleted, and the kind's name never changes.
#pragma once

#include "QXDFormUnit.h"

class QLabel;
class TQXDBComboBox;
class TQXDBEdit;
class TQXNDBGrid;

class TDecimalForm : public TQXDForm
{
    Q_OBJECT
public:
    explicit TDecimalForm(QWidget *owner = nullptr);
    ~TDecimalForm() override;

    /// The panel of the editors above the grid.
    QFrame *Panel2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    /// FORM_NAME: never editable.
    TQXDBEdit *QXDBEdit1 = nullptr;
    /// DECIMAL_NUMBER: one digit.
    TQXDBEdit *QXDBEdit2 = nullptr;
    /// SET_ABANDON: 四舍五入 or 五舍六入.
    TQXDBComboBox *QXDBComboBox1 = nullptr;
    TQXNDBGrid *QXDBGrid1 = nullptr;

    /// Refuses a decimal count below 0 or above 2 (the record stays in edit state).
    void QueryBeforePost(TQXQuery *dataSet);
    /// While editing the arrow keys stay in the controls (the drop-down list needs them).
    void DSStateChange(TQXDataSource *dataSource);

protected:
    void FormCreate() override;
    void FormShow() override;
};
