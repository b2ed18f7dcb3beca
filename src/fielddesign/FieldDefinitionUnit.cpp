// Field-definition rows: tables, known fields, repository and column builders.
#include "FieldDefinitionUnit.h"

#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXFunMoney.h"
#include "QXGbkUnit.h"
#include "QXGuardUnit.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

namespace {

// These are the FIELD_TYPE texts the choices carry.
const QString TextType = QStringLiteral("String");
const QString DateType = QStringLiteral("Date");
const QString FloatType = QStringLiteral("Float");

TFieldChoice text(const QString &name, int width, int displayWidth, const QString &find = QStringLiteral("T"))
{
    return {name, TextType, width, displayWidth, find};
}
// Dates and numbers have a FieldWidth of 0. Dates use find type D and display width 10; numbers
// use T.
TFieldChoice date(const QString &name) { return {name, DateType, 0, 10, QStringLiteral("D")}; }
TFieldChoice number(const QString &name, int displayWidth = 10)
{
    return {name, FloatType, 0, displayWidth, QStringLiteral("T")};
}

// Numbered spare columns: PREFIX1 .. PREFIXn.
void addNumbered(QVector<TFieldChoice> &l, const QString &prefix, int count,
                 TFieldChoice (*make)(const QString &))
{
    // With prefix SELL_TEXT_FIELD and count 2, this adds SELL_TEXT_FIELD1 and SELL_TEXT_FIELD2.
    for (int i = 1; i <= count; ++i)
        l << make(prefix + QString::number(i));
}
// A spare text column has width 50 and display width 20.
TFieldChoice spareText(const QString &name) { return text(name, 50, 20); }
TFieldChoice spareDate(const QString &name) { return date(name); }
TFieldChoice spareNumber(const QString &name) { return number(name); }

QVector<TFieldChoice> sellDetailChoices()
{
    QVector<TFieldChoice> l;
    // DETAIL_RECORD_ID is the only number with display width 5; SELL_NOTE, at 160, is the widest
    // text.
    l << number(QStringLiteral("DETAIL_RECORD_ID"), 5) << text(QStringLiteral("MONEY_ITEM_ID"), 50, 20)
      << text(QStringLiteral("MONEY_ITEM_NAME"), 50, 20) << text(QStringLiteral("MONEY_ITEM_UNIT"), 10, 10)
      << number(QStringLiteral("NDETAIL_SELL_NUMBER")) << number(QStringLiteral("DETAIL_SELL_PRICE"))
      << number(QStringLiteral("NDETAIL_SELL_MONEY")) << number(QStringLiteral("NDETAIL_SELL_KICKBACK_MONEY"))
      << number(QStringLiteral("NDETAIL_SELL_SHOULD_MONEY")) << text(QStringLiteral("SELL_NOTE"), 160, 80);
    addNumbered(l, QStringLiteral("SELL_TEXT_FIELD"), 2, spareText);
    addNumbered(l, QStringLiteral("SELL_DATE_FIELD"), 2, spareDate);
    addNumbered(l, QStringLiteral("SELL_NUMBER_FIELD"), 2, spareNumber);
    return l;
}

QVector<TFieldChoice> sellMasterChoices()
{
    QVector<TFieldChoice> l;
    l << text(QStringLiteral("BILL_ID"), 20, 13) << date(QStringLiteral("BILL_DATE"))
      << number(QStringLiteral("BILL_SELL_MONEY")) << number(QStringLiteral("BILL_SELL_KICKBACK_MONEY"))
      << number(QStringLiteral("BILL_SELL_SHOULD_MONEY")) << number(QStringLiteral("BILL_SELL_PAY_MONEY"))
      << number(QStringLiteral("BILL_SELL_OWE_MONEY"))
      << text(QStringLiteral("BILL_EMPLOYEE_NAME"), 20, 10, QStringLiteral("DT"))
      << text(QStringLiteral("BILL_TEXT_NOTE"), 160, 80);
    // The six text fields are written out one by one because their widths differ: fields 4 to 6
    // display 60 wide, and field 6 stores 160.
    l << text(QStringLiteral("BILL_TEXT_FIELD1"), 50, 20) << text(QStringLiteral("BILL_TEXT_FIELD2"), 50, 20)
      << text(QStringLiteral("BILL_TEXT_FIELD3"), 50, 20) << text(QStringLiteral("BILL_TEXT_FIELD4"), 50, 60)
      << text(QStringLiteral("BILL_TEXT_FIELD5"), 50, 60) << text(QStringLiteral("BILL_TEXT_FIELD6"), 160, 60);
    addNumbered(l, QStringLiteral("BILL_DATE_FIELD"), 2, spareDate);
    addNumbered(l, QStringLiteral("BILL_NUMBER_FIELD"), 2, spareNumber);
    return l;
}

QVector<TFieldChoice> employeeChoices()
{
    QVector<TFieldChoice> l;
    // The employee family has 12 text, 4 date and 6 number spare columns plus 3 named fields, 25
    // choices in all.
    addNumbered(l, QStringLiteral("EMPLOYEE_TEXT_FIELD"), 12, spareText);
    addNumbered(l, QStringLiteral("EMPLOYEE_DATE_FIELD"), 4, spareDate);
    addNumbered(l, QStringLiteral("EMPLOYEE_NUMBER_FIELD"), 6, spareNumber);
    l << text(QStringLiteral("EMPLOYEE_ID"), 20, 13) << text(QStringLiteral("EMPLOYEE_NAME"), 20, 20)
      << text(QStringLiteral("EMPLOYEE_TEXT_NOTE"), 160, 80);
    return l;
}

QVector<TFieldChoice> moneyItemChoices()
{
    QVector<TFieldChoice> l;
    // The money-item family has 6 text, 2 date and 2 number spare columns plus 5 named fields, 15
    // choices in all.
    addNumbered(l, QStringLiteral("MONEY_ITEM_TEXT_FIELD"), 6, spareText);
    addNumbered(l, QStringLiteral("MONEY_ITEM_DATE_FIELD"), 2, spareDate);
    addNumbered(l, QStringLiteral("MONEY_ITEM_NUMBER_FIELD"), 2, spareNumber);
    l << text(QStringLiteral("MONEY_ITEM_ID"), 50, 20) << text(QStringLiteral("MONEY_ITEM_NAME"), 50, 20)
      << text(QStringLiteral("MONEY_ITEM_UNIT"), 10, 10, QStringLiteral("DT"))
      << number(QStringLiteral("MONEY_ITEM_SELL_PRICE")) << text(QStringLiteral("MONEY_ITEM_TEXT_NOTE"), 160, 80);
    return l;
}

// slot -> fixed field
QHash<int, QString> fixedSlots(TFieldFamily family)
{
    // Slot 21 is fixed in every family, and slot 1 in all but SellDetail. The hash is built anew
    // on each call.
    switch (family) {
    case TFieldFamily::SellDetail:
        return {{21, QStringLiteral("SELL_NOTE")}};
    case TFieldFamily::SellMaster:
        return {{1, QStringLiteral("BILL_ID")}, {2, QStringLiteral("BILL_DATE")}, {21, QStringLiteral("BILL_TEXT_NOTE")}};
    case TFieldFamily::Employee:
        return {{1, QStringLiteral("EMPLOYEE_ID")}, {2, QStringLiteral("EMPLOYEE_NAME")},
                {21, QStringLiteral("EMPLOYEE_TEXT_NOTE")}};
    case TFieldFamily::MoneyItem:
        return {{1, QStringLiteral("MONEY_ITEM_ID")}, {21, QStringLiteral("MONEY_ITEM_TEXT_NOTE")}};
    }
    // This is reached only for a value outside the four families.
    return {};
}

// A stored number read through its text, as the designers wrote it; not whole -> 0.
int wholeNumber(const QVariant &v)
{
    // "12" gives 12 and "12.5" gives 0. The 1e9 bound keeps the cast within int.
    const double d = MoneyTextToFloat(v.toString());
    return d == std::floor(d) && std::fabs(d) < 1e9 ? static_cast<int>(d) : 0;
}

TFieldDefinition readRow(const QSqlQuery &q)
{
    TFieldDefinition r;
    // The value indexes follow the order of Columns.
    r.FieldName = q.value(0).toString();
    r.DisplayName = q.value(1).toString();
    r.FieldType = q.value(2).toString();
    r.FieldWidth = wholeNumber(q.value(3));
    // Unlike the two whole-number columns, the display width is rounded: 12.5 becomes 13, because
    // lround rounds halves away from zero.
    r.DisplayWidth = static_cast<int>(std::lround(MoneyTextToFloat(q.value(4).toString())));
    r.FindType = q.value(5).toString();
    r.OrderType = q.value(6).toString();
    r.FieldOrder = wholeNumber(q.value(7));
    return r;
}

// readRow, insertRow and every SELECT here depend on this one column order.
const QString Columns = QStringLiteral(
    "FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, "
    "FIELD_ORDER_TYPE, FIELD_ORDER");

const QString KeyFieldMessage = QStringLiteral("该字段是关键字段,必须输入字段名称");
const QString SaveErrorMessage = QStringLiteral("设置保存错误");

// Arguments are bound positionally, in order. A failed exec throws through ThrowQueryError.
void execOrThrow(const QString &sql, const QVariantList &args)
{
    QSqlQuery q(QXDatabase());
    q.prepare(sql);
    for (const QVariant &a : args)
        q.addBindValue(a);
    if (!q.exec())
        ThrowQueryError(q, sql);
}

void insertRow(const QString &table, const TFieldDefinition &r)
{
    // Values are bound in Columns order. The text columns pass through SqlTextValue, while the
    // three numbers are bound as they are.
    execOrThrow(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + Columns
                    + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.FieldName, SqlTextValue(r.DisplayName), SqlTextValue(r.FieldType), r.FieldWidth, r.DisplayWidth,
                 SqlTextValue(r.FindType), SqlTextValue(r.OrderType), r.FieldOrder});
}

// The row of a field; false when the table has none.
bool readRowByName(const QString &table, const QString &field, TFieldDefinition &row)
{
    // Only the first matching row is read.
    QSqlQuery q = OpenSql(QXDatabaseName,
                          QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM ") + table
                              + QStringLiteral(" WHERE FIELD_NAME = ?"),
                          {field});
    if (!q.next())
        return false;
    row = readRow(q);
    return true;
}

} // namespace

bool TFieldDefinition::operator==(const TFieldDefinition &o) const
{
    // All eight fields are compared.
    return FieldName == o.FieldName && DisplayName == o.DisplayName && FieldType == o.FieldType
        && FieldWidth == o.FieldWidth && DisplayWidth == o.DisplayWidth && FindType == o.FindType
        && OrderType == o.OrderType && FieldOrder == o.FieldOrder;
}

QString FieldDefinitionTableName(TFieldFamily family)
{
    switch (family) {
    case TFieldFamily::SellDetail:
        return QStringLiteral("SYS_SELL_DETAIL_FIELD_TABLE");
    case TFieldFamily::SellMaster:
        return QStringLiteral("SYS_SELL_MASTER_FIELD_TABLE");
    case TFieldFamily::Employee:
        return QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE");
    case TFieldFamily::MoneyItem:
        return QStringLiteral("SYS_MONEY_ITEM_FIELD_TABLE");
    }
    // This is reached only for a value outside the four families.
    throw EQXException(QStringLiteral("字段类别错误"));
}

const QVector<TFieldChoice> &FieldChoices(TFieldFamily family)
{
    // Each list is built once, on the first call, and later calls return the same vectors.
    static const QVector<TFieldChoice> detail = sellDetailChoices();
    static const QVector<TFieldChoice> master = sellMasterChoices();
    static const QVector<TFieldChoice> employee = employeeChoices();
    static const QVector<TFieldChoice> item = moneyItemChoices();
    return ForFamily(family, detail, master, employee, item);
}

bool FieldChoice(TFieldFamily family, const QString &fieldName, TFieldChoice &choice)
{
    // The search is linear and case-sensitive, with no trimming, and stops at the first match.
    for (const TFieldChoice &c : FieldChoices(family)) {
        if (c.FieldName == fieldName) {
            choice = c;
            return true;
        }
    }
    return false;
}

bool IsKnownFieldName(TFieldFamily family, const QString &fieldName)
{
    TFieldChoice c;
    return FieldChoice(family, fieldName, c);
}

// A free slot or an unknown slot gives an empty string.
QString FixedSlotField(TFieldFamily family, int slot) { return fixedSlots(family).value(slot); }

int FixedFieldSlot(TFieldFamily family, const QString &fieldName)
{
    const QHash<int, QString> fixed = fixedSlots(family);
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
        if (it.value() == fieldName)
            return it.key();
    // 0 means the field is fixed in no slot; the fixed slots are only 1, 2 and 21.
    return 0;
}

TFieldDefinitionRepository::TFieldDefinitionRepository(TFieldFamily family)
    : m_family(family)
{
}

TFieldDefinitionList TFieldDefinitionRepository::Load() const
{
    // Rows are sorted by slot number, then by field name.
    QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM ")
                                              + tableName() + QStringLiteral(" ORDER BY FIELD_ORDER, FIELD_NAME"));
    TFieldDefinitionList rows;
    while (q.next()) {
        const TFieldDefinition r = readRow(q);
        // Readers put FIELD_NAME into SQL as an identifier: a row written outside the designers
        // with a name no family knows is passed over.
        if (IsKnownFieldName(m_family, r.FieldName))
            rows << r;
    }
    return rows;
}

bool TFieldDefinitionRepository::IsEmpty() const
{
    return GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT Count(*) FROM ") + tableName()) == 0;
}

bool TFieldDefinitionRepository::SeedDefaults(const TFieldDefinitionList &rows) const
{
    // Every window that shows bills asks at each opening; a write transaction only when there is work.
    if (!IsEmpty())
        return false;
    // The table is checked again inside the transaction, in case it was filled between the first
    // check and this point. A row with an unknown field name throws before the commit. The
    // function returns true only when this call did the writing.
    TQXTransaction tx;
    if (!IsEmpty())
        return false;
    for (const TFieldDefinition &r : rows) {
        if (!IsKnownFieldName(m_family, r.FieldName))
            throw EQXException(QStringLiteral("字段类别错误"));
        insertRow(tableName(), r);
    }
    tx.commit();
    return true;
}

bool TFieldDefinitionRepository::SlotRow(int slot, TFieldDefinition &row) const
{
    const QString fixed = FixedSlotField(m_family, slot);
    // A fixed slot is found by its field name, not by FIELD_ORDER. Any other slot takes the first
    // row with that FIELD_ORDER, in field-name order.
    if (!fixed.isEmpty())
        return readRowByName(tableName(), fixed, row);
    QSqlQuery q = OpenSql(QXDatabaseName,
                          QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM ") + tableName()
                              + QStringLiteral(" WHERE FIELD_ORDER = ? ORDER BY FIELD_NAME"),
                          {slot});
    if (!q.next())
        return false;
    row = readRow(q);
    return true;
}

TFieldWriteResult TFieldDefinitionRepository::ReplaceSlot(int slot, const TFieldDefinition &row) const
{
    // A slot outside FieldFirstSlot..FieldNoteSlot is refused before any lookup.
    if (slot < FieldFirstSlot || slot > FieldNoteSlot)
        return TFieldWriteResult::Refused(SaveErrorMessage);
    const QString field = row.FieldName.trimmed();
    const QString caption = row.DisplayName.trimmed();
    TFieldChoice choice;
    if (!FieldChoice(m_family, field, choice))
        return TFieldWriteResult::Refused(QStringLiteral("字段类别错误"));
    const QString fixed = FixedSlotField(m_family, slot);
    // A fixed slot must hold its own field and have a caption, and a free slot may not take a
    // field fixed elsewhere. In SellMaster, for example, BILL_DATE in slot 1 is refused, and so is
    // BILL_ID in slot 5.
    if ((!fixed.isEmpty() && (field != fixed || caption.isEmpty()))
        || (fixed.isEmpty() && FixedFieldSlot(m_family, field) != 0))
        return TFieldWriteResult::Refused(KeyFieldMessage);
    if (caption.isEmpty())
        return TFieldWriteResult::Refused(QStringLiteral("必须输入字段名称"));
    // FIELD_DISPLAY_NAME holds 20 bytes: a longer caption cannot be stored.
    if (GbkLength(caption) > FieldCaptionBytes)
        return TFieldWriteResult::Refused(SaveErrorMessage);
    const QString find = row.FindType.trimmed();
    // Only the find types T, D and DT are accepted, after trimming.
    if (find != QLatin1String("T") && find != QLatin1String("D") && find != QLatin1String("DT"))
        return TFieldWriteResult::Refused(QStringLiteral("必须选择输入方式"));

    try {
        TFieldDefinition old;
        const bool hadOld = SlotRow(slot, old);
        const QString oldField = hadOld ? old.FieldName : QString();

        // The slot's previous row does not count: a slot may take another field under its caption.
        const double sameCaption = GetSqlNumber(
            QXDatabaseName,
            QStringLiteral("SELECT Count(FIELD_NAME) FROM ") + tableName()
                + QStringLiteral(" WHERE FIELD_DISPLAY_NAME = ? AND FIELD_NAME <> ? AND FIELD_NAME <> ?"),
            {caption, field, hadOld ? oldField : field});
        if (sameCaption > 0)
            return TFieldWriteResult::Refused(QStringLiteral("字段名称重复"));

        TFieldDefinition other;
        // A field already defined in another slot is refused, with that slot's caption in the
        // message. When the field is the slot's own old field, it is allowed.
        if (readRowByName(tableName(), field, other) && field != oldField) {
            return TFieldWriteResult::Refused(QStringLiteral("该字段已被定义为：") + other.DisplayName
                                              + QStringLiteral("\r\n") + QStringLiteral("不能重复定义"));
        }

        // The type and widths always come from the choice table. Only the caption, find type and
        // order type come from the caller.
        TFieldDefinition next;
        next.FieldName = field;
        next.DisplayName = caption;
        next.FieldType = choice.FieldType;
        next.FieldWidth = choice.FieldWidth;
        next.DisplayWidth = choice.DisplayWidth;
        next.FindType = find;
        next.OrderType = row.OrderType;
        next.FieldOrder = slot;

        // The old row is deleted by field name and the new one inserted in the same transaction.
        TQXTransaction tx;
        if (hadOld)
            execOrThrow(QStringLiteral("DELETE FROM ") + tableName() + QStringLiteral(" WHERE FIELD_NAME = ?"),
                        {oldField});
        insertRow(tableName(), next);
        tx.commit();
    } catch (const EQXDatabaseError &) {
        return TFieldWriteResult::Refused(SaveErrorMessage);
    }
    // A default result means the write succeeded.
    return {};
}

TFieldWriteResult TFieldDefinitionRepository::ClearSlot(int slot) const
{
    // A fixed slot cannot be cleared. Every row of a free slot is deleted by FIELD_ORDER, and an
    // already empty slot still succeeds.
    if (!FixedSlotField(m_family, slot).isEmpty())
        return TFieldWriteResult::Refused(KeyFieldMessage);
    if (!ExecSql(QXDatabaseName,
                 QStringLiteral("DELETE FROM ") + tableName() + QStringLiteral(" WHERE FIELD_ORDER = ?"), {slot}))
        return TFieldWriteResult::Refused(SaveErrorMessage);
    return {};
}

void AppendColumnSettings(TFieldsDataArray &columns, const TFieldDefinitionList &rows,
                          const QVector<std::pair<QString, QString>> &footers)
{
    // Each row is added as an optional, visible column.
    for (const TFieldDefinition &r : rows) {
        TFieldsData c;
        c.FieldName = r.FieldName;
        c.Caption = r.DisplayName;
        c.DisplayWidth = r.DisplayWidth;
        c.DataKind = FieldTypeLetter(r.FieldType);
        c.FindKind = r.FindType;
        c.Required = false;
        c.Shown = true;
        // Number columns always get an @Sum footer. Other columns take the footer paired with
        // their field name; when the name appears more than once, the last pair wins.
        if (c.DataKind == QLatin1String("N")) {
            c.FooterKind = QStringLiteral("@Sum");
        } else {
            for (const auto &f : footers)
                if (f.first == r.FieldName)
                    c.FooterKind = f.second;
        }
        columns.append(c);
    }
}

QVector<TFieldPrintItem> BuildPrintFields(const TFieldDefinitionList &rows)
{
    QVector<TFieldPrintItem> l;
    // Print items keep the order of the rows.
    for (const TFieldDefinition &r : rows)
        l << TFieldPrintItem{r.FieldName, r.DisplayName};
    return l;
}

TFieldSortOffers BuildSortOffers(const TFieldDefinitionList &rows, const TFieldSortOffers &start)
{
    // The start offers come first, followed by each row whose OrderType is 是, in row order.
    TFieldSortOffers s = start;
    for (const TFieldDefinition &r : rows) {
        if (r.OrderType == QStringLiteral("是")) {
            s.Captions << r.DisplayName;
            s.FieldNames << r.FieldName;
        }
    }
    return s;
}

void UpdateFieldCaptions(const TFieldDefinitionList &rows)
{
    // Only names already in FieldCaptions are updated; no new key is added.
    for (const TFieldDefinition &r : rows)
        if (FieldCaptions.contains(r.FieldName))
            FieldCaptions.insert(r.FieldName, r.DisplayName);
}
