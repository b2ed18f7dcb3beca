// The template catalogue rows and their files.
#include "ReportCatalogueUnit.h"

#include "QXClockUnit.h"
#include "QXFun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Columns are read by position, so each SELECT must list PRINT_INDEX, PRINT_ID, PRINT_NAME and
// PRINT_TYPE in the order of the struct's members. No matching rows gives an empty vector.
QVector<TPrintTemplateRow> readRows(const QString &sql, const QVariantList &args)
{
    QVector<TPrintTemplateRow> rows;
    QSqlQuery q = OpenSql(QXDatabaseName, sql, args);
    while (q.next()) {
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString()});
    }
    return rows;
}

} // namespace

QVector<TPrintTemplateRow> ReadPrintTemplates(const QString &printIndex)
{
    // Sorting by PRINT_TYPE puts 'M' before 'MD'; rowid then keeps the order of insertion within
    // each type.
    return readRows(QStringLiteral("SELECT PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE FROM SYS_PRINT_NAME_TABLE "
                                   "WHERE PRINT_INDEX = ? ORDER BY PRINT_TYPE, rowid"),
                    {printIndex});
}

QVector<TPrintTemplateRow> ReadPrintTemplates(const QString &printIndex, const QString &printType)
{
    return readRows(QStringLiteral("SELECT PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE FROM SYS_PRINT_NAME_TABLE "
                                   "WHERE PRINT_INDEX = ? AND PRINT_TYPE = ? ORDER BY rowid"),
                    {printIndex, printType});
}

bool IsPlainPrintId(const QString &printId)
{
    // The whole string: "$" alone would let a trailing newline through.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{1,16}")));
    // anchoredPattern makes the pattern match the whole string: "AB12" passes, while "AB12\n", "",
    // "../x" and any 17-character id fail.
    return plain.match(printId).hasMatch();
}

QString PrintTemplatePath(const QString &templateDir, const QString &printId)
{
    // Refusing every other id keeps path separators and ".." out of the joined path.
    if (!IsPlainPrintId(printId))
        return QString();
    return QDir(templateDir).filePath(printId);
}

QString NewPrintTemplateId()
{
    // The callback reports an id as taken while the catalogue already has a row with it, so
    // FreeTimeStampId moves past ids that are in use.
    return FreeTimeStampId(QStringLiteral("BX"), [](const QString &id) {
        return !GetSqlText(QXDatabaseName, QStringLiteral("SELECT PRINT_ID FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?"),
                           {id})
                    .isEmpty();
    });
}

void InsertPrintTemplate(const TPrintTemplateRow &row)
{
    ExecSqlChecked(QXDatabaseName,
                   QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE) "
                                  "VALUES (?, ?, ?, ?)"),
                   {SqlTextValue(row.PrintIndex), row.PrintId, SqlTextValue(row.PrintName), SqlTextValue(row.PrintType)});
}

void RenamePrintTemplate(const QString &printId, const QString &printName, const QString &printType)
{
    // An empty type leaves PRINT_TYPE as it is, so this call cannot clear a type.
    if (printType.isEmpty()) {
        ExecSqlChecked(QXDatabaseName, QStringLiteral("UPDATE SYS_PRINT_NAME_TABLE SET PRINT_NAME = ? WHERE PRINT_ID = ?"),
                       {SqlTextValue(printName), printId});
    } else {
        ExecSqlChecked(QXDatabaseName,
                       QStringLiteral("UPDATE SYS_PRINT_NAME_TABLE SET PRINT_NAME = ?, PRINT_TYPE = ? WHERE PRINT_ID = ?"),
                       {SqlTextValue(printName), printType, printId});
    }
}

void DeletePrintTemplate(const QString &printId, const QString &templateDir, bool removeFile)
{
    // When the delete throws, the file removal below is never reached, so the file stays with its
    // row.
    ExecSqlChecked(QXDatabaseName, QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?"), {printId});
    // The file goes only once its row is gone, and only for an id that is a plain name.
    const QString path = removeFile ? PrintTemplatePath(templateDir, printId) : QString();
    if (!path.isEmpty())
        QFile::remove(path);
}
