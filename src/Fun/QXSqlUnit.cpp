// SQL text helpers.
#include "QXSqlUnit.h"

#include "QXGuardUnit.h"

#include <QDate>
#include <QRegularExpression>

bool HasNulChar(const QString &text)
{
    return text.contains(QChar(u'\0'));
}

QString SqlQuote(const QString &text)
{
    if (HasNulChar(text))
        throw EQXException(QXNulCharText);
    QString s = text;
    // Doubling each quote keeps it inside the literal: it's becomes 'it''s'.
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString SqlLikeEscape(const QString &text)
{
    if (HasNulChar(text))
        throw EQXException(QXNulCharText);
    QString out;
    out.reserve(text.size());
    // A backslash goes before each '\', '%' and '_': 50%_a becomes 50\%\_a.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    // A pattern past SQLite's limit is a database error, not a search.
    if (out.size() * 3 > QXMaxSearchBytes && out.toUtf8().size() > QXMaxSearchBytes)
        throw EQXException(QXLongSearchText);
    return out;
}

QString SqlLikeClause(const QString &column, const QString &escapedPattern)
{
    // The pattern passes through SqlQuote, so its quotes are doubled as well as its LIKE
    // characters escaped.
    return column + QLatin1String(" LIKE ") + SqlQuote(escapedPattern) + QLatin1String(" ESCAPE '\\'");
}

QString SqlLikeParam(const QString &column)
{
    return column + QLatin1String(" LIKE ? ESCAPE '\\'");
}

QString SqlIsEmpty(const QString &column)
{
    // The column is written twice, once for each test.
    return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column);
}

QString SqlIsNotEmpty(const QString &column)
{
    return QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(column);
}

QString SqlSubstr(const QString &expr, int from, int count)
{
    return QStringLiteral("substr(%1,%2,%3)").arg(expr).arg(from).arg(count);
}

QString SqlExtractYear(const QString &dateExpr)
{
    // strftime gives text such as '05'; the CAST turns it into 5, so the parts can be added as
    // numbers.
    return QStringLiteral("CAST(strftime('%Y',%1) AS INTEGER)").arg(dateExpr);
}

QString SqlExtractMonth(const QString &dateExpr)
{
    return QStringLiteral("CAST(strftime('%m',%1) AS INTEGER)").arg(dateExpr);
}

QString SqlExtractDay(const QString &dateExpr)
{
    return QStringLiteral("CAST(strftime('%d',%1) AS INTEGER)").arg(dateExpr);
}

QString SqlYearMonthNumber(const QString &dateExpr)
{
    // For '2005-11-03' this gives 100 * 2005 + 11 = 200511.
    return QStringLiteral("(100 * %1 + %2)").arg(SqlExtractYear(dateExpr), SqlExtractMonth(dateExpr));
}

QString SqlDateNumber(const QString &dateExpr)
{
    // For '2000-08-08' this gives 20000000 + 800 + 8 = 20000808.
    return QStringLiteral("(10000 * %1 + 100 * %2 + %3)")
        .arg(SqlExtractYear(dateExpr), SqlExtractMonth(dateExpr), SqlExtractDay(dateExpr));
}

QString SqlIfNullZero(const QString &expr)
{
    return QStringLiteral("ifnull(%1,0)").arg(expr);
}

QString SqlYearMonth(const QString &dateExpr)
{
    // The first seven characters of 'YYYY-MM-DD' are 'YYYY-MM'.
    return QStringLiteral("substr(%1,1,7)").arg(dateExpr);
}

QString SqlDateValue(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QVariant SqlTextValue(const QString &text)
{
    // A null QVariant of QString type binds as NULL while still typed as text.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

bool IsValidDataYear(const QString &year)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}$"));
    return re.match(year).hasMatch();
}

QString YearTableName(const QString &year, const QString &suffix)
{
    // Both the year and the suffix are checked, so nothing but digits, letters and underscores
    // reaches the table name.
    if (!IsValidDataYear(year) || !IsSqlIdentifier(suffix))
        throw EQXException(QStringLiteral("数据年度\"%1\"不正确").arg(year));
    // "2006" and "SELL_MASTER_TABLE" give QX_2006_SELL_MASTER_TABLE.
    return QStringLiteral("QX_%1_%2").arg(year, suffix);
}

bool IsSqlIdentifier(const QString &name)
{
    // The first character is a letter or underscore; then letters, digits and underscores in
    // either case.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}
