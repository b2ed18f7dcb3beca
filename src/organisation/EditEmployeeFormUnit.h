// The employee edit window: adds, edits, deletes and steps through the employee list's own query, with one
// editor per defined employee column laid out in the slot grid by the definition rows. The list makes it for
// one use, hands it the fields below, shows it modally and frees it.
#pragma once

#include "FieldDefinitionUnit.h"
#include "QXBasePopEditShowFormUnit.h"
#include "QXFunTypes.h"

class QLabel;
class TQX3DLabel;
class TQXDBEdit;
class TQXPanel;

class TEditEmployeeForm : public TQXBasePopEditShowForm
{
    Q_OBJECT
public:
    explicit TEditEmployeeForm(QWidget *owner = nullptr);
    ~TEditEmployeeForm() override;

    TQXPanel *QXPanel1 = nullptr;
    /// The department path of the current employee.
    TQX3DLabel *Label24 = nullptr;
    QLabel *Label22 = nullptr;
    /// EMPLOYEE_ORDER_ID.
    TQXDBEdit *QXDBEdit1 = nullptr;
    /// EMPLOYEE_ID and EMPLOYEE_NAME.
    TQXDBEdit *QXDBEdit41 = nullptr;
    TQXDBEdit *QXDBEdit5 = nullptr;

    /// The list's definition rows, in slot order.
    TFieldDefinitionList FieldRows;
    /// Department of a new employee, and its full name.
    QString NewRecordDeptID;
    QString NewRecordDeptName;
    bool StartAdding = false;
    bool StartEditing = false;
    /// The list's checks; the first (the number) gets the number editor as its control.
    TCheckDataArray CheckData;

    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button_deleteClick() override;

protected:
    void RecordMoved() override { showDeptPath(); }
    void FormCreate() override;
    void FormShow() override;

private:
    void createControls();
    void showDeptPath();
    void setStrip(const QString &text);
    /// The pick list of a text column, while adding or editing. True keeps the focus.
    bool chooseTextField(const QString &field);
    /// The date picker of a date column; force: the button, also over a date. True keeps the focus.
    bool chooseDate(const QString &field, bool force);
    bool editing() const;
};
