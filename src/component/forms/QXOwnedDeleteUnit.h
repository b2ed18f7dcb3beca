// Deleting a record together with the rows it owns (attachment rows, a long note) in one transaction, and the
// stored copies of its attachments after the commit. The employee and charge-item windows delete this way.
#pragma once

#include <QList>
#include <QString>

class TQXQuery;

/// One kind of owned row.
struct TQXOwnedRows
{
    /// "DELETE FROM ... WHERE <owner column> = ?".
    QString DeleteSql;
    /// Shown when the delete fails.
    QString Failure;
    /// "SELECT <record id>, <title> FROM ... WHERE <owner column> = ?": the attachments whose stored copy goes
    /// with them (those with a title); '' for rows without copies.
    QString CopiesSql;
};

/// Deletes the query's current record after "请确认是否删除": the owned rows in the order given, then the record,
/// all in one transaction keyed by the record's ownerField; then the stored copies. A failed step shows its
/// message and leaves every row, file and the query's rows as they were (silent abort).
void DeleteWithOwnedRows(TQXQuery *query, const QString &ownerField, const QList<TQXOwnedRows> &owned);
