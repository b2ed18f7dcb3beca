// The four members of the field-designer family (bill lines, bill headers, employees, charge items) as data:
// the chooser's list of assignable columns with their states at show, the input-kind rule, the fixed slots with
// their defaults and checks, the preview editors with their slot rules, and the texts. Plus the designer's logic
// without widgets: the chooser's show presets and save steps, and the preview placement.
//
//   const TFieldDesignMember &m = FieldDesignMember(TFieldFamily::Employee);
//   TChooserState s = ChooserStateAtShow(m, fieldName, findType);   // chooser FormShow
//   TChooserSave r = SaveChooser(m, slot, input);                    // chooser 确定
//   TDesignerPreview p(m); p.ShowDefinitions(rows); p.Place(...);    // designer preview
#pragma once

#include "FieldDefinitionUnit.h"

#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

/// The two input kinds of the chooser's second box.
inline const QString DirectInputText = QStringLiteral("直接输入");
inline const QString SelectInputText = QStringLiteral("选择输入");
/// Caption of a slot without a field.
inline const QString UndefinedSlotText = QStringLiteral("未定义");

/// How the input-kind box stands when the chooser opens on a column.
enum class TChooserKindAtShow { FromFindType, Direct, Select };

/// One entry of the chooser's column list.
struct TChooserItem
{
    QString Caption;
    QString FieldName;
    /// The column list is disabled when the chooser opens on this column (a fixed slot's column).
    bool ListLocked = false;
    TChooserKindAtShow KindAtShow = TChooserKindAtShow::FromFindType;
    bool KindLocked = false;
};

/// A rule of the column list's change handler: the first that matches sets the input kind.
struct TChooserKindRule
{
    QString Text;
    /// True: the text contains Text; false: equals it.
    bool Contains = true;
    /// 选择输入 (true) or 直接输入 (false); the box is then disabled.
    bool Select = false;
};

/// A list caption allowed only in one slot, with the refusal.
struct TChooserSlotCheck
{
    QString Caption;
    int Slot = 0;
    QString Message;
};

/// The default a fixed slot's chooser gets when its row is missing or the table was empty at show.
struct TFixedSlotDefault
{
    int Slot = 0;
    TFieldDefinition Row;
};

/// The kind of a preview placeholder.
enum class TPreviewEditorKind { Plain, Button };

/// One read-only placeholder of the preview.
struct TPreviewEditor
{
    QString EditorName;
    TPreviewEditorKind Kind = TPreviewEditorKind::Plain;
    /// Where it stands before any row places it (out of sight unless the member shows it always).
    QRect Start;
    /// Accepts float input only (the number placeholders).
    bool Number = false;
};

/// A placing rule: the pair (find type, column) it knows, the placeholder it places, where.
struct TPreviewRule
{
    QString FindType;
    QString FieldName;
    QString EditorName;
    /// The other placeholder of the same column, moved out of sight (whatever the slot); '' for none.
    QString TwinName;
    /// Slots it is placed in (exact whole numbers).
    int FirstSlot = 1;
    int LastSlot = 20;
    /// The note: placed at the note line whatever the row's slot.
    bool NoteAnywhere = false;
};

/// Everything that differs between the four members.
struct TFieldDesignMember
{
    TFieldFamily Family = TFieldFamily::SellDetail;
    /// Object names of the designer and of its chooser (the member's form names).
    QString DesignerName;
    QString ChooserName;
    /// Designer caption ('' = built at creation from the item term, see DesignerCaption).
    QString Caption;
    int ClientHeight = 214;
    /// Height of the slot panel above the 70-pixel button strip.
    int PanelHeight = 144;
    /// The red hint under the slot grid; '' for none.
    QString Hint;
    QRect HintGeometry;
    /// The chooser shows 是排序字段 (the bill-line chooser keeps it hidden).
    bool SortBoxVisible = true;

    QVector<TChooserItem> Items;
    QVector<TChooserKindRule> KindRules;
    QVector<TChooserSlotCheck> SlotChecks;
    /// Fixed slots: read by column name; after OK only their button caption changes.
    QVector<TFixedSlotDefault> FixedSlots;
    /// Rows placed before the table's rows when it has any (the bill-header defaults).
    QVector<TFieldDefinition> PlacedFirst;
    /// Columns whose row captions a button by name at show: field -> button.
    QVector<std::pair<QString, int>> CaptionByName;

    QVector<TPreviewEditor> Editors;
    QVector<TPreviewRule> Rules;
    /// Note line geometry: Left and Top when placed.
    int NoteLeft = 63;
    int NoteTop = 110;
    /// Tab position given to the note placeholder.
    int NoteTabOrder = 21;
};

/// The member of a family.
const TFieldDesignMember &FieldDesignMember(TFieldFamily family);
/// The designer's caption (the charge-item member follows the current item term).
QString DesignerCaption(const TFieldDesignMember &member);

/// The field of a list caption ('' for any other text).
QString CaptionToFieldName(const TFieldDesignMember &member, const QString &caption);
/// The list item of a field, or -1.
int ItemOfField(const TFieldDesignMember &member, const QString &fieldName);
/// The fixed default of a slot; false for a free slot.
bool FixedSlotDefault(const TFieldDesignMember &member, int slot, TFieldDefinition &row);

/// The state of the chooser's boxes.
struct TChooserState
{
    /// Item of the column list, -1 for none.
    int ListIndex = -1;
    bool ListEnabled = true;
    /// 选择输入 (true) or 直接输入.
    bool Select = false;
    bool KindEnabled = true;
};
/// The boxes when the chooser opens on a slot holding fieldName with findType.
TChooserState ChooserStateAtShow(const TFieldDesignMember &member, const QString &fieldName, const QString &findType);
/// The input kind after the user changed the column list to `text`; `current` is the state before.
TChooserState ChooserStateAfterChange(const TFieldDesignMember &member, const QString &text,
                                      const TChooserState &current);

/// What the chooser holds when 确定 is pressed.
struct TChooserInput
{
    QString Caption;
    QString ListText;
    /// Text of the input-kind box ('' when nothing is chosen).
    QString KindText;
    bool ListEnabled = true;
    bool SortChecked = false;
};
/// Where the focus goes after a refusal.
enum class TChooserFocus { None, Caption, List, Kind };
/// The outcome of 确定.
struct TChooserSave
{
    bool Ok = false;
    QString Message;
    TChooserFocus Focus = TChooserFocus::None;
    /// After OK: the slot's row as saved (FieldName '' and DisplayName "未定义" when cleared).
    TFieldDefinition Saved;
};
/// The chooser's save steps for a slot: checks, then the write through the repository (which leaves the table
/// as it was on any refusal or failure).
TChooserSave SaveChooser(const TFieldDesignMember &member, int slot, const TChooserInput &input);

/// The preview and the slot buttons' captions of the designer, without widgets.
class TDesignerPreview
{
public:
    explicit TDesignerPreview(const TFieldDesignMember &member);

    /// The placing of the rows at show (the table as it stands); false (nothing placed) for an empty table.
    bool ShowDefinitions(const TFieldDefinitionList &rows);
    /// One placement: the first rule that knows (find type, column) places its placeholder when the slot
    /// allows it and gives the slot's button the caption. False when nothing moved into a slot.
    bool Place(const QString &fieldName, const QString &findType, double slot, const QString &caption);
    /// Sets a button's caption (the fixed slots after OK).
    void SetButtonCaption(int slot, const QString &caption);

    QString ButtonCaption(int slot) const { return m_captions.value(slot); }
    QRect Geometry(const QString &editorName) const { return m_geometry.value(editorName); }
    /// Inside the slot panel.
    bool InSight(const QString &editorName) const;
    /// -1 when not in the tab order.
    int TabOrder(const QString &editorName) const { return m_tabOrder.value(editorName, -1); }
    /// The placeholders in the order they were brought to the front (last = topmost).
    const QStringList &FrontOrder() const { return m_front; }
    const TFieldDesignMember &member() const { return m_member; }

private:
    const TFieldDesignMember &m_member;
    QMap<QString, QRect> m_geometry;
    QMap<QString, int> m_tabOrder;
    QVector<QString> m_captions;
    QStringList m_front;
};

/// The slot place of slot 1..20 and the note line (21) in the designer's preview.
QRect DesignerSlotRect(int slot);
