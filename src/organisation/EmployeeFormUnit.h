// The employee list: the department tree beside the employees of the selected department and every department
// below it. Columns, finds, sort offers and captions come from the employee definition rows; employees are
// added and edited in the edit window, moved to another department, and deleted with their attachments.
#pragma once

#include "EmployeeDataUnit.h"
#include "QXDFormUnit.h"

#include <QHash>
#include <QPointer>

enum class TAttachmentKind;

class QLabel;
class QPushButton;
class TFindFormDialog;
class TQXNDBGrid;
class TQXTreeView;
class TSelectDeptForm;
class TTreeNode;

class TEmployeeForm : public TQXDForm
{
    Q_OBJECT
public:
    explicit TEmployeeForm(QWidget *owner = nullptr);
    ~TEmployeeForm() override;

    QFrame *Panel4 = nullptr;
    TQXTreeView *QXTreeView = nullptr;
    QFrame *Panel3 = nullptr;
    /// ConditionText above the grid.
    QLabel *Label_Condition = nullptr;
    TQXNDBGrid *DBGrid1 = nullptr;
    QFrame *Panel5 = nullptr;
    QPushButton *Button_File = nullptr;
    QPushButton *Button_Picture = nullptr;
    TFindFormDialog *FindFormDialog1 = nullptr;

    QString CurrentDeptID;
    QString LoadedDeptID;
    TTreeNode *CurrentNode = nullptr;
    /// The find window's condition ('' for all).
    QString FindCondition;
    QString ConditionText;
    QStringList SortCaptions;
    QStringList SortFields;
    /// The switch 员工编号: numbers are generated.
    bool AutoEmployeeID = false;
    TPrintFieldsArray PrintFields;
    /// The definition rows in slot order.
    TFieldDefinitionList FieldRows;
    /// The department picker of 移动, made on first use.
    QPointer<TSelectDeptForm> DeptPicker;

    /// Loads the employees of the current department unless the list shows them already.
    void LoadEmployees();

    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    /// 移动: the base check handling, then the department picker.
    void button_checkClick() override;
    virtual void button_findClick();
    virtual void button_printClick();
    /// 设 置: the employee field designer (administrators only).
    virtual void Button_OtherClick();
    void Button_FileClick();
    void Button_PictureClick();
    void DBGrid1DblClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void openAttachments(TAttachmentKind kind);
    void createControls();
    void prepareColumns();
    void QXTreeViewChange(TTreeNode *node);
    void QueryCalcFields(TQXQuery *query);
    /// The edit window over the list's query: adding, editing, or neither (browsing).
    void openEditWindow(bool adding, bool editing);
    bool hasSelectedNode() const;

    QHash<QString, QString> m_deptNames;
};
