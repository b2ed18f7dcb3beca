// The settled-data list windows' shared set-up.
#include "SettledListUnit.h"

#include "FindFormDialogUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXDFormUnit.h"
#include "QXDataSourceUnit.h"
#include "QXQueryUnit.h"

#include <QToolButton>
#include <QWidget>

void SetupSettledList(QWidget *form, TQXNDBGrid *grid, TFindFormDialog *find, const QString &formName,
                      const QString &layoutTable, const QString &findCaption)
{
    if (MainClientHeight > 35 && MainClientWidth > 10)
        form->setFixedSize(MainClientWidth - 10, MainClientHeight - 35);
    grid->FormName = formName;
    grid->LayoutTable = layoutTable;
    grid->UserID = CurrentUserID;
    grid->DatabaseName = QXDatabaseName;
    grid->SaveColumnOrder = true;
    find->Caption = findCaption;
    find->ColorOnFocus = DefaultColorOnFocus;
    find->Color = DefaultEditColor;
    find->AllDataText = QStringLiteral("全部数据");
}

void ApplySettledColumns(const TFieldsDataArray &columns, TQXQuery *query, TQXNDBGrid *grid, TFindFormDialog *find)
{
    query->SetFieldsData(columns);
    grid->SetFieldsData(columns);
    find->SetFields(columns);
}

void SetupReadOnlyListBar(TQXDForm *form)
{
    for (QToolButton *b : {form->button_add, form->button_edit, form->button_delete, form->button_save, form->button_cancel,
                           form->Button_Other})
        b->hide();
    form->button_check->show();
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
    form->Query->DBNGride = grid;
    return grid;
}

void SettledMoneyCells(TFieldsData &column)
{
    column.MoneyColumn = true;
    column.DigitCells = 11;
    column.DisplayWidth = 21;
    column.FooterKind = QStringLiteral("@Sum");
    column.FooterField = column.FieldName;
}
