// Old-data deletion.
#include "DeleteDataUnit.h"

#include "BillTablesUnit.h"
#include "QXFun.h"

#include <QDir>

namespace {

// Missing tables (a window's tables that this installation never made) have no rows to delete.
void deleteRows(const QString &table, const QString &where = QString(), const QVariantList &args = {})
{
    if (!QXTableExists(table))
        return;
    // The table name and the where text are joined as they are, so a where text must begin with a
    // space. Only the values in args are bound to the '?' placeholders.
    ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM ") + table + where, args);
}

// Throws for anything that is not a valid year, so no table name is ever built from bad input.
QString checkedYear(const QString &year)
{
    if (!IsValidDataYear(year))
        throw EQXException(QStringLiteral("数据年份必须是四位数字"));
    return year;
}

} // namespace

void DeleteSettlementDate(const QString &date)
{
    // The first four characters of the date are taken as its year, which selects that year's
    // master and detail tables.
    const QString year = checkedYear(date.left(4));
    const QString master = YearMasterTableName(year);
    const QString detail = YearDetailTableName(year);
    TQXTransaction transaction;
    QStringList ids;
    {
        // The ids are read first, and the scope ends the query before any row is deleted.
        QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT SUM_RECORD_ID FROM QX_SELL_SUM_MASTER_TABLE WHERE SUM_DATE = ?"), {date});
        while (q.next())
            ids << q.value(0).toString();
    }
    if (QXTableExists(master)) {
        for (const QString &id : ids) {
            // Detail rows are found through the master's BILL_RECORD_ID, so they must go before
            // the master rows of that id.
            if (QXTableExists(detail))
                deleteRows(detail,
                           QStringLiteral(" WHERE BILL_RECORD_ID IN (SELECT BILL_RECORD_ID FROM ") + master
                               + QStringLiteral(" WHERE SUM_RECORD_ID = ?)"),
                           {id});
            deleteRows(master, QStringLiteral(" WHERE SUM_RECORD_ID = ?"), {id});
        }
    }
    deleteRows(QStringLiteral("QX_SELL_SUM_MASTER_TABLE"), QStringLiteral(" WHERE SUM_DATE = ?"), {date});
    // Removes every summary detail row whose master row no longer exists, including orphans left
    // by earlier deletions, not only this date's.
    deleteRows(QStringLiteral("QX_SELL_SUM_DETAIL_TABLE"),
               QStringLiteral(" WHERE NOT (SUM_RECORD_ID IN (SELECT SUM_RECORD_ID FROM QX_SELL_SUM_MASTER_TABLE))"));
    // The commit is reached only when every delete above succeeded.
    transaction.commit();
}

void DeleteDataYear(const QString &year)
{
    checkedYear(year);
    TQXTransaction transaction;
    deleteRows(QStringLiteral("QX_SUM_YEAR_TABLE"), QStringLiteral(" WHERE SUM_YEAR = ?"), {year});
    // The year row's removal is committed before the tables are dropped, so the drop runs outside
    // this transaction.
    transaction.commit();
    DropYearTables(year);
}

void DeleteAllEmployees()
{
    TQXTransaction transaction;
    deleteRows(QStringLiteral("QX_EMPLOYEE_TABLE"));
    transaction.commit();
}

void DeleteAllData(const QString &installDir)
{
    QStringList years;
    {
        TQXTransaction transaction;
        QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT SUM_YEAR FROM QX_SUM_YEAR_TABLE"));
        while (q.next())
            years << q.value(0).toString();
        // Finishing the query releases it before the tables it read are emptied.
        q.finish();
        for (const QString &table : {QStringLiteral("QX_SELL_SUM_MASTER_TABLE"), QStringLiteral("QX_SELL_SUM_DETAIL_TABLE"),
                                     QStringLiteral("QX_SUM_YEAR_TABLE"), QStringLiteral("QX_EMPLOYEE_TABLE"),
                                     QStringLiteral("QX_MONEY_ITEM_TABLE")})
            deleteRows(table);
        transaction.commit();
    }
    // A listed year that is not four digits names no table of ours.
    for (const QString &year : years)
        if (IsValidDataYear(year))
            DropYearTables(year);
    // An empty installDir skips the documents folder. A folder that exists but cannot be deleted
    // throws after the database work is done.
    if (!installDir.isEmpty()) {
        const QString documents = QDir(installDir).filePath(QStringLiteral("DataFile"));
        if (QDir(documents).exists() && !DeleteFolder(documents))
            throw EQXException(QStringLiteral("DataFile"));
    }
}

QStringList DataYears()
{
    // Years sort as text, newest first; this matches numeric order for four-digit years.
    QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT SUM_YEAR FROM QX_SUM_YEAR_TABLE ORDER BY SUM_YEAR DESC"));
    QStringList years;
    while (q.next())
        years << q.value(0).toString();
    return years;
}
