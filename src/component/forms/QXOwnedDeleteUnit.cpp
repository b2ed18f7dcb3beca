// Deleting a record with the rows it owns.
#include "QXOwnedDeleteUnit.h"

#include "QXAttachmentUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXQueryUnit.h"

#include <QSqlQuery>

#include <exception>

void DeleteWithOwnedRows(TQXQuery *query, const QString &ownerField, const QList<TQXOwnedRows> &owned)
{
    if (!query || !query->Active() || query->IsEmpty() || query->IsEditing())
        Abort();
    if (!QuestionBox(QStringLiteral("请确认是否删除")))
        Abort();
    const QString ownerId = query->FieldByName(ownerField)->AsString();
    QStringList copies;
    {
        TQXTransaction transaction;
        for (const TQXOwnedRows &rows : owned) {
            if (!rows.CopiesSql.isEmpty()) {
                QSqlQuery q = OpenSql(QXDatabaseName, rows.CopiesSql, {ownerId});
                while (q.next())
                    if (!q.value(1).toString().isEmpty())
                        copies << q.value(0).toString();
            }
            try {
                ExecSqlChecked(QXDatabaseName, rows.DeleteSql, {ownerId});
            } catch (const std::exception &) {
                WarningBox(rows.Failure);
                Abort();
            }
        }
        // The record goes in the same transaction; its own failure shows its message and rolls all of it back.
        query->NoDeleteConfirm = true;
        try {
            query->DeleteRecord();
        } catch (...) {
            query->NoDeleteConfirm = false;
            throw;
        }
        if (!query->Saved)
            Abort();
        try {
            transaction.commit();
        } catch (const std::exception &) {
            WarningBox(QStringLiteral("数据删除过程发生错误"));
            // The record left the rows in memory already; the rows are read again as the table holds them.
            query->CloseQuery();
            query->OpenQuery();
            Abort();
        }
    }
    // The files go only once the rows are gone for good.
    RemoveAttachmentFiles(copies);
}
