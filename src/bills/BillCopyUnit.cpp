// 单据复制: the new bill and its lines in one transaction.
#include "BillCopyUnit.h"

#include "BillNumberUnit.h"
#include "BillTablesUnit.h"
#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXSqlUnit.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

/// Inserts one row of the named columns; the names come from the table's own result set.
void insertRow(const QString &table, const QSqlRecord &record, const QHash<QString, QVariant> &replaced)
{
    // Columns, placeholders and values are built in one pass, so the three lists stay aligned by
    // position.
    QStringList columns;
    QStringList marks;
    QVariantList args;
    for (int i = 0; i < record.count(); ++i) {
        // Names are uppercased before both the identifier check and the lookup in replaced, so the
        // keys of replaced must be uppercase. A name that fails IsSqlIdentifier throws before this
        // row is inserted, because names are spliced into the SQL text.
        const QString column = record.fieldName(i).toUpper();
        if (!IsSqlIdentifier(column))
            throw EQXDatabaseError(QStringLiteral("%1: unexpected column name").arg(column), 0);
        columns << column;
        marks << QStringLiteral("?");
        args << (replaced.contains(column) ? replaced.value(column) : record.value(i));
    }
    ExecSqlChecked(QXDatabaseName,
                   QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                   args);
}

} // namespace

QString CopyBillWithLines(const QString &sourceRecordId, const QString &newBillId, const QString &workDate)
{
    // The new record id is taken before the transaction opens.
    const QString recordId = TBillNumbering::NewBillRecordId();
    TQXTransaction transaction;
    QSqlQuery header = OpenSql(QXDatabaseName, QStringLiteral("SELECT * FROM QX_SELL_MASTER_TABLE WHERE BILL_RECORD_ID = ?"),
                               {sourceRecordId});
    // A missing source throws inside the open transaction, before any insert.
    if (!header.next())
        throw EQXDatabaseError(QStringLiteral("the source bill is gone"), 0);
    insertRow(QXBillTables::Master, header.record(),
              {{QStringLiteral("BILL_RECORD_ID"), recordId},
               {QStringLiteral("BILL_ID"), SqlTextValue(newBillId)},
               {QStringLiteral("STATUS"), BillStatusOpen},
               {QStringLiteral("BILL_DATE"), SqlTextValue(workDate)},
               {QStringLiteral("BILL_SELL_PAY_MONEY"), 0.0}});
    QSqlQuery lines = OpenSql(QXDatabaseName,
                              QStringLiteral("SELECT * FROM QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID = ? ORDER BY DETAIL_RECORD_ID"),
                              {sourceRecordId});
    int lineNumber = 0;
    while (lines.next()) {
        ++lineNumber;
        insertRow(QXBillTables::Detail, lines.record(),
                  {{QStringLiteral("BILL_RECORD_ID"), recordId}, {QStringLiteral("DETAIL_RECORD_ID"), double(lineNumber)}});
    }
    // Commit comes only after the header and every line are inserted. A source with no lines
    // commits the header alone.
    transaction.commit();
    return recordId;
}
