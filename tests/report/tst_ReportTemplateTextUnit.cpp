// Template descriptions: what a description sets in the template, and the faults that stop the build step.
#include "ReportFontUnit.h"
#include "ReportTemplateTextUnit.h"

#include <QtTest>

// Tests the text form of report templates. ReadReportTemplateText fills page settings and lines
// from the text, and ReportTemplateFromText turns the same text into stored bytes. Each rejected
// description gives an empty result and one message.
class tst_ReportTemplateTextUnit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void descriptionSetsPageLinesAndCells();
    void streamReadsBack();
    void faultsAreNamed_data();
    void faultsAreNamed();

private:
    // The fixed measurer is installed for the whole test case so that font heights come out the
    // same on every machine; the expected heights below depend on it.
    TFixedReportTextMeasurer measurer;
};

void tst_ReportTemplateTextUnit::initTestCase()
{
    SetReportTextMeasurer(&measurer);
}

void tst_ReportTemplateTextUnit::cleanupTestCase()
{
    // Cleared again so the global setting does not keep pointing at this object's member after the
    // tests end.
    SetReportTextMeasurer(nullptr);
}

namespace {

// The sample has comment, paper, page, margin and font lines. One row sets frame=none; the other
// row's right alignment is the default for its two cells. Text after " : " is the cell text and
// may itself contain a colon, as in "合计: a".
const QString Sample = QStringLiteral("# a bill\n"
                                      "paper A4 landscape\n"
                                      "page 1037 758\n"
                                      "margins 15 15 15 15\n"
                                      "font 宋体 10\n"
                                      "row frame=none\n"
                                      "  cell 929 centre bold size=16 : <单位名称>\n"
                                      "row right\n"
                                      "  cell 100 left frame=TB : 合计: a\n"
                                      "  cell 200 format=大写金额 : <SUM(6)>\n");

} // namespace

void tst_ReportTemplateTextUnit::descriptionSetsPageLinesAndCells()
{
    TReportPageSettings page;
    TReportLineList lines;
    QString why;
    // On failure the reader fills why, which becomes the failure message.
    QVERIFY2(ReadReportTemplateText(Sample, page, lines, &why), qPrintable(why));
    QCOMPARE(page.PageWidth, 1037);
    QCOMPARE(page.PageHeight, 758);
    QCOMPARE(page.PaperSize, 9);
    QCOMPARE(page.Orientation, 2);
    QCOMPARE(page.LeftMarginMm, 15);
    QCOMPARE(page.LeftMarginPx, 54);
    QCOMPARE(page.TopMarginPx, 52);
    QCOMPARE(int(lines.size()), 2);
    // The title row has one cell: centre gives HorzAlign 1, bold gives weight 700, size=16 gives
    // height -21 under the fixed measurer, and frame=none on the row clears all four lines.
    const TReportCell *title = lines[0]->Cell(0);
    QCOMPARE(title->CellText(), QStringLiteral("<单位名称>"));
    QCOMPARE(title->CellWidth(), 929);
    QCOMPARE(title->HorzAlign(), 1);
    QCOMPARE(title->LogFont().Weight(), 700);
    QCOMPARE(title->LogFont().Height(), -21);
    QVERIFY(!title->LeftLine() && !title->TopLine() && !title->RightLine() && !title->BottomLine());
    // Cells stand side by side from the left margin; the row's options are its cells' defaults.
    const TReportCell *label = lines[1]->Cell(0);
    const TReportCell *sum = lines[1]->Cell(1);
    QCOMPARE(label->CellText(), QStringLiteral("合计: a"));
    QCOMPARE(label->HorzAlign(), 0);
    // frame=TB on the cell keeps only its top and bottom lines, overriding the row default.
    QVERIFY(!label->LeftLine() && label->TopLine() && !label->RightLine() && label->BottomLine());
    // The font line's size 10 gives height -13 under the fixed measurer, against -21 for size 16
    // above.
    QCOMPARE(label->LogFont().Height(), -13);
    QCOMPARE(label->LogFont().FaceName(), QStringLiteral("宋体"));
    // The first cell starts at the left margin of 54 pixels and is 100 wide, so the second starts
    // at 154.
    QCOMPARE(sum->CellLeft(), 54 + 100);
    // The sum cell sets no alignment or frame, so it takes the row's right alignment (2) and has
    // its left and bottom lines.
    QCOMPARE(sum->HorzAlign(), 2);
    QCOMPARE(sum->DisplayFormat(), QStringLiteral("大写金额"));
    QVERIFY(sum->LeftLine() && sum->BottomLine());
    // Rows are stacked with no gap: the second starts where the first ends.
    QCOMPARE(lines[1]->LineTop(), lines[0]->LineTop() + lines[0]->LineHeight());
}

void tst_ReportTemplateTextUnit::streamReadsBack()
{
    const QByteArray bytes = ReportTemplateFromText(Sample);
    // ReadReportStream then reads the bytes from offset 0 into the same structures the text reader
    // fills.
    QVERIFY(bytes.startsWith(QByteArray::fromHex("57aa64000000")));
    TReportPageSettings page;
    TReportLineList lines;
    QVERIFY(ReadReportStream(bytes, 0, page, lines));
    QCOMPARE(page.PageWidth, 1037);
    QCOMPARE(int(lines.size()), 2);
    QCOMPARE(lines[1]->Cell(1)->CellText(), QStringLiteral("<SUM(6)>"));
    QCOMPARE(lines[1]->Cell(1)->DisplayFormat(), QStringLiteral("大写金额"));
    // The same description always gives the same bytes.
    QCOMPARE(ReportTemplateFromText(Sample), bytes);
}

void tst_ReportTemplateTextUnit::faultsAreNamed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");
    // Two 400-pixel cells make a row of 800, more than the 650 the page leaves; this fault names
    // the row rather than a line.
    QTest::newRow("too wide") << "row\ncell 400 : a\ncell 400 : b" << "row 1 is 800 pixels wide, the page has room for 650";
    QTest::newRow("cell first") << "# note\ncell 40 : a" << "line 2: a cell before the first row";
    QTest::newRow("unknown option") << "row\ncell 40 blue : a" << "line 2: unknown option \"blue\"";
    // Widths must be from 11 to 10000, so 5 is refused and quoted as written.
    QTest::newRow("narrow cell") << "row\ncell 5 : a" << "line 2: width \"5\" is not a number from 11 to 10000";
    QTest::newRow("text on a row") << "row : a" << "line 1: only a cell has a text";
    // A description without any row is refused even when its other lines are valid.
    QTest::newRow("no rows") << "font 宋体 10" << "no row";
    // The first row is followed directly by another row, so it has no cell; rows are counted from
    // 1.
    QTest::newRow("empty row") << "row\nrow\ncell 40 : a" << "row 1 has no cell";
}

void tst_ReportTemplateTextUnit::faultsAreNamed()
{
    QFETCH(QString, text);
    QFETCH(QString, why);
    QString said;
    // Every fault gives empty bytes, and the message must match the expected text exactly.
    QVERIFY(ReportTemplateFromText(text, &said).isEmpty());
    QCOMPARE(said, why);
}

QTEST_MAIN(tst_ReportTemplateTextUnit)
#include "tst_ReportTemplateTextUnit.moc"
