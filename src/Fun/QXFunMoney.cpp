// Money text: a strict reader, fixed formatting on the decimal digit string, and rounding to text.
#include "QXFunMoney.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// Large enough for 18 significant digits scaled by up to 10^11 (28 digits < 2^127).
using Wide = unsigned __int128;

constexpr int SignificantDigits = 18;
constexpr int MaxDecimals = 10;

// The magnitude of a finite value to 18 significant digits: value = digits * 10^(exponent - 17).
struct TDigits18
{
    std::string digits; // exactly 18 characters
    int exponent = 0;
};

TDigits18 digits18(double magnitude)
{
    // to_chars, not printf: the C library's LC_NUMERIC (a comma, or the two bytes of U+066B) must not reach the digits.
    char buf[64];
    const std::to_chars_result written =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, SignificantDigits - 1);
    // buf: d.ddddddddddddddddde[+-]xx
    const std::string_view s(buf, static_cast<std::size_t>(written.ptr - buf));
    const std::size_t e = s.find('e');
    TDigits18 r;
    r.digits = std::string(s.substr(0, 1)) + std::string(s.substr(2, e - 2));
    int exponent = 0;
    std::from_chars(s.data() + e + 2, s.data() + s.size(), exponent);
    r.exponent = s[e + 1] == '-' ? -exponent : exponent;
    return r;
}

bool exponentForm(const TDigits18 &d)
{
    return d.exponent >= SignificantDigits;
}

// The 18-digit magnitude scaled by 10^decimals and rounded half up on the digit string.
Wide scaledHalfUp(const TDigits18 &d, int decimals)
{
    const int shift = d.exponent - (SignificantDigits - 1) + decimals;
    Wide n = 0;
    if (shift >= 0) {
        for (const char c : d.digits)
            n = n * 10 + static_cast<unsigned>(c - '0');
        for (int i = 0; i < shift; ++i)
            n *= 10;
        return n;
    }
    const int dropped = -shift;
    if (dropped > SignificantDigits)
        return 0;
    const int kept = SignificantDigits - dropped;
    for (int i = 0; i < kept; ++i)
        n = n * 10 + static_cast<unsigned>(d.digits[static_cast<std::size_t>(i)] - '0');
    if (d.digits[static_cast<std::size_t>(kept)] >= '5')
        ++n;
    return n;
}

QString wideToText(Wide n)
{
    if (n == 0)
        return QStringLiteral("0");
    std::string s;
    while (n > 0) {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    }
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// An integer of scaled units as fixed text; an all-zero result carries no sign.
QString unitsToText(Wide units, int decimals, bool negative)
{
    QString s = wideToText(units);
    if (decimals > 0) {
        if (s.size() <= decimals)
            s = QString(decimals + 1 - s.size(), QLatin1Char('0')) + s;
        s.insert(s.size() - decimals, QLatin1Char('.'));
    }
    if (negative && units != 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

// The fixed format's fallback for more than 18 integer digits: d.ddd…E+xx with at least
// min(decimals, 4) exponent digits.
QString exponentText(const TDigits18 &d, int decimals, bool negative)
{
    QString exp = QString::number(std::abs(d.exponent));
    const int minDigits = std::min(decimals, 4);
    if (exp.size() < minDigits)
        exp = QString(minDigits - exp.size(), QLatin1Char('0')) + exp;
    QString s = QString::fromLatin1(d.digits.substr(0, 1).c_str()) + QLatin1Char('.')
              + QString::fromLatin1(d.digits.substr(1).c_str()) + QLatin1Char('E')
              + QLatin1Char(d.exponent < 0 ? '-' : '+') + exp;
    if (negative)
        s.prepend(QLatin1Char('-'));
    return s;
}

QString nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The offset, in units of the decimal after the kept ones, that each mode adds before rounding half up.
int modeOffset(const QString &mode)
{
    if (mode == QStringLiteral("五舍六入"))
        return -1;
    if (mode == QStringLiteral("三舍四入"))
        return 1;
    if (mode == QStringLiteral("二舍三入"))
        return 2;
    if (mode == QStringLiteral("一舍二入"))
        return 3;
    return 0;
}

} // namespace

bool ReadMoneyText(const QString &text, double *value)
{
    *value = 0.0;
    QString s = text;
    // A "-" standing alone before the yuan sign ("-￥12.50") is the amount's sign: a typed refund must
    // not turn positive because the text before the sign is dropped.
    bool negated = false;
    const qsizetype yuan = s.indexOf(QChar(0xFFE5));
    if (yuan >= 0) {
        const QString before = s.left(yuan).trimmed();
        negated = before == QLatin1String("-") || before.endsWith(QLatin1String(" -"));
        s = s.mid(yuan + 1);
    }
    s.remove(QLatin1Char(','));
    s = s.trimmed();
    if (s.isEmpty())
        return false;
    if (negated) {
        if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+')))
            return false;
        s.prepend(QLatin1Char('-'));
    }
    // Plain decimal only: no inf/nan words, no hex, no group separators left.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(s).hasMatch())
        return false;
    QString plain = s;
    // QLocale wants digits on both sides of the point.
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        if (dot + 1 >= plain.size() || !plain.at(dot + 1).isDigit())
            plain.insert(dot + 1, QLatin1Char('0'));
        if (dot == 0 || !plain.at(dot - 1).isDigit())
            plain.insert(dot, QLatin1Char('0'));
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

double MoneyTextToFloat(const QString &text)
{
    double v = 0.0;
    ReadMoneyText(text, &v);
    return v;
}

double MoneyTextValue(const QString &text)
{
    return MoneyTextToFloat(text);
}

QString FormatFixedText(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, MaxDecimals);
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const bool negative = std::signbit(value);
    const TDigits18 d = digits18(std::fabs(value));
    if (exponentForm(d))
        return exponentText(d, decimals, negative);
    return unitsToText(scaledHalfUp(d, decimals), decimals, negative);
}

QString RoundToText(double value, int decimals, const QString &mode)
{
    const int d = (decimals >= 1 && decimals <= 9) ? decimals : 0;
    const int offset = modeOffset(mode);
    if (offset == 0 || !std::isfinite(value))
        return FormatFixedText(value, d);
    const TDigits18 digits = digits18(std::fabs(value));
    if (exponentForm(digits))
        return FormatFixedText(value, d);
    // Exact decimal work on the magnitude: the text at d + 1 decimals, the mode's offset in units of
    // that last decimal, then half up at d decimals. The sign is put back afterwards.
    const Wide next = scaledHalfUp(digits, d + 1);
    Wide shifted = 0;
    if (offset < 0)
        shifted = next >= Wide(-offset) ? next - Wide(-offset) : 0;
    else
        shifted = next + Wide(offset);
    const Wide rounded = (shifted + 5) / 10;
    return unitsToText(rounded, d, std::signbit(value));
}
