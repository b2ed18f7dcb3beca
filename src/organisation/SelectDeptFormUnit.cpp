// The department picker.
#include "SelectDeptFormUnit.h"

#include "DeptDataUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXTreeViewUnit.h"

#include <QPushButton>

// The dialog takes its tree and both buttons from QXTreePickerControls and then wires them here.
// Every button handler runs inside QXGuard.
TSelectDeptForm::TSelectDeptForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SelectDeptForm"));
    setWindowTitle(QStringLiteral("部门选择窗口"));
    const TQXTreePickerControls controls = QXTreePickerControls(this);
    QXTreeView = controls.Tree;
    Button_ok = controls.Ok;
    Button_Close = controls.Close;
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CloseClick(); }); });

    // The tree is built once, when the picker is created. After that, FormShow rebuilds it only
    // when the caller's RootID differs from the last choice or when the tree has no root node.
    SetupDeptTree(QXTreeView, DeptRootID, DeptRootCaption());
    QXTreeView->OnChange = [this](TTreeNode *node) { QXTreeViewChange(node); };
}

TSelectDeptForm::~TSelectDeptForm() = default;

void TSelectDeptForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QXGuard([this] { FormShow(); });
}

void TSelectDeptForm::FormShow()
{
    // A previous choice of the root keeps the tree as it was left; anything else builds it again.
    if (RootID != DeptID || !QXTreeView->RootNode()) {
        // Resetting DeptID and DeptName to the root means that a picker confirmed without any tree
        // change answers the root.
        DeptID = RootID;
        DeptName = RootName;
        QXTreeView->RootID = RootID;
        QXTreeView->RootName = RootName.isEmpty() ? DeptRootCaption() : RootName;
        QXTreeView->RebuildFromRoot();
    }
    QXTreeView->setFocus();
}

void TSelectDeptForm::QXTreeViewChange(TTreeNode *node)
{
    // A missing node, or a node without Data, falls back to the root's code and name, so DeptID
    // never keeps an earlier choice.
    if (!node || !node->Data) {
        DeptID = RootID;
        DeptName = RootName;
        return;
    }
    DeptID = QXTreeView->GetNodeID(node);
    DeptName = QXTreeView->GetNodeName(node);
}

void TSelectDeptForm::Button_okClick()
{
    // Only a current item that is a tree node lets the dialog close. The warning leaves it open
    // for another try.
    if (!TQXTreeView::AsNode(QXTreeView->currentItem())) {
        WarningBox(QStringLiteral("必须选择一个业务单位节点"));
        return;
    }
    // Result 1 is the one the opener checks before it reads DeptID and DeptName. 关闭 answers 2
    // instead.
    done(1);
}

void TSelectDeptForm::Button_CloseClick()
{
    done(2);
}
