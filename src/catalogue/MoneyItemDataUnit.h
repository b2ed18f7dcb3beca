// Charge-item rows that go together: an item with its documents, pictures and note.
#pragma once

#include "QXQueryRowSourceUnit.h"

class TQXQuery;

/// Deletes the current item of an item query after "请确认是否删除": its document and picture rows, its note
/// and the item itself in one transaction, then the stored copies of the titled attachments. A failed step
/// shows its message ("该" + item term + "电子文档记录删除过程发生错误", ...) and leaves every row and file as
/// it was (silent abort).
void DeleteMoneyItem(TQXQuery *query);

/// The item query as the item list's templates read it: the query's fields, and the item's long note (kept in
/// QX_MONEY_ITEM_NOTE_TABLE) as one more field, MONEY_ITEM_NOTE.
class TMoneyItemPrintRows : public TQXQueryRowSource
{
public:
    using TQXQueryRowSource::TQXQueryRowSource;

    int fieldCount() const override;
    QString fieldName(int field) const override;
    QString fieldCaption(int field) const override;
    TQXRowFieldType fieldType(int field) const override;
    bool fieldVisible(int field) const override;
    int fieldDisplayWidth(int field) const override;
    QVariant value(int row, int field) const override;

private:
    bool isNote(int field) const;
};
