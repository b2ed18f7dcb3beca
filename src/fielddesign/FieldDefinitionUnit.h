// Field-definition rows: the four definition tables, the fields each may name, the repository that
// reads and writes the rows, and the builders every list window derives its columns from.
//
// Typical owner window (employee list):
//   TFieldDefinitionRepository repo(TFieldFamily::Employee);
//   repo.SeedDefaults(myDefaultRows);               // writes only into an empty table
//   const TFieldDefinitionList rows = repo.Load();  // slot order
//   TFieldsDataArray columns;
//   AppendColumnSettings(columns, rows, {{"EMPLOYEE_ID", "合计:"}, {"EMPLOYEE_NAME", "@Count"}});
//   const TFieldSortOffers sort = BuildSortOffers(rows);
//   UpdateFieldCaptions(rows);
// A designer's column chooser calls ReplaceSlot / ClearSlot and shows the returned message.
#pragma once

#include "QXFunTypes.h"

#include <QString>
#include <QVector>

#include <utility>

/// The four families of windows whose columns are defined by rows.
enum class TFieldFamily { SellDetail, SellMaster, Employee, MoneyItem };

/// The one of four values that belongs to the family (bill lines, bill headers, employees, charge items).
template <class T>
const T &ForFamily(TFieldFamily family, const T &sellDetail, const T &sellMaster, const T &employee, const T &moneyItem)
{
    switch (family) {
    case TFieldFamily::SellMaster:
        return sellMaster;
    case TFieldFamily::Employee:
        return employee;
    case TFieldFamily::MoneyItem:
        return moneyItem;
    case TFieldFamily::SellDetail:
        break;
    }
    return sellDetail;
}

/// Slots 1..20 form the 4x5 grid; slot 21 is the note line.
constexpr int FieldFirstSlot = 1;
constexpr int FieldGridLastSlot = 20;
constexpr int FieldNoteSlot = 21;
/// FIELD_DISPLAY_NAME holds 20 GBK bytes; the designers' caption box takes 12.
constexpr int FieldCaptionBytes = 20;

/// One row of a definition table.
struct TFieldDefinition
{
    QString FieldName;
    /// Caption: editor label, grid title, find field and sort key.
    QString DisplayName;
    /// 'String', 'Date', 'Float' (readers take 'Integer' as 'Float').
    QString FieldType;
    /// Bytes for strings, 0 for dates and numbers; not used for layout.
    int FieldWidth = 0;
    /// Grid column width in characters.
    int DisplayWidth = 0;
    /// Input kind: 'T' typed, 'D' date picker, 'DT' pick list.
    QString FindType;
    /// '是' when offered as a sort key.
    QString OrderType;
    /// Slot 1..21 (the employee defaults store 22 for the note: it only sorts last). A stored value
    /// that is not a whole number reads as 0, which places nothing.
    int FieldOrder = 0;

    bool operator==(const TFieldDefinition &o) const;
    bool operator!=(const TFieldDefinition &o) const { return !(*this == o); }
};
using TFieldDefinitionList = QVector<TFieldDefinition>;

/// A field a family's rows may name, with the fixed type and widths the designers write for it.
struct TFieldChoice
{
    QString FieldName;
    QString FieldType;
    int FieldWidth = 0;
    int DisplayWidth = 0;
    /// The find type the field takes unless the input kind is chosen ('DT' fields may become 'T').
    QString FindType;
};

/// SYS_..._FIELD_TABLE of the family.
QString FieldDefinitionTableName(TFieldFamily family);
/// Every field the family's rows may name: its stored columns and, for bill lines, the calculated
/// display fields (NDETAIL_...). Anything else is refused, because list windows use FIELD_NAME as
/// an SQL identifier.
const QVector<TFieldChoice> &FieldChoices(TFieldFamily family);
/// True when the family's rows may name the field.
bool IsKnownFieldName(TFieldFamily family, const QString &fieldName);
/// The fixed type and widths of a known field; false for an unknown one.
bool FieldChoice(TFieldFamily family, const QString &fieldName, TFieldChoice &choice);
/// The field fixed to a slot (BILL_ID at 1, ... note at 21), or '' for a free slot.
QString FixedSlotField(TFieldFamily family, int slot);
/// The slot a field is fixed to, or 0 when it is free.
int FixedFieldSlot(TFieldFamily family, const QString &fieldName);

/// Outcome of a write: Ok, or the message the caller shows (in the system's words).
struct TFieldWriteResult
{
    bool Ok = true;
    QString Message;
    static TFieldWriteResult Refused(const QString &message) { return {false, message}; }
};

/// Reads and writes one definition table on "QXChargeDataBase". Values are always bound; the table
/// name comes from the family.
class TFieldDefinitionRepository
{
public:
    explicit TFieldDefinitionRepository(TFieldFamily family);

    TFieldFamily family() const { return m_family; }
    QString tableName() const { return FieldDefinitionTableName(m_family); }

    /// The rows ordered by slot (then by field name). A row whose FIELD_NAME the family does not know
    /// is left out. Throws EQXDatabaseError on a read failure.
    TFieldDefinitionList Load() const;
    /// True when the table has no row.
    bool IsEmpty() const;
    /// Writes the rows in one transaction, only when the table is empty; gives true when it wrote.
    /// A table that holds any row (even only a note row) is left alone. Throws on a write failure
    /// (nothing written then).
    bool SeedDefaults(const TFieldDefinitionList &rows) const;

    /// The row placed at a slot: for a fixed slot the row of its fixed field, otherwise the row whose
    /// FIELD_ORDER is the slot. False when the slot is empty.
    bool SlotRow(int slot, TFieldDefinition &row) const;

    /// The column chooser's write: puts `row` (FIELD_NAME, caption, find type, sort flag) into `slot`.
    /// FIELD_TYPE and the widths are taken from the field's fixed choice and FIELD_ORDER from `slot`;
    /// the sort flag is written as given (a chooser starts its box from the slot's previous row).
    /// Every check runs before anything is written; the removal of the slot's previous field and the
    /// write of the new row run in one transaction, so a refused or failed replacement leaves the
    /// table as it was. Refusals: unknown field "字段类别错误"; fixed slot given another field or an
    /// empty caption "该字段是关键字段,必须输入字段名称"; empty caption "必须输入字段名称"; a caption over
    /// FieldCaptionBytes GBK bytes "设置保存错误"; caption
    /// carried by another row "字段名称重复"; field already in another slot "该字段已被定义为：" +
    /// caption + "\r\n" + "不能重复定义"; a database failure "设置保存错误".
    TFieldWriteResult ReplaceSlot(int slot, const TFieldDefinition &row) const;
    /// Removes the slot's row. A fixed slot is refused ("该字段是关键字段,必须输入字段名称"); an empty
    /// slot is fine; a database failure gives "设置保存错误".
    TFieldWriteResult ClearSlot(int slot) const;

private:
    TFieldFamily m_family;
};

/// Appends one column setting per row, in the given (slot) order: name, caption, width in
/// characters, type letter (FieldTypeLetter), find type, shown, not required. Footers: "@Sum" for
/// number columns, otherwise the footer the map names for the field ("合计:", "@Count"), if any.
void AppendColumnSettings(TFieldsDataArray &columns, const TFieldDefinitionList &rows,
                          const QVector<std::pair<QString, QString>> &footers = {});

/// One print field of a template window: the field and its caption.
struct TFieldPrintItem
{
    QString FieldName;
    QString Caption;
};
/// One print field per row, in order.
QVector<TFieldPrintItem> BuildPrintFields(const TFieldDefinitionList &rows);

/// Sort keys offered: parallel lists of captions shown and field names used.
struct TFieldSortOffers
{
    QStringList Captions;
    QStringList FieldNames;
};
/// The rows whose FIELD_ORDER_TYPE is '是', in order, appended after `start` (e.g. "排列序号").
TFieldSortOffers BuildSortOffers(const TFieldDefinitionList &rows, const TFieldSortOffers &start = {});

/// Stores in FieldCaptions the caption of every row whose field the caption map keeps.
void UpdateFieldCaptions(const TFieldDefinitionList &rows);
