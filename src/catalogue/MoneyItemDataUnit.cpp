// Charge-item rows that go together.
#include "MoneyItemDataUnit.h"

#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXOwnedDeleteUnit.h"
#include "QXQueryUnit.h"

void DeleteMoneyItem(TQXQuery *query)
{
    const QString owner = QStringLiteral(" WHERE MONEY_ITEM_RECORD_ID = ?");
    // Each owned table is deleted by the item's record id with its own error text. The file and
    // picture entries also carry a query listing their record ids and titles. The note entry has
    // none.
    DeleteWithOwnedRows(
        query, QStringLiteral("MONEY_ITEM_RECORD_ID"),
        {{QStringLiteral("DELETE FROM QX_MONEY_ITEM_MASTER_FILE_TABLE") + owner,
          QStringLiteral("该") + MoneyItemTitle + QStringLiteral("电子文档记录删除过程发生错误"),
          QStringLiteral("SELECT FILE_RECORD_ID, FILE_TITLE_NAME FROM QX_MONEY_ITEM_MASTER_FILE_TABLE") + owner},
         {QStringLiteral("DELETE FROM QX_MONEY_ITEM_MASTER_PICTURE_TABLE") + owner,
          QStringLiteral("该") + MoneyItemTitle + QStringLiteral("图片文件记录删除过程发生错误"),
          QStringLiteral("SELECT PICTURE_RECORD_ID, PICTURE_TITLE_NAME FROM QX_MONEY_ITEM_MASTER_PICTURE_TABLE") + owner},
         {QStringLiteral("DELETE FROM QX_MONEY_ITEM_NOTE_TABLE") + owner,
          QStringLiteral("该") + MoneyItemTitle + QStringLiteral("说明删除过程发生错误"), QString()}});
}

namespace {
const QString NoteField = QStringLiteral("MONEY_ITEM_NOTE");
}

bool TMoneyItemPrintRows::isNote(int field) const
{
    // The note is one extra column after the query's own: with 5 query fields at 0–4, the note is
    // field 5.
    return isActive() && field == TQXQueryRowSource::fieldCount();
}

int TMoneyItemPrintRows::fieldCount() const
{
    // An inactive source has no columns at all, not even the note.
    return isActive() ? TQXQueryRowSource::fieldCount() + 1 : 0;
}

QString TMoneyItemPrintRows::fieldName(int field) const
{
    return isNote(field) ? NoteField : TQXQueryRowSource::fieldName(field);
}

QString TMoneyItemPrintRows::fieldCaption(int field) const
{
    return isNote(field) ? MoneyItemNoteCaption : TQXQueryRowSource::fieldCaption(field);
}

TQXRowFieldType TMoneyItemPrintRows::fieldType(int field) const
{
    return isNote(field) ? TQXRowFieldType::String : TQXQueryRowSource::fieldType(field);
}

bool TMoneyItemPrintRows::fieldVisible(int field) const
{
    // The note column starts hidden and is 80 wide when shown.
    return isNote(field) ? false : TQXQueryRowSource::fieldVisible(field);
}

int TMoneyItemPrintRows::fieldDisplayWidth(int field) const
{
    return isNote(field) ? 80 : TQXQueryRowSource::fieldDisplayWidth(field);
}

QVariant TMoneyItemPrintRows::value(int row, int field) const
{
    if (!isNote(field))
        return TQXQueryRowSource::value(row, field);
    // Without a MONEY_ITEM_RECORD_ID column, or with an empty id, no note can be found and the
    // value is null.
    const int id = TQXQueryRowSource::fieldIndex(QStringLiteral("MONEY_ITEM_RECORD_ID"));
    if (id < 0)
        return QVariant();
    const QString recordId = TQXQueryRowSource::value(row, id).toString();
    if (recordId.isEmpty())
        return QVariant();
    // Each note is read with its own query when the cell is asked for. An empty note comes back as
    // null rather than as an empty string.
    const QString note = GetSqlText(QXDatabaseName,
                                    QStringLiteral("SELECT MONEY_ITEM_NOTE FROM QX_MONEY_ITEM_NOTE_TABLE WHERE MONEY_ITEM_RECORD_ID = ?"),
                                    {recordId});
    return note.isEmpty() ? QVariant() : QVariant(note);
}
