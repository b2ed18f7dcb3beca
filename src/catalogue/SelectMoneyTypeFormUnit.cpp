// The category chooser.
#include "SelectMoneyTypeFormUnit.h"

#include "MoneyTypeDataUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXTreeViewUnit.h"

#include <QPushButton>

TSelectMoneyTypeForm::TSelectMoneyTypeForm(QWidget *owner) : TQXEscOkDialog(owner)
{
    setObjectName(QStringLiteral("SelectMoneyTypeForm"));
    // The helper builds the tree and both buttons; OkButton tells the Esc/OK base which button
    // accepts.
    const TQXTreePickerControls controls = QXTreePickerControls(this);
    QXTreeView = controls.Tree;
    Button_ok = controls.Ok;
    Button_Close = controls.Close;
    OkButton = Button_ok;
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CloseClick(); }); });

    // Create handler: no database work yet; the tree is built at the first show.
    setWindowTitle(MoneyTypeTitle + QStringLiteral("选择窗口"));
    OrderClause = QStringLiteral(" ORDER BY ORDER_ID");
    MoneyTypeName = MoneyTypeTitle;
    // Until the user picks, the choice is the root's code and the category term.
    MoneyTypeID = MoneyTypeRootID;
    SetupMoneyTypeTree(QXTreeView, MoneyTypeTitle);
    QXTreeView->OnChange = [this](TTreeNode *node) { QXTreeViewChange(node); };
}

TSelectMoneyTypeForm::~TSelectMoneyTypeForm() = default;

void TSelectMoneyTypeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The base show runs first, then FormShow under QXGuard on every show.
    QXGuard([this] { FormShow(); });
}

void TSelectMoneyTypeForm::FormShow()
{
    setWindowTitle(MoneyTypeTitle + QStringLiteral("选择窗口"));
    // Built at the first show, and again only while it holds no category (none existed at the last build).
    if (QXTreeView->RecordCount() <= 1) {
        QXTreeView->RootName = MoneyTypeTitle;
        QXTreeView->SetNodeSQL(1, QString(), QString(), QStringLiteral("A"), QString(), 0);
        QXTreeView->CreateRootNode();
        // The root is selected and taken, so accepting at once returns the root's code and name.
        if (TTreeNode *root = QXTreeView->RootNode()) {
            QXTreeView->setCurrentItem(root);
            QXTreeViewChange(root);
        }
    }
    QXTreeView->setFocus();
}

void TSelectMoneyTypeForm::QXTreeViewChange(TTreeNode *node)
{
    // Each change overwrites both code and name; nothing else is refreshed.
    MoneyTypeID = QXTreeView->GetNodeID(node);
    MoneyTypeName = QXTreeView->GetNodeName(node);
}

void TSelectMoneyTypeForm::Button_okClick()
{
    // OK needs a current node; otherwise it warns and stays open.
    if (!TQXTreeView::AsNode(QXTreeView->currentItem())) {
        WarningBox(QStringLiteral("必须选择一个") + MoneyTypeTitle + QStringLiteral("节点"));
        return;
    }
    done(1);
}

void TSelectMoneyTypeForm::Button_CloseClick()
{
    // Result 2 means closed without a choice.
    done(2);
}
