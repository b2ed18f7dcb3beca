// Money text reading, fixed formatting, rounding to text and Chinese capitals, also under C locales whose
// decimal point is not ".".
#include "OtherFunUnit.h"
#include "QXFunMoney.h"
#include "QXLocaleTestSupport.h"
#include "QXTestSupport.h"

#include <QtTest>

#include <clocale>

// Tests the money helpers: MoneyTextToFloat and MoneyTextValue reading amounts, FormatFixedText,
// RoundToText with its five rounding modes, and MoneyToChineseCapitals with its quiet form
// ChineseCapitalsText. The capitals tests install a TQXScriptedDialogs as the dialog service
// around each call and remove it before comparing, so any warning is recorded and checked against
// what was expected. The locale test repeats a set of results under each C locale given by
// QXAddForeignNumericLocaleRows, to show that the output keeps '.' whatever the process locale
// uses.
class tst_QXFunMoney : public QObject
{
    Q_OBJECT
private slots:
    void moneyTextToFloat_data();
    void moneyTextToFloat();
    void formatFixedText_data();
    void formatFixedText();
    void roundToText_data();
    void roundToText();
    void chineseCapitals_data();
    void chineseCapitals();
    void capitalsOutOfRange();
    void figuresFollowNoCLocale_data();
    void figuresFollowNoCLocale();
};

void tst_QXFunMoney::moneyTextToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // Empty text and every rejected text give 0.0, so a result of zero does not tell an error
    // apart from a real zero.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("thousands") << "7,654,321.09" << 7654321.09;
    QTest::newRow("yuan sign") << "￥12.50" << 12.5;
    // Text before ￥ is dropped, and thousands commas and outer blanks are removed: 合计￥ 1,234.5
    // reads as 1234.5.
    QTest::newRow("text before yuan sign") << "合计￥ 1,234.5 " << 1234.5;
    QTest::newRow("negative after yuan sign") << "￥-3" << -3.0;
    // A minus just before ￥, with or without blanks, makes the amount negative. A minus inside a
    // caption is dropped along with the caption, and a sign on both sides of ￥ gives 0.
    QTest::newRow("minus before yuan sign") << "-￥12.50" << -12.5;
    QTest::newRow("minus and blank before yuan sign") << " - ￥1,000" << -1000.0;
    QTest::newRow("caption then minus before yuan sign") << "合计 -￥3" << -3.0;
    QTest::newRow("minus inside a caption is dropped") << "A-B￥3" << 3.0;
    QTest::newRow("two signs") << "-￥-3" << 0.0;
    QTest::newRow("blanks") << "  42  " << 42.0;
    QTest::newRow("comma next to blank") << ", 5" << 5.0;
    QTest::newRow("exponent") << "-1.5e2" << -150.0;
    QTest::newRow("plus sign") << "+2" << 2.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("letters") << "abc" << 0.0;
    // Trailing text or an inner blank rejects the whole text; no partial value is read.
    QTest::newRow("trailing letters") << "12.5元" << 0.0;
    QTest::newRow("inner blank") << "1 000" << 0.0;
    // inf, Infinity, nan, hex and hex floats are rejected, and so is 1e400, which overflows a
    // double.
    QTest::newRow("inf") << "inf" << 0.0;
    QTest::newRow("infinity") << "-Infinity" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("hex") << "0x10" << 0.0;
    QTest::newRow("hex float") << "0x1p3" << 0.0;
    QTest::newRow("overflow") << "1e400" << 0.0;
    QTest::newRow("only sign") << "-" << 0.0;
    QTest::newRow("only point") << "." << 0.0;
}

void tst_QXFunMoney::moneyTextToFloat()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // Both readers must agree on every row.
    QCOMPARE(MoneyTextToFloat(text), value);
    QCOMPARE(MoneyTextValue(text), value);
}

void tst_QXFunMoney::formatFixedText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // The stored binary value is what gets rounded: 0.125 is exact and goes up to 0.13, while
    // 2.675, 0.285 and 9.995 are stored just below the half and go down.
    QTest::newRow("exact half goes up") << 0.125 << 2 << "0.13";
    QTest::newRow("stored below half") << 2.675 << 2 << "2.67";
    QTest::newRow("0.285") << 0.285 << 2 << "0.28";
    QTest::newRow("negative half") << -2.5 << 0 << "-3";
    // A negative that rounds to zero loses its sign, and -0.0 prints like 0.0.
    QTest::newRow("tiny negative has no sign") << -0.001 << 2 << "0.00";
    QTest::newRow("zero") << 0.0 << 3 << "0.000";
    QTest::newRow("negative zero") << -0.0 << 1 << "0.0";
    QTest::newRow("half at third decimal") << 0.0005 << 3 << "0.001";
    QTest::newRow("below half at third decimal") << 0.0004999 << 3 << "0.000";
    QTest::newRow("carry into integer") << 9.999 << 2 << "10.00";
    QTest::newRow("9.995 is stored below the half") << 9.995 << 2 << "9.99";
    QTest::newRow("ten decimals") << 1.0 / 3.0 << 10 << "0.3333333333";
    // Eighteen integer digits still print in fixed form, showing the double's nearest value,
    // 123456789012345680.
    QTest::newRow("18 integer digits") << 123456789012345678.0 << 2 << "123456789012345680.00";
    // Larger magnitudes switch to an exponent form with 18 significant digits and E+, whatever
    // decimals asks for. Infinity prints as INF.
    QTest::newRow("exponent form") << 1e20 << 2 << "1.00000000000000000E+20";
    QTest::newRow("negative exponent form") << -1237940039285380274899124224.0 << 0 << "-1.23794003928538027E+27";
    QTest::newRow("inf") << qInf() << 2 << "INF";
}

void tst_QXFunMoney::formatFixedText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(FormatFixedText(value, decimals), text);
}

void tst_QXFunMoney::roundToText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    // The modes are in the same order as the columns of Row::results.
    const QStringList modes = {QStringLiteral("四舍五入"), QStringLiteral("五舍六入"), QStringLiteral("三舍四入"),
                               QStringLiteral("二舍三入"), QStringLiteral("一舍二入")};
    // The worked table; the negative rows round the magnitude and keep the sign.
    struct Row
    {
        int decimals;
        double value;
        // The expected text for each mode, indexed like modes.
        const char *results[5];
    };
    // The digit named before 舍 still rounds down. So for 1.25, 四舍五入 gives 1.3 and 五舍六入 gives 1.2,
    // and 一舍二入 already lifts 1.22 to 1.3.
    const Row rows[] = {
        {1, 1.21, {"1.2", "1.2", "1.2", "1.2", "1.2"}},
        {1, 1.22, {"1.2", "1.2", "1.2", "1.2", "1.3"}},
        {1, 1.23, {"1.2", "1.2", "1.2", "1.3", "1.3"}},
        {1, 1.24, {"1.2", "1.2", "1.3", "1.3", "1.3"}},
        {1, 1.25, {"1.3", "1.2", "1.3", "1.3", "1.3"}},
        {1, 1.26, {"1.3", "1.3", "1.3", "1.3", "1.3"}},
        {1, -1.25, {"-1.3", "-1.2", "-1.3", "-1.3", "-1.3"}},
        {2, 3.145, {"3.15", "3.14", "3.15", "3.15", "3.15"}},
        {2, 3.143, {"3.14", "3.14", "3.14", "3.15", "3.15"}},
        {0, 2.5, {"3", "2", "3", "3", "3"}},
        {0, 2.3, {"2", "2", "2", "3", "3"}},
        {0, -2.5, {"-3", "-2", "-3", "-3", "-3"}},
        {1, -1.23, {"-1.2", "-1.2", "-1.2", "-1.3", "-1.3"}},
    };
    for (const Row &r : rows) {
        for (int m = 0; m < modes.size(); ++m) {
            // The row name joins decimals, value and mode so that each generated row is unique.
            QTest::addRow("%d %g %s", r.decimals, r.value, qPrintable(modes.at(m)))
                << r.value << r.decimals << modes.at(m) << QString::fromLatin1(r.results[m]);
        }
    }
    // Decimals such as 12, 10 and -1 make the result a whole number.
    QTest::newRow("decimals 12 means whole") << 2.5 << 12 << "四舍五入" << "3";
    QTest::newRow("decimals -1 means whole") << 2.4 << -1 << "四舍五入" << "2";
    QTest::newRow("decimals 10 means whole") << 7.7 << 10 << "五舍六入" << "8";
    // An unknown or empty mode rounds like 四舍五入.
    QTest::newRow("unknown mode rounds half up") << 1.25 << 1 << "随便" << "1.3";
    QTest::newRow("empty mode rounds half up") << 0.125 << 2 << "" << "0.13";
    QTest::newRow("2.675 half up") << 2.675 << 2 << "四舍五入" << "2.67";
    // The mode's offset scales with decimals: at 6 places, 1.0000015 stays 1.000001 while
    // 1.0000016 becomes 1.000002.
    QTest::newRow("offset is one unit at 6 decimals, below") << 1.0000015 << 6 << "五舍六入" << "1.000001";
    QTest::newRow("offset is one unit at 6 decimals, above") << 1.0000016 << 6 << "五舍六入" << "1.000002";
    QTest::newRow("offset at 9 decimals") << 0.0000000015 << 9 << "五舍六入" << "0.000000001";
    QTest::newRow("offset below zero stays zero") << 0.0 << 1 << "五舍六入" << "0.0";
    // Negatives are rounded by magnitude: -0.04 becomes 0.0 with no sign, and -0.06 becomes -0.1.
    QTest::newRow("small negative to zero has no sign") << -0.04 << 1 << "五舍六入" << "0.0";
    QTest::newRow("small negative rounds as magnitude") << -0.06 << 1 << "五舍六入" << "-0.1";
    QTest::newRow("carry into integer") << 9.96 << 1 << "五舍六入" << "10.0";
    // An eleven-digit amount is still rounded at its first decimal, so 12345678901.25 under 五舍六入
    // keeps .2.
    QTest::newRow("large amount offset") << 12345678901.25 << 1 << "五舍六入" << "12345678901.2";
    // A value printed in exponent form is returned in that form without rounding.
    QTest::newRow("exponent form stays") << 1e20 << 2 << "三舍四入" << "1.00000000000000000E+20";
}

void tst_QXFunMoney::roundToText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QCOMPARE(RoundToText(value, decimals, mode), text);
}

void tst_QXFunMoney::chineseCapitals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // Zero, -0, 0.00, empty text, non-numbers and amounts that round to zero all give an empty
    // string.
    QTest::newRow("0") << "0" << "";
    QTest::newRow("0.5") << "0.5" << "伍角整";
    // Amounts under one yuan have no 元 part. A 零 comes before 分 when 角 is zero, and 整 closes
    // amounts that have no 分.
    QTest::newRow("0.05") << "0.05" << "零伍分";
    // The amount is rounded to two decimals first, so 0.125 becomes 壹角叁分.
    QTest::newRow("0.125") << "0.125" << "壹角叁分";
    QTest::newRow("12.05") << "12.05" << "壹拾贰元零伍分";
    QTest::newRow("100") << "100" << "壹佰元整";
    QTest::newRow("1005.3") << "1005.3" << "壹仟零伍元叁角整";
    // Each run of inner zeros becomes a single 零, also across the 万 and 亿 sections (100010000
    // gives 壹亿零壹万元整). An all-zero 万 section writes nothing, as 100000000 shows.
    QTest::newRow("10010") << "10010" << "壹万零壹拾元整";
    QTest::newRow("10100") << "10100" << "壹万零壹佰元整";
    QTest::newRow("10101") << "10101" << "壹万零壹佰零壹元整";
    QTest::newRow("20000") << "20000" << "贰万元整";
    QTest::newRow("10000100") << "10000100" << "壹仟万零壹佰元整";
    QTest::newRow("100000000") << "100000000" << "壹亿元整";
    QTest::newRow("100000001") << "100000001" << "壹亿零壹元整";
    QTest::newRow("100010000") << "100010000" << "壹亿零壹万元整";
    QTest::newRow("234567891.12") << "234567891.12" << "贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾壹元壹角贰分";
    // Negative amounts are prefixed with 负.
    QTest::newRow("-12.5") << "-12.5" << "负壹拾贰元伍角整";
    QTest::newRow("-0.5") << "-0.5" << "负伍角整";
    QTest::newRow("-0") << "-0" << "";
    QTest::newRow("0.00") << "0.00" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("rounds to zero, sign dropped") << "-0.001" << "";
    QTest::newRow("ten") << "10" << "壹拾元整";
    // The text is read like money text, so ￥ and commas are accepted.
    QTest::newRow("money text") << "￥1,234.50" << "壹仟贰佰叁拾肆元伍角整";
    QTest::newRow("largest") << "999999999999.99" << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    QTest::newRow("not a number") << "abc" << "";
}

void tst_QXFunMoney::chineseCapitals()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    TQXScriptedDialogs dialogs;
    SetQXDialogService(&dialogs);
    const QString capitals = MoneyToChineseCapitals(text);
    SetQXDialogService(nullptr);
    QCOMPARE(capitals, result);
    // None of these inputs may show a dialog.
    QVERIFY(dialogs.shown().isEmpty());
}

void tst_QXFunMoney::capitalsOutOfRange()
{
    TQXScriptedDialogs dialogs;
    SetQXDialogService(&dialogs);
    // The quiet form (for painting) shows nothing and says so through its flag.
    bool outOfRange = false;
    // Thirteen integer digits return the QXCapitalsOutOfRange text and set the flag, without
    // showing a dialog.
    QCOMPARE(ChineseCapitalsText(QStringLiteral("1000000000000"), &outOfRange), QXCapitalsOutOfRange);
    QVERIFY(outOfRange);
    QVERIFY(dialogs.shown().isEmpty());
    // The same flag is cleared again for an amount that is in range.
    QCOMPARE(ChineseCapitalsText(QStringLiteral("999999999999.99"), &outOfRange).isEmpty(), false);
    QVERIFY(!outOfRange);
    // The message-service form warns once and never loses the integer part silently.
    dialogs.expectWarning(QXCapitalsOutOfRangeWarning);
    // Negatives are checked by their magnitude, and 1e30 is out of range too. Each of these calls
    // expects exactly one warning.
    QCOMPARE(MoneyToChineseCapitals(QStringLiteral("-1234567890123.45")), QXCapitalsOutOfRange);
    dialogs.expectWarning(QXCapitalsOutOfRangeWarning);
    QCOMPARE(MoneyToChineseCapitals(QStringLiteral("1e30")), QXCapitalsOutOfRange);
    SetQXDialogService(nullptr);
    QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join('\n')));
    // Two warnings in total, one for each out-of-range call, each with the text shown here.
    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(dialogs.shown().at(0).text, QStringLiteral("所处理数据超出范围!"));
}

void tst_QXFunMoney::figuresFollowNoCLocale_data()
{
    // Each row from the shared helper names a C locale and the decimal point it is expected to
    // use.
    QXAddForeignNumericLocaleRows();
}

void tst_QXFunMoney::figuresFollowNoCLocale()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, decimalPoint);
    // TQXCLocale switches the C locale for this scope. The localeconv check proves the switch
    // happened before the helpers run.
    const TQXCLocale inUse(locale);
    QVERIFY2(inUse.isValid(), qPrintable(inUse.error()));
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), decimalPoint);

    TQXScriptedDialogs dialogs;
    SetQXDialogService(&dialogs);
    const QStringList shown = {
        RoundToText(0.125, 2, QStringLiteral("四舍五入")),
        RoundToText(35, 2, QStringLiteral("四舍五入")),
        RoundToText(-1234.25, 1, QStringLiteral("五舍六入")),
        RoundToText(3.143, 2, QStringLiteral("二舍三入")),
        FormatFixedText(98765.4321, 3),
        FormatFixedText(1e20, 2),
        FormatFixedText(MoneyTextToFloat(QStringLiteral("￥1,234.50")), 2),
        MoneyToChineseCapitals(QStringLiteral("1234.5")),
        MoneyToChineseCapitals(QStringLiteral("234567891.12")),
    };
    SetQXDialogService(nullptr);
    // Every result uses '.' as in the C locale, so none of the helpers follows the process locale.
    QCOMPARE(shown, (QStringList{"0.13", "35.00", "-1234.2", "3.15", "98765.432", "1.00000000000000000E+20", "1234.50",
                                 "壹仟贰佰叁拾肆元伍角整", "贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾壹元壹角贰分"}));
    QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join('\n')));
}

QTEST_MAIN(tst_QXFunMoney)
#include "tst_QXFunMoney.moc"
