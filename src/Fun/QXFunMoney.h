// Money text: reading amounts back from their text, rounding and capital numerals.
#pragma once

#include <QString>

/// Reads money text as a number: drops what precedes a "￥" and every ",", trims; 0 when it does not convert.
double MoneyTextToFloat(const QString &text);
/// The data components' reader of money text: the same rules as MoneyTextToFloat.
double MoneyTextValue(const QString &text);
