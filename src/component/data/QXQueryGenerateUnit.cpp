// TQXQuery: the generated values of a new record (time-stamp ids, constants, counters, period serials).
#include "QXQueryUnit.h"

#include "QXClockUnit.h"
#include "QXFun.h"
#include "QXGbkUnit.h"
#include "QXSqlUnit.h"

#include <cmath>

namespace {

// Appended to the entry's caption when a constant entry has no value or a period serial has no
// width left for its digits.
const QString EmptyValueText = QStringLiteral("字段需插入的值是空的");
const QString SerialFullText = QStringLiteral("字段的编号已用完,不能生成新的编号");
// Whole numbers a double holds exactly.
constexpr double ExactIntegerLimit = 9007199254740992.0;

/// The serial after maxText in `width` digits: maxText is padded with zeros on the right and cut to the
/// width ("12" in 4 digits reads as 1200). Empty when the width is full (all nines): never wraps.
QString nextSerial(const QString &maxText, int width)
{
    // Example: maxText "12" in width 4 gives "1200"; an empty maxText (no matching rows) gives
    // "0000", so the first serial is "0001".
    QString t = (maxText + QString(width, QLatin1Char('0'))).left(width);
    bool digits = true;
    for (const QChar c : t)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // All digits: add one as decimal text from the right, turning each 9 into 0 and carrying, so
    // "0099" becomes "0100"; if every digit was 9 the loop ends and the empty result reports the
    // width as used up.
    if (digits) {
        for (int i = width - 1; i >= 0; --i) {
            if (t.at(i) == QLatin1Char('9')) {
                t[i] = QLatin1Char('0');
            } else {
                t[i] = QChar(t.at(i).unicode() + 1);
                return t;
            }
        }
        return QString();
    }
    // Other text goes through its numeric value; a result below zero, at or past 2^53, or longer
    // than the width is refused, and a shorter one is zero-padded on the left.
    const double next = std::nearbyint(MoneyTextValue(t) + 1);
    if (next < 0 || next >= ExactIntegerLimit)
        return QString();
    const QString n = QString::number(static_cast<qint64>(next));
    if (n.size() > width)
        return QString();
    return QString(width - n.size(), QLatin1Char('0')) + n;
}

void appendCondition(QString &sql, const QString &condition)
{
    if (condition.trimmed().isEmpty())
        return;
    // Decides by a plain text search for WHERE in the statement built so far, so an extra
    // condition joins an existing filter with AND.
    sql += sql.contains(QLatin1String("WHERE"), Qt::CaseInsensitive) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
    sql += condition;
}

} // namespace

bool TQXQuery::FillInsertValues()
{
    // Stops at the first entry that fails and adds one general error after that entry's own
    // handling.
    for (int i = 0; i < m_insertData.size(); ++i) {
        if (!FillInsertValue(i, false)) {
            ErrorBox(QStringLiteral("数据插入错误"));
            return false;
        }
    }
    return true;
}

bool TQXQuery::RegenerateInsertValue(const QString &fieldName)
{
    bool written = false;
    for (int i = 0; i < m_insertData.size(); ++i) {
        // Every entry for the field (any case) is refilled in regenerate mode; true when at least
        // one of them wrote a value, false when the name matches nothing.
        if (m_insertData[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && FillInsertValue(i, true))
            written = true;
    }
    return written;
}

bool TQXQuery::FillInsertValue(int index, bool regenerate)
{
    if (index < 0 || index >= m_insertData.size())
        return false;
    const TInsertData entry = m_insertData[index];
    const QString kind = entry.Kind.trimmed().toUpper();

    // Fixed kinds: A writes the text, L writes a boolean that is true only for one exact text, B
    // copies a field of another dataset; none is redone on regenerate, which reports false.
    if (kind == QLatin1String("A") || kind == QLatin1String("L") || kind == QLatin1String("B")) {
        if (regenerate)
            return false;
        if (kind == QLatin1String("B")) {
            auto *source = qobject_cast<TQXQuery *>(entry.DataSet.data());
            if (!source)
                throw EQXDatabaseError(objectName() + QStringLiteral(": no data set to copy %1 from").arg(entry.FieldName), 0);
            FieldByName(entry.FieldName)->SetAsString(source->FieldByName(entry.Value)->AsString());
            return true;
        }
        // An empty constant drops the new record after the warning.
        if (entry.Value.isEmpty()) {
            WarningBox(entry.Caption + EmptyValueText);
            CancelRecord();
            return false;
        }
        TQXField *field = FieldByName(entry.FieldName);
        if (kind == QLatin1String("A"))
            field->SetAsString(entry.Value);
        else
            field->SetAsBoolean(entry.Value == QStringLiteral("是"));
        return true;
    }
    if (kind == QLatin1String("T")) {
        TQXField *field = FieldByName(entry.FieldName);
        field->SetAsString(uniqueTimeStamp(entry, field));
        return true;
    }
    if (kind == QLatin1String("C") || kind == QLatin1String("Y") || kind == QLatin1String("M") || kind == QLatin1String("D")) {
        // A field the dataset lacks is skipped and counts as success.
        TQXField *field = FindField(entry.FieldName);
        if (!field)
            return true;
        if (m_tableName.isEmpty()) {
            WarningBox(objectName() + QStringLiteral("必须有一个表名"));
            return false;
        }
        // A day serial needs DateKey, which becomes its period part.
        if (kind == QLatin1String("D") && DateKey.isEmpty()) {
            WarningBox(QStringLiteral("没有Day值"));
            return false;
        }
        return generateSerial(entry, field, kind, regenerate);
    }
    return true;
}

QString TQXQuery::uniqueTimeStamp(const TInsertData &entry, TQXField *field) const
{
    // A stamp already in the table or in another row here moves on by a second: same width, never repeated.
    const bool inTable = !m_tableName.isEmpty() && TableColumns().contains(field->FieldName().toUpper());
    const QString probe = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(m_tableName, field->FieldName().toUpper());
    try {
        return FreeTimeStampId(entry.Prefix, [&](const QString &value) {
            // The current row (m_cursor) is left out, as it is the record receiving the stamp; the
            // table is probed only when its columns include this one.
            return rowHasValue(field, value, m_cursor) || (inTable && OpenSql(m_databaseName, probe, {value}).next());
        });
    } catch (const EQXDatabaseError &) {
        // A database error during the search is rethrown with this dataset's and field's names.
        throw EQXDatabaseError(objectName() + QStringLiteral(": no free time stamp for %1").arg(field->FieldName()), 0);
    }
}

bool TQXQuery::rowHasValue(const TQXField *field, const QVariant &value, int exceptRow) const
{
    const QString text = value.toString();
    for (int row = 0; row < RecordCount(); ++row) {
        if (row == exceptRow)
            continue;
        // Reads stored values directly by the field's slot; NULL cells never match, and values
        // compare by the field's text form.
        const QVariant &raw = m_rows[static_cast<size_t>(row)].values.at(field->m_slot);
        if (!raw.isNull() && field->TextOf(raw) == text)
            return true;
    }
    return false;
}

qint64 TQXQuery::counterMaximum(const TQXField *field, const QString &prefix) const
{
    constexpr qint64 exact = static_cast<qint64>(ExactIntegerLimit);
    switch (field->DataType()) {
    case TQXFieldType::ftInteger:
        // An integer column holds at most the 32-bit signed maximum.
        return 2147483647;
    case TQXFieldType::ftString: {
        if (field->Size() <= 0)
            return exact;
        // String counters share the field size with the prefix, measured in GBK bytes: size 10
        // with a two-byte prefix leaves 8 digits, limit 99999999; no room gives 0, and 16 or more
        // digits would pass 2^53, so the exact-double limit applies.
        const int digits = field->Size() - GbkLength(prefix);
        if (digits <= 0)
            return 0;
        if (digits >= 16)
            return exact;
        qint64 max = 1;
        for (int i = 0; i < digits; ++i)
            max *= 10;
        return max - 1;
    }
    default:
        return exact;
    }
}

bool TQXQuery::generateSerial(const TInsertData &entry, TQXField *field, const QString &kind, bool regenerate)
{
    // At add a failed fill drops the new record; at save the user's record stays in edit state.
    const auto refuse = [&](const QString &text) {
        WarningBox(text);
        if (!regenerate)
            CancelRecord();
        return false;
    };
    const QString column = field->FieldName().toUpper();
    // The column name is pasted into the SQL text rather than bound, so it must pass the
    // identifier check first.
    if (!IsSqlIdentifier(column))
        throw EQXException(QStringLiteral("字段名\"%1\"不正确").arg(column));
    const QString prefix = entry.Prefix;
    const int p = static_cast<int>(prefix.size());
    QString sql;
    QVariantList args;
    QString value;

    // Width 0 or less is a plain counter: the table's MAX of the whole column plus one, e.g. MAX
    // 41 gives prefix + "42", refused past counterMaximum.
    if (kind == QLatin1String("C") && entry.Width <= 0) {
        sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, m_tableName);
        appendCondition(sql, entry.Condition);
        const double next = std::nearbyint(MoneyTextValue(GetSqlText(m_databaseName, sql)) + 1);
        if (next > static_cast<double>(counterMaximum(field, prefix)))
            return refuse(entry.Caption + SerialFullText);
        field->SetAsString(prefix + QString::number(static_cast<qint64>(next)));
        return true;
    }

    int serialWidth = entry.Width;
    QString period;
    if (kind == QLatin1String("C")) {
        // Fixed-width counter: MAX of the serial part after the prefix, among rows whose first p
        // characters equal the prefix.
        sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(SqlSubstr(column, p + 1, serialWidth), m_tableName);
        if (p > 0) {
            sql += QStringLiteral(" WHERE ") + SqlSubstr(column, 1, p) + QStringLiteral(" = ?");
            args.append(prefix);
        }
    } else {
        // Period serials are prefix, a period of 4 (Y), 6 (M) or 8 (D) characters, then the
        // serial; width 10 for M leaves 4 serial digits, and MAX covers only rows of the same
        // period and prefix.
        const int length = kind == QLatin1String("Y") ? 4 : kind == QLatin1String("M") ? 6 : 8;
        period = kind == QLatin1String("Y") ? PeriodText.left(4) : kind == QLatin1String("M") ? PeriodText : DateKey;
        serialWidth = entry.Width - length;
        if (serialWidth <= 0)
            return refuse(entry.Caption + EmptyValueText);
        sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?")
                  .arg(SqlSubstr(column, p + length + 1, serialWidth), m_tableName, SqlSubstr(column, p + 1, length));
        args.append(period);
        if (p > 0) {
            sql += QStringLiteral(" AND ") + SqlSubstr(column, 1, p) + QStringLiteral(" = ?");
            args.append(prefix);
        }
    }
    appendCondition(sql, entry.Condition);
    // An empty serial means no next value fits the width, so numbering never wraps back to zero.
    const QString serial = nextSerial(GetSqlText(m_databaseName, sql, args), serialWidth);
    if (serial.isEmpty())
        return refuse(entry.Caption + SerialFullText);
    value = prefix + period + serial;
    field->SetAsString(value);
    return true;
}
