// The charge-category window: the category tree on the left, the selected category's record on the right;
// adds children (three more code digits per level, at most four levels), edits and deletes categories, and
// lets an administrator rename the category term.
#pragma once

#include "QXDFormUnit.h"

class QLabel;
class TQXDBEdit;
class TQXTreeView;
class TTreeNode;

class TMoneyTypeForm : public TQXDForm
{
    Q_OBJECT
public:
    explicit TMoneyTypeForm(QWidget *owner = nullptr);
    ~TMoneyTypeForm() override;

    QFrame *Panel4 = nullptr;
    TQXTreeView *QXTreeView = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label3 = nullptr;
    /// ORDER_ID (序号).
    TQXDBEdit *QXDBEdit3 = nullptr;
    /// Caption: the category term.
    QLabel *Label1 = nullptr;
    /// MONEY_TYPE_NAME.
    TQXDBEdit *QXDBEdit1 = nullptr;
    QLabel *Label2 = nullptr;
    /// NOTE.
    TQXDBEdit *QXDBEdit2 = nullptr;
    QFrame *Panel3 = nullptr;
    TQXDBEdit *QXDBEdit14 = nullptr;
    TQXDBEdit *QXDBEdit15 = nullptr;
    TQXDBEdit *QXDBEdit18 = nullptr;
    TQXDBEdit *QXDBEdit23 = nullptr;

    /// Code of the selected node; 'G001' for the root or when nothing is selected.
    QString CurrentTypeID;
    /// The selected node; nullptr after the tree was cleared.
    TTreeNode *CurrentNode = nullptr;

    /// Loads the record of CurrentTypeID into Query (not while it is being edited).
    void LoadCurrentType();

    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    /// The category list report (through the list preview, once it is part of the program).
    virtual void button_printClick();
    virtual void Button_OtherClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void createControls();
    /// The tree from a root named by the current term, its first node selected and loaded.
    void buildTree();
    void QXTreeViewChange(TTreeNode *node);
    void QueryAfterInsert(TQXQuery *dataSet);
    void DSStateChange(TQXDataSource *dataSource);
    /// The captions that carry the category term.
    void applyTermCaptions();
};
