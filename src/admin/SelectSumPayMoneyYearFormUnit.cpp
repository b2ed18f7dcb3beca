// The data-year chooser.
#include "SelectSumPayMoneyYearFormUnit.h"

#include "QXFun.h"
#include "QXTreeViewUnit.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the year tree and the 确定 button. A click on 确定 and a double click on a node both end in
// Button_okClick, run through QXGuard. FormCreate runs last, after every signal is connected.
TSelectSumPayMoneyYearForm::TSelectSumPayMoneyYearForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SelectSumPayMoneyYearForm"));
    setWindowTitle(QStringLiteral("费用单据日结年份选择窗口"));
    resize(260, 320);
    auto *layout = new QVBoxLayout(this);
    QXTreeView = new TQXTreeView(this);
    QXTreeView->setObjectName(QStringLiteral("QXTreeView"));
    layout->addWidget(QXTreeView, 1);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    layout->addWidget(Button_ok);
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    connect(QXTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    // A collapsed tree node gets image index 0 again. Items of any other type keep their image.
    connect(QXTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (item && item->type() == TTreeNode::NodeType)
            QXTreeView->SetNodeImage(static_cast<TTreeNode *>(item), 0);
    });
    QXGuard([this] { FormCreate(); });
}

void TSelectSumPayMoneyYearForm::FormCreate()
{
    QXTreeView->DataBaseName = QXDatabaseName;
    QXTreeView->HookEvents();
    // The years come in descending order, so the first top-level item, made current below, is the
    // newest year.
    QXTreeView->SetNodeSQL(0, QStringLiteral("SELECT SUM_YEAR,SUM_YEAR,SUM_YEAR FROM QX_SUM_YEAR_TABLE "),
                           QStringLiteral(" ORDER BY SUM_YEAR DESC"), QString(), QString(), 0);
    QXTreeView->LoadChildren(nullptr);
    // With an empty year table no item is current, and 确定 only shows its warning.
    if (QXTreeView->topLevelItemCount() > 0)
        QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
}

void TSelectSumPayMoneyYearForm::Button_okClick()
{
    QTreeWidgetItem *node = QXTreeView->currentItem();
    if (!node) {
        WarningBox(QStringLiteral("必须选择一个日结年份节点"));
        return;
    }
    // SumYear is the node's first column. Result 1 is the value the caller checks before reading
    // SumYear.
    SumYear = node->text(0);
    done(1);
}

// Esc never rejects the dialog. With no current node, the warning appears and the dialog stays
// open.
void TSelectSumPayMoneyYearForm::keyPressEvent(QKeyEvent *event)
{
    // Esc presses 确定.
    if (event->key() == Qt::Key_Escape) {
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
