// The department picker: a modal dialog in which the user picks one node of the department tree (the root
// included). Its opener creates it once, keeps it, sets RootID and RootName before every show and reads
// DeptID and DeptName after a result of 1. Only 确定 and a double click choose; Esc cancels, as 关闭 does.
#pragma once

#include "QXFormHelperUnit.h"

class QPushButton;
class TQXTreeView;
class TTreeNode;

class TSelectDeptForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectDeptForm(QWidget *owner = nullptr);
    ~TSelectDeptForm() override;

    TQXTreeView *QXTreeView = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;

    /// Set by the caller: the root's code and caption.
    QString RootID;
    QString RootName;
    /// Read by the caller: the chosen node's code and name.
    QString DeptID;
    QString DeptName;

    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void QXTreeViewChange(TTreeNode *node);
};
