// What the bill lists share.
#include "BillListUnit.h"

#include "BillCalcUnit.h"
#include "BillEditorLayoutUnit.h"
#include "BillFieldUnit.h"
#include "BillPickerUnit.h"
#include "BillTablesUnit.h"
#include "QXDialogServiceUnit.h"
#include "QXExcelUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"
#include "QXFunMoney.h"
#include "QXGridBaseUnit.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXQueryRowSourceUnit.h"
#include "QXQueryUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectPrintTableFormUnit.h"

#include <QPushButton>
#include <QScopeGuard>

// Colours a cell from the current bill row. Open bills take a status colour, with a different one
// for a refund, and checked-out refunds take their own colour. A checked-out bill with a nonzero
// owed amount overrides both with its own background and red text.
void ApplyBillRowColours(TQXQuery *bills, TQXCellCanvas &canvas, const TGridDrawState &state, const QColor &windowText)
{
    const QString status = bills->FieldByName(QStringLiteral("STATUS"))->AsString();
    const bool refund = IsRefundBill(bills->FieldByName(QStringLiteral("BILL_TYPE"))->AsString());
    QColor background;
    QColor text = windowText;
    if (status == BillStatusOpen)
        background = QColorFromTColor(refund ? 16765183 : 14483408);
    else if (refund)
        background = QColorFromTColor(15265791);
    // An owed amount marks checked-out bills only; an open bill keeps its status colour.
    bool owed = false;
    // FindField is used here, so a query without BILL_SELL_OWE_MONEY counts as not owed.
    if (IsCheckedOutStatus(status)) {
        TQXField *owe = bills->FindField(QStringLiteral("BILL_SELL_OWE_MONEY"));
        owed = owe && MoneyTextToFloat(owe->AsString()) != 0;
    }
    if (owed) {
        background = QColorFromTColor(15654399);
        text = QColor(255, 0, 0);
    }
    // A selected cell keeps the selection brush and carries the row colour in its font instead:
    // yellow when owed, otherwise an open bill's status colour. Any other selected cell keeps its
    // font unchanged.
    if (state.Selected) {
        if (owed)
            canvas.FontColor = QColor(255, 255, 0);
        else if (background.isValid() && !(refund && status != BillStatusOpen))
            canvas.FontColor = background;
        return;
    }
    // An unselected row with no status colour keeps the grid's brush and only gets the text
    // colour.
    if (background.isValid())
        canvas.BrushColor = background;
    canvas.FontColor = text;
}

void PickBillFindValue(QWidget *owner, TBillPickers *pickers, QString &value, QString &id, const QString &fieldName,
                       bool addRight)
{
    // A field with a pick-list table opens the list editor, whose add, edit and delete rights all
    // follow addRight; the picked value fills both value and id.
    const QString table = BillPickListTable(fieldName);
    if (!table.isEmpty()) {
        TSelectEditForm list(owner);
        list.RightAdd = list.RightEdit = list.RightDelete = addRight;
        list.SetupList(fieldName, FieldCaptions.value(fieldName), table);
        if (QXExecDialog(&list) == 1) {
            value = list.SelectedValue();
            id = value;
        }
        return;
    }
    // BILL_EMPLOYEE_NAME uses the employee picker, and only when pickers is given. Any other
    // field, or a cancelled pick, leaves value and id unchanged.
    if (fieldName == QLatin1String("BILL_EMPLOYEE_NAME") && pickers) {
        QString name;
        if (pickers->PickEmployee(name)) {
            value = name;
            id = name;
        }
    }
}

void PrintBillList(const TBillListPrintRequest &request)
{
    TSelectPrintTableForm chooser(request.Owner);
    chooser.ListTitle = QStringLiteral("设置费用单据(报表模版)");
    chooser.ListPrintFields = request.ListPrintFields;
    chooser.TemplateDir = DatabaseDir;
    chooser.PrintIndex = request.PrintIndex;
    chooser.PrintKind = 1;
    chooser.MasterDataSetName = request.MasterDataSetName;
    chooser.ExcelID = true;
    chooser.Button_Excel->setEnabled(true);
    TQXQueryRowSource rows(request.Bills);
    chooser.QXExcel->setDataSet(&rows);
    chooser.QXExcel->setReportName(QStringLiteral("费用单资料"));
    TQXNDBGrid *grid = request.Grid;
    // The Excel totals are the grid's footer sums, read for each money or BILL_NUMBER field.
    BuildBillExcelColumns(
        request.ListPrintFields, [grid](const QString &field) { return GetFooterSum(grid, field); }, chooser.ExcelFields,
        chooser.ExcelTotals);
    chooser.PrintDataSet = request.Bills;
    // Grid repaints stay off while the dialog runs. The scope guard turns them back on at every
    // exit, including when an exception leaves the function.
    grid->setUpdatesEnabled(false);
    const auto release = qScopeGuard([grid] { grid->setUpdatesEnabled(true); });
    ForceWindowFocus(&chooser);
    QXExecDialog(&chooser);
}
