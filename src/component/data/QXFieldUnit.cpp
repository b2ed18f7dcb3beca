// Field values: stored forms, the Delphi text rules and display formats.
#include "QXFieldUnit.h"

#include "QXGbkUnit.h"
#include "QXGuardUnit.h"
#include "QXQueryUnit.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString TimeFormat = QStringLiteral("hh:mm:ss");
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Always throws EQXConvertError with the message "'text' is not a valid what"; being noreturn lets
// callers skip a return after a failed conversion.
[[noreturn]] void convertError(const QString &text, const char *what)
{
    throw EQXConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

/// The first 15 significant digits of a finite, non-zero |v|, correctly rounded, without trailing zeros.
struct TDigits
{
    // Room for the at most 17 digits of the shortest scientific form, the longest text
    // readScientific is given here.
    char d[24];
    int n = 0;     // digits in d
    // Example: 1234.5 gives d "12345", n 5, exp10 3; 0.00123 gives d "123", exp10 -3.
    int exp10 = 0; // power of ten of the first digit
};

/// Reads "d.ddde+XX" as printed by to_chars in scientific form.
void readScientific(const char *s, const char *end, TDigits &out)
{
    // Keeps every character before 'e' except the point, so "1.2500e+03" gives "12500"; the '+'
    // after 'e' is skipped because it is neither '-' nor a digit.
    out.n = 0;
    const char *p = s;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.')
            out.d[out.n++] = *p;
    }
    int exp = 0;
    bool negative = false;
    for (++p; p < end; ++p) {
        if (*p == '-')
            negative = true;
        else if (*p >= '0' && *p <= '9')
            exp = exp * 10 + (*p - '0');
    }
    out.exp10 = negative ? -exp : exp;
    // Trailing zeros go but one digit always stays: "12500" becomes "125", while zero itself would
    // keep "0".
    while (out.n > 1 && out.d[out.n - 1] == '0')
        --out.n;
}

/// The same digits the slow way, through Qt's precision path.
void qtDigits(double a, TDigits &out)
{
    // Precision 14 in 'e' form is one leading digit plus 14 decimals, that is 15 significant
    // digits.
    const QByteArray e = QByteArray::number(a, 'e', 14);
    readScientific(e.constData(), e.constData() + e.size(), out);
}

// Tries the shortest round-trip text first, then looks for a tie at the 15-digit cut, and
// otherwise lets to_chars round to 15 digits. Example: 0.30000000000000004 has 17 shortest digits,
// its 17-decimal form ends "...044e-01", so no tie, and precision 14 gives "3.00000000000000e-01",
// read as digits "3", exp10 -1.
void significantDigits(double v, TDigits &out)
{
    const double a = std::fabs(v);
    char buf[64];
    std::to_chars_result r;
    // The shortest text that reads back as v: with 15 digits or fewer it is the 15-digit rounding itself
    // (not for subnormal values, whose few bits give short texts that are no rounding).
    if (a >= std::numeric_limits<double>::min()) {
        // Example: 0.1 prints as "1e-01", n 1, which is at most 15, so it returns at once.
        r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
        readScientific(buf, r.ptr, out);
        if (out.n <= 15)
            return;
    }
    // With 17 decimals, significant digit k (k of 2 or more) sits at buf[k], so buf[16..18] are
    // digits 16 to 18, the first ones a 15-digit rounding drops.
    r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
    // A value that may lie halfway between two 15-digit texts goes the old way, so that ties round as before.
    if (buf[16] == '5' && buf[17] == '0' && buf[18] == '0') {
        qtDigits(a, out);
        return;
    }
    // A non-tie value is rounded by to_chars itself to one digit plus 14 decimals.
    r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    readScientific(buf, r.ptr, out);
}

/// Rounds the digits (value 0.digits x 10^intDigits) half up to `decimals` places; integer digits go to
/// intPart (none for a value below 1), fraction digits to fracPart.
void roundDecimal(const TDigits &digits, int intDigits, int decimals, std::string &intPart, std::string &fracPart)
{
    // Place the digits on a fixed grid: pointAt digits before the point.
    std::string all;
    // pointAt counts the characters of all that lie before the decimal point; for values below 1
    // it stays 0 and leading zeros are padded in front. Example: digits "123", intDigits -2
    // (0.00123) gives all "00123", pointAt 0.
    int pointAt;
    if (intDigits <= 0) {
        all.assign(static_cast<size_t>(-intDigits), '0');
        all.append(digits.d, static_cast<size_t>(digits.n));
        pointAt = 0;
    } else {
        all.assign(digits.d, static_cast<size_t>(digits.n));
        if (static_cast<int>(all.size()) < intDigits)
            all.append(static_cast<size_t>(intDigits) - all.size(), '0');
        pointAt = intDigits;
    }
    // keep is the length through the last wanted decimal; short digit strings are padded with
    // zeros to reach it.
    const size_t keep = static_cast<size_t>(pointAt + decimals);
    if (all.size() < keep)
        all.append(keep - all.size(), '0');
    // Half-up on the first dropped digit only. Example: digits "12345", intDigits 3, decimals 1:
    // keep 4, all[4] is '5', so "1234" becomes "1235": intPart "123", fracPart "5".
    const bool up = all.size() > keep && all[keep] >= '5';
    all.resize(keep);
    if (up) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
            } else {
                ++all[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran off the front, e.g. 0.95 to one decimal: "9" becomes "0", then "10" with
        // pointAt 1, giving "1" and "0".
        if (i < 0) {
            all.insert(all.begin(), '1');
            ++pointAt;
        }
    }
    intPart.assign(all, 0, static_cast<size_t>(pointAt));
    fracPart.assign(all, static_cast<size_t>(pointAt), std::string::npos);
    // Leading zeros are stripped but one is kept, and a lone "0" is then cleared, so a value below
    // 1 always comes back with an empty intPart; formatFloat adds zeros back only up to minInt.
    size_t zeros = 0;
    while (zeros + 1 < intPart.size() && intPart[zeros] == '0')
        ++zeros;
    intPart.erase(0, zeros);
    if (intPart == "0")
        intPart.clear();
}

/// A display format taken apart: literal text around one number pattern.
struct TFloatFormat
{
    // Literal text before the first and after the last pattern character; text between them is
    // swallowed into the number pattern and not shown.
    QString prefix;
    QString suffix;
    // Set when the section has no '0', '#', '.' or ',': the format is then shown as it stands,
    // whatever the value.
    bool literalOnly = false;
    // minInt and thousands come from the part before the first point, minDec and maxDec from the
    // part after it.
    int minInt = 0;
    bool thousands = false;
    int minDec = 0;
    int maxDec = 0;
};

TFloatFormat parseFloatFormat(const QString &format)
{
    TFloatFormat f;
    // Only the first ';' section is used, so negative values get the same pattern with a '-' in
    // front.
    const QString section = format.section(QLatin1Char(';'), 0, 0);
    int first = -1;
    int last = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        f.prefix = section;
        f.literalOnly = true;
        return f;
    }
    f.prefix = section.left(first);
    f.suffix = section.mid(last + 1);
    const QString body = section.mid(first, last - first + 1);
    const int point = body.indexOf(QLatin1Char('.'));
    const QString intSpec = point < 0 ? body : body.left(point);
    const QString fracSpec = point < 0 ? QString() : body.mid(point + 1);
    // Example: "#,##0.00" gives minInt 1, thousands on, minDec 2, maxDec 2; "0.########" gives
    // minInt 1, minDec 0, maxDec 8.
    f.minInt = static_cast<int>(intSpec.count(QLatin1Char('0')));
    f.thousands = intSpec.contains(QLatin1Char(','));
    f.minDec = static_cast<int>(fracSpec.count(QLatin1Char('0')));
    f.maxDec = f.minDec + static_cast<int>(fracSpec.count(QLatin1Char('#')));
    return f;
}

/// Delphi FormatFloat for the formats windows use: "0.########", "#,##0.00", "0", with literal text around.
QString formatFloat(const QString &format, double value)
{
    // A grid formats every cell of a column with one format: keep the last one taken apart.
    thread_local QString lastFormat;
    thread_local TFloatFormat pattern;
    // The isNull test forces the first parse even for a null format; a null format is then stored
    // as an empty, non-null string, which QString compares equal to a null one, so later null
    // formats hit the cache.
    if (format != lastFormat || lastFormat.isNull()) {
        pattern = parseFloatFormat(format);
        lastFormat = format.isNull() ? QLatin1String("") : format;
    }
    if (pattern.literalOnly)
        return pattern.prefix;

    std::string intPart;
    std::string fracPart;
    // Zero, NaN and infinity skip the digit path and print as zero with maxDec zeros, which the
    // step below trims back to minDec.
    if (value != 0 && std::isfinite(value)) {
        TDigits digits;
        significantDigits(value, digits);
        // exp10 + 1 is the count of integer digits: 1234.5 has exp10 3, so 4.
        roundDecimal(digits, digits.exp10 + 1, pattern.maxDec, intPart, fracPart);
    } else {
        fracPart.assign(static_cast<size_t>(pattern.maxDec), '0');
    }
    // Decimals past minDec are dropped while they are zero: 2.5 under "0.########" gives "2.5";
    // under "#,##0.00" it stays "2.50".
    while (static_cast<int>(fracPart.size()) > pattern.minDec && fracPart.back() == '0')
        fracPart.pop_back();
    if (static_cast<int>(intPart.size()) < pattern.minInt)
        intPart.insert(0, static_cast<size_t>(pattern.minInt) - intPart.size(), '0');
    if (pattern.thousands) {
        // Commas go in every three digits from the right: "1234567" takes one at index 4, then at
        // 1, giving "1,234,567".
        for (int i = static_cast<int>(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(static_cast<size_t>(i), 1, ',');
    }
    // The minus sign is written only when a non-zero digit is shown, so -0.001 under "0.00" prints
    // "0.00".
    const bool allZero = intPart.find_first_of("123456789") == std::string::npos
                         && fracPart.find_first_of("123456789") == std::string::npos;
    std::string out;
    out.reserve(intPart.size() + fracPart.size() + 2);
    if (value < 0 && !allZero)
        out += '-';
    out += intPart;
    if (!fracPart.empty()) {
        out += '.';
        out += fracPart;
    }
    QString number = QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
    if (pattern.prefix.isEmpty() && pattern.suffix.isEmpty())
        return number;
    return pattern.prefix + number + pattern.suffix;
}

/// Delphi date format letters to Qt's: yyyy, mm, dd, hh, nn, ss.
QString delphiToQtDateFormat(const QString &format)
{
    QString f = format;
    // The order matters: months first, then Delphi's nn for minutes, so "yyyy-mm-dd hh:nn" becomes
    // "yyyy-MM-dd hh:mm"; the other order would turn the minutes into months.
    f.replace(QLatin1String("mm"), QLatin1String("MM"));
    f.replace(QLatin1String("nn"), QLatin1String("mm"));
    return f;
}

bool isTrueText(const QString &text)
{
    // Decides by the first character after trimming, in any case, so "Yes", "true" and "10" are
    // all true; "是" counts only as the whole text; everything else, blank included, is false.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0).toUpper();
    return c == QLatin1Char('T') || c == QLatin1Char('Y') || c == QLatin1Char('1') || t == QStringLiteral("是");
}

} // namespace

TQXField::TQXField(TQXQuery *query, const QString &name, TQXFieldType type, int size, TQXFieldKind kind)
    : m_query(query), m_name(name), m_type(type), m_size(size), m_kind(kind)
{
}

bool TQXField::IsNumeric() const
{
    return m_type == TQXFieldType::ftInteger || m_type == TQXFieldType::ftLargeint || m_type == TQXFieldType::ftFloat;
}

int TQXField::Index() const
{
    // A linear search for this object among the query's fields; -1 if the query does not hold it.
    for (int i = 0; i < m_query->FieldCount(); ++i) {
        if (m_query->Fields(i) == this)
            return i;
    }
    return -1;
}

void TQXField::SetIndex(int index)
{
    auto &fields = m_query->m_fields;
    const int from = Index();
    // The target is clamped to the field range: with 3 fields, 9 becomes 2 and -1 becomes 0. The
    // unique_ptr itself is moved, so the field object and pointers to it stay as they are.
    const int to = qBound(0, index, static_cast<int>(fields.size()) - 1);
    if (from < 0 || from == to)
        return;
    std::unique_ptr<TQXField> self = std::move(fields[static_cast<size_t>(from)]);
    fields.erase(fields.begin() + from);
    fields.insert(fields.begin() + to, std::move(self));
    m_query->fieldLayoutChanged();
}

void TQXField::SetDisplayLabel(const QString &label)
{
    m_label = label;
    m_query->fieldLayoutChanged();
}

void TQXField::SetDisplayWidth(int width)
{
    m_displayWidth = width;
    m_query->fieldLayoutChanged();
}

void TQXField::SetVisible(bool visible)
{
    // Only SetVisible skips an unchanged value; the other setters notify the query on every call.
    if (m_visible == visible)
        return;
    m_visible = visible;
    m_query->fieldLayoutChanged();
}

void TQXField::SetDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    m_query->fieldLayoutChanged();
}

QVariant TQXField::Value() const
{
    // A calculated field has its row filled on demand before the read, for the active row only.
    if (m_kind == TQXFieldKind::fkCalculated && m_query->activeIndex() >= 0)
        m_query->ensureCalc(m_query->activeIndex());
    const TQXQuery::Row *row = m_query->activeRow();
    if (!row)
        return QVariant();
    const QVariant &v = row->values.at(m_slot);
    // Every null, typed or not, comes back as a plain QVariant(), so callers can test isNull
    // alone.
    return v.isNull() ? QVariant() : v;
}

bool TQXField::IsNull() const
{
    return Value().isNull();
}

void TQXField::Clear()
{
    // A null goes straight to the query, bypassing normalise.
    m_query->setFieldValue(this, QVariant());
}

void TQXField::SetValue(const QVariant &value)
{
    m_query->setFieldValue(this, normalise(value));
}

QVariant TQXField::normalise(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int typeId = value.typeId();
    switch (m_type) {
    case TQXFieldType::ftString: {
        // A double is written as FloatText, so 0.1 + 0.2 is stored as "0.3"; a bool becomes "True"
        // or "False".
        QString text = typeId == QMetaType::Double ? FloatText(value.toDouble())
                     : typeId == QMetaType::Bool  ? QString(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                                                  : value.toString();
        // Size counts GBK bytes; a longer text is cut to fit with GbkLeft.
        if (m_size > 0 && GbkLength(text) > m_size)
            text = GbkLeft(text, m_size);
        // Empty text is stored as NULL, so a field never holds an empty string.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case TQXFieldType::ftInteger:
    case TQXFieldType::ftLargeint: {
        if (typeId == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            bool ok = false;
            // The whole trimmed text must be an integer: "12.5" or "1e3" throws.
            const qlonglong n = t.toLongLong(&ok);
            if (!ok)
                convertError(value.toString(), "integer value");
            return n;
        }
        if (typeId == QMetaType::Double)
            return static_cast<qlonglong>(std::llround(value.toDouble()));
        return value.toLongLong();
    }
    case TQXFieldType::ftFloat: {
        if (typeId == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (!ok)
                convertError(value.toString(), "floating point value");
            return d;
        }
        return value.toDouble();
    }
    case TQXFieldType::ftBoolean:
        if (typeId == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            // True texts are tried first, so "10" is true; false texts start with F or N in any
            // case, or are exactly "0" or "否"; anything else, such as "00" or "x", throws.
            const QString u = t.toUpper();
            if (isTrueText(t))
                return true;
            if (u.startsWith(QLatin1Char('F')) || u.startsWith(QLatin1Char('N')) || u == QLatin1String("0")
                || t == QStringLiteral("否"))
                return false;
            convertError(t, "boolean value");
        }
        return value.toBool();
    case TQXFieldType::ftDate: {
        QDate d;
        if (typeId == QMetaType::QDate)
            d = value.toDate();
        else if (typeId == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            // A typed date such as "24-5-1" goes through ParseDateText and is stored as
            // "2024-05-01".
            d = ParseDateText(t);
            if (!d.isValid())
                convertError(t, "date");
        }
        return d.toString(DateFormat);
    }
    case TQXFieldType::ftTime: {
        QTime tm;
        if (typeId == QMetaType::QTime)
            tm = value.toTime();
        else if (typeId == QMetaType::QDateTime)
            tm = value.toDateTime().time();
        else {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            tm = ParseTimeText(t);
            if (!tm.isValid())
                convertError(t, "time");
        }
        return tm.toString(TimeFormat);
    }
    case TQXFieldType::ftDateTime: {
        QDateTime dt;
        if (typeId == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (typeId == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            // The text is split at its first space: "2024-5-1 8:30" gives "2024-05-01 08:30:00";
            // with no time part the time is midnight.
            const QString datePart = t.section(QLatin1Char(' '), 0, 0);
            const QString timePart = t.section(QLatin1Char(' '), 1).trimmed();
            const QDate d = ParseDateText(datePart);
            const QTime tm = timePart.isEmpty() ? QTime(0, 0) : ParseTimeText(timePart);
            if (!d.isValid() || !tm.isValid())
                convertError(t, "date and time");
            dt = QDateTime(d, tm);
        }
        return dt.toString(DateTimeFormat);
    }
    }
    // Reached only for a type none of the cases above names; the value is kept as given.
    return value;
}

QString TQXField::TextOf(const QVariant &raw) const
{
    if (!raw.isValid() || raw.isNull())
        return QString();
    const int typeId = raw.typeId();
    switch (m_type) {
    case TQXFieldType::ftFloat:
        // A float always goes through FloatText, whatever type the stored value has.
        return FloatText(raw.toDouble());
    case TQXFieldType::ftInteger:
    case TQXFieldType::ftLargeint:
        if (typeId == QMetaType::Double)
            return QString::number(std::llround(raw.toDouble()));
        // An integer held as text is returned as it stands, not parsed.
        if (typeId == QMetaType::QString)
            return raw.toString();
        return QString::number(raw.toLongLong());
    case TQXFieldType::ftBoolean:
        if (typeId == QMetaType::QString)
            return isTrueText(raw.toString()) ? QStringLiteral("True") : QStringLiteral("False");
        return raw.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TQXFieldType::ftDate: {
        const QString t = raw.toString();
        // Ten characters are taken to be the stored "YYYY-MM-DD" form; any other text is parsed
        // again and, if it is no date, returned unchanged.
        if (t.size() == 10)
            return t;
        const QDate d = ParseDateText(t);
        return d.isValid() ? d.toString(DateFormat) : t;
    }
    default:
        // Text, time and date-time fields land here; a double among them is printed with the float
        // text rules.
        if (typeId == QMetaType::Double)
            return FloatText(raw.toDouble());
        return raw.toString();
    }
}

QString TQXField::DisplayTextOf(const QVariant &raw) const
{
    // With no format, or a null value, the display text is the plain text.
    if (m_displayFormat.isEmpty() || !raw.isValid() || raw.isNull())
        return TextOf(raw);
    switch (m_type) {
    case TQXFieldType::ftFloat:
    case TQXFieldType::ftInteger:
    case TQXFieldType::ftLargeint:
        return formatFloat(m_displayFormat, raw.toDouble());
    case TQXFieldType::ftDate:
    case TQXFieldType::ftDateTime: {
        const QString t = TextOf(raw);
        // The stored text is read back into a QDateTime (dates at midnight) so the translated
        // Delphi format can print it; text that does not read back is shown plain.
        const QDateTime dt = m_type == TQXFieldType::ftDate
                                 ? QDateTime(QDate::fromString(t, DateFormat), QTime(0, 0))
                                 : QDateTime::fromString(t, DateTimeFormat);
        return dt.isValid() ? dt.toString(delphiToQtDateFormat(m_displayFormat)) : t;
    }
    default:
        return TextOf(raw);
    }
}

QString TQXField::AsString() const
{
    return TextOf(Value());
}

void TQXField::SetAsString(const QString &text)
{
    SetValue(text);
}

double TQXField::AsFloat() const
{
    const QVariant v = Value();
    // NULL reads as 0; a text value must parse as a number or EQXConvertError is thrown; a bool
    // reads as 1 or 0.
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            convertError(t, "floating point value");
        return d;
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v.toDouble();
}

void TQXField::SetAsFloat(double value)
{
    SetValue(value);
}

qint64 TQXField::AsInteger() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok)
            convertError(t, "integer value");
        return n;
    }
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toLongLong();
}

void TQXField::SetAsInteger(qint64 value)
{
    SetValue(static_cast<qlonglong>(value));
}

bool TQXField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.isNull())
        return false;
    // A string never throws here; anything that is not a true text counts as false.
    if (v.typeId() == QMetaType::QString)
        return isTrueText(v.toString());
    return v.toBool();
}

void TQXField::SetAsBoolean(bool value)
{
    // A text field gets "T" or "F", not the "True" or "False" that normalise would write for a
    // bool.
    if (m_type == TQXFieldType::ftString)
        SetValue(value ? QStringLiteral("T") : QStringLiteral("F"));
    else
        SetValue(value);
}

QDateTime TQXField::AsDateTime() const
{
    // Every branch works from the field's text, so NULL and empty text both give an invalid
    // QDateTime without throwing.
    const QString t = AsString();
    if (t.isEmpty())
        return QDateTime();
    switch (m_type) {
    case TQXFieldType::ftTime: {
        const QTime tm = ParseTimeText(t);
        // A time alone is given the date 1899-12-30.
        return tm.isValid() ? QDateTime(QDate(1899, 12, 30), tm) : QDateTime();
    }
    case TQXFieldType::ftDateTime:
        // Date-time text must match the stored form exactly; other text yields an invalid value,
        // not an exception.
        return QDateTime::fromString(t, DateTimeFormat);
    default: {
        // Other fields take the text before the first space as a date; if that is no date,
        // EQXConvertError is thrown.
        const QDate d = ParseDateText(t.section(QLatin1Char(' '), 0, 0));
        if (!d.isValid())
            convertError(t, "date");
        return QDateTime(d, QTime(0, 0));
    }
    }
}

void TQXField::SetAsDateTime(const QDateTime &value)
{
    // An invalid date-time clears the field.
    if (!value.isValid()) {
        Clear();
        return;
    }
    switch (m_type) {
    case TQXFieldType::ftDate:
        SetValue(value.date());
        break;
    case TQXFieldType::ftTime:
        SetValue(value.time());
        break;
    case TQXFieldType::ftDateTime:
        SetValue(value);
        break;
    default:
        // Fields that are neither date nor time get the date text at midnight and the full
        // date-time text otherwise.
        SetValue(value.time() == QTime(0, 0) ? value.toString(DateFormat) : value.toString(DateTimeFormat));
        break;
    }
}

QString TQXField::DisplayText() const
{
    return DisplayTextOf(Value());
}

QVariant TQXField::OldValue() const
{
    // The saved copy applies only while the active row is the cursor row; for any other row, such
    // as one being painted, the current value is returned.
    const bool onCurrent = m_query->activeIndex() == m_query->m_cursor;
    if (m_query->m_state == TDataSetState::dsInsert && onCurrent)
        return QVariant();
    if (m_query->m_state == TDataSetState::dsEdit && onCurrent) {
        const QVariant &v = m_query->m_savedRow.values.at(m_slot);
        return v.isNull() ? QVariant() : v;
    }
    return Value();
}

QString TQXField::FormatFloat(const QString &format, double value)
{
    return formatFloat(format, value);
}

QString TQXField::FloatText(double value)
{
    // NaN and infinities print as "NAN", "INF" and "-INF"; zero is "0" without any sign.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    TDigits digits;
    significantDigits(value, digits);
    const int intDigits = digits.exp10 + 1;
    char out[48];
    int n = 0;
    if (value < 0)
        out[n++] = '-';
    // Exponent form is used above 15 integer digits or below 1E-4: 0.0001 (intDigits -3) stays
    // "0.0001", 0.00001 gives "1E-5", 1.5e20 gives "1.5E20". The exponent has no plus sign and no
    // padding.
    if (intDigits > 15 || intDigits < -3) {
        out[n++] = digits.d[0];
        if (digits.n > 1) {
            out[n++] = '.';
            for (int i = 1; i < digits.n; ++i)
                out[n++] = digits.d[i];
        }
        out[n++] = 'E';
        n = static_cast<int>(std::to_chars(out + n, out + sizeof out, digits.exp10).ptr - out);
    } else if (intDigits <= 0) {
        // Example: 0.00123 has intDigits -2, so "0." plus two zeros plus "123" gives "0.00123".
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -intDigits; ++i)
            out[n++] = '0';
        for (int i = 0; i < digits.n; ++i)
            out[n++] = digits.d[i];
    } else {
        // Integer places past the significant digits are zeros: 1.5e14 has digits "15" and
        // intDigits 15, giving "150000000000000".
        for (int i = 0; i < intDigits; ++i)
            out[n++] = i < digits.n ? digits.d[i] : '0';
        if (digits.n > intDigits) {
            out[n++] = '.';
            for (int i = intDigits; i < digits.n; ++i)
                out[n++] = digits.d[i];
        }
    }
    return QString::fromLatin1(out, n);
}

QDate TQXField::ParseDateText(const QString &text)
{
    // The separators may be '-', '/' or '.', even mixed, as in "2024/5.1".
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return QDate();
    int year = m.captured(1).toInt();
    // One- or two-digit years are windowed: below 50 means 20xx, else 19xx, so "99-1-2" is
    // 1999-01-02; a three-digit year is kept as written.
    if (m.captured(1).size() <= 2)
        year += year < 50 ? 2000 : 1900;
    // An impossible month or day, such as 2024-2-30, gives an invalid QDate rather than a match.
    return QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
}

QTime TQXField::ParseTimeText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return QTime();
    // Missing seconds count as 0; values out of range, such as hour 24, give an invalid QTime.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
}
