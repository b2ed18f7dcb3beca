// The settled-data list windows' shared set-up.
#include "SettledListUnit.h"

#include "FindFormDialogUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"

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
