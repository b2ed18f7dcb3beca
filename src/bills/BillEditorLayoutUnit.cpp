// The bill entry's editors and their slot grids.
#include "BillEditorLayoutUnit.h"

#include <algorithm>

namespace {

using K = TSlotEditorKind;

TBillEditorMember member(const QString &field, const QString &editor, K kind, const QString &column, bool button,
                         bool records = true, int width = 0)
{
    // Positional builder: records defaults to true and width to 0, the standard width.
    return TBillEditorMember{field, editor, kind, column, button, records, width};
}

QVector<TBillEditorMember> headerMembers()
{
    QVector<TBillEditorMember> m;
    // BILL_ID must stay first and unrecorded, because BillHeaderSlotDescriptor drops the first
    // entry and places BILL_ID as a fixed field instead.
    m << member(QStringLiteral("BILL_ID"), QStringLiteral("QXDBEdit_BILL_ID"), K::Typed, QStringLiteral("BILL_ID"), false,
                false);
    // Each of the three header dates gets one button editor of the Date family.
    for (const QString &f : {QStringLiteral("BILL_DATE"), QStringLiteral("BILL_DATE_FIELD1"), QStringLiteral("BILL_DATE_FIELD2")})
        m << member(f, QStringLiteral("QXDBComboEdit_") + f, K::Date, f, true);
    // Each spare text column has two entries under one field name: a pick-list button edit and a
    // typed plain edit. Which one is used depends on the family the slot asks for.
    for (int i = 1; i <= 6; ++i) {
        const QString f = QStringLiteral("BILL_TEXT_FIELD") + QString::number(i);
        m << member(f, QStringLiteral("QXDBComboEdit_") + f, K::PickList, f, true)
          << member(f, QStringLiteral("QXDBEdit_") + f, K::Typed, f, false);
    }
    // The handler has only a pick-list editor and, like BILL_ID, is not recorded.
    m << member(QStringLiteral("BILL_EMPLOYEE_NAME"), QStringLiteral("QXDBComboEdit_BILL_EMPLOYEE_NAME"), K::PickList,
                QStringLiteral("BILL_EMPLOYEE_NAME"), true, false);
    // The note is recorded and carries the design width 738 instead of the standard one.
    m << member(QStringLiteral("BILL_TEXT_NOTE"), QStringLiteral("QXDBEdit_BILL_TEXT_NOTE"), K::Typed,
                QStringLiteral("BILL_TEXT_NOTE"), false, true, 738);
    for (const QString &f : {QStringLiteral("BILL_NUMBER_FIELD1"), QStringLiteral("BILL_NUMBER_FIELD2")})
        m << member(f, QStringLiteral("QXDBEdit_") + f, K::Number, f, false);
    // Amount entries keep the stored field name but are bound to the shown column with the N
    // prefix. Example: BILL_SELL_OWE_MONEY binds NBILL_SELL_OWE_MONEY.
    for (const QString &f : {QStringLiteral("BILL_SELL_MONEY"), QStringLiteral("BILL_SELL_KICKBACK_MONEY"),
                            QStringLiteral("BILL_SELL_SHOULD_MONEY"), QStringLiteral("BILL_SELL_PAY_MONEY"),
                            QStringLiteral("BILL_SELL_OWE_MONEY")})
        m << member(f, QStringLiteral("QXDBEdit_") + f, K::Number, QStringLiteral("N") + f, false);
    return m;
}

QVector<TBillEditorMember> lineMembers()
{
    QVector<TBillEditorMember> m;
    for (int i = 1; i <= 2; ++i) {
        const QString f = QStringLiteral("SELL_DATE_FIELD") + QString::number(i);
        // The line dates' object names do not follow their column names: SELL_DATE_FIELDn uses
        // QXDBComboEdit_SELL_MONEY_ITEM_DATE_FIELDn.
        m << member(f, QStringLiteral("QXDBComboEdit_SELL_MONEY_ITEM_DATE_FIELD") + QString::number(i), K::Date, f, true);
    }
    for (int i = 1; i <= 2; ++i) {
        const QString f = QStringLiteral("SELL_TEXT_FIELD") + QString::number(i);
        m << member(f, QStringLiteral("QXDBComboEdit_") + f, K::PickList, f, true)
          << member(f, QStringLiteral("QXDBEdit_") + f, K::Typed, f, false);
    }
    // The item code and the unit have one editor in both families.
    const QString code = QStringLiteral("QXDBComboEdit_MONEY_ITEM_ID");
    // Both entries are button edits on the same object; SettledBillLineSlotDescriptor later
    // removes the pick-list one.
    m << member(QStringLiteral("MONEY_ITEM_ID"), code, K::PickList, QStringLiteral("MONEY_ITEM_ID"), true)
      << member(QStringLiteral("MONEY_ITEM_ID"), code, K::Typed, QStringLiteral("MONEY_ITEM_ID"), true);
    m << member(QStringLiteral("MONEY_ITEM_NAME"), QStringLiteral("QXDBComboEdit_MONEY_ITEM_NAME"), K::PickList,
                QStringLiteral("MONEY_ITEM_NAME"), true);
    const QString unit = QStringLiteral("QXDBEdit_MONEY_ITEM_UNIT");
    // The unit is a plain edit in both families, and neither entry is recorded.
    m << member(QStringLiteral("MONEY_ITEM_UNIT"), unit, K::PickList, QStringLiteral("MONEY_ITEM_UNIT"), false, false)
      << member(QStringLiteral("MONEY_ITEM_UNIT"), unit, K::Typed, QStringLiteral("MONEY_ITEM_UNIT"), false, false);
    m << member(QStringLiteral("SELL_NOTE"), QStringLiteral("QXDBEdit_SELL_MONEY_ITEM_NOTE"), K::Typed,
                QStringLiteral("SELL_NOTE"), false, true, 738);
    for (int i = 1; i <= 2; ++i) {
        const QString f = QStringLiteral("SELL_NUMBER_FIELD") + QString::number(i);
        m << member(f, QStringLiteral("QXDBEdit_SELL_MONEY_ITEM_NUMBER_FIELD") + QString::number(i), K::Number, f, false);
    }
    m << member(QStringLiteral("DETAIL_RECORD_ID"), QStringLiteral("QXDBEdit_DETAIL_RECORD_ID"), K::Number,
                QStringLiteral("DETAIL_RECORD_ID"), false);
    const QString price = QStringLiteral("QXDBComboEdit_DETAIL_SELL_PRICE");
    // One price editor is listed under two field names, the shown NDETAIL_SELL_PRICE and the
    // stored DETAIL_SELL_PRICE. Both are bound to the stored column, so a row of either name
    // places the same editor.
    m << member(QStringLiteral("NDETAIL_SELL_PRICE"), price, K::Number, QStringLiteral("DETAIL_SELL_PRICE"), true)
      << member(QStringLiteral("DETAIL_SELL_PRICE"), price, K::Number, QStringLiteral("DETAIL_SELL_PRICE"), true);
    for (const QString &f : {QStringLiteral("NDETAIL_SELL_NUMBER"), QStringLiteral("NDETAIL_SELL_MONEY"),
                            QStringLiteral("NDETAIL_SELL_KICKBACK_MONEY"), QStringLiteral("NDETAIL_SELL_SHOULD_MONEY")})
        m << member(f, QStringLiteral("QXDBEdit_") + f.mid(1), K::Number, f, false);
    return m;
}

// The same grid in both areas; the labels differ in their offset and right edges.
TSlotLayoutDescriptor gridDescriptor(const QVector<TBillEditorMember> &members, int labelTopOffset)
{
    TSlotLayoutDescriptor d;
    // There are four columns and six rows. Each label's right edge is two pixels left of its
    // column's left edge; in rows 3 to 5, columns 0, 2 and 3 move one pixel further left, and
    // column 1 keeps 262.
    d.ColumnLefts = {63, 264, 465, 666};
    d.RowTops = {7, 27, 47, 67, 87, 107};
    d.LabelRights = {61, 262, 463, 664};
    for (int row : {3, 4, 5}) {
        d.LabelRightOverrides.insert({row, 0}, 60);
        d.LabelRightOverrides.insert({row, 2}, 462);
        d.LabelRightOverrides.insert({row, 3}, 663);
    }
    d.LabelTopOffset = labelTopOffset;
    d.HiddenTop = 1000;
    d.FirstSlot = 1;
    d.LastSlot = 21;
    d.TabOrderByCounter = true;
    d.FindTypes.insert(K::Date, {QStringLiteral("D"), QStringLiteral("BS")});
    d.FindTypes.insert(K::PickList, {QStringLiteral("DT"), QStringLiteral("ES")});
    // Members become editor entries in member order. Only field, object name, family, recording
    // and width are passed on; the bound column and the button flag are not.
    for (const TBillEditorMember &m : members)
        d.Editors << TSlotEditor{m.FieldName, m.EditorName, m.Kind, m.Records, m.Width};
    return d;
}

} // namespace

const QVector<TBillEditorMember> &BillHeaderEditorMembers()
{
    static const QVector<TBillEditorMember> m = headerMembers();
    return m;
}

const QVector<TBillEditorMember> &BillLineEditorMembers()
{
    static const QVector<TBillEditorMember> m = lineMembers();
    return m;
}

TSlotLayoutDescriptor BillHeaderSlotDescriptor()
{
    // A copy is taken because the shared list is const; removing the first entry leaves BILL_ID
    // only as the fixed field added below.
    QVector<TBillEditorMember> members = BillHeaderEditorMembers();
    members.removeFirst(); // BILL_ID is the fixed field of slot 1
    TSlotLayoutDescriptor d = gridDescriptor(members, 2);
    d.DesignCaptions = {{1, QStringLiteral("单据编号")}, {2, d.EmptyCaption}};
    d.FirstHiddenLabel = 3;
    // In the header, pick-list and typed editors may take slots 2 to 21 only, since slot 1 holds
    // BILL_ID.
    d.SlotRanges.insert(K::PickList, {2, 21});
    d.SlotRanges.insert(K::Typed, {2, 21});
    TSlotFixedField billId;
    billId.FieldName = QStringLiteral("BILL_ID");
    billId.EditorName = QStringLiteral("QXDBEdit_BILL_ID");
    billId.LabelIndex = 1;
    billId.Geometry = QRect(63, 7, 135, 20);
    billId.ShownWithoutRow = false;
    d.FixedFields = {billId};
    d.NoteEditorName = QStringLiteral("QXDBEdit_BILL_TEXT_NOTE");
    d.NoteWidthWhenSlot3Empty = 336;
    return d;
}

TSlotLayoutDescriptor BillLineSlotDescriptor()
{
    // The line grid takes every line member, a label offset of 5 instead of the header's 2, and no
    // fixed field.
    TSlotLayoutDescriptor d = gridDescriptor(BillLineEditorMembers(), 5);
    d.LabelNumberOffset = 100;
    d.DesignCaptions = {{1, QStringLiteral("产品名称")}, {2, d.EmptyCaption}};
    d.FirstHiddenLabel = 2;
    d.NoteEditorName = QStringLiteral("QXDBEdit_SELL_MONEY_ITEM_NOTE");
    return d;
}

TSlotLayoutDescriptor SettledBillLineSlotDescriptor()
{
    TSlotLayoutDescriptor d = BillLineSlotDescriptor();
    // Only the MONEY_ITEM_ID entry of the PickList family is erased; the typed one stays, and
    // erase-remove keeps the rest in order.
    d.Editors.erase(std::remove_if(d.Editors.begin(), d.Editors.end(),
                                   [](const TSlotEditor &e) {
                                       return e.FieldName == QLatin1String("MONEY_ITEM_ID") && e.Kind == K::PickList;
                                   }),
                    d.Editors.end());
    return d;
}

QColor SettledBillLineColour(const QString &fieldName)
{
    if (fieldName == QLatin1String("MONEY_ITEM_ID") || fieldName == QLatin1String("MONEY_ITEM_NAME"))
        return QColor(255, 0, 0);
    if (fieldName == QLatin1String("MONEY_ITEM_UNIT"))
        return QColor(0, 0, 255);
    return QColor();
}

int BillEditorPanelHeight(const TSlotLayout &layout, int base)
{
    int top = 0;
    // Starting at index 3 skips the first three labels. When no later label is visible, top stays
    // 0 and the height is base alone. Example: visible tops 27 and 67 with base 25 give 92.
    for (int i = 3; i < layout.Labels.size(); ++i)
        if (layout.Labels.at(i).Visible)
            top = std::max(top, layout.Labels.at(i).Top);
    return base + top;
}

QString BillPickListTable(const QString &column)
{
    // Matching is exact and case-sensitive, so BILL_TEXT_FIELD7 or a lowercase name gives an empty
    // string.
    for (int i = 1; i <= 6; ++i)
        if (column == QStringLiteral("BILL_TEXT_FIELD") + QString::number(i))
            return QStringLiteral("QX_SELL_BILL_TEXT_FIELD%1_TABLE").arg(i);
    for (int i = 1; i <= 2; ++i)
        if (column == QStringLiteral("SELL_TEXT_FIELD") + QString::number(i))
            return QStringLiteral("QX_SELL_TEXT_FIELD%1_TABLE").arg(i);
    return QString();
}

bool IsBillHeaderAmountField(const QString &fieldName)
{
    // The stored names are matched here, not the N-prefixed shown ones.
    static const QStringList amounts{QStringLiteral("BILL_SELL_MONEY"), QStringLiteral("BILL_SELL_KICKBACK_MONEY"),
                                     QStringLiteral("BILL_SELL_SHOULD_MONEY"), QStringLiteral("BILL_SELL_PAY_MONEY"),
                                     QStringLiteral("BILL_SELL_OWE_MONEY")};
    return amounts.contains(fieldName);
}
