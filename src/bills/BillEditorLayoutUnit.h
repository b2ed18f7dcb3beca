// The editors of the bill entry window: which editor serves which header or line column, and the slot
// grid descriptors the slot engine lays them out with. Nothing here touches a widget.
//
// Use (show handler of the bill entry):
//   const TSlotLayout header = ComputeSlotLayout(BillHeaderSlotDescriptor(), SlotRowsFromDefinitions(rows));
//   ApplySlotLayout(header, QXPanel1);  Panel5 height := BillEditorPanelHeight(header, 25);
#pragma once

#include "SlotLayoutUnit.h"

#include <QColor>
#include <QString>
#include <QVector>

/// One editor of the bill entry: the definition row's field, the editor's object name, its family, the
/// column it is bound to (the shown "N" field for amounts) and whether it is a button edit.
struct TBillEditorMember
{
    QString FieldName;
    QString EditorName;
    TSlotEditorKind Kind = TSlotEditorKind::Typed;
    QString BoundColumn;
    bool ButtonEdit = false;
    /// Recorded in the slot table (may widen over empty neighbours).
    bool Records = true;
    /// Design width; 0 for the standard 135.
    int Width = 0;
};

/// The header members (BILL_ID is the fixed slot 1 and listed first).
const QVector<TBillEditorMember> &BillHeaderEditorMembers();
/// The line members.
const QVector<TBillEditorMember> &BillLineEditorMembers();

TSlotLayoutDescriptor BillHeaderSlotDescriptor();
TSlotLayoutDescriptor BillLineSlotDescriptor();
/// The line grid of the settled-bill viewer: the entry's, except that the item code has no pick-list
/// editor there (a code row with a pick-list input kind places nothing).
TSlotLayoutDescriptor SettledBillLineSlotDescriptor();
/// The viewer's own text colour of a line column's label (slots 2 to 21) and editor: red for the item
/// code and name, blue for the unit; invalid for every other column.
QColor SettledBillLineColour(const QString &fieldName);

/// The height of an editor panel after the layout: base plus the largest Top among the visible labels
/// of slots 3 to 21 (base alone when none is visible).
int BillEditorPanelHeight(const TSlotLayout &layout, int base);

/// The pick-list table of a spare text column (QX_SELL_BILL_TEXT_FIELDn_TABLE, QX_SELL_TEXT_FIELDn_TABLE);
/// '' for any other column.
QString BillPickListTable(const QString &column);

/// The header amounts whose labels turn blue.
bool IsBillHeaderAmountField(const QString &fieldName);
