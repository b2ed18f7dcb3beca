// The department window: the organisation at the root of the tree and its departments below (three more code
// digits per level, at most four levels); adds, edits and deletes departments and edits the organisation's own
// record, whose saved name captions the main window.
#pragma once

#include "QXDFormUnit.h"

class QGroupBox;
class QLabel;
class TQXDBEdit;
class TQXTreeView;
class TTreeNode;

class TDeptForm : public TQXDForm
{
    Q_OBJECT
public:
    explicit TDeptForm(QWidget *owner = nullptr);
    ~TDeptForm() override;

    QFrame *Panel4 = nullptr;
    TQXTreeView *QXTreeView = nullptr;
    QFrame *Panel3 = nullptr;
    /// 部门资料: ORDER_ID, COMPANY_NAME, COMPANY_PHONE, NOTE of a department.
    QGroupBox *GroupBox_Dept = nullptr;
    TQXDBEdit *QXDBEdit_ORDER_ID = nullptr;
    TQXDBEdit *QXDBEdit_DEPT_NAME = nullptr;
    TQXDBEdit *QXDBEdit_DEPT_PHONE = nullptr;
    TQXDBEdit *QXDBEdit_DEPT_NOTE = nullptr;
    /// 单位资料: the organisation record.
    QGroupBox *GroupBox_Company = nullptr;
    TQXDBEdit *QXDBEdit_COMPANY_NAME = nullptr;
    TQXDBEdit *QXDBEdit_COMPANY_POSTCODE = nullptr;
    TQXDBEdit *QXDBEdit_COMPANY_FAX = nullptr;
    TQXDBEdit *QXDBEdit_COMPANY_PHONE = nullptr;
    TQXDBEdit *QXDBEdit_COMPANY_ADDRESS = nullptr;
    TQXDBEdit *QXDBEdit_COMPANY_EMAIL = nullptr;
    TQXDBEdit *QXDBEdit_COMPANY_BANK = nullptr;
    TQXDBEdit *QXDBEdit_ACCOUNT_NUMBER = nullptr;
    TQXDBEdit *QXDBEdit_COMPANY_NOTE = nullptr;
    /// The read-only audit row.
    QFrame *Panel5 = nullptr;

    /// Code of the selected node; 'G001' for the root or when nothing is selected.
    QString CurrentDeptID;
    TTreeNode *CurrentNode = nullptr;
    /// True while the organisation record itself is edited or added.
    bool EditingRoot = false;

    /// Loads the record of CurrentDeptID (not while it is being edited).
    void LoadCurrentDept();

    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    /// The department list report (through the list preview, once it is part of the program).
    virtual void button_printClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void createControls();
    void buildTree();
    void QXTreeViewChange(TTreeNode *node);
    void QueryAfterInsert(TQXQuery *dataSet);
    void DSStateChange(TQXDataSource *dataSource);
    /// The organisation panel in front at the root, the department panel elsewhere.
    void showPanelForSelection();
    /// The name edit of the panel in front.
    TQXDBEdit *visibleNameEdit() const;
};
