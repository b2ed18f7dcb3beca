// Field values: the Delphi text rules, stored forms, GBK sizes and display formats.
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"

#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

/// The text rule of FloatText built on Qt's precision path, as the reference for the fast one.
QString referenceFloatText(double value)
{
    // Fourteen decimals in e-notation give 15 significant digits; for example, 0.1 + 0.2 becomes
    // 3.00000000000000e-01.
    const QString e = QString::number(std::fabs(value), 'e', 14);
    const int ePos = e.indexOf(QLatin1Char('e'));
    const int exp10 = e.mid(ePos + 1).toInt();
    // The leading digit is joined to the 14 digits after the point; trailing zeros are then
    // removed, keeping at least one digit.
    QString digits = e.left(1) + e.mid(2, ePos - 2);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    // Digits before the point: 1.5e20 gives 21, and 0.0001 gives -3.
    const int intDigits = exp10 + 1;
    QString out;
    // Above 15 integer digits or below -3 the text goes scientific: 1e15 has 16 and gives 1E15,
    // and 0.00001 has -4 and gives 1E-5.
    if (intDigits > 15 || intDigits < -3) {
        out = digits.left(1);
        if (digits.size() > 1)
            out += QLatin1Char('.') + digits.mid(1);
        out += QLatin1Char('E') + QString::number(exp10);
    } else if (intDigits <= 0) {
        // 0.0001 has intDigits -3 and digits 1, giving 0. plus 000 plus 1.
        out = QStringLiteral("0.") + QString(-intDigits, QLatin1Char('0')) + digits;
    } else if (digits.size() <= intDigits) {
        // 1200 has digits 12 and 4 integer digits, so two zeros are added.
        out = digits + QString(intDigits - digits.size(), QLatin1Char('0'));
    } else {
        out = digits.left(intDigits) + QLatin1Char('.') + digits.mid(intDigits);
    }
    // The sign is added last because the digits came from the absolute value; zero gives digits 0
    // and prints 0.
    return value < 0 ? QLatin1Char('-') + out : out;
}

} // namespace

class tst_QXFieldUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void floatText_data();
    void floatText();
    void fastDigitsMatchQtDigits();
    void textRules_data();
    void textRules();
    void badTextIsAConvertError();
    void displayFormats_data();
    void displayFormats();

private:
    /// One empty record in insert state over a table with one column of each type.
    TQXQuery *newRecord();
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<TQXQuery> query;
};

void tst_QXFieldUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE F (S TEXT, I INTEGER, R REAL, B INTEGER, D TEXT, T TEXT, DT TEXT)"));
}

void tst_QXFieldUnit::cleanup()
{
    // The query is released first, while the environment it was opened in still exists.
    query.reset();
    env.reset();
}

TQXQuery *tst_QXFieldUnit::newRecord()
{
    query = std::make_unique<TQXQuery>();
    query->SetTableName(QStringLiteral("F"));
    // The size 5 counts GBK bytes: each Chinese character takes 2 and each ASCII character takes
    // 1.
    query->AddField(QStringLiteral("S"), TQXFieldType::ftString, 5);
    query->AddField(QStringLiteral("I"), TQXFieldType::ftInteger);
    query->AddField(QStringLiteral("R"), TQXFieldType::ftFloat);
    query->AddField(QStringLiteral("B"), TQXFieldType::ftBoolean);
    query->AddField(QStringLiteral("D"), TQXFieldType::ftDate);
    query->AddField(QStringLiteral("T"), TQXFieldType::ftTime);
    query->AddField(QStringLiteral("DT"), TQXFieldType::ftDateTime);
    query->Open();
    // Append leaves one empty record in insert state, ready for the setters.
    query->Append();
    return query.get();
}

void tst_QXFieldUnit::floatText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.3";
    // 1/3 keeps 15 significant digits, while 2/3 rounds its 15th digit up to 7.
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("two thirds rounds") << 2.0 / 3 << "0.666666666666667";
    QTest::newRow("whole") << 1200.0 << "1200";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("15 digits fixed") << 123456789012345.0 << "123456789012345";
    QTest::newRow("16 digits scientific") << 1e15 << "1E15";
    QTest::newRow("large") << 1.5e20 << "1.5E20";
    QTest::newRow("small fixed") << 0.0001 << "0.0001";
    QTest::newRow("smaller scientific") << 0.00001 << "1E-5";
    // At 15 digits this rounds to 1.00000000000000e+15, which has 16 integer digits and so gives
    // scientific text.
    QTest::newRow("rounds up to next power") << 999999999999999.9 << "1E15";
}

void tst_QXFieldUnit::floatText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(TQXField::FloatText(value), text);
    // The stored float must show the same text through AsString.
    newRecord()->FieldByName(QStringLiteral("R"))->SetAsFloat(value);
    QCOMPARE(query->FieldByName(QStringLiteral("R"))->AsString(), text);
}

void tst_QXFieldUnit::fastDigitsMatchQtDigits()
{
    QList<double> values;
    // Money values in cents, both signs.
    for (int i = -200000; i <= 200000; i += 7)
        values << i * 0.01 << i * 0.01 + 1e6;
    // Every range from tiny to huge, with mantissas that round in the 15th digit.
    for (int e = -30; e <= 30; ++e) {
        // 61 exponents times 7 mantissas, each with both signs, give 854 values.
        for (double m : {1.0, 1.5, 9.999999999999995, 1.000000000000005, 3.141592653589793, 0.1 + 0.2, 2.0 / 3})
            values << m * std::pow(10.0, e) << -m * std::pow(10.0, e);
    }
    // Exact halves at the 16th digit: the fast path must round them as Qt does.
    for (double tie : {1000000000000005.0, 1234567890123455.0, 9007199254740985.0, 2.5e-1, 0.125})
        values << tie << -tie;
    // Random bit patterns (finite ones).
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 200000; ++i) {
        // These are xorshift steps; the memcpy below reads the 64 bits as a double, so any
        // exponent and mantissa can come up.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double v;
        std::memcpy(&v, &state, sizeof v);
        // Infinities, NaNs and zeros are skipped.
        if (std::isfinite(v) && v != 0)
            values << v;
    }
    int checked = 0;
    for (double v : std::as_const(values)) {
        const QString expected = referenceFloatText(v);
        if (TQXField::FloatText(v) != expected)
            QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3")
                                 .arg(QString::number(v, 'g', 17), TQXField::FloatText(v), expected)));
        ++checked;
    }
    // The cents loop runs 57143 steps of two values each, 114286 in all; with 854 ranges and 10
    // ties the fixed sets total 115150, so passing 300000 needs most of the 200000 random patterns
    // to be kept.
    QVERIFY(checked > 300000);
    // Display formats go through the same digits.
    QCOMPARE(TQXField::FormatFloat(QStringLiteral("#,##0.00"), 1234567.005), QStringLiteral("1,234,567.01"));
    // -0.004 rounds to 0.00 and loses its sign.
    QCOMPARE(TQXField::FormatFloat(QStringLiteral("#,##0.00"), -0.004), QStringLiteral("0.00"));
    QCOMPARE(TQXField::FormatFloat(QStringLiteral("0.########"), 0.1 + 0.2), QStringLiteral("0.3"));
    // Text around the digit placeholder is kept, and a format with no placeholder prints as it
    // stands.
    QCOMPARE(TQXField::FormatFloat(QStringLiteral("共0件"), 12), QStringLiteral("共12件"));
    QCOMPARE(TQXField::FormatFloat(QStringLiteral("合计"), 12), QStringLiteral("合计"));
}

void tst_QXFieldUnit::textRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNull");
    QTest::newRow("text kept") << "S" << "ab'c" << "ab'c" << false;
    // Empty text stores NULL and reads back as empty.
    QTest::newRow("empty text is NULL") << "S" << "" << "" << true;
    // 中文a is 2 + 2 + 1 = 5 bytes; a中文 fills 5 exactly; in ab中文 the 文 would reach 6 bytes, so the
    // text is cut before it.
    QTest::newRow("cut at GBK size") << "S" << "中文abc" << "中文a" << false;
    QTest::newRow("never splits a character") << "S" << "a中文" << "a中文" << false;
    QTest::newRow("cut before a wide character") << "S" << "ab中文" << "ab中" << false;
    // Surrounding spaces are dropped before the integer is read.
    QTest::newRow("integer") << "I" << " 42 " << "42" << false;
    QTest::newRow("float") << "R" << "12.50" << "12.5" << false;
    QTest::newRow("boolean true") << "B" << "True" << "True" << false;
    // F is read as false and shown as False.
    QTest::newRow("boolean false") << "B" << "F" << "False" << false;
    // Dates come back as yyyy-MM-dd with zero padding, and a time without seconds gets :00.
    QTest::newRow("date padded") << "D" << "2024-5-1" << "2024-05-01" << false;
    QTest::newRow("date with slashes") << "D" << "2024/12/31" << "2024-12-31" << false;
    QTest::newRow("time") << "T" << "8:5" << "08:05:00" << false;
    QTest::newRow("date and time") << "DT" << "2024-5-1 8:05:09" << "2024-05-01 08:05:09" << false;
}

void tst_QXFieldUnit::textRules()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(bool, isNull);
    TQXField *f = newRecord()->FieldByName(field);
    f->SetAsString(typed);
    QCOMPARE(f->AsString(), text);
    QCOMPARE(f->IsNull(), isNull);
}

void tst_QXFieldUnit::badTextIsAConvertError()
{
    TQXQuery *q = newRecord();
    // Returns true only when the setter throws EQXConvertError; any other exception escapes the
    // lambda.
    const auto convertFails = [](TQXField *f, const QString &text) {
        try {
            f->SetAsString(text);
        } catch (const EQXConvertError &) {
            return true;
        }
        return false;
    };
    QVERIFY(convertFails(q->FieldByName(QStringLiteral("D")), QStringLiteral("2024-13-01")));
    QVERIFY(convertFails(q->FieldByName(QStringLiteral("D")), QStringLiteral("tomorrow")));
    QVERIFY(convertFails(q->FieldByName(QStringLiteral("I")), QStringLiteral("12a")));
    // A comma is not accepted as a decimal point.
    QVERIFY(convertFails(q->FieldByName(QStringLiteral("R")), QStringLiteral("1,5")));
    // The failed assignments left the date field as the new record had it: NULL.
    QVERIFY(q->FieldByName(QStringLiteral("D"))->IsNull());
}

void tst_QXFieldUnit::displayFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // 0.######## keeps at most 8 decimals and drops trailing zeros, down to no point at all for 3.
    QTest::newRow("grid numbers") << "0.########" << 12.5 << "12.5";
    QTest::newRow("grid whole") << "0.########" << 3.0 << "3";
    QTest::newRow("grid zero") << "0.########" << 0.0 << "0";
    QTest::newRow("money") << "#,##0.00" << 1234567.005 << "1,234,567.01";
    // Unlike -0.004, -0.5 survives rounding and keeps its minus sign.
    QTest::newRow("money negative") << "#,##0.00" << -0.5 << "-0.50";
    QTest::newRow("rounds to nothing") << "0.00" << -0.001 << "0.00";
    QTest::newRow("literal text") << "￥0.00元" << 8.0 << "￥8.00元";
}

void tst_QXFieldUnit::displayFormats()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    TQXField *f = newRecord()->FieldByName(QStringLiteral("R"));
    f->SetDisplayFormat(format);
    f->SetAsFloat(value);
    QCOMPARE(f->DisplayText(), text);
}

QTEST_MAIN(tst_QXFieldUnit)
#include "tst_QXFieldUnit.moc"
