// Slot layout of record editors: the pure layout and its widget applier.
#include "SlotLayoutUnit.h"

#include "QXFunMoney.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Four columns by five rows give slots 1..20; label 21 is the note line below them.
constexpr int GridColumns = 4;
constexpr int GridRows = 5;
constexpr int NoteLabel = 21;

// Working state of one ComputeSlotLayout run; tabCounter numbers tab stops in placement order when
// the descriptor asks for it.
struct TLayoutState
{
    const TSlotLayoutDescriptor &d;
    TSlotLayout out;
    /// slot -> pick-list or typed editor placed there (only these widen).
    QMap<int, QString> slotTable;
    int tabCounter = 0;

    // Row and column come from the slot number; example with the employee grid, slot 7 gives row
    // 1, column 2, so left 465 and top 30.
    QRect slotRect(int slot) const
    {
        const int r = (slot - 1) / GridColumns;
        const int c = (slot - 1) % GridColumns;
        return QRect(d.ColumnLefts.value(c), d.RowTops.value(r), d.EditorWidth, d.EditorHeight);
    }
    // Keeps left and size but moves the editor to the hidden top; operator[] inserts a default
    // placement for a name not yet in the map.
    void hide(const QString &editor)
    {
        TSlotEditorPlacement &p = out.Editors[editor];
        p.Geometry.moveTop(d.HiddenTop);
        p.InSight = false;
        p.Slot = 0;
    }
    // A slot counts as empty only when its label carries the empty caption; out-of-range slots, or
    // any slot when there are no labels, are never empty.
    bool slotEmpty(int slot) const
    {
        return slot >= 1 && slot < out.Labels.size() && out.Labels.at(slot).Text == d.EmptyCaption;
    }
    // Rows are counted from 0, so row 4 covers slots 17..20.
    bool rowEmpty(int row) const
    {
        for (int c = 1; c <= GridColumns; ++c)
            if (!slotEmpty(row * GridColumns + c))
                return false;
        return true;
    }
};

const TSlotEditor *findEditor(const TSlotLayoutDescriptor &d, const QString &field, TSlotEditorKind kind)
{
    for (const TSlotEditor &e : d.Editors)
        if (e.FieldName == field && e.Kind == kind)
            return &e;
    return nullptr;
}

// The placing rules in their order: the first that knows the pair (input kind, field) places it.
void placeSlotEditor(TLayoutState &s, const TSlotRow &row)
{
    struct Rule
    {
        const char *findType;
        TSlotEditorKind kind;
    };
    // Default find types per kind; the descriptor may replace them. A number field has no typed
    // editor, so a "T" row skips the typed rule at findEditor and reaches the number rule.
    static const Rule rules[] = {{"D", TSlotEditorKind::Date},
                                 {"DT", TSlotEditorKind::PickList},
                                 {"T", TSlotEditorKind::Typed},
                                 {"T", TSlotEditorKind::Number}};
    for (const Rule &rule : rules) {
        const QStringList accepted = s.d.FindTypes.value(rule.kind, {QLatin1String(rule.findType)});
        if (!accepted.contains(row.FindType))
            continue;
        const TSlotEditor *editor = findEditor(s.d, row.FieldName, rule.kind);
        if (!editor)
            continue;
        // The twin is hidden whatever happens below, even when the chosen editor's slot is out of
        // range.
        if (rule.kind == TSlotEditorKind::PickList || rule.kind == TSlotEditorKind::Typed) {
            const TSlotEditorKind twin =
                rule.kind == TSlotEditorKind::PickList ? TSlotEditorKind::Typed : TSlotEditorKind::PickList;
            if (const TSlotEditor *other = findEditor(s.d, row.FieldName, twin))
                s.hide(other->EditorName);
        }
        // Bound and tab stop are set even when the slot check below fails and the editor stays
        // where it was.
        TSlotEditorPlacement &p = s.out.Editors[editor->EditorName];
        p.Bound = true;
        p.TabStop = true;
        const QPair<int, int> range = s.d.SlotRanges.value(rule.kind, {s.d.FirstSlot, s.d.LastSlot});
        // A fractional slot such as 3.5 fails this test and is not placed.
        const bool whole = row.Slot == std::floor(row.Slot);
        if (whole && row.Slot >= range.first && row.Slot <= range.second) {
            const int slot = static_cast<int>(row.Slot);
            p.TabOrder = s.d.TabOrderByCounter ? s.tabCounter++ : slot;
            p.Geometry = s.slotRect(slot);
            if (editor->Width > 0)
                p.Geometry.setWidth(editor->Width);
            p.InSight = true;
            p.Slot = slot;
            if (s.d.HasLabels)
                s.out.Labels[slot].Text = row.Caption;
            // Only pick-list and typed editors with Records are remembered for widening.
            if ((rule.kind == TSlotEditorKind::PickList || rule.kind == TSlotEditorKind::Typed) && editor->Records)
                s.slotTable[slot] = editor->EditorName;
        }
        // The first rule with a matching editor ends the search, placed or not.
        return;
    }
}

void tidy(TLayoutState &s)
{
    const TSlotLayoutDescriptor &d = s.d;
    // Empty labels from FirstHiddenLabel through the note line are hidden.
    for (int i = d.FirstHiddenLabel; i <= NoteLabel; ++i)
        if (s.out.Labels.at(i).Text == d.EmptyCaption)
            s.out.Labels[i].Visible = false;
    // The last fixed field marked as note wins; without one the descriptor's note editor name is
    // used.
    const TSlotFixedField *note = nullptr;
    for (const TSlotFixedField &f : d.FixedFields)
        if (f.IsNote)
            note = &f;
    const QString noteEditor = note ? note->EditorName : d.NoteEditorName;
    if (d.NoteWidthWhenSlot3Empty > 0 && s.slotEmpty(3) && !noteEditor.isEmpty())
        s.out.Editors[noteEditor].Geometry.setWidth(d.NoteWidthWhenSlot3Empty);

    // Widen over empty slots to the right, within the row; the longest run that holds wins. Slot 1 and the
    // note line never widen, and an editor with no empty neighbour keeps its width.
    const int pitch = d.ColumnLefts.value(1) - d.ColumnLefts.value(0);
    for (auto it = s.slotTable.cbegin(); it != s.slotTable.cend(); ++it) {
        const int slot = it.key();
        if (slot <= 1 || slot >= NoteLabel)
            continue;
        const int column = (slot - 1) % GridColumns;
        int width = 0;
        // Example: slot 2 (column 1) with slot 3 empty and slot 4 used gets EditorWidth + 201;
        // with both empty, EditorWidth + 402. An editor in the last column has no k to try.
        for (int k = 1; k <= GridColumns - 1 - column; ++k) {
            bool allEmpty = true;
            for (int j = 1; j <= k; ++j)
                allEmpty = allEmpty && s.slotEmpty(slot + j);
            if (allEmpty)
                width = d.EditorWidth + k * pitch;
        }
        if (width > 0)
            s.out.Editors[it.value()].Geometry.setWidth(width);
    }

    // Move the note up under the last used row; each rule looks only at the two rows it names.
    if (s.out.Labels.at(NoteLabel).Text == d.EmptyCaption)
        return;
    TSlotLabelPlacement &label = s.out.Labels[NoteLabel];
    // With onlyWhenBelow the note only moves up, never down.
    auto moveTo = [&](int row, bool onlyWhenBelow) {
        const int labelTop = d.RowTops.value(row) + d.LabelTopOffset;
        if (onlyWhenBelow && label.Top <= labelTop)
            return;
        label.Top = labelTop;
        if (!noteEditor.isEmpty())
            s.out.Editors[noteEditor].Geometry.moveTop(d.RowTops.value(row));
    };
    // Example: rows 3 and 4 empty with row 2 used moves the note to row 3; row 0 is never tested,
    // and the last branch moves to row 1 unconditionally.
    if (s.rowEmpty(4) && !s.rowEmpty(3))
        moveTo(4, true);
    else if (s.rowEmpty(3) && !s.rowEmpty(2))
        moveTo(3, true);
    else if (s.rowEmpty(2) && !s.rowEmpty(1))
        moveTo(2, true);
    else if (s.rowEmpty(1) && s.rowEmpty(2))
        moveTo(1, false);
}

} // namespace

// The slot number becomes a double so fractional orders can be tested later; the caption is the
// display name.
QVector<TSlotRow> SlotRowsFromDefinitions(const TFieldDefinitionList &rows)
{
    QVector<TSlotRow> l;
    for (const TFieldDefinition &r : rows)
        l << TSlotRow{r.FieldName, r.FindType, static_cast<double>(r.FieldOrder), r.DisplayName};
    return l;
}

// Order of work: editors start hidden at the first column, fixed fields at their geometry, labels
// get their design captions; then each row goes to matching fixed fields and to the slot rules;
// tidying comes last.
TSlotLayout ComputeSlotLayout(const TSlotLayoutDescriptor &d, const QVector<TSlotRow> &rows)
{
    TLayoutState s{d, {}, {}};
    s.out.LabelPrefix = d.LabelPrefix;
    s.out.LabelNumberOffset = d.LabelNumberOffset;
    const int left0 = d.ColumnLefts.value(0);
    for (const TSlotEditor &e : d.Editors)
        s.out.Editors.insert(e.EditorName,
                             TSlotEditorPlacement{false,
                                                  QRect(left0, d.HiddenTop, e.Width > 0 ? e.Width : d.EditorWidth,
                                                        d.EditorHeight),
                                                  false, false, -1, 0});
    for (const TSlotFixedField &f : d.FixedFields) {
        TSlotEditorPlacement p;
        p.Geometry = f.Geometry;
        // A note field never shows before a row places it.
        p.InSight = !f.IsNote && f.ShownWithoutRow;
        if (!p.InSight)
            p.Geometry.moveTop(d.HiddenTop);
        s.out.Editors.insert(f.EditorName, p);
    }
    if (d.HasLabels) {
        s.out.Labels.resize(NoteLabel + 1);
        for (int i = 1; i <= NoteLabel; ++i) {
            TSlotLabelPlacement &l = s.out.Labels[i];
            // The note label uses the row after the grid, RowTops index 5, and column 0.
            const int r = i == NoteLabel ? GridRows : (i - 1) / GridColumns;
            const int c = i == NoteLabel ? 0 : (i - 1) % GridColumns;
            // Without a design caption, slots 1 and 2 get an empty text while 3 and up get the
            // empty caption, so slots 1 and 2 never count as empty.
            l.Text = d.DesignCaptions.value(i, i >= 3 ? d.EmptyCaption : QString());
            l.Right = d.LabelRightOverrides.value({r, c}, d.LabelRights.value(c));
            l.Top = d.RowTops.value(r) + d.LabelTopOffset;
        }
    }

    for (const TSlotRow &row : rows) {
        for (const TSlotFixedField &f : d.FixedFields) {
            if (f.FieldName != row.FieldName)
                continue;
            if (d.HasLabels && f.LabelIndex >= 1 && f.LabelIndex <= NoteLabel)
                s.out.Labels[f.LabelIndex].Text = row.Caption;
            TSlotEditorPlacement &p = s.out.Editors[f.EditorName];
            p.Bound = true;
            p.TabStop = true;
            p.TabOrder = d.TabOrderByCounter ? s.tabCounter++ : f.TabOrder;
            p.Geometry = f.Geometry;
            p.InSight = true;
        }
        // A row may match a fixed field and also go through the slot rules.
        placeSlotEditor(s, row);
    }
    if (d.Tidy && d.HasLabels)
        tidy(s);
    return s.out;
}

void ApplySlotLayout(const TSlotLayout &layout, QWidget *panel, int labelWidth)
{
    if (!panel)
        return;
    QVector<std::pair<int, QWidget *>> tabChain;
    for (auto it = layout.Editors.cbegin(); it != layout.Editors.cend(); ++it) {
        // The search is recursive, so editors may sit in nested widgets of the panel.
        QWidget *w = panel->findChild<QWidget *>(it.key());
        if (!w)
            continue;
        const TSlotEditorPlacement &p = it.value();
        w->setGeometry(p.Geometry);
        w->setVisible(p.InSight);
        w->setFocusPolicy(p.TabStop ? Qt::StrongFocus : Qt::NoFocus);
        if (p.TabOrder >= 0)
            tabChain.append({p.TabOrder, w});
    }
    // The stable sort keeps map order, which is by editor name, for equal tab positions.
    std::stable_sort(tabChain.begin(), tabChain.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (int i = 1; i < tabChain.size(); ++i)
        QWidget::setTabOrder(tabChain.at(i - 1).second, tabChain.at(i).second);

    for (int i = 1; i < layout.Labels.size(); ++i) {
        // Label names are the prefix followed by offset + slot number.
        auto *label = panel->findChild<QLabel *>(layout.LabelPrefix + QString::number(layout.LabelNumberOffset + i));
        if (!label)
            continue;
        const TSlotLabelPlacement &l = layout.Labels.at(i);
        label->setText(l.Text);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Right-aligned with its right edge at l.Right: a 60-pixel label with Right 61 spans
        // pixels 2..61.
        label->setGeometry(l.Right - labelWidth + 1, l.Top, labelWidth, 16);
        label->setVisible(l.Visible);
    }
}

TSlotLayoutDescriptor EmployeeSlotDescriptor()
{
    TSlotLayoutDescriptor d;
    // Columns 201 pixels apart; rows 10..110 in steps of 20, the last one for the note.
    d.ColumnLefts = {63, 264, 465, 666};
    d.RowTops = {10, 30, 50, 70, 90, 110};
    d.LabelRights = {61, 262, 463, 664};
    // In rows 3 and 4 the labels of columns 0, 2 and 3 end one pixel further left.
    for (int row : {3, 4}) {
        d.LabelRightOverrides.insert({row, 0}, 60);
        d.LabelRightOverrides.insert({row, 2}, 462);
        d.LabelRightOverrides.insert({row, 3}, 663);
    }
    d.FixedFields = {
        {QStringLiteral("EMPLOYEE_ID"), QStringLiteral("QXDBEdit41"), 1, 0, QRect(63, 10, 135, 20), false},
        {QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("QXDBEdit5"), 2, 1, QRect(264, 10, 135, 20), false},
        {QStringLiteral("EMPLOYEE_TEXT_NOTE"), QStringLiteral("QXDBEdit_EMPLOYEE_TEXT_NOTE"), 21, 22,
         QRect(63, 110, 738, 20), true},
    };
    for (int i = 1; i <= 4; ++i) {
        const QString f = QStringLiteral("EMPLOYEE_DATE_FIELD") + QString::number(i);
        d.Editors << TSlotEditor{f, QStringLiteral("QXDBComboEdit_") + f, TSlotEditorKind::Date};
    }
    // Each text field has both a pick-list and a typed editor; the row's find type picks one and
    // the other is hidden.
    for (int i = 1; i <= 12; ++i) {
        const QString f = QStringLiteral("EMPLOYEE_TEXT_FIELD") + QString::number(i);
        d.Editors << TSlotEditor{f, QStringLiteral("QXDBComboEdit_") + f, TSlotEditorKind::PickList}
                  << TSlotEditor{f, QStringLiteral("QXDBEdit_") + f, TSlotEditorKind::Typed};
    }
    for (int i = 1; i <= 6; ++i) {
        const QString f = QStringLiteral("EMPLOYEE_NUMBER_FIELD") + QString::number(i);
        d.Editors << TSlotEditor{f, QStringLiteral("QXDBEdit_") + f, TSlotEditorKind::Number};
    }
    return d;
}
