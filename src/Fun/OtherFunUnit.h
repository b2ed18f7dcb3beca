// Amounts written in Chinese capital numerals, as printed bills show them.
#pragma once

#include <QString>

/// What an amount of 10^12 or more is written as: its integer part has no capitals.
inline const QString QXCapitalsOutOfRange = QStringLiteral("所处理数据超出范围");
/// The warning shown for such an amount.
inline const QString QXCapitalsOutOfRangeWarning = QStringLiteral("所处理数据超出范围!");

/// Capitals of an amount given as money text ("负" for a negative amount, '' for zero), with no message.
/// An amount of 10^12 or more gives QXCapitalsOutOfRange and sets *outOfRange; painting code uses this
/// form and warns once painting is over.
QString ChineseCapitalsText(const QString &text, bool *outOfRange = nullptr);
/// As ChineseCapitalsText; an out-of-range amount also warns through the message service.
QString MoneyToChineseCapitals(const QString &text);
