// The employee picker: the department tree beside the employees of the chosen department. Bills take their
// handler from it and the find windows an employee condition (SelectEmployeeCondition). Its owner creates it
// once, keeps it and shows it modally as often as needed; the department, the box and the current row stay
// between uses.
//
// Use: picker->DeptRequired = false; ForceWindowFocus(picker);
//      if (QXExecDialog(picker) == 1) name = picker->PickedEmployeeName();
// Any other result means nothing was chosen.
#pragma once

#include "FindFunUnit.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QFrame;
class QPushButton;
class TQXDataSource;
class TQXKeyPreview;
class TQXNDBGrid;
class TQXQuery;
class TQXTreeView;
class TTreeNode;

class TSelectEmployeeForm : public QDialog, public TEmployeePicker
{
    Q_OBJECT
public:
    explicit TSelectEmployeeForm(QWidget *owner = nullptr);
    ~TSelectEmployeeForm() override;

    TQXTreeView *QXTreeView = nullptr;
    QFrame *Panel_Select = nullptr;
    TQXNDBGrid *DBGrid = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_Cancel = nullptr;
    /// The employee list; its current row is the chosen employee after a result of 1.
    TQXQuery *Query_Select = nullptr;
    TQXDataSource *Source_Select = nullptr;

    QString CurrentDeptID;
    QString CurrentDeptName;
    TTreeNode *CurrentNode = nullptr;
    QString LoadedDeptID;
    QString SelectSQL;
    QString OrderSQL;
    /// OK asks for a department node instead of an employee row.
    bool DeptRequired = false;
    /// Until the first show is over, tree changes do not reload the list.
    bool ShowStarting = true;

    // TEmployeePicker
    QDialog *PickerWindow() override { return this; }
    QString PickedEmployeeName() const override;
    QString PickedEmployeeID() const override;

    /// (Re)loads the employee list for the current department, unless it already shows it.
    void LoadEmployees();
    void Button_OKClick();
    void Button_CancelClick();
    void CheckBox1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void reject() override;

private:
    void FormShow();
    bool FormKeyDown(QKeyEvent *event);
    void QXTreeViewChange(TTreeNode *node);
    void QyDeptLookup(TQXQuery *query);
    QString pickedValue(const char *field) const;

    TQXKeyPreview *m_keys = nullptr;
    /// Department names by code, read at the first opening of the list and kept.
    QHash<QString, QString> m_deptNames;
    bool m_deptNamesRead = false;
};
