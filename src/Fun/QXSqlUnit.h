// SQL text helpers: the one quoting helper, LIKE escaping, the SQLite renderings of the old dialect
// and the checked names of the year tables. Values otherwise go in as bound parameters.
#pragma once

#include <QString>
#include <QVariant>

/// Said when a text holds a U+0000 character, which ends an SQL literal or pattern early.
inline const QString QXNulCharText = QStringLiteral("输入的内容中含有不能使用的控制字符");
/// Said when a search text would pass SQLite's LIKE pattern limit.
inline const QString QXLongSearchText = QStringLiteral("查找的内容太长");
/// The longest search text in UTF-8 bytes, with room left under SQLite's pattern limit of 50,000.
constexpr int QXMaxSearchBytes = 49000;

/// True when the text holds a U+0000 character.
bool HasNulChar(const QString &text);

/// A text as an SQL string literal: 'it''s'. For fragments that must stay text (find conditions, code prefixes).
/// Throws EQXException (QXNulCharText) for a text with a U+0000 character.
QString SqlQuote(const QString &text);

/// Escapes '%', '_' and the escape character '\' so the text matches itself in a LIKE pattern.
/// Throws EQXException for a U+0000 character (QXNulCharText) or a text past QXMaxSearchBytes (QXLongSearchText).
QString SqlLikeEscape(const QString &text);
/// The LIKE clause for a column and an escaped pattern, with its ESCAPE: "COL LIKE 'x%' ESCAPE '\'".
QString SqlLikeClause(const QString &column, const QString &escapedPattern);
/// Bound-parameter form: "COL LIKE ? ESCAPE '\'".
QString SqlLikeParam(const QString &column);

/// Tests a text column for empty: empty text is stored as NULL.
QString SqlIsEmpty(const QString &column);
QString SqlIsNotEmpty(const QString &column);

/// SUBSTRING(x FROM a FOR b).
QString SqlSubstr(const QString &expr, int from, int count);
/// EXTRACT(YEAR FROM x), as a number.
QString SqlExtractYear(const QString &dateExpr);
/// EXTRACT(MONTH FROM x), as a number.
QString SqlExtractMonth(const QString &dateExpr);
/// EXTRACT(DAY FROM x), as a number.
QString SqlExtractDay(const QString &dateExpr);
/// 100 * EXTRACT(YEAR FROM x) + EXTRACT(MONTH FROM x): 200511 for a date in November 2005.
QString SqlYearMonthNumber(const QString &dateExpr);
/// 10000 * EXTRACT(YEAR FROM x) + 100 * EXTRACT(MONTH FROM x) + EXTRACT(DAY FROM x): 20000808.
QString SqlDateNumber(const QString &dateExpr);
/// ISNULL(x,0): the value, or 0 for NULL.
QString SqlIfNullZero(const QString &expr);
/// The 'YYYY-MM' of a stored date.
QString SqlYearMonth(const QString &dateExpr);
/// A date as it is stored: 'YYYY-MM-DD' text; bind this value in place of a date literal.
QString SqlDateValue(const QDate &date);
/// An empty text becomes NULL, as stored; any other value is kept.
QVariant SqlTextValue(const QString &text);

/// True for a four-digit data year.
bool IsValidDataYear(const QString &year);
/// QX_<year>_<suffix>, e.g. QX_2006_SELL_MASTER_TABLE; throws EQXException when the year is not four digits.
QString YearTableName(const QString &year, const QString &suffix);

/// True for a plain upper-case SQL identifier (table and column names from fixed lists).
bool IsSqlIdentifier(const QString &name);
