// Accounting digit cells, footer sums and the footer rounding.
#include "QXMoneyCellUnit.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// The plan as text, cell q first from the left: digits, "_" for a blank cell; rules as G, R or "|".
QString cellsText(const TQXMoneyCellPlan &plan)
{
    // plan.cells[0] is cell 1 at the right edge, so walking the vector backwards writes the
    // leftmost cell first; three cells with rules "R|G" have the red rule on cell 3 and the green
    // one on cell 1.
    QString digits;
    QString rules;
    for (int i = plan.cells.size() - 1; i >= 0; --i) {
        const TQXMoneyCell &c = plan.cells.at(i);
        // A null digit marks a blank cell, so "_" keeps the digit string as long as the rule
        // string.
        digits += c.digit.isNull() ? QChar(u'_') : c.digit;
        rules += c.rule == TQXRuleKind::Red ? QChar(u'R') : c.rule == TQXRuleKind::Green ? QChar(u'G') : QChar(u'|');
    }
    return digits + QLatin1Char(' ') + rules;
}

} // namespace

class tst_QXMoneyCellUnit : public QObject
{
    Q_OBJECT
private slots:
    void digitCells_data();
    void digitCells();
    void cellGeometry();
    void paintedCells();
    void footerSums_data();
    void footerSums();
    void footerRounding_data();
    void footerRounding();
};

void tst_QXMoneyCellUnit::digitCells_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("footer");
    QTest::addColumn<int>("digitCells");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<bool>("overflow");
    // Read from cell 11 down to cell 1: green rules on cells 9, 6 and 1, and a red rule on cell 3,
    // which sits between the integer digits and the two decimal cells.
    const QString rules11 = "||G||G||R|G"; // cells 11..1
    // Each amount is laid out with two decimal cells, so 4567.5 becomes the digits 456750 in cells
    // 6..1.
    QTest::newRow("4567.5") << QVariant(4567.5) << false << 11 << 300 << "_____456750 " + rules11 << false << false;
    // A negative amount takes no sign cell; only plan.negative records it.
    QTest::newRow("-45.6 red, no sign") << QVariant(-45.6) << false << 11 << 300 << "_______4560 " + rules11 << true << false;
    QTest::newRow("0") << QVariant(0.0) << false << 11 << 300 << "________000 " + rules11 << false << false;
    // A null value leaves every cell blank, but each cell still carries its rule.
    QTest::newRow("NULL: rules only") << QVariant() << false << 11 << 300 << "___________ " + rules11 << false << false;
    QTest::newRow("money text") << QVariant(QStringLiteral("1,234.5")) << false << 6 << 300 << "123450 G||R|G" << false << false;
    // Eleven digits need more than the 3 cells asked for, so the plan grows to 11 cells and the
    // rules follow the wider count.
    QTest::newRow("more digits than cells widen") << QVariant(123456789.0) << false << 3 << 300
                                                   << "12345678900 ||G||G||R|G" << false << false;
    // Too narrow a column: 60 / 11 rounds to 5 cells; the six digits do not fit and the cells say so.
    QTest::newRow("overflow in a narrow column") << QVariant(4567.5) << false << 11 << 60 << "##### ||R|G" << false << true;
    // 67.5 gives the four digits 6750, which fit the 5 cells, leaving the leftmost one blank.
    QTest::newRow("fits a narrow column") << QVariant(67.5) << false << 11 << 60 << "_6750 ||R|G" << false << false;
    // The footer path strips the currency sign and the thousands separators before laying out the
    // digits.
    QTest::newRow("footer with yuan sign") << QVariant(QStringLiteral("￥4,567.50")) << true << 6 << 300 << "456750 G||R|G" << false << false;
    QTest::newRow("empty footer") << QVariant(QString()) << true << 3 << 300 << "___ R|G" << false << false;
    // -0.5 keeps a 0 in the units cell and sets negative, the same as a negative cell value.
    QTest::newRow("negative footer") << QVariant(QStringLiteral("-0.5")) << true << 3 << 300 << "050 R|G" << true << false;
}

void tst_QXMoneyCellUnit::digitCells()
{
    QFETCH(QVariant, value);
    QFETCH(bool, footer);
    QFETCH(int, digitCells);
    QFETCH(int, width);
    QFETCH(QString, cells);
    QFETCH(bool, negative);
    QFETCH(bool, overflow);
    const TQXMoneyDigits digits = footer ? QXMoneyFooterDigits(value.toString()) : QXMoneyDigitsOf(value);
    // Cells are 10 pixels wide; the last argument is the column width, which sets how many cells
    // fit.
    const TQXMoneyCellPlan plan = QXMoneyCellPlan(digits, digitCells, QRect(0, 0, width, 20), 10, width);
    QCOMPARE(cellsText(plan), cells);
    QCOMPARE(plan.negative, negative);
    QCOMPARE(plan.overflow, overflow);
}

void tst_QXMoneyCellUnit::cellGeometry()
{
    // Cell q spans right - q*c .. right - (q-1)*c.
    const TQXMoneyCellPlan plan = QXMoneyCellPlan(QXMoneyDigitsOf(1.0), 3, QRect(100, 0, 200, 20), 12, 200);
    QCOMPARE(plan.cells.size(), 3);
    // Cell 1 spans 288..300 at the rect's right edge, and cell 3 starts 3 × 12 = 36 pixels to its
    // left.
    QCOMPARE(plan.cells.at(0).left, 300 - 12);
    QCOMPARE(plan.cells.at(0).right, 300);
    QCOMPARE(plan.cells.at(2).left, 300 - 36);
    QCOMPARE(QXMoneyCellCount(6, 11, 121), 11);
    QCOMPARE(QXMoneyCellCount(6, 11, 120), 11); // 120 / 11 = 10.9 rounds to 11
    // 60 / 11 is about 5.45, which rounds to 5 cells.
    QCOMPARE(QXMoneyCellCount(6, 11, 60), 5);
    QCOMPARE(QXMoneyCellCount(0, 0, 300), 0);
}

void tst_QXMoneyCellUnit::paintedCells()
{
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QRect rect(0, 0, 200, 20);
    const int c = 12;
    // -45.6 puts the digits 4560 into cells 4..1 and leaves cells 5..11 blank.
    QXPaintMoneyCells(&p, rect, QXMoneyCellPlan(QXMoneyDigitsOf(-45.6), 11, rect, c, 200), Qt::black);
    p.end();
    // Rules at the right edge of cells 1 (green) and 3 (red).
    QCOMPARE(QColor(image.pixel(199, 10)), QColor(0, 128, 0));
    // Cell 3 spans 164..176, so x = 175 is its last pixel, where its red rule is drawn.
    QCOMPARE(QColor(image.pixel(200 - 2 * c - 1, 10)), QColor(255, 0, 0));
    // The digits of a negative amount are red: some pure red pixels inside cell 4, none in cell 5 (blank).
    const auto redIn = [&](int q) {
        int red = 0;
        // One pixel is skipped at each side of the cell so the rules on its edges are not counted
        // as digit ink; for cell 4 that scans x from 153 to 162.
        for (int x = 200 - q * c + 1; x < 200 - (q - 1) * c - 1; ++x)
            for (int y = 0; y < 20; ++y)
                if (QColor(image.pixel(x, y)).red() > 200 && QColor(image.pixel(x, y)).green() < 80)
                    ++red;
        return red;
    };
    QVERIFY(redIn(4) > 0);
    QCOMPARE(redIn(5), 0);
}

void tst_QXMoneyCellUnit::footerSums_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // Added as doubles, 0.1 + 0.2 + 0.3 leaves a residue above 0.6; the sum must still print "0.6"
    // exactly.
    QTest::newRow("0.1 + 0.2 + 0.3") << QVariantList{0.1, 0.2, 0.3} << "0.6" << 0.6;
    QTest::newRow("NULLs skipped") << QVariantList{QVariant(), 1.25, QVariant(), 2.0} << "3.25" << 3.25;
    // 10.1 - 0.2 - 9.9 must come to exactly zero, shown as "0".
    QTest::newRow("negatives") << QVariantList{10.1, -0.2, -9.9} << "0" << 0.0;
    // Integers and numeric text, including text with a thousands separator, all add: 3 + 1.5 +
    // 1000 = 1004.5.
    QTest::newRow("integers and text") << QVariantList{qlonglong(3), QStringLiteral("1.5"), QStringLiteral("1,000")}
                                       << "1004.5" << 1004.5;
    // A thousand additions of 0.01 must not drift away from 10.
    QTest::newRow("many small values") << QVariantList(1000, QVariant(0.01)) << "10" << 10.0;
    // A value with more than 8 decimals is rounded half up to 8 at its step.
    QTest::newRow("beyond 8 decimals") << QVariantList{0.123456789, 1.0} << "1.12345679" << 1.12345679;
    // 123456789012.34 + 0.66 = 123456789013, and with no fractional part left the text carries no
    // decimals.
    QTest::newRow("large amounts") << QVariantList{123456789012.34, 0.66} << "123456789013" << 123456789013.0;
    QTest::newRow("nothing") << QVariantList{} << "0" << 0.0;
}

void tst_QXMoneyCellUnit::footerSums()
{
    QFETCH(QVariantList, values);
    QFETCH(QString, text);
    QFETCH(double, value);
    TQXFooterSum sum;
    // decimals goes by reference into each AddValue call, starting from 0.
    int decimals = 0;
    for (const QVariant &v : values)
        sum.AddValue(v, decimals);
    QCOMPARE(sum.Text(), text);
    QCOMPARE(sum.Value(), value); // exact: no floating-point residue
}

void tst_QXMoneyCellUnit::footerRounding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shown");
    // With mode 四舍五入, 10.25 rounded to one decimal shows 10.3; the last row shows that 五舍六入 gives
    // 10.2 instead.
    QTest::newRow("10.25 to one decimal") << "10.25" << "1" << "四舍五入" << "N" << "10.3";
    QTest::newRow("no decimals set") << "10.25" << "" << "四舍五入" << "N" << "10.25";
    // Rounding applies only to DataKind "N"; any other kind returns the text unchanged.
    QTest::newRow("not numeric") << "10.25" << "1" << "四舍五入" << "C" << "10.25";
    QTest::newRow("empty footer") << "" << "1" << "四舍五入" << "N" << "";
    // 10.004 at two decimals rounds to 10.00, and the trailing zeros and the point are dropped,
    // leaving "10".
    QTest::newRow("trailing zeros dropped") << "10.004" << "2" << "四舍五入" << "N" << "10";
    QTest::newRow("other mode") << "10.25" << "1" << "五舍六入" << "N" << "10.2";
}

void tst_QXMoneyCellUnit::footerRounding()
{
    QFETCH(QString, text);
    QFETCH(QString, decimals);
    QFETCH(QString, mode);
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    TFieldsData entry;
    entry.Decimals = decimals;
    entry.RoundMode = mode;
    entry.DataKind = kind;
    // The result depends only on the text and the entry's Decimals, RoundMode and DataKind fields.
    QCOMPARE(QXRoundFooterText(text, entry), shown);
}

QTEST_MAIN(tst_QXMoneyCellUnit)
#include "tst_QXMoneyCellUnit.moc"
