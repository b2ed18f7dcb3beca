// What the two settled-data list windows share: their size in the main window, their grid's layout
// store, their find window and their columns.
#pragma once

#include "QXFunTypes.h"

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TFindFormDialog;
class TQXDForm;
class TQXNDBGrid;
class TQXQuery;
class TQXTreeView;

/// Sizes the window to the main window's client area and gives the grid its layout store and the find
/// window its caption and colours.
void SetupSettledList(QWidget *form, TQXNDBGrid *grid, TFindFormDialog *find, const QString &formName,
                      const QString &layoutTable, const QString &findCaption);
/// The columns go to the query, the grid and the find window alike.
void ApplySettledColumns(const TFieldsDataArray &columns, TQXQuery *query, TQXNDBGrid *grid, TFindFormDialog *find);
/// The tool bar of a list that only reads: add, edit, delete, save, cancel and 设置 hidden and out of the
/// data source's reach, the four moves and the check button (审核) shown.
void SetupReadOnlyListBar(TQXDForm *form);
/// A grid over the form's query, whole rows selected.
TQXNDBGrid *NewSettledListGrid(TQXDForm *form, QWidget *parent);
/// An amount drawn in 11 digit cells, 21 wide, with its sum in the footer.
void SettledMoneyCells(TFieldsData &column);
/// The template chooser of a list report over `rows`; the Excel export takes the printed fields and the
/// grid's money and number sums.
void ExecSettledListPrint(QWidget *owner, const QString &printIndex, const QString &listTitle,
                          const TPrintFieldsArray &printFields, TQXQuery *rows, TQXNDBGrid *grid, const QString &reportName);

/// A settled list with a tree: on the left a panel (its layout holds the caption control the window adds
/// above the tree), on the right the condition label, the grid and a 137-wide button kept centred below.
struct TSettledTreeList
{
    QFrame *Left = nullptr;
    QVBoxLayout *LeftLayout = nullptr;
    TQXTreeView *Tree = nullptr;
    QLabel *Condition = nullptr;
    TQXNDBGrid *Grid = nullptr;
    /// The strip under the grid and the panel in it that holds the button.
    QFrame *Strip = nullptr;
    QFrame *ButtonPanel = nullptr;
    QPushButton *Button = nullptr;
};
TSettledTreeList BuildSettledTreeList(TQXDForm *form, const QString &leftName, int leftWidth, const QString &buttonName,
                                      const QString &buttonCaption);
