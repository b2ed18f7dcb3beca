// The data years and the per-year archive pair made from the template tables.
#include "BillTablesUnit.h"

#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"
#include "QXSqlUnit.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Each suffix is joined to a checked year by YearTableName to name an archive table; the header
// gives year 2008 as QX_2008_SELL_MASTER_TABLE.
const QString MasterSuffix = QStringLiteral("SELL_MASTER_TABLE");
const QString DetailSuffix = QStringLiteral("SELL_DETAIL_TABLE");

// Returns the year as given or throws, so a table name is built only from text that passed
// IsValidDataYear. AddDataYear and PrepareDataYear call it only for the throw.
QString checkedYear(const QString &year)
{
    if (!IsValidDataYear(year))
        throw EQXException(QStringLiteral("数据年度\"%1\"不正确").arg(year));
    return year;
}

// The template's own statements (table first, then its indexes) with the template's name replaced by
// the year's. Only the name after CREATE TABLE / ON and the index names change.
QStringList templateStatements(const QString &templateTable, const QString &yearTable, const QString &year)
{
    QStringList statements;
    // Rows with no sql (indexes SQLite makes for UNIQUE or PRIMARY KEY constraints) are skipped,
    // since the copied CREATE TABLE remakes them. The ORDER BY puts the table before its indexes,
    // because an index can only be created on a table that already exists.
    QSqlQuery q = OpenSql(QXDatabaseName,
                          QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL "
                                         "ORDER BY CASE type WHEN 'table' THEN 0 ELSE 1 END, name"),
                          {templateTable});
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString name = q.value(1).toString();
        QString sql = q.value(2).toString();
        if (type == QLatin1String("table")) {
            // The head is anchored at the start and ends at a word boundary, so only the
            // template's own name is matched. A definition written in another form throws instead
            // of being run.
            const QRegularExpression head(QStringLiteral("^CREATE TABLE\\s+%1\\b").arg(templateTable),
                                          QRegularExpression::CaseInsensitiveOption);
            if (!head.match(sql).hasMatch())
                throw EQXDatabaseError(QStringLiteral("%1: unexpected definition").arg(templateTable), 0, sql);
            // Only the matched head is replaced, so the column list and constraints are copied
            // exactly as the template has them.
            sql.replace(head, QStringLiteral("CREATE TABLE ") + yearTable);
        } else if (type == QLatin1String("index")) {
            // QX_TYEAR_..._INDEX -> QX_<year>_..._INDEX
            const QString yearIndex = QString(name).replace(QStringLiteral("QX_TYEAR_"), QStringLiteral("QX_%1_").arg(year));
            // The new index name is pasted into the statement, not bound, so it must still be a
            // plain identifier after the year is put in.
            if (!IsSqlIdentifier(yearIndex))
                throw EQXDatabaseError(QStringLiteral("%1: unexpected index name").arg(name), 0, sql);
            const QRegularExpression head(QStringLiteral("^CREATE (UNIQUE )?INDEX\\s+%1\\s+ON\\s+%2\\b").arg(name, templateTable),
                                          QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = head.match(sql);
            if (!m.hasMatch())
                throw EQXDatabaseError(QStringLiteral("%1: unexpected definition").arg(name), 0, sql);
            // Capture 1 holds "UNIQUE " or nothing, so a unique index on the template stays unique
            // on the year table.
            sql.replace(head, QStringLiteral("CREATE %1INDEX %2 ON %3").arg(m.captured(1), yearIndex, yearTable));
        } else {
            // Rows of any other type, such as a trigger on the template, are not copied.
            continue;
        }
        statements.append(sql);
    }
    // No statements means the template table has no row in sqlite_master, and there would be
    // nothing to create.
    if (statements.isEmpty())
        throw EQXDatabaseError(QStringLiteral("%1: template table missing").arg(templateTable), 0);
    return statements;
}

void createFromTemplate(const QString &templateTable, const QString &yearTable, const QString &year)
{
    // Each table is checked on its own: an existing one keeps its rows and is not rebuilt, while a
    // missing partner is still made.
    if (BillTableExists(yearTable))
        return;
    for (const QString &sql : templateStatements(templateTable, yearTable, year))
        ExecSqlChecked(QXDatabaseName, sql);
}

} // namespace

bool IsCheckedOutStatus(const QString &status)
{
    return status == BillStatusCheckedOut || status == BillStatusCheckedOutVariant;
}

QString YearMasterTableName(const QString &year)
{
    return YearTableName(checkedYear(year), MasterSuffix);
}

QString YearDetailTableName(const QString &year)
{
    return YearTableName(checkedYear(year), DetailSuffix);
}

bool BillTableExists(const QString &tableName)
{
    return !GetSqlText(QXDatabaseName, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"),
                       {tableName})
                .isEmpty();
}

bool YearTablesExist(const QString &year)
{
    if (!IsValidDataYear(year))
        return false;
    return BillTableExists(YearMasterTableName(year)) && BillTableExists(YearDetailTableName(year));
}

void CreateYearTables(const QString &year)
{
    const QString master = YearMasterTableName(year);
    const QString detail = YearDetailTableName(year);
    // If the detail table fails, the master table made just before it is rolled back with it, so
    // neither is left half-made.
    TQXTransaction transaction;
    createFromTemplate(QXBillTables::TemplateMaster, master, year);
    createFromTemplate(QXBillTables::TemplateDetail, detail, year);
    transaction.commit();
}

void AddDataYear(const QString &year)
{
    checkedYear(year);
    ExecSqlChecked(QXDatabaseName, QStringLiteral("INSERT OR IGNORE INTO QX_SUM_YEAR_TABLE (SUM_YEAR) VALUES (?)"), {year});
}

void PrepareDataYear(const QString &year)
{
    // The year is checked before the transaction opens, so a bad year throws without touching the
    // database.
    checkedYear(year);
    TQXTransaction transaction;
    CreateYearTables(year);
    AddDataYear(year);
    transaction.commit();
}

void DropYearTables(const QString &year)
{
    const QString master = YearMasterTableName(year);
    const QString detail = YearDetailTableName(year);
    TQXTransaction transaction;
    // The only text pasted into these statements is a name built from the checked year. IF EXISTS
    // lets a pair with one table missing be dropped without an error.
    ExecSqlChecked(QXDatabaseName, QStringLiteral("DROP TABLE IF EXISTS ") + master);
    ExecSqlChecked(QXDatabaseName, QStringLiteral("DROP TABLE IF EXISTS ") + detail);
    transaction.commit();
}
