// The four members of the field-designer family and the designer's logic without widgets.
#include "FieldDesignMemberUnit.h"

#include "QXFileUnit.h"

#include <cmath>

namespace {

// Placeholders wait at this top, far below every member's PanelHeight (144 to 173), so InSight
// reports them as out of sight until Place moves them; Place also sends a displaced twin back
// here.
constexpr int HiddenTop = 1000;
// Every grid editor is resized to SlotWidth x SlotHeight when placed. DesignerSlotRect lays slots
// out 20 pixels apart vertically, so editors in adjacent rows touch.
constexpr int SlotWidth = 135;
constexpr int SlotHeight = 20;

// This is the same text the repository returns for a fixed slot. SaveChooser compares a refusal
// against it to decide whether focus goes back to the caption box.
const QString KeyFieldMessage = QStringLiteral("该字段是关键字段,必须输入字段名称");

using Kind = TChooserKindAtShow;

// The braces give listLocked before kind and kindLocked, so the parameter order is not the brace
// order. Keep the two in step when a member is added.
TChooserItem item(const QString &caption, const QString &field, Kind kind = Kind::FromFindType,
                  bool kindLocked = false, bool listLocked = false)
{
    return {caption, field, listLocked, kind, kindLocked};
}

// OrderType is left empty, so a row built here is never offered by BuildSortOffers, which only
// takes rows marked '是'.
TFieldDefinition defaultRow(const QString &field, const QString &caption, const QString &type, const QString &find,
                            int width, int displayWidth, int slot)
{
    TFieldDefinition r;
    r.FieldName = field;
    r.DisplayName = caption;
    r.FieldType = type;
    r.FindType = find;
    r.FieldWidth = width;
    r.DisplayWidth = displayWidth;
    r.FieldOrder = slot;
    return r;
}

// The numbered items "1" + suffix .. count + suffix of the columns prefix1 .. prefix<count>.
void addItems(QVector<TChooserItem> &items, int count, const QString &suffix, const QString &prefix,
              Kind kind = Kind::FromFindType, bool kindLocked = false)
{
    // Numbers the items from 1. For example, count 2, suffix "日期字段" and prefix
    // "EMPLOYEE_DATE_FIELD" give "1日期字段" for EMPLOYEE_DATE_FIELD1 and "2日期字段" for
    // EMPLOYEE_DATE_FIELD2. Items made here are never list-locked.
    for (int i = 1; i <= count; ++i)
        items << item(QString::number(i) + suffix, prefix + QString::number(i), kind, kindLocked);
}

// Left 63 is the first grid column and top HiddenTop is out of sight. The width argument lets the
// typed note editors start 738 or 740 wide, and Place keeps that width when they reach the note
// line.
QRect hidden(int width = SlotWidth) { return QRect(63, HiddenTop, width, SlotHeight); }

// The start rectangle is where TDesignerPreview's constructor puts the editor before any Place
// call. Editors that are never named by a rule stay at this start.
void addEditor(TFieldDesignMember &m, const QString &name, TPreviewEditorKind kind, const QRect &start = hidden(),
               bool number = false)
{
    m.Editors << TPreviewEditor{name, kind, start, number};
}

// A rule binds a (find type, field) pair to one editor and to the slots first..last it may take.
// The twin is hidden when the rule fires, and note=true sends the editor to the note line whatever
// slot is asked.
void addRule(TFieldDesignMember &m, const QString &find, const QString &field, const QString &editor, int first,
             int last, const QString &twin = QString(), bool note = false)
{
    m.Rules << TPreviewRule{find, field, editor, twin, first, last, note};
}

// A text column with its two placeholders: the pick-list button edit and the plain edit.
void addTwinText(TFieldDesignMember &m, const QString &field, const QString &comboName, const QString &plainName,
                 int first, int last)
{
    // Both placeholders start hidden. Only the one whose rule matches the row's find type is moved
    // into the grid.
    addEditor(m, comboName, TPreviewEditorKind::Button);
    addEditor(m, plainName, TPreviewEditorKind::Plain);
    // Each rule names the other editor as its twin. Switching a field between 'DT' and 'T'
    // therefore hides the editor it no longer uses.
    addRule(m, QStringLiteral("DT"), field, comboName, first, last, plainName);
    addRule(m, QStringLiteral("T"), field, plainName, first, last, comboName);
}

// Date fields answer only to find type 'D'. A date row stored with another find type finds no
// rule, and Place returns false for it.
void addDate(TFieldDesignMember &m, const QString &field, const QString &editor, int first, int last)
{
    addEditor(m, editor, TPreviewEditorKind::Button);
    addRule(m, QStringLiteral("D"), field, editor, first, last);
}

// Number editors are plain and flagged as numbers. They answer only to find type 'T'.
void addNumber(TFieldDesignMember &m, const QString &field, const QString &editor, int first, int last)
{
    addEditor(m, editor, TPreviewEditorKind::Plain, hidden(), true);
    addRule(m, QStringLiteral("T"), field, editor, first, last);
}

QString n(int i) { return QString::number(i); }

// Bill lines: no fixed grid slot, only the note at 21, and every rule allows slots 1..20.
TFieldDesignMember sellDetailMember()
{
    TFieldDesignMember m;
    m.Family = TFieldFamily::SellDetail;
    m.DesignerName = QStringLiteral("SetSellDetailFieldForm");
    m.ChooserName = QStringLiteral("SelectSellDetailFieldForm");
    m.Caption = QStringLiteral("收费明细资料字段设置窗口");
    // PanelHeight is the bound InSight tests against. Tops at or beyond it count as out of sight.
    m.ClientHeight = 214;
    m.PanelHeight = 144;
    m.SortBoxVisible = false;
    // Item order matters in three places. CaptionToFieldName takes the first item with a given
    // caption, ItemOfField returns the position in this list, and ChooserStateAfterChange keeps
    // the last match.
    m.Items = {item(QStringLiteral("排列序号字段"), QStringLiteral("DETAIL_RECORD_ID"), Kind::Direct, true),
               item(QStringLiteral("编号字段"), QStringLiteral("MONEY_ITEM_ID"), Kind::Direct, true),
               item(QStringLiteral("名称字段"), QStringLiteral("MONEY_ITEM_NAME"), Kind::Select, true),
               item(QStringLiteral("单位字段"), QStringLiteral("MONEY_ITEM_UNIT"), Kind::Direct, true),
               item(QStringLiteral("数量字段"), QStringLiteral("NDETAIL_SELL_NUMBER"), Kind::Direct, true),
               item(QStringLiteral("价格字段"), QStringLiteral("DETAIL_SELL_PRICE"), Kind::Direct, true),
               item(QStringLiteral("金额字段"), QStringLiteral("NDETAIL_SELL_MONEY"), Kind::Direct, true),
               item(QStringLiteral("优惠金额字段"), QStringLiteral("NDETAIL_SELL_KICKBACK_MONEY"), Kind::Direct, true),
               item(QStringLiteral("实售金额字段"), QStringLiteral("NDETAIL_SELL_SHOULD_MONEY"), Kind::Direct, true),
               item(QStringLiteral("备注字段"), QStringLiteral("SELL_NOTE"), Kind::FromFindType, false, true),
               item(QStringLiteral("1附加字符字段"), QStringLiteral("SELL_TEXT_FIELD1")),
               item(QStringLiteral("2附加字符字段"), QStringLiteral("SELL_TEXT_FIELD2")),
               item(QStringLiteral("1附加日期字段"), QStringLiteral("SELL_DATE_FIELD1"), Kind::FromFindType, true),
               item(QStringLiteral("2附加日期字段"), QStringLiteral("SELL_DATE_FIELD2"), Kind::FromFindType, true),
               item(QStringLiteral("1附加数据字段"), QStringLiteral("SELL_NUMBER_FIELD1"), Kind::FromFindType, true),
               item(QStringLiteral("2附加数据字段"), QStringLiteral("SELL_NUMBER_FIELD2"), Kind::FromFindType, true)};
    // The first entry whose text matches the chosen caption decides the input kind and locks the
    // kind box. For example, "1附加日期字段" is matched by the "日期" entry before any later one.
    m.KindRules = {{QStringLiteral("日期"), true, true},        {QStringLiteral("数据"), true, false},
                   {QStringLiteral("序号"), true, false},       {QStringLiteral("名称字段"), false, true},
                   {QStringLiteral("价格字段"), false, false},  {QStringLiteral("数量字段"), true, false},
                   {QStringLiteral("单位字段"), true, true},    {QStringLiteral("备注字段"), false, false}};
    // FixedSlotDefault hands out this row when slot 21 is asked for. Its widths are 160 bytes and
    // 80 characters.
    m.FixedSlots = {{21, defaultRow(QStringLiteral("SELL_NOTE"), QStringLiteral("备注"), QStringLiteral("String"),
                                    QStringLiteral("T"), 160, 80, 21)}};

    for (int i = 1; i <= 2; ++i)
        addDate(m, QStringLiteral("SELL_DATE_FIELD") + n(i), QStringLiteral("QXDBComboEdit_SELL_DATE_FIELD") + n(i), 1,
                20);
    // The item number's pick-list editor serves both input kinds.
    addEditor(m, QStringLiteral("QXDBComboEdit_MONEY_ITEM_ID"), TPreviewEditorKind::Button);
    // Both input kinds map to the same editor with no twin. A change of kind therefore moves that
    // editor but hides nothing.
    addRule(m, QStringLiteral("DT"), QStringLiteral("MONEY_ITEM_ID"), QStringLiteral("QXDBComboEdit_MONEY_ITEM_ID"), 1,
            20);
    addRule(m, QStringLiteral("T"), QStringLiteral("MONEY_ITEM_ID"), QStringLiteral("QXDBComboEdit_MONEY_ITEM_ID"), 1,
            20);
    // The name has a rule only under 'DT'. A row naming it with 'T' is not placed.
    addEditor(m, QStringLiteral("QXDBComboEdit_MONEY_ITEM_NAME"), TPreviewEditorKind::Button);
    addRule(m, QStringLiteral("DT"), QStringLiteral("MONEY_ITEM_NAME"), QStringLiteral("QXDBComboEdit_MONEY_ITEM_NAME"),
            1, 20);
    // The unit also answers only to 'DT', but through a plain edit.
    addEditor(m, QStringLiteral("QXDBEdit_MONEY_ITEM_UNIT"), TPreviewEditorKind::Plain);
    addRule(m, QStringLiteral("DT"), QStringLiteral("MONEY_ITEM_UNIT"), QStringLiteral("QXDBEdit_MONEY_ITEM_UNIT"), 1, 20);
    for (int i = 1; i <= 2; ++i)
        addTwinText(m, QStringLiteral("SELL_TEXT_FIELD") + n(i), QStringLiteral("QXDBComboEdit_SELL_TEXT_FIELD") + n(i),
                    QStringLiteral("QXDBEdit_SELL_TEXT_FIELD") + n(i), 1, 20);
    // The note goes to its line whatever its slot; each of its two editors keeps its own width.
    addEditor(m, QStringLiteral("QXDBComboEdit_SELL_NOTE"), TPreviewEditorKind::Button);
    addEditor(m, QStringLiteral("QXDBEdit_SELL_NOTE"), TPreviewEditorKind::Plain, hidden(740));
    // The note rules pass no twin, and their 1..20 range is never consulted because NoteAnywhere
    // skips the slot test.
    addRule(m, QStringLiteral("DT"), QStringLiteral("SELL_NOTE"), QStringLiteral("QXDBComboEdit_SELL_NOTE"), 1, 20,
            QString(), true);
    addRule(m, QStringLiteral("T"), QStringLiteral("SELL_NOTE"), QStringLiteral("QXDBEdit_SELL_NOTE"), 1, 20, QString(),
            true);
    // Each editor name is "QXDBEdit_" plus the field, e.g. QXDBEdit_SELL_NUMBER_FIELD1.
    for (const char *f : {"DETAIL_RECORD_ID", "NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY", "NDETAIL_SELL_KICKBACK_MONEY",
                          "NDETAIL_SELL_SHOULD_MONEY", "SELL_NUMBER_FIELD1", "SELL_NUMBER_FIELD2"})
        addNumber(m, QLatin1String(f), QStringLiteral("QXDBEdit_") + QLatin1String(f), 1, 20);
    // The price's button editor answers only to 'T'. A 'DT' price row is not placed.
    addEditor(m, QStringLiteral("QXDBComboEdit_DETAIL_SELL_PRICE"), TPreviewEditorKind::Button);
    addRule(m, QStringLiteral("T"), QStringLiteral("DETAIL_SELL_PRICE"), QStringLiteral("QXDBComboEdit_DETAIL_SELL_PRICE"),
            1, 20);
    m.NoteTabOrder = 21;
    return m;
}

// Bill headers: the number and date are fixed at slots 1 and 2 and the note at 21, so free fields
// range over slots 3..20.
TFieldDesignMember sellMasterMember()
{
    TFieldDesignMember m;
    m.Family = TFieldFamily::SellMaster;
    m.DesignerName = QStringLiteral("SetSellMasterFieldForm");
    m.ChooserName = QStringLiteral("SelectSellMasterFieldForm");
    m.Caption = QStringLiteral("收费单据表头字段设置窗口");
    m.ClientHeight = 229;
    m.PanelHeight = 159;
    // Text field 5 holds 50 bytes in the bill tables and windows, so the hint promises 160 only for 6 and the note.
    m.Hint = QStringLiteral("字符字段6、备注字段 可以输入160英文字符,其他字符字段可以输入50个英文字符");
    m.HintGeometry = QRect(156, 136, 560, 16);
    // The number and date items are list-locked, so ChooserStateAtShow disables the field list
    // when the chooser opens on them.
    m.Items = {item(QStringLiteral("单据编号字段"), QStringLiteral("BILL_ID"), Kind::Direct, true, true),
               item(QStringLiteral("单据日期字段"), QStringLiteral("BILL_DATE"), Kind::Select, true, true),
               item(QStringLiteral("单据金额字段"), QStringLiteral("BILL_SELL_MONEY"), Kind::Direct, true),
               item(QStringLiteral("优惠金额字段"), QStringLiteral("BILL_SELL_KICKBACK_MONEY"), Kind::Direct, true),
               item(QStringLiteral("实售金额字段"), QStringLiteral("BILL_SELL_SHOULD_MONEY"), Kind::Direct, true),
               item(QStringLiteral("已收金额字段"), QStringLiteral("BILL_SELL_PAY_MONEY"), Kind::Direct, true),
               item(QStringLiteral("未收金额字段"), QStringLiteral("BILL_SELL_OWE_MONEY"), Kind::Direct, true),
               item(QStringLiteral("经办人员字段"), QStringLiteral("BILL_EMPLOYEE_NAME"), Kind::Select, true),
               item(QStringLiteral("单据备注字段"), QStringLiteral("BILL_TEXT_NOTE"), Kind::FromFindType, false, true)};
    // These items are appended after the nine fixed ones, e.g. "1附加字符字段" for BILL_TEXT_FIELD1.
    addItems(m.Items, 6, QStringLiteral("附加字符字段"), QStringLiteral("BILL_TEXT_FIELD"));
    addItems(m.Items, 2, QStringLiteral("附加日期字段"), QStringLiteral("BILL_DATE_FIELD"), Kind::Select, true);
    addItems(m.Items, 2, QStringLiteral("附加数据字段"), QStringLiteral("BILL_NUMBER_FIELD"), Kind::Direct, true);
    // These are substring-style texts. For example, "日期" meets both "单据日期字段" and "1附加日期字段".
    m.KindRules = {{QStringLiteral("日期"), true, true},
                   {QStringLiteral("数据"), true, false},
                   {QStringLiteral("编号"), true, false},
                   {QStringLiteral("名称"), true, true},
                   {QStringLiteral("金额"), true, false}};
    const QString s = QStringLiteral("String");
    // These defaults use the same slots the item locks and rules assume: BILL_ID 1, BILL_DATE 2,
    // note 21.
    m.FixedSlots = {
        {1, defaultRow(QStringLiteral("BILL_ID"), QStringLiteral("单据编号"), s, QStringLiteral("T"), 20, 13, 1)},
        {2, defaultRow(QStringLiteral("BILL_DATE"), QStringLiteral("单据日期"), QStringLiteral("Date"),
                       QStringLiteral("D"), 0, 10, 2)},
        {21, defaultRow(QStringLiteral("BILL_TEXT_NOTE"), QStringLiteral("备注"), s, QStringLiteral("T"), 160, 80, 21)}};
    // ShowDefinitions places these three first, so the fixed editors sit in place even when the
    // table lacks their rows. A loaded row for the same field then places it again with its own
    // caption. Their find types match the rules below ('T' for the number, 'D' for the date, 'T'
    // for the note at 21).
    m.PlacedFirst = {defaultRow(QStringLiteral("BILL_ID"), QStringLiteral("单据编号"), s, QStringLiteral("T"), 0, 0, 1),
                     defaultRow(QStringLiteral("BILL_DATE"), QStringLiteral("单据日期"), s, QStringLiteral("D"), 0, 0, 2),
                     defaultRow(QStringLiteral("BILL_TEXT_NOTE"), QStringLiteral("单据备注"), s, QStringLiteral("T"), 0,
                                0, 21)};

    addDate(m, QStringLiteral("BILL_DATE"), QStringLiteral("QXDBComboEdit_BILL_DATE"), 1, 20);
    for (int i = 1; i <= 2; ++i)
        addDate(m, QStringLiteral("BILL_DATE_FIELD") + n(i), QStringLiteral("QXDBComboEdit_BILL_DATE_FIELD") + n(i), 1,
                20);
    for (int i = 1; i <= 6; ++i)
        addTwinText(m, QStringLiteral("BILL_TEXT_FIELD") + n(i), QStringLiteral("QXDBComboEdit_BILL_TEXT_FIELD") + n(i),
                    QStringLiteral("QXDBEdit_BILL_TEXT_FIELD") + n(i), 1, 20);
    // The employee name is placed only when stored with 'DT'.
    addEditor(m, QStringLiteral("QXDBComboEdit_BILL_EMPLOYEE_NAME"), TPreviewEditorKind::Button);
    addRule(m, QStringLiteral("DT"), QStringLiteral("BILL_EMPLOYEE_NAME"), QStringLiteral("QXDBComboEdit_BILL_EMPLOYEE_NAME"),
            1, 20);
    // The number has only a typed editor, reached with 'T'.
    addEditor(m, QStringLiteral("QXDBEdit_BILL_ID"), TPreviewEditorKind::Plain);
    addRule(m, QStringLiteral("T"), QStringLiteral("BILL_ID"), QStringLiteral("QXDBEdit_BILL_ID"), 1, 20);
    // The note is placed only at slot 21; the typed one spans the four columns.
    addEditor(m, QStringLiteral("QXDBComboEdit_BILL_TEXT_NOTE"), TPreviewEditorKind::Button);
    addEditor(m, QStringLiteral("QXDBEdit_BILL_TEXT_NOTE"), TPreviewEditorKind::Plain, hidden(738));
    // The range is 21..21 rather than NoteAnywhere, so these go through the grid branch. There the
    // note slot keeps each editor's own width; any other slot makes Place return false.
    addRule(m, QStringLiteral("DT"), QStringLiteral("BILL_TEXT_NOTE"), QStringLiteral("QXDBComboEdit_BILL_TEXT_NOTE"), 21,
            21, QStringLiteral("QXDBEdit_BILL_TEXT_NOTE"));
    addRule(m, QStringLiteral("T"), QStringLiteral("BILL_TEXT_NOTE"), QStringLiteral("QXDBEdit_BILL_TEXT_NOTE"), 21, 21,
            QStringLiteral("QXDBComboEdit_BILL_TEXT_NOTE"));
    // Numbers may only take slots 3..20, leaving 1 and 2 to the number and date.
    for (const char *f : {"BILL_SELL_MONEY", "BILL_SELL_KICKBACK_MONEY", "BILL_SELL_SHOULD_MONEY", "BILL_SELL_PAY_MONEY",
                          "BILL_SELL_OWE_MONEY", "BILL_NUMBER_FIELD1", "BILL_NUMBER_FIELD2"})
        addNumber(m, QLatin1String(f), QStringLiteral("QXDBEdit_") + QLatin1String(f), 3, 20);
    m.NoteTabOrder = 21;
    return m;
}

// Employees: number, name and note have fixed slots and fixed editors, and the remaining fields
// are placed in slots 3..20.
TFieldDesignMember employeeMember()
{
    TFieldDesignMember m;
    m.Family = TFieldFamily::Employee;
    m.DesignerName = QStringLiteral("SetEmployeeFieldForm");
    m.ChooserName = QStringLiteral("SelectEmployeeFieldForm");
    m.Caption = QStringLiteral("员工资料字段设置窗口");
    m.ClientHeight = 230;
    m.PanelHeight = 160;
    m.Hint = QStringLiteral("备注字段和字符字段12可以输入160英文字符,其他字符字段可以输入50个英文字符");
    m.HintGeometry = QRect(188, 138, 520, 16);
    // The text, date and number items come first, and the three fixed items are appended last, all
    // of those three list-locked.
    addItems(m.Items, 12, QStringLiteral("字符字段"), QStringLiteral("EMPLOYEE_TEXT_FIELD"));
    addItems(m.Items, 4, QStringLiteral("日期字段"), QStringLiteral("EMPLOYEE_DATE_FIELD"), Kind::FromFindType, true);
    addItems(m.Items, 6, QStringLiteral("数据字段"), QStringLiteral("EMPLOYEE_NUMBER_FIELD"));
    m.Items << item(QStringLiteral("编号字段"), QStringLiteral("EMPLOYEE_ID"), Kind::Direct, true, true)
            << item(QStringLiteral("名称字段"), QStringLiteral("EMPLOYEE_NAME"), Kind::Direct, true, true)
            << item(QStringLiteral("备注字段"), QStringLiteral("EMPLOYEE_TEXT_NOTE"), Kind::Direct, true, true);
    m.KindRules = {{QStringLiteral("日期字段"), true, true},
                   {QStringLiteral("数据字段"), true, false},
                   {QStringLiteral("编号字段"), false, false},
                   {QStringLiteral("名称字段"), false, false},
                   {QStringLiteral("备注字段"), false, false}};
    // SaveChooser refuses any of these captions chosen for a slot other than the one given and
    // puts focus on the list. For example, "名称字段" at slot 5 is refused with the second message.
    m.SlotChecks = {{QStringLiteral("编号字段"), 1, QStringLiteral("第一个字段才能是\"编号字段\"")},
                    {QStringLiteral("名称字段"), 2, QStringLiteral("第二个字段才能是\"名称字段\"")},
                    {QStringLiteral("备注字段"), 21, QStringLiteral("最后一个字段才能是\"备注字段\"")}};
    const QString s = QStringLiteral("String");
    m.FixedSlots = {
        {1, defaultRow(QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号"), s, QStringLiteral("T"), 20, 10, 1)},
        {2, defaultRow(QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名"), s, QStringLiteral("T"), 50, 20, 2)},
        {21, defaultRow(QStringLiteral("EMPLOYEE_TEXT_NOTE"), QStringLiteral("备注"), s, QStringLiteral("T"), 160, 80,
                        21)}};
    // ShowDefinitions sets the caption of these slots from any row naming the field, whatever its
    // stored FIELD_ORDER. The ID and name have no rules, so this is the only way their captions
    // reach slots 1 and 2.
    m.CaptionByName = {{QStringLiteral("EMPLOYEE_ID"), 1},
                       {QStringLiteral("EMPLOYEE_NAME"), 2},
                       {QStringLiteral("EMPLOYEE_TEXT_NOTE"), 21}};

    // Number and name stand at slots 1 and 2 and are never moved.
    addEditor(m, QStringLiteral("QXDBEdit_EMPLOYEE_ID"), TPreviewEditorKind::Plain, QRect(63, 10, SlotWidth, SlotHeight));
    addEditor(m, QStringLiteral("QXDBEdit_EMPLOYEE_NAME"), TPreviewEditorKind::Plain,
              QRect(264, 10, SlotWidth, SlotHeight));
    // The note editor already starts on the note line at top 109, so it is in sight before any row
    // is shown.
    addEditor(m, QStringLiteral("QXDBEdit_EMPLOYEE_TEXT_NOTE"), TPreviewEditorKind::Plain, QRect(63, 109, 740, SlotHeight));
    // NoteAnywhere means even a note stored at slot 22 lands on the note line, and its caption
    // goes to slot 21.
    addRule(m, QStringLiteral("T"), QStringLiteral("EMPLOYEE_TEXT_NOTE"), QStringLiteral("QXDBEdit_EMPLOYEE_TEXT_NOTE"), 3,
            20, QString(), true);
    for (int i = 1; i <= 4; ++i)
        addDate(m, QStringLiteral("EMPLOYEE_DATE_FIELD") + n(i),
                QStringLiteral("QXDBComboEdit_EMPLOYEE_DATE_FIELD") + n(i), 3, 20);
    for (int i = 1; i <= 12; ++i)
        addTwinText(m, QStringLiteral("EMPLOYEE_TEXT_FIELD") + n(i),
                    QStringLiteral("QXDBComboEdit_EMPLOYEE_TEXT_FIELD") + n(i),
                    QStringLiteral("QXDBEdit_EMPLOYEE_TEXT_FIELD") + n(i), 3, 20);
    for (int i = 1; i <= 6; ++i)
        addNumber(m, QStringLiteral("EMPLOYEE_NUMBER_FIELD") + n(i), QStringLiteral("QXDBEdit_EMPLOYEE_NUMBER_FIELD") + n(i),
                  3, 20);
    // NoteTop is used only by NoteAnywhere rules. It matches the note editor's start top of 109.
    m.NoteTop = 109;
    // Employees give the note tab stop 22 rather than 21.
    m.NoteTabOrder = 22;
    return m;
}

// Charge items set no Caption. DesignerCaption builds their title from MoneyItemTitle instead.
TFieldDesignMember moneyItemMember()
{
    TFieldDesignMember m;
    m.Family = TFieldFamily::MoneyItem;
    m.DesignerName = QStringLiteral("SetMoneyItemFieldForm");
    m.ChooserName = QStringLiteral("SelectMoneyItemFieldForm");
    m.ClientHeight = 243;
    m.PanelHeight = 173;
    m.Hint = QStringLiteral("字符字段5 、字符字段6和备注字段可以输入160英文字符,其他字符字段可以输入50个英文字符");
    m.HintGeometry = QRect(155, 148, 560, 16);
    addItems(m.Items, 6, QStringLiteral("字符字段"), QStringLiteral("MONEY_ITEM_TEXT_FIELD"));
    addItems(m.Items, 2, QStringLiteral("日期字段"), QStringLiteral("MONEY_ITEM_DATE_FIELD"), Kind::FromFindType, true);
    addItems(m.Items, 2, QStringLiteral("数据字段"), QStringLiteral("MONEY_ITEM_NUMBER_FIELD"), Kind::FromFindType, true);
    // Only the number and note items are list-locked. The name, unit and price stay choosable.
    m.Items << item(QStringLiteral("编号字段"), QStringLiteral("MONEY_ITEM_ID"), Kind::Direct, true, true)
            << item(QStringLiteral("名称字段"), QStringLiteral("MONEY_ITEM_NAME"), Kind::Direct, true)
            << item(QStringLiteral("单位字段"), QStringLiteral("MONEY_ITEM_UNIT"), Kind::Select, true)
            << item(QStringLiteral("价格字段"), QStringLiteral("MONEY_ITEM_SELL_PRICE"), Kind::Direct, true)
            << item(QStringLiteral("备注字段"), QStringLiteral("MONEY_ITEM_TEXT_NOTE"), Kind::Direct, true, true);
    m.KindRules = {{QStringLiteral("日期字段"), true, true},  {QStringLiteral("数据字段"), true, false},
                   {QStringLiteral("编号字段"), false, false}, {QStringLiteral("名称字段"), false, false},
                   {QStringLiteral("价格字段"), false, false}, {QStringLiteral("数量字段"), true, false},
                   {QStringLiteral("单位字段"), true, true},   {QStringLiteral("备注字段"), false, false}};
    // Unlike employees, the name has no slot check here: only the number (slot 1) and note (slot
    // 21) are tied.
    m.SlotChecks = {{QStringLiteral("编号字段"), 1, QStringLiteral("第一个字段才能是\"编号字段\"")},
                    {QStringLiteral("备注字段"), 21, QStringLiteral("最后一个字段才能是\"备注字段\"")}};
    const QString s = QStringLiteral("String");
    // The defaults fix only slot 1 (number) and 21 (note), so free fields range over 2..21.
    m.FixedSlots = {
        {1, defaultRow(QStringLiteral("MONEY_ITEM_ID"), QStringLiteral("收费编号"), s, QStringLiteral("T"), 20, 13, 1)},
        {21, defaultRow(QStringLiteral("MONEY_ITEM_TEXT_NOTE"), QStringLiteral("备注"), s, QStringLiteral("T"), 160, 80,
                        21)}};
    // These captions fill slots 1 and 21 directly, since the ID editor has no rule.
    m.CaptionByName = {{QStringLiteral("MONEY_ITEM_ID"), 1}, {QStringLiteral("MONEY_ITEM_TEXT_NOTE"), 21}};

    addEditor(m, QStringLiteral("QXDBEdit_MONEY_ITEM_ID"), TPreviewEditorKind::Plain,
              QRect(63, 10, SlotWidth, SlotHeight));
    // The editor name drops the MONEY_ITEM_ prefix. The rule for MONEY_ITEM_TEXT_NOTE further down
    // refers to it by this shortened name.
    addEditor(m, QStringLiteral("QXDBEdit_TEXT_NOTE"), TPreviewEditorKind::Plain, QRect(63, 109, 740, SlotHeight));
    // The range 2..21 lets a date take slot 21. The grid branch then puts it at the note rectangle
    // with its own 135-pixel width.
    for (int i = 1; i <= 2; ++i)
        addDate(m, QStringLiteral("MONEY_ITEM_DATE_FIELD") + n(i), QStringLiteral("QXDBComboEdit_DATE_FIELD") + n(i), 2,
                21);
    for (int i = 1; i <= 6; ++i)
        addTwinText(m, QStringLiteral("MONEY_ITEM_TEXT_FIELD") + n(i), QStringLiteral("QXDBComboEdit_TEXT_FIELD") + n(i),
                    QStringLiteral("QXDBEdit_TEXT_FIELD") + n(i), 2, 21);
    // The unit's pick-list placeholder is a plain edit.
    addEditor(m, QStringLiteral("QXDBComboEdit_MONEY_ITEM_UNIT"), TPreviewEditorKind::Plain);
    addRule(m, QStringLiteral("DT"), QStringLiteral("MONEY_ITEM_UNIT"), QStringLiteral("QXDBComboEdit_MONEY_ITEM_UNIT"), 2,
            21);
    addEditor(m, QStringLiteral("QXDBEdit_MONEY_ITEM_NAME"), TPreviewEditorKind::Plain);
    // The name answers only to 'T', through a plain edit.
    addRule(m, QStringLiteral("T"), QStringLiteral("MONEY_ITEM_NAME"), QStringLiteral("QXDBEdit_MONEY_ITEM_NAME"), 2, 21);
    // The note rule has NoteAnywhere set, so the 2..21 range is not used for it.
    addRule(m, QStringLiteral("T"), QStringLiteral("MONEY_ITEM_TEXT_NOTE"), QStringLiteral("QXDBEdit_TEXT_NOTE"), 2, 21,
            QString(), true);
    for (int i = 1; i <= 2; ++i)
        addNumber(m, QStringLiteral("MONEY_ITEM_NUMBER_FIELD") + n(i), QStringLiteral("QXDBEdit_NUMBER_FIELD") + n(i), 2,
                  21);
    // The price is treated as a number: plain editor, 'T' only.
    addNumber(m, QStringLiteral("MONEY_ITEM_SELL_PRICE"), QStringLiteral("QXDBEdit_MONEY_ITEM_SELL_PRICE"), 2, 21);
    // Charge items put the note line one pixel lower (110) than the employee note editor's start
    // of 109.
    m.NoteTop = 110;
    m.NoteTabOrder = 21;
    return m;
}

} // namespace

// The four members are built together on the first call, whatever family is asked. Function-local
// statics are initialised once, and the returned reference stays valid for the rest of the
// program.
const TFieldDesignMember &FieldDesignMember(TFieldFamily family)
{
    static const TFieldDesignMember detail = sellDetailMember();
    static const TFieldDesignMember master = sellMasterMember();
    static const TFieldDesignMember employee = employeeMember();
    static const TFieldDesignMember moneyItem = moneyItemMember();
    return ForFamily(family, detail, master, employee, moneyItem);
}

// Charge items take their designer title from MoneyItemTitle. Every other family uses its stored
// Caption.
QString DesignerCaption(const TFieldDesignMember &member)
{
    if (member.Family == TFieldFamily::MoneyItem)
        return MoneyItemTitle + QStringLiteral("字段设置窗口");
    return member.Caption;
}

// An exact caption match is required and the first item wins. Returns '' when no item carries the
// caption; SaveChooser then passes that '' to FieldChoice.
QString CaptionToFieldName(const TFieldDesignMember &member, const QString &caption)
{
    for (const TChooserItem &i : member.Items)
        if (i.Caption == caption)
            return i.FieldName;
    return QString();
}

// Returns the position in Items, or -1 when no item names the field.
int ItemOfField(const TFieldDesignMember &member, const QString &fieldName)
{
    for (int i = 0; i < member.Items.size(); ++i)
        if (member.Items.at(i).FieldName == fieldName)
            return i;
    return -1;
}

// The first fixed-slot entry with this slot wins. On false, row is not touched.
bool FixedSlotDefault(const TFieldDesignMember &member, int slot, TFieldDefinition &row)
{
    for (const TFixedSlotDefault &f : member.FixedSlots) {
        if (f.Slot == slot) {
            row = f.Row;
            return true;
        }
    }
    return false;
}

// The stored find type gives the starting kind: 'DT' and 'D' mean select, anything else means
// direct. An item whose KindAtShow is not FromFindType overrides that. For example, BILL_DATE
// opens as select with the kind box disabled, whatever find type was stored.
TChooserState ChooserStateAtShow(const TFieldDesignMember &member, const QString &fieldName, const QString &findType)
{
    TChooserState s;
    s.Select = findType == QLatin1String("DT") || findType == QLatin1String("D");
    s.ListIndex = ItemOfField(member, fieldName);
    // For a field with no item, only Select and ListIndex (-1) are set. The enable flags keep
    // TChooserState's defaults.
    if (s.ListIndex < 0)
        return s;
    const TChooserItem &i = member.Items.at(s.ListIndex);
    s.ListEnabled = !i.ListLocked;
    if (i.KindAtShow != TChooserKindAtShow::FromFindType)
        s.Select = i.KindAtShow == TChooserKindAtShow::Select;
    s.KindEnabled = !i.KindLocked;
    return s;
}

TChooserState ChooserStateAfterChange(const TFieldDesignMember &member, const QString &text,
                                      const TChooserState &current)
{
    // Select is carried over from current and changes only when a kind rule matches.
    TChooserState s = current;
    s.ListIndex = -1;
    // There is no break here, so if two items ever shared a caption the last one would be chosen.
    for (int i = 0; i < member.Items.size(); ++i)
        if (member.Items.at(i).Caption == text)
            s.ListIndex = i;
    // When no rule matches the new text, the kind box is re-enabled and the previous kind stays.
    for (const TChooserKindRule &r : member.KindRules) {
        if (r.Contains ? text.contains(r.Text) : text == r.Text) {
            s.Select = r.Select;
            s.KindEnabled = false;
            return s;
        }
    }
    s.KindEnabled = true;
    return s;
}

// The checks run in a fixed order (caption, list, kind, slot checks, field) before any write, and
// the first failure returns with its message and focus. Saved is filled only when Ok is true.
TChooserSave SaveChooser(const TFieldDesignMember &member, int slot, const TChooserInput &input)
{
    TChooserSave out;
    const TFieldDefinitionRepository repo(member.Family);
    const QString caption = input.Caption.trimmed();
    if (caption.isEmpty()) {
        // A fixed slot keeps its field: its caption cannot be cleared.
        if (!input.ListEnabled) {
            out.Message = KeyFieldMessage;
            out.Focus = TChooserFocus::Caption;
            return out;
        }
        // An empty caption on a free slot clears it. Saved then carries only UndefinedSlotText and
        // the slot, so the designer can blank its button.
        const TFieldWriteResult r = repo.ClearSlot(slot);
        if (!r.Ok) {
            out.Message = r.Message;
            return out;
        }
        out.Ok = true;
        out.Saved.DisplayName = UndefinedSlotText;
        out.Saved.FieldOrder = slot;
        return out;
    }
    const QString listText = input.ListText.trimmed();
    if (listText.isEmpty()) {
        out.Message = QStringLiteral("必须选择一个字段");
        out.Focus = TChooserFocus::List;
        return out;
    }
    // Only KindText's presence is checked here. Its value matters only in the SelectInputText test
    // below.
    if (input.KindText.trimmed().isEmpty()) {
        out.Message = QStringLiteral("必须选择输入方式");
        out.Focus = TChooserFocus::Kind;
        return out;
    }
    for (const TChooserSlotCheck &c : member.SlotChecks) {
        if (listText == c.Caption && slot != c.Slot) {
            out.Message = c.Message;
            out.Focus = TChooserFocus::List;
            return out;
        }
    }
    const QString field = CaptionToFieldName(member, listText);
    TFieldChoice choice;
    if (!FieldChoice(member.Family, field, choice)) {
        out.Message = QStringLiteral("字段类别错误");
        return out;
    }
    // The find type starts from the field's fixed choice. A String field whose choice is not 'D'
    // becomes 'DT' when the select kind is chosen; for example a choice of 'T' becomes 'DT'.
    // Choosing the other kind keeps whatever the choice says.
    QString find = choice.FindType;
    if (input.KindText == SelectInputText && choice.FieldType == QLatin1String("String")
        && choice.FindType != QLatin1String("D"))
        find = QStringLiteral("DT");

    TFieldDefinition row;
    row.FieldName = field;
    row.DisplayName = caption;
    row.FindType = find;
    // The sort flag is always written, as '是' or '否'.
    row.OrderType = input.SortChecked ? QStringLiteral("是") : QStringLiteral("否");
    // ReplaceSlot fills FIELD_TYPE, the widths and FIELD_ORDER itself. Lines after a success copy
    // the same values into Saved, so the caller holds the stored row without reloading.
    const TFieldWriteResult r = repo.ReplaceSlot(slot, row);
    if (!r.Ok) {
        out.Message = r.Message;
        // Only a duplicate caption and the key-field refusal send focus to the caption box. Other
        // refusals leave Focus at its default.
        if (r.Message == QLatin1String("字段名称重复") || r.Message == KeyFieldMessage)
            out.Focus = TChooserFocus::Caption;
        return out;
    }
    out.Ok = true;
    out.Saved = row;
    out.Saved.FieldType = choice.FieldType;
    out.Saved.FieldWidth = choice.FieldWidth;
    out.Saved.DisplayWidth = choice.DisplayWidth;
    out.Saved.FieldOrder = slot;
    return out;
}

// Callers pass slots 1..21. Slot s uses column (s-1)%4 and row (s-1)/4. For example, slot 6 gives
// left 264 and top 30, and slot 20 gives left 668 and top 90.
QRect DesignerSlotRect(int slot)
{
    if (slot == FieldNoteSlot)
        return QRect(63, 110, SlotWidth, SlotHeight);
    static const int lefts[] = {63, 264, 466, 668};
    // Slots 1..20 fill a 4x5 grid row by row, starting at top 10.
    return QRect(lefts[(slot - 1) % 4], 10 + 20 * ((slot - 1) / 4), SlotWidth, SlotHeight);
}

// m_captions has 22 entries so a slot number indexes it directly. Index 0 is unused, and every
// slot starts as UndefinedSlotText.
TDesignerPreview::TDesignerPreview(const TFieldDesignMember &member)
    : m_member(member), m_captions(FieldNoteSlot + 1, UndefinedSlotText)
{
    for (const TPreviewEditor &e : member.Editors)
        m_geometry.insert(e.EditorName, e.Start);
}

// Empty rows return false without placing anything, not even PlacedFirst. Otherwise rows are
// applied in the given order, and a later row for the same editor overrides an earlier one. A row
// that Place refuses is skipped silently.
bool TDesignerPreview::ShowDefinitions(const TFieldDefinitionList &rows)
{
    if (rows.isEmpty())
        return false;
    for (const TFieldDefinition &r : m_member.PlacedFirst)
        Place(r.FieldName, r.FindType, r.FieldOrder, r.DisplayName);
    for (const TFieldDefinition &r : rows) {
        for (const auto &byName : m_member.CaptionByName)
            if (byName.first == r.FieldName)
                SetButtonCaption(byName.second, r.DisplayName);
        Place(r.FieldName, r.FindType, r.FieldOrder, r.DisplayName);
    }
    return true;
}

// Returns false when no rule knows the (find type, field) pair, or when the first matching rule
// rejects the slot. Only then is nothing moved, apart from the twin already hidden.
bool TDesignerPreview::Place(const QString &fieldName, const QString &findType, double slot, const QString &caption)
{
    for (const TPreviewRule &rule : m_member.Rules) {
        if (rule.FindType != findType || rule.FieldName != fieldName)
            continue;
        // The first rule that knows the pair ends the dispatch, whether or not the slot fits.
        if (!rule.TwinName.isEmpty())
            m_geometry[rule.TwinName].moveTop(HiddenTop);
        QRect &g = m_geometry[rule.EditorName];
        int target = 0;
        if (rule.NoteAnywhere) {
            // moveTo keeps the editor's size, so a 740-wide note stays 740 wide on the note line.
            g.moveTo(m_member.NoteLeft, m_member.NoteTop);
            m_tabOrder[rule.EditorName] = m_member.NoteTabOrder;
            target = FieldNoteSlot;
        } else if (slot == std::floor(slot) && slot >= rule.FirstSlot && slot <= rule.LastSlot) {
            target = static_cast<int>(slot);
            const QRect place = DesignerSlotRect(target);
            // The note line keeps the editor's own width (the typed note spans the four columns).
            g = QRect(place.topLeft(), QSize(target == FieldNoteSlot ? g.width() : SlotWidth, SlotHeight));
            m_tabOrder[rule.EditorName] = target;
        } else {
            return false;
        }
        // m_front ends with the editor placed last and holds each name at most once.
        m_front.removeAll(rule.EditorName);
        m_front << rule.EditorName;
        // The button caption follows the slot actually used, which is 21 for a NoteAnywhere rule
        // whatever slot was asked.
        SetButtonCaption(target, caption);
        return true;
    }
    return false;
}

// Slots outside 1..21, such as 0 from a non-numeric FIELD_ORDER or the employee note's 22, are
// ignored.
void TDesignerPreview::SetButtonCaption(int slot, const QString &caption)
{
    if (slot >= FieldFirstSlot && slot <= FieldNoteSlot)
        m_captions[slot] = caption;
}

// Unknown editors are never in sight. For bill lines (PanelHeight 144), a slot-20 editor at top 90
// and the note line at 110 are in sight, while HiddenTop 1000 is not.
bool TDesignerPreview::InSight(const QString &editorName) const
{
    return m_geometry.contains(editorName) && m_geometry.value(editorName).top() < m_member.PanelHeight;
}
