// Charge-item rows that go together.
#include "MoneyItemDataUnit.h"

#include "QXAttachmentUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXQueryUnit.h"

#include <QSqlQuery>

#include <exception>

namespace {

void deleteRows(const QString &sql, const QString &recordId, const QString &failure)
{
    try {
        ExecSqlChecked(QXDatabaseName, sql, {recordId});
    } catch (const std::exception &) {
        WarningBox(failure);
        Abort();
    }
}

QStringList titledCopies(const QString &sql, const QString &recordId)
{
    QStringList ids;
    QSqlQuery q = OpenSql(QXDatabaseName, sql, {recordId});
    while (q.next())
        if (!q.value(1).toString().isEmpty())
            ids << q.value(0).toString();
    return ids;
}

} // namespace

void DeleteMoneyItem(TQXQuery *query)
{
    if (!query || !query->Active() || query->IsEmpty() || query->IsEditing())
        Abort();
    if (!QuestionBox(QStringLiteral("请确认是否删除")))
        Abort();
    const QString recordId = query->FieldByName(QStringLiteral("MONEY_ITEM_RECORD_ID"))->AsString();
    QStringList copies;
    {
        TQXTransaction transaction;
        copies << titledCopies(QStringLiteral("SELECT FILE_RECORD_ID, FILE_TITLE_NAME FROM QX_MONEY_ITEM_MASTER_FILE_TABLE "
                                              "WHERE MONEY_ITEM_RECORD_ID = ?"),
                               recordId)
               << titledCopies(QStringLiteral("SELECT PICTURE_RECORD_ID, PICTURE_TITLE_NAME FROM QX_MONEY_ITEM_MASTER_PICTURE_TABLE "
                                              "WHERE MONEY_ITEM_RECORD_ID = ?"),
                               recordId);
        deleteRows(QStringLiteral("DELETE FROM QX_MONEY_ITEM_MASTER_FILE_TABLE WHERE MONEY_ITEM_RECORD_ID = ?"), recordId,
                   QStringLiteral("该") + MoneyItemTitle + QStringLiteral("电子文档记录删除过程发生错误"));
        deleteRows(QStringLiteral("DELETE FROM QX_MONEY_ITEM_MASTER_PICTURE_TABLE WHERE MONEY_ITEM_RECORD_ID = ?"), recordId,
                   QStringLiteral("该") + MoneyItemTitle + QStringLiteral("图片文件记录删除过程发生错误"));
        deleteRows(QStringLiteral("DELETE FROM QX_MONEY_ITEM_NOTE_TABLE WHERE MONEY_ITEM_RECORD_ID = ?"), recordId,
                   QStringLiteral("该") + MoneyItemTitle + QStringLiteral("说明删除过程发生错误"));
        // The item goes in the same transaction; its own failure shows its message and rolls all of it back.
        query->NoDeleteConfirm = true;
        try {
            query->DeleteRecord();
        } catch (...) {
            query->NoDeleteConfirm = false;
            throw;
        }
        try {
            transaction.commit();
        } catch (const std::exception &) {
            WarningBox(QStringLiteral("数据删除过程发生错误"));
            // The item left the rows in memory already; the rows are read again as the table holds them.
            query->CloseQuery();
            query->OpenQuery();
            Abort();
        }
    }
    RemoveAttachmentFiles(copies);
}
