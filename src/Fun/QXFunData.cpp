// Settings store and common lookups.
#include "QXFunData.h"

#include "QXClockUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunText.h"

#include <QSet>

#include <cmath>

namespace {

const QString RootCode = QStringLiteral("G001");
// Deeper than any real tree (codes grow by three characters per level); stops a damaged PRIOR_ID chain.
constexpr int MaxTreeDepth = 32;

const QString ProgramNameSql = QStringLiteral(
    "SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_ID = ?");

QString codeCondition(const QString &column, const QString &code, int level, const QString &tableName)
{
    if (level <= 0)
        return QString();
    QString expr = column;
    if (!tableName.isEmpty()) {
        if (!IsSqlIdentifier(tableName))
            throw EQXException(QStringLiteral("表名\"%1\"不正确").arg(tableName));
        expr = tableName + QLatin1Char('.') + column;
    }
    return QLatin1Char(' ') + SqlSubstr(expr, 1, level * 3) + QStringLiteral(" = ") + SqlQuote(code);
}

// The names up the PRIOR_ID chain, top level first. A missing parent contributes '' as the recursive
// walk always did; a chain that loops or runs too deep is cut where it repeats.
QString fullName(const QString &sql, const QString &id, const QString &separator, QSet<QString> &visited)
{
    if (visited.contains(id) || visited.size() >= MaxTreeDepth)
        return QString();
    visited.insert(id);
    const QVariant row = GetSqlRow(QXDatabaseName, sql, {id});
    if (row.isNull())
        return QString();
    const QVariantList values = row.toList();
    const QString prior = values.value(0).toString();
    const QString name = values.value(1).toString();
    if (prior == RootCode)
        return name;
    return fullName(sql, prior, separator, visited) + separator + name;
}

// Program ids are numbers; a text that is not one is bound as text and matches no row.
QVariant programIdValue(const QString &id)
{
    bool ok = false;
    const int v = id.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant(id);
}

} // namespace

QString ReadSysId(const QString &nameId)
{
    return GetSqlText(QXDatabaseName, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = ?"),
                      {nameId});
}

bool ReadSysIdFlag(const QString &nameId)
{
    return ReadSysId(nameId) == QStringLiteral("是");
}

QHash<QString, QString> ReadSysIds(const QStringList &nameIds)
{
    QHash<QString, QString> values;
    for (const QString &name : nameIds)
        values.insert(name, QString());
    if (nameIds.isEmpty())
        return values;
    // The table holds a few dozen settings: one plain scan costs less than a look-up list in the statement.
    QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE"));
    while (q.next()) {
        const auto it = values.find(q.value(0).toString());
        if (it != values.end())
            *it = q.isNull(1) ? QString() : q.value(1).toString();
    }
    return values;
}

bool WriteSysId(const QString &nameId, const QString &value)
{
    // One statement: an empty value (stored as NULL) updates the row instead of adding a second one.
    const bool ok = ExecSql(QXDatabaseName,
                            QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (?, ?) "
                                           "ON CONFLICT (NAME_ID) DO UPDATE SET AUTO_ID = excluded.AUTO_ID"),
                            {nameId, SqlTextValue(value)});
    if (!ok)
        WarningBoxWnd(nullptr, QStringLiteral("参数保存过程发生错误"));
    return ok;
}

void GetFormDecimals(const QString &formName, int &decimals, QString &roundMode)
{
    QSqlQuery q = OpenSql(QXDatabaseName,
                          QStringLiteral("SELECT DECIMAL_NUMBER,SET_ABANDON FROM QX_DECIMAL_TABLE WHERE FORM_NAME = ?"),
                          {formName});
    if (!q.next()) {
        decimals = 1;
        roundMode = QStringLiteral("四舍五入");
        return;
    }
    const QString number = q.isNull(0) ? QString() : q.value(0).toString();
    decimals = static_cast<int>(std::lround(MoneyTextToFloat(number)));
    roundMode = q.isNull(1) ? QString() : q.value(1).toString();
}

void RefreshWorkDate()
{
    // The database engine runs in this process, so the server's date is the computer's date either way.
    WorkDate = DateToText(TQXClock::today());
}

QString MoneyTypeCodeCondition(const QString &code, int level, const QString &tableName)
{
    return codeCondition(QStringLiteral("MONEY_TYPE_ID"), code, level, tableName);
}

QString CompanyCodeCondition(const QString &code, int level, const QString &tableName)
{
    return codeCondition(QStringLiteral("COMPANY_ID"), code, level, tableName);
}

QString GetMoneyTypeFullName(const QString &moneyTypeId)
{
    QSet<QString> visited;
    return fullName(QStringLiteral("SELECT PRIOR_ID,MONEY_TYPE_NAME FROM QX_MONEY_TYPE_TABLE WHERE MONEY_TYPE_ID = ?"),
                    moneyTypeId, QStringLiteral("-"), visited);
}

QString GetDeptFullName(const QString &companyId)
{
    QSet<QString> visited;
    return fullName(QStringLiteral("SELECT PRIOR_ID,COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = ?"),
                    companyId, QString(), visited);
}

QString GetDeptPathName(const QString &companyId)
{
    return GetDeptFullName(companyId);
}

QString GetProgramBaseName(const QString &composeId, const QString &programId, const QString &suffix)
{
    const QString name = GetSqlText(QXDatabaseName, ProgramNameSql,
                                    {programIdValue(composeId), programIdValue(programId)});
    if (suffix.isEmpty())
        return name;
    const qsizetype at = name.indexOf(suffix);
    return at < 0 ? name : name.left(at);
}

bool UpdateProgramName(const QString &baseName, const QString &composeId, const QString &programId,
                       const QString &suffix)
{
    const QVariant compose = programIdValue(composeId);
    const QVariant program = programIdValue(programId);
    if (GetSqlText(QXDatabaseName, ProgramNameSql, {compose, program}).isEmpty())
        return false;
    return ExecSql(QXDatabaseName,
                   QStringLiteral("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = ? WHERE COMPOSE_ID = ? AND PROGRAM_ID = ?"),
                   {SqlTextValue(baseName + suffix), compose, program});
}

bool QXTableExists(const QString &tableName)
{
    return GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                        {tableName}) > 0;
}

QString FieldTypeLetter(const QString &typeName)
{
    if (typeName == QStringLiteral("Integer") || typeName == QStringLiteral("Float"))
        return QStringLiteral("N");
    if (typeName == QStringLiteral("Date"))
        return QStringLiteral("D");
    return QStringLiteral("C");
}
