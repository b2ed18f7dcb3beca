// What the bill lists share, the open bills and the settled bills of a data year alike: row colours,
// the find window's pop-ups and the list print through the template chooser.
#pragma once

#include "QXFunTypes.h"

#include <QColor>
#include <QString>

class QWidget;
class TBillPickers;
class TQXField;
class TQXNDBGrid;
class TQXQuery;
struct TGridDrawState;
struct TQXCellCanvas;

/// The colours of the bill list's current row: the status colour of an open bill, the refund colour, and
/// the owed-amount colour (red text) of a checked-out bill whose OWE is not 0.
void ApplyBillRowColours(TQXQuery *bills, TQXCellCanvas &canvas, const TGridDrawState &state, const QColor &windowText);

/// The find window's pop-up of a bill list: the pick list of a header or line spare text or the handler picker.
/// value and id stay as they are when nothing was chosen; the pick list changes its values under addRight, the
/// opening list's add right.
void PickBillFindValue(QWidget *owner, TBillPickers *pickers, QString &value, QString &id, const QString &fieldName,
                       bool addRight);

/// A bill list printed or exported through the template chooser (list templates, kind 1).
struct TBillListPrintRequest
{
    QWidget *Owner = nullptr;
    /// The catalogue key of the templates, the window's name.
    QString PrintIndex;
    TPrintFieldsArray ListPrintFields;
    /// The master binding of the engine ("M,PayMoneyForm.Query").
    QString MasterDataSetName;
    TQXQuery *Bills = nullptr;
    /// The grid whose footer sums the Excel sheet takes.
    TQXNDBGrid *Grid = nullptr;
};
void PrintBillList(const TBillListPrintRequest &request);
