// Chinese capital numerals of amounts.
#include "OtherFunUnit.h"

#include "QXFun.h"

#include <cmath>

namespace {

const QString CapitalDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
constexpr int MaxIntegerDigits = 12;

QString digitText(QChar digit)
{
    return CapitalDigits.at(digit.unicode() - '0');
}

// One group of at most four digits. A run of zeros between non-zero digits becomes one "零"; a group
// that is not the leftmost and starts with zeros gets a leading "零"; trailing zeros are not written.
QString groupText(const QString &group, bool leftmost)
{
    static const QString units[] = {QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"), QString()};
    QString out;
    bool pendingZero = false;
    const qsizetype first = 4 - group.size();
    for (qsizetype i = 0; i < group.size(); ++i) {
        const QChar c = group.at(i);
        if (c == QLatin1Char('0')) {
            if (!out.isEmpty() || !leftmost)
                pendingZero = true;
            continue;
        }
        if (pendingZero)
            out += CapitalDigits.at(0);
        pendingZero = false;
        out += digitText(c) + units[first + i];
    }
    return out;
}

// The integer digits (no leading zeros, at most 12) in groups of 亿, 万 and units.
QString integerText(const QString &digits)
{
    if (digits == QStringLiteral("0"))
        return QString();
    const qsizetype n = digits.size();
    if (n <= 4)
        return groupText(digits, true);
    if (n <= 8) {
        const QString wan = groupText(digits.left(n - 4), true);
        return wan + (wan.isEmpty() ? QString() : QStringLiteral("万")) + groupText(digits.right(4), false);
    }
    const QString yi = groupText(digits.left(n - 8), true);
    const QString wan = groupText(digits.mid(n - 8, 4), false);
    return yi + QStringLiteral("亿") + wan + (wan.isEmpty() ? QString() : QStringLiteral("万"))
         + groupText(digits.right(4), false);
}

} // namespace

QString ChineseCapitalsText(const QString &text, bool *outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    QString rest = text.isEmpty() ? QStringLiteral("0") : text;
    bool negative = false;
    if (rest.startsWith(QLatin1Char('-'))) {
        negative = true;
        rest.remove(0, 1);
    }
    const double value = MoneyTextToFloat(rest);
    // A sign inside the rest (after a "￥", or a doubled "-") still counts.
    if (value < 0)
        negative = !negative;
    const QString fixed = FormatFixedText(std::fabs(value), 2);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString integer = fixed.left(dot);
    const QString fraction = fixed.mid(dot);
    // Past 18 integer digits the fixed text is in exponent form.
    if (dot < 0 || fixed.contains(QLatin1Char('E')) || integer.size() > MaxIntegerDigits) {
        if (outOfRange)
            *outOfRange = true;
        return QXCapitalsOutOfRange;
    }
    if (integer == QStringLiteral("0") && fraction == QStringLiteral(".00"))
        return QString();

    QString body = integerText(integer) + QStringLiteral("元");
    const QChar jiao = fraction.at(1);
    const QChar fen = fraction.at(2);
    if (jiao == QLatin1Char('0') && fen != QLatin1Char('0'))
        body += CapitalDigits.at(0) + digitText(fen) + QStringLiteral("分");
    else if (jiao != QLatin1Char('0') && fen == QLatin1Char('0'))
        body += digitText(jiao) + QStringLiteral("角");
    else if (jiao != QLatin1Char('0'))
        body += digitText(jiao) + QStringLiteral("角") + digitText(fen) + QStringLiteral("分");
    if (!body.contains(QStringLiteral("分")))
        body += QStringLiteral("整");
    if (body.startsWith(QStringLiteral("元")))
        body.remove(0, 1);
    return (negative ? QStringLiteral("负") : QString()) + body;
}

QString MoneyToChineseCapitals(const QString &text)
{
    bool outOfRange = false;
    const QString result = ChineseCapitalsText(text, &outOfRange);
    if (outOfRange)
        WarningBox(QXCapitalsOutOfRangeWarning);
    return result;
}
