// Slot layout of record editors: a pure function that places each editor of a record window in its
// slot of the 4x5 grid (plus the note line) from the definition rows, and a small applier that sets
// the result on widgets. Each window gives a descriptor (coordinates, editors, fixed slots, rules).
//
//   const TSlotLayoutDescriptor d = EmployeeSlotDescriptor();
//   const TSlotLayout layout = ComputeSlotLayout(d, SlotRowsFromDefinitions(rows));
//   ApplySlotLayout(layout, editorPanel);   // finds editors and labels by object name
#pragma once

#include "FieldDefinitionUnit.h"

#include <QMap>
#include <QRect>
#include <QString>
#include <QVector>

class QWidget;

/// The editor kind a placing rule chooses by input kind: 'D' Date, 'DT' PickList, 'T' Typed or Number.
enum class TSlotEditorKind { Date, PickList, Typed, Number };

/// One editor of the window: the field it edits, its object name and its kind. A text field has a
/// PickList and a Typed editor; at most one of them is shown.
struct TSlotEditor
{
    QString FieldName;
    QString EditorName;
    TSlotEditorKind Kind = TSlotEditorKind::Typed;
    /// Recorded in the slot table, so it may widen over empty slots to its right.
    bool Records = true;
    /// Design width; 0: the descriptor's EditorWidth.
    int Width = 0;
};

/// A field found by name instead of by slot (number, name, note).
struct TSlotFixedField
{
    QString FieldName;
    QString EditorName;
    /// Label captioned with the row's caption (1..21).
    int LabelIndex = 0;
    int TabOrder = 0;
    /// Where the editor stands (slot 1 and 2 stand at their grid place; the note at its line).
    QRect Geometry;
    /// True for the note: it may move up under the last used row.
    bool IsNote = false;
    /// Stands in its place before any row names it (otherwise it rests out of sight until one does).
    bool ShownWithoutRow = true;
};

/// Everything that differs between the windows using the slot grid.
struct TSlotLayoutDescriptor
{
    /// Editor Left of grid columns 0..3.
    QVector<int> ColumnLefts;
    /// Editor Top of grid rows 0..4 and of the note line (index 5).
    QVector<int> RowTops;
    int EditorWidth = 135;
    int EditorHeight = 20;
    /// Width of an editor spread over all four columns (the note).
    int NoteWidth = 738;
    /// Top given to an editor that must be out of sight.
    int HiddenTop = 1000;

    /// Labels (1..21) exist: captions, the empty-slot mark and the label geometry below apply.
    bool HasLabels = true;
    QString EmptyCaption = QStringLiteral("未定义");
    /// Label right edge per column, and per (row, column) where it differs.
    QVector<int> LabelRights;
    QMap<QPair<int, int>, int> LabelRightOverrides;
    /// Label Top = editor Top + this.
    int LabelTopOffset = 4;
    /// Object name of label n: LabelPrefix + (LabelNumberOffset + n).
    QString LabelPrefix = QStringLiteral("Label");
    int LabelNumberOffset = 0;

    /// Slots the spare fields may take (exact whole numbers only).
    int FirstSlot = 3;
    int LastSlot = 20;
    QVector<TSlotFixedField> FixedFields;
    QVector<TSlotEditor> Editors;
    /// Input kinds each editor kind accepts where they differ from 'D', 'DT', 'T' and 'T'.
    QMap<TSlotEditorKind, QStringList> FindTypes;
    /// Slots an editor kind may take where they differ from FirstSlot..LastSlot.
    QMap<TSlotEditorKind, QPair<int, int>> SlotRanges;
    /// Tab order in placing order (a counter from 0) instead of by slot.
    bool TabOrderByCounter = false;
    /// Labels from this one on are hidden when they read EmptyCaption.
    int FirstHiddenLabel = 3;
    /// Captions of labels before the layout where they differ ('' for 1 and 2, EmptyCaption from 3).
    QMap<int, QString> DesignCaptions;
    /// The slot editor that moves with the note label (when no fixed field is the note).
    QString NoteEditorName;
    /// Width of the note editor when slot 3 stays empty; 0: no such rule.
    int NoteWidthWhenSlot3Empty = 0;

    /// Hide empty labels, widen editors over empty slots to their right, move the note up.
    bool Tidy = true;
};

/// What a layout reads from one definition row.
struct TSlotRow
{
    QString FieldName;
    QString FindType;
    /// The slot as a number (MoneyTextToFloat of the FIELD_ORDER text); only whole numbers place.
    double Slot = 0;
    QString Caption;
};
QVector<TSlotRow> SlotRowsFromDefinitions(const TFieldDefinitionList &rows);

/// Where one editor ends up.
struct TSlotEditorPlacement
{
    /// A row bound it to its field (it may still be out of sight).
    bool Bound = false;
    QRect Geometry;
    /// Inside the panel: placed in a slot or a fixed place.
    bool InSight = false;
    bool TabStop = false;
    /// -1: not in the tab order.
    int TabOrder = -1;
    /// Slot it was placed in, 0 for none.
    int Slot = 0;
};

/// One label: its text, whether it shows, and where its right-aligned text ends.
struct TSlotLabelPlacement
{
    QString Text;
    bool Visible = true;
    int Right = 0;
    int Top = 0;
};

struct TSlotLayout
{
    /// By editor object name; every editor of the descriptor is present.
    QMap<QString, TSlotEditorPlacement> Editors;
    /// Index 1..21 (index 0 unused); empty when the descriptor has no labels.
    QVector<TSlotLabelPlacement> Labels;
    /// Object name of label n: LabelPrefix + (LabelNumberOffset + n).
    QString LabelPrefix = QStringLiteral("Label");
    int LabelNumberOffset = 0;
};

/// Lays out the editors from the rows (in slot order). Pure: no widget, no database. A row whose
/// field and input kind no rule knows, or whose field is unknown, places nothing.
TSlotLayout ComputeSlotLayout(const TSlotLayoutDescriptor &descriptor, const QVector<TSlotRow> &rows);

/// Sets geometry, tab stop and tab order of every editor and text, visibility and geometry of every
/// label found under `panel` by object name. Tab order runs by TabOrder among the editors that have
/// one. Editors or labels that do not exist are skipped.
void ApplySlotLayout(const TSlotLayout &layout, QWidget *panel, int labelWidth = 60);

/// The employee edit window's grid (TEditEmployeeForm): fixed EMPLOYEE_ID (QXDBEdit41),
/// EMPLOYEE_NAME (QXDBEdit5) and the note; date, pick-list/typed text and number editors of the spares.
TSlotLayoutDescriptor EmployeeSlotDescriptor();
