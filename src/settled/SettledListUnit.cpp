// The settled-data list windows' shared set-up.
#include "SettledListUnit.h"

#include "FindFormDialogUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXDFormUnit.h"
#include "QXDataSourceUnit.h"
#include "QXQueryUnit.h"
#include "QXTreeViewUnit.h"
#include "SelectPrintTableFormUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

void SetupSettledList(QWidget *form, TQXNDBGrid *grid, TFindFormDialog *find, const QString &formName,
                      const QString &layoutTable, const QString &findCaption)
{
    // The size is set only when the client area is large enough for both reductions to stay
    // positive. Otherwise the form keeps its size.
    if (MainClientHeight > 35 && MainClientWidth > 10)
        form->setFixedSize(MainClientWidth - 10, MainClientHeight - 35);
    grid->FormName = formName;
    grid->LayoutTable = layoutTable;
    grid->UserID = CurrentUserID;
    grid->DatabaseName = QXDatabaseName;
    // The grid keeps its column order, and it is keyed by form name, layout table, user and
    // database.
    grid->SaveColumnOrder = true;
    find->Caption = findCaption;
    find->ColorOnFocus = DefaultColorOnFocus;
    find->Color = DefaultEditColor;
    find->AllDataText = QStringLiteral("全部数据");
}

void ApplySettledColumns(const TFieldsDataArray &columns, TQXQuery *query, TQXNDBGrid *grid, TFindFormDialog *find)
{
    // The same column array goes to the query, the grid and the find, so all three agree. This
    // must be called again after the columns are rebuilt.
    query->SetFieldsData(columns);
    grid->SetFieldsData(columns);
    find->SetFields(columns);
}

void SetupReadOnlyListBar(TQXDForm *form)
{
    // The list is read-only: the editing and Other buttons are hidden, and the navigation buttons
    // are shown.
    for (QToolButton *b : {form->button_add, form->button_edit, form->button_delete, form->button_save, form->button_cancel,
                           form->Button_Other})
        b->hide();
    for (QToolButton *b : {form->button_First, form->button_Prior, form->button_next, form->button_Last})
        b->show();
    form->button_check->setText(QStringLiteral("审核"));
    form->button_check->show();
    // The data source drops its links to the hidden editing buttons.
    form->DS->ButtonAdd = nullptr;
    form->DS->ButtonEdit = nullptr;
    form->DS->ButtonDelete = nullptr;
    form->DS->ButtonSave = nullptr;
    form->DS->ButtonCancel = nullptr;
}

TQXNDBGrid *NewSettledListGrid(TQXDForm *form, QWidget *parent)
{
    auto *grid = new TQXNDBGrid(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->SetDataSource(form->DS);
    // The grid is bound to the form's data source and recorded on the query as DBNGride.
    form->Query->DBNGride = grid;
    return grid;
}

void SettledMoneyCells(TFieldsData &column)
{
    // Any column passed in here also gets an @Sum footer, overwriting the footer it had.
    column.MoneyColumn = true;
    column.DigitCells = 11;
    column.DisplayWidth = 21;
    column.FooterKind = QStringLiteral("@Sum");
}

void ExecSettledListPrint(QWidget *owner, const QString &printIndex, const QString &listTitle,
                          const TPrintFieldsArray &printFields, TQXQuery *rows, TQXNDBGrid *grid, const QString &reportName)
{
    TSelectPrintTableForm chooser(owner);
    chooser.PrintIndex = printIndex;
    chooser.PrintKind = 1;
    chooser.ListTitle = listTitle;
    chooser.ListPrintFields = printFields;
    chooser.PrintDataSet = rows;
    chooser.ExcelFields = ExcelFieldsFromPrintFields(printFields);
    // Excel totals are taken from the grid for the fields matched by the _MONEY and _NUMBER
    // patterns.
    chooser.ExcelTotals = ExcelTotalsFromGrid(chooser.ExcelFields, grid, {QStringLiteral("_MONEY"), QStringLiteral("_NUMBER")});
    ExecPrintChooser(chooser, rows, reportName);
}

TSettledTreeList BuildSettledTreeList(TQXDForm *form, const QString &leftName, int leftWidth, const QString &buttonName,
                                      const QString &buttonCaption)
{
    TSettledTreeList l;
    // The whole tree list is laid out inside the form's Panel1. On the left is a fixed-width frame
    // holding the tree, and on the right a column with the condition label, the grid and a button
    // strip.
    QWidget *client = form->Panel1;
    auto *outer = new QHBoxLayout(client);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    l.Left = new QFrame(client);
    l.Left->setObjectName(leftName);
    l.Left->setFixedWidth(leftWidth);
    l.LeftLayout = new QVBoxLayout(l.Left);
    l.LeftLayout->setContentsMargins(0, 0, 0, 0);
    l.LeftLayout->setSpacing(2);
    l.Tree = new TQXTreeView(l.Left);
    l.Tree->setObjectName(QStringLiteral("QXTreeView"));
    l.Tree->setRootIsDecorated(false);
    l.LeftLayout->addWidget(l.Tree, 1);
    outer->addWidget(l.Left);

    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    l.Condition = new QLabel(QStringLiteral("查找条件："), client);
    // These fixed object names are the same as the form fields QX3DLabel1, Panel6, Panel3 and
    // QXTreeView, and the grid gets DBGrid1 from NewSettledListGrid.
    l.Condition->setObjectName(QStringLiteral("QX3DLabel1"));
    l.Condition->setFixedHeight(22);
    l.Condition->setAlignment(Qt::AlignCenter);
    right->addWidget(l.Condition);
    l.Grid = NewSettledListGrid(form, client);
    right->addWidget(l.Grid, 1);
    l.Strip = new QFrame(client);
    l.Strip->setObjectName(QStringLiteral("Panel6"));
    l.Strip->setFixedHeight(22);
    auto *bar = new QHBoxLayout(l.Strip);
    bar->setContentsMargins(0, 0, 0, 0);
    l.ButtonPanel = new QFrame(l.Strip);
    l.ButtonPanel->setObjectName(QStringLiteral("Panel3"));
    auto *inner = new QHBoxLayout(l.ButtonPanel);
    inner->setContentsMargins(0, 0, 0, 0);
    l.Button = new QPushButton(buttonCaption, l.ButtonPanel);
    l.Button->setObjectName(buttonName);
    l.Button->setFixedSize(137, 22);
    l.Button->setFlat(true);
    l.Button->setCursor(Qt::PointingHandCursor);
    inner->addWidget(l.Button);
    // The stretches on both sides keep the fixed-size button centred in the strip.
    bar->addStretch(1);
    bar->addWidget(l.ButtonPanel);
    bar->addStretch(1);
    right->addWidget(l.Strip);
    outer->addLayout(right, 1);
    return l;
}
