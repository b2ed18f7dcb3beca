// The category chooser: a modal dialog in which the user picks one node of the category tree (the root
// included). Its opener creates it once, keeps it, and shows it again for every choice; the tree, its opened
// branches and its selection stay between uses.
//
// Use: TSelectMoneyTypeForm *chooser = ... (kept); ForceWindowFocus(chooser);
//      if (QXExecDialog(chooser) == 1) { code = chooser->MoneyTypeID; name = chooser->MoneyTypeName; }
// Any other result leaves the opener's data as it was.
#pragma once

#include "QXFormHelperUnit.h"

class QPushButton;
class TQXTreeView;
class TTreeNode;

class TSelectMoneyTypeForm : public TQXEscOkDialog
{
    Q_OBJECT
public:
    explicit TSelectMoneyTypeForm(QWidget *owner = nullptr);
    ~TSelectMoneyTypeForm() override;

    TQXTreeView *QXTreeView = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;

    /// Code of the chosen node: 'G001' (the root) at creation.
    QString MoneyTypeID;
    /// Name of the chosen node: the category term at creation.
    QString MoneyTypeName;
    QString OrderClause;

    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void QXTreeViewChange(TTreeNode *node);
};
