// Money text: reading amounts back from their text, fixed formatting and rounding to text.
#pragma once

#include <QString>

/// Reads money text as a number: drops what precedes the first "￥" and every ",", trims, then reads a
/// plain decimal number in the C locale (sign, digits, ".", exponent). A "-" standing alone before the
/// "￥" ("-￥12.50", "合计 -￥3") makes the value negative; the number after it then carries no sign. Anything else (including "inf",
/// "nan" and hex text) gives 0; never shows a message.
double MoneyTextToFloat(const QString &text);
/// As MoneyTextToFloat, telling whether the text was a number at all (empty text is none).
bool ReadMoneyText(const QString &text, double *value);
/// The data components' reader of money text: the same rules as MoneyTextToFloat.
double MoneyTextValue(const QString &text);

/// Fixed-point text of a value with 0..10 decimals (no thousands separators, "-" for negatives):
/// the magnitude is taken to 18 significant digits, then that digit string is rounded half up, so exact
/// halves go away from zero (0.125 -> "0.13") and values stored just below a half go down (2.675 -> "2.67").
/// A value with more than 18 integer digits comes back in exponent form; inf and nan as "INF", "NAN".
QString FormatFixedText(double value, int decimals);

/// Rounds to text with the decimals (1..9, anything else means 0) and a rounding mode:
/// "四舍五入" (also every unknown mode), "五舍六入", "三舍四入", "二舍三入", "一舍二入".
/// Negative amounts round as their magnitude does, the sign kept; an all-zero result has no sign.
QString RoundToText(double value, int decimals, const QString &mode);
