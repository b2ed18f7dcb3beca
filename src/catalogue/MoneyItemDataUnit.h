// Charge-item rows that go together: an item with its documents, pictures and note.
#pragma once

class TQXQuery;

/// Deletes the current item of an item query after "请确认是否删除": its document and picture rows, its note
/// and the item itself in one transaction, then the stored copies of the titled attachments. A failed step
/// shows its message ("该" + item term + "电子文档记录删除过程发生错误", ...) and leaves every row and file as
/// it was (silent abort).
void DeleteMoneyItem(TQXQuery *query);
