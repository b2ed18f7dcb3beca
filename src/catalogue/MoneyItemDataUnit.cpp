// Charge-item rows that go together.
#include "MoneyItemDataUnit.h"

#include "QXFileUnit.h"
#include "QXOwnedDeleteUnit.h"

void DeleteMoneyItem(TQXQuery *query)
{
    const QString owner = QStringLiteral(" WHERE MONEY_ITEM_RECORD_ID = ?");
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
