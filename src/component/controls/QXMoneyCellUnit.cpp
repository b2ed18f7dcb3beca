// Accounting digit cells and the footer sums of the data grids.
#include "QXMoneyCellUnit.h"

#include "QXFieldUnit.h"
#include "QXFunMoney.h"
#include "QXQueryUnit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <charconv>
#include <cmath>

namespace {

// Fraction digits of the exact arithmetic: every exact amount is a whole count of 1e-8 units.
constexpr int ExactDecimals = 8;
// Example: 1.5 is held as 150000000 units and 0.00000001 as 1 unit.
constexpr __int128 UnitScale = 100000000; // 10^8

/// Characters after the first "." of a text; 0 without one.
int decimalsAfterPoint(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Example: "12.50" has its point at index 2 and size 5, giving 5 - 2 - 1 = 2; "12." gives 0.
    return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

/// Reads plain decimal text ("-12.5", "3", ".25"; no exponent, no separators) as units of 1e-8. False when
/// the text is anything else, has more than 8 decimals or more than 20 integer digits.
template <typename Char>
bool parseExact(const Char *s, qsizetype n, __int128 &units, int &decimals)
{
    qsizetype i = 0;
    bool negative = false;
    // A sign is taken only as the first character; a second sign fails later at the i != n test.
    if (i < n && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    __int128 whole = 0;
    int intDigits = 0;
    bool any = false;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        // Leading zeros are not counted, so "000123" counts 3 digits while its value still
        // accumulates.
        if (whole != 0 || s[i] != '0')
            ++intDigits;
        whole = whole * 10 + (s[i] - '0');
        ++i;
        any = true;
    }
    // At most 20 integer digits keeps whole * 10^8 below 10^28, well inside the __int128 range, so
    // a long running total of such values cannot overflow there.
    if (intDigits > 20)
        return false;
    __int128 frac = 0;
    int fracDigits = 0;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            // A ninth fraction digit rejects the whole text rather than rounding it; the caller
            // then takes the slow path.
            if (fracDigits == ExactDecimals)
                return false;
            frac = frac * 10 + (s[i] - '0');
            ++fracDigits;
            ++i;
            any = true;
        }
    }
    // Rejects text with no digit at all ("", "-", ".") and any trailing character, such as an
    // exponent, a thousands separator or a space.
    if (!any || i != n)
        return false;
    // Pads the fraction to 8 digits. Example: "12.5" gives frac 5, padded to 50000000, and units
    // 12 * 10^8 + 50000000 = 1250000000.
    for (int k = fracDigits; k < ExactDecimals; ++k)
        frac *= 10;
    units = whole * UnitScale + frac;
    if (negative)
        units = -units;
    // Counts the fraction digits as written, trailing zeros included: "1.50" reports 2.
    decimals = fracDigits;
    return true;
}

bool parseExact(const QString &text, __int128 &units, int &decimals)
{
    // The UTF-16 code units are compared against ASCII digits, so a non-ASCII character always
    // fails.
    return parseExact(text.utf16(), text.size(), units, decimals);
}

QString unitsText(__int128 units)
{
    const bool negative = units < 0;
    // Works on the magnitude so the division and remainder below are both non-negative.
    unsigned __int128 v = negative ? static_cast<unsigned __int128>(-units) : static_cast<unsigned __int128>(units);
    unsigned __int128 whole = v / static_cast<unsigned __int128>(UnitScale);
    unsigned long long frac = static_cast<unsigned long long>(v % static_cast<unsigned __int128>(UnitScale));
    QString w;
    do {
        // The integer part is built digit by digit from the right; the do loop writes "0" for a
        // zero integer part.
        w.prepend(QChar(u'0' + static_cast<int>(whole % 10)));
        whole /= 10;
    } while (whole != 0);
    // Example: -1250000000 gives whole 12 and frac 50000000; "50000000" loses its trailing zeros
    // to "5", and the result is "-12.5". A frac of 3 pads to "00000003".
    QString f = QString::number(frac).rightJustified(ExactDecimals, QLatin1Char('0'));
    while (f.endsWith(QLatin1Char('0')))
        f.chop(1);
    QString out = f.isEmpty() ? w : w + QLatin1Char('.') + f;
    // A zero magnitude never gets a sign, so no "-0" appears.
    if (negative && v != 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

// ---- Digit cells ---------------------------------------------------------------------------------------------

static TQXMoneyDigits digitsOfAmount(double amount)
{
    TQXMoneyDigits d;
    d.null = false;
    // Two-decimal text with the point removed, so the last two digits are always the cents: 1234.5
    // gives "1234.50" and then "123450".
    QString text = FormatFixedText(amount, 2);
    text.remove(QLatin1Char('.'));
    if (text.startsWith(QLatin1Char('-'))) {
        d.negative = true;
        // The text after the sign is trimmed before it becomes the digits; the sign itself is kept
        // only as the negative flag.
        text = text.mid(1).trimmed();
    }
    d.digits = text;
    return d;
}

TQXMoneyDigits QXMoneyDigitsOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return TQXMoneyDigits();
    if (value.typeId() == QMetaType::QString)
        return digitsOfAmount(MoneyTextToFloat(value.toString()));
    return digitsOfAmount(value.toDouble());
}

TQXMoneyDigits QXMoneyFooterDigits(const QString &footerText)
{
    QString text = footerText;
    // Only one leading "￥" is cut; an empty remainder gives null, which draws rules only.
    if (text.startsWith(QStringLiteral("￥")))
        text = text.mid(1);
    if (text.isEmpty())
        return TQXMoneyDigits();
    return digitsOfAmount(MoneyTextToFloat(text));
}

int QXMoneyCellCount(int digitCount, int digitCells, int width)
{
    // Example: 6 digits and digitCells 10 give 10 cells; a width of 88 gives 88 / 11 = 8.0, less
    // than 10, so 8 cells remain. A width of 105 gives 9.55, which rounds back to 10.
    int d = qMax(digitCount, digitCells);
    const double quotient = static_cast<double>(width) / QXMoneyMinCellWidth;
    if (quotient < d)
        d = qMax(0, static_cast<int>(std::lround(quotient)));
    return d;
}

TQXRuleKind QXMoneyRuleKind(int q)
{
    // Cells 1 and 2 hold the cents, so the rule right of cell 3 falls between the units and the
    // cents.
    if (q == 3)
        return TQXRuleKind::Red;
    // Cells 6, 9, …, 18 are the lowest digits of each thousands group; rules beyond cell 18 are
    // gray.
    if (q == 1 || q == 6 || q == 9 || q == 12 || q == 15 || q == 18)
        return TQXRuleKind::Green;
    return TQXRuleKind::Gray;
}

QColor QXMoneyRuleColor(TQXRuleKind kind)
{
    switch (kind) {
    case TQXRuleKind::Red:
        return QColor(255, 0, 0);
    case TQXRuleKind::Green:
        return QColor(0, 128, 0);
    case TQXRuleKind::Gray:
        break;
    }
    // Gray rules take the application palette's disabled text colour, not the widget's own.
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

TQXMoneyCellPlan QXMoneyCellPlan(const TQXMoneyDigits &digits, int digitCells, const QRect &rect, int cellWidth,
                                 int countWidth)
{
    TQXMoneyCellPlan plan;
    // A null amount counts as zero digits, so only the rules of digitCells cells are planned.
    const int n = digits.null ? 0 : static_cast<int>(digits.digits.size());
    const int d = QXMoneyCellCount(n, digitCells, countWidth);
    plan.negative = !digits.null && digits.negative;
    // Overflow marks every cell with "#", so a too-narrow cell never shows a truncated amount.
    plan.overflow = n > d;
    const int right = rect.x() + rect.width();
    for (int q = 1; q <= d; ++q) {
        TQXMoneyCell cell;
        cell.q = q;
        // Cells are laid out from the right edge. Example: right 200 and cellWidth 12 give cell 1
        // [188, 200) and cell 2 [176, 188). The count uses 11 px, so the cells can reach past the
        // rect's left edge; painting clips them.
        cell.left = right - q * cellWidth;
        cell.right = right - (q - 1) * cellWidth;
        cell.rule = QXMoneyRuleKind(q);
        if (plan.overflow)
            cell.digit = QLatin1Char('#');
        else if (q <= n)
            cell.digit = digits.digits.at(n - q);
        plan.cells.append(cell);
    }
    return plan;
}

QString QXMoneyPlanText(const TQXMoneyCellPlan &plan)
{
    QString digits;
    // The cells run from the right (q 1), so reverse iteration yields left-to-right text.
    for (auto it = plan.cells.crbegin(); it != plan.cells.crend(); ++it)
        if (!it->digit.isNull())
            digits += it->digit;
    // The sign is added only when something is shown, so a negative overflow reads "-###…".
    return plan.negative && !digits.isEmpty() ? QLatin1Char('-') + digits : digits;
}

int QXMoneyCellWidth(const QFontMetrics &metrics)
{
    // The 4 extra pixels pad the cell; painting starts each digit 2 px in from the cell's left
    // edge.
    return metrics.horizontalAdvance(QLatin1Char('0')) + 4;
}

void QXPaintMoneyCells(QPainter *painter, const QRect &rect, const TQXMoneyCellPlan &plan, const QColor &textColor)
{
    painter->save();
    // The clip hides the cells that the 11 px count lets reach past the rect's left edge.
    painter->setClipRect(rect);
    const QFontMetrics metrics = painter->fontMetrics();
    // Centres one text line vertically in the rect.
    const int top = rect.top() + (rect.height() - metrics.height()) / 2;
    const QColor digitColor = plan.negative ? QColor(255, 0, 0) : textColor;
    for (const TQXMoneyCell &cell : plan.cells) {
        if (!cell.digit.isNull()) {
            painter->setPen(digitColor);
            painter->drawText(QRect(cell.left + 2, top, cell.right - cell.left - 2, metrics.height()),
                              Qt::AlignLeft | Qt::AlignTop, QString(cell.digit));
        }
        painter->setPen(QXMoneyRuleColor(cell.rule));
        // The rule sits on the last pixel inside the cell's span, even for blank cells.
        painter->drawLine(cell.right - 1, rect.top(), cell.right - 1, rect.bottom());
    }
    painter->restore();
}

// ---- Footer sums ---------------------------------------------------------------------------------------------

void TQXFooterSum::AddText(const QString &text, int &decimals)
{
    // Empty text adds nothing and leaves the decimals counter unchanged.
    if (text.isEmpty())
        return;
    __int128 units = 0;
    int places = 0;
    // The exact path is taken only while the sum is still exact; once in double mode, every value
    // goes through addSlow.
    if (m_exact && parseExact(text, units, places)) {
        // total and value are exact decimals with no more places than the counter: no rounding happens.
        decimals = qMin(ExactDecimals, qMax(decimals, places));
        m_units += units;
        return;
    }
    // Text that cannot be read exactly goes through addSlow, which rounds to decimal places.
    addSlow(text, decimals);
}

void TQXFooterSum::AddValue(const QVariant &value, int &decimals)
{
    if (!value.isValid() || value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        // The 15-digit text of %.15g, from to_chars: no locale, no printf.
        char buffer[40];
        // The general format at 15 digits gives exponent text for large or tiny magnitudes (1e20
        // gives "1e+20", 1e-5 gives "1e-05") and "nan" or "inf" for non-finite values; parseExact
        // rejects all of these, so they take the slow path.
        const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
        // A failed conversion gives length 0, which also routes the value to the slow path.
        const int n = r.ec == std::errc() ? static_cast<int>(r.ptr - buffer) : 0;
        __int128 units = 0;
        int places = 0;
        if (m_exact && n > 0 && parseExact(buffer, n, units, places)) {
            decimals = qMin(ExactDecimals, qMax(decimals, places));
            m_units += units;
            return;
        }
        addSlow(TQXField::FloatText(v), decimals);
        return;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (m_exact) {
            // Integers add whole units without touching the decimals counter.
            m_units += static_cast<__int128>(value.toLongLong()) * UnitScale;
            return;
        }
        break;
    default:
        break;
    }
    // Every other type, and integers in double mode, is added by its string form.
    AddText(value.toString(), decimals);
}

void TQXFooterSum::addSlow(const QString &text, int &decimals)
{
    // The current total, as a double, is one operand of the rounded sum below.
    const double total = Value();
    // Rounds to the most decimals seen in the value, the total or earlier steps, at most 8.
    decimals = qMin(ExactDecimals,
                    qMax(decimals, qMax(decimalsAfterPoint(text), decimalsAfterPoint(TQXField::FloatText(total)))));
    // The sum is rounded through text and read back, so the rounding is a decimal one.
    const double sum = MoneyTextToFloat(RoundToText(total + MoneyTextToFloat(text), decimals, QString()));
    __int128 units = 0;
    int places = 0;
    // A finite result that reads back exactly returns the sum to exact mode, even after it has
    // left it earlier; otherwise the double is kept.
    if (std::isfinite(sum) && parseExact(TQXField::FloatText(sum), units, places)) {
        m_exact = true;
        m_units = units;
    } else {
        m_exact = false;
        m_value = sum;
    }
}

double TQXFooterSum::Value() const
{
    if (!m_exact)
        return m_value;
    // Integer and fraction apart, so that 0.6 comes out as the nearest double to 0.6.
    const __int128 whole = m_units / UnitScale;
    const __int128 frac = m_units % UnitScale;
    // A whole amount converts directly; a fraction goes through decimal text so the double is the
    // one nearest that decimal, e.g. 60000000 units → "0.6".
    if (frac == 0)
        return static_cast<double>(whole);
    return MoneyTextToFloat(unitsText(m_units));
}

QString TQXFooterSum::Text() const
{
    if (m_exact)
        return unitsText(m_units);
    // In double mode the text shows at most 8 decimals.
    return TQXField::FormatFloat(QStringLiteral("0.########"), m_value);
}

QList<TQXFooterValue> QXRecountFooters(TQXQuery *dataSet, const QList<TQXFooterDef> &defs)
{
    // One value per def, in the defs' order; an inactive or absent data set leaves every entry
    // empty.
    QList<TQXFooterValue> values(defs.size());
    if (!dataSet || !dataSet->Active())
        return values;
    struct Work
    {
        int index;
        const TQXField *field;
        bool sum;
    };
    QList<Work> work;
    std::vector<TQXFooterSum> sums(static_cast<size_t>(defs.size()));
    std::vector<qint64> counts(static_cast<size_t>(defs.size()), 0);
    for (int i = 0; i < defs.size(); ++i) {
        const TQXFooterDef &def = defs.at(i);
        if (def.Kind == QLatin1String("@Sum")) {
            // A sum defaults to the column's own field; an unknown field adds no work, so that
            // footer stays empty.
            const TQXField *f = dataSet->FindField(def.SumField.isEmpty() ? def.FieldName : def.SumField);
            if (f)
                work.append({i, f, true});
        } else if (def.Kind == QLatin1String("@Count")) {
            const TQXField *f = def.SumField.isEmpty() ? nullptr : dataSet->FindField(def.SumField);
            if (f)
                work.append({i, f, false});
            else
                counts[static_cast<size_t>(i)] = def.SumField.isEmpty() ? dataSet->RecordCount() : 0;
        } else {
            // A fixed-text footer shows its kind text as it stands, with a null value.
            values[i].Text = def.Kind;
        }
    }
    // The shared counter means that one column with more decimals raises the rounding of every
    // other sum in the same pass.
    int decimals = 0; // one counter for every sum of the recount
    const int rows = dataSet->RecordCount();
    for (int row = 0; row < rows; ++row) {
        for (const Work &w : std::as_const(work)) {
            const QVariant v = dataSet->ValueAt(row, w.field);
            if (w.sum)
                sums[static_cast<size_t>(w.index)].AddValue(v, decimals);
            else if (!v.isNull())
                ++counts[static_cast<size_t>(w.index)];
        }
    }
    for (int i = 0; i < defs.size(); ++i) {
        const TQXFooterDef &def = defs.at(i);
        if (def.Kind == QLatin1String("@Sum")) {
            // A sum whose field was not found keeps an empty text and a null value rather than
            // showing 0.
            const bool found = std::any_of(work.cbegin(), work.cend(), [i](const Work &w) { return w.index == i; });
            if (!found)
                continue;
            values[i].Value = sums[static_cast<size_t>(i)].Value();
            values[i].Text = sums[static_cast<size_t>(i)].Text();
        } else if (def.Kind == QLatin1String("@Count")) {
            const qint64 n = counts[static_cast<size_t>(i)];
            values[i].Value = n;
            values[i].Text = def.Format.isEmpty() ? QString::number(n)
                                                  : TQXField::FormatFloat(def.Format, static_cast<double>(n));
        }
    }
    return values;
}

QString QXRoundFooterText(const QString &text, const TFieldsData &entry)
{
    if (entry.Decimals.isEmpty() || entry.DataKind != QLatin1String("N") || text.isEmpty())
        return text;
    // The Decimals setting is itself text, read as a number and rounded to an integer count.
    const int decimals = static_cast<int>(std::lround(MoneyTextToFloat(entry.Decimals)));
    const QString rounded = RoundToText(MoneyTextToFloat(text), decimals, entry.RoundMode);
    // The rounded text is read back and rewritten as a plain number.
    return TQXField::FloatText(MoneyTextToFloat(rounded));
}
