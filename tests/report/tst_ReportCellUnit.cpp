// Cell and line layout rules, hit testing and cell painting (screen, printer, PDF).
#include "QXLocaleTestSupport.h"
#include "ReportTestSupport.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <zlib.h>

class tst_ReportCellUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void minCellHeight_data();
    void minCellHeight();
    void widthFloor_data();
    void widthFloor();
    void textRectFollowsAlignment_data();
    void textRectFollowsAlignment();
    void tallOwnerGrowsLowestSlave();
    void engineLinesKeepTheirLeft();
    void hitTest_data();
    void hitTest();
    void paintBorders();
    void paintFillAndDiagonal();
    void pdfEmbedsChineseGlyphs();
    void pdfReadsBack();
    void textIsClippedOnlyPastItsBox();
    void pageKeepsEveryEdge();
    void textLinesFollowWhatTheyAreBrokenFor();

private:
    std::unique_ptr<TReportTestScope> scope;
};

void tst_ReportCellUnit::init()
{
    scope = std::make_unique<TReportTestScope>();
}

void tst_ReportCellUnit::cleanup()
{
    QVERIFY(scope->dialogs().failures().isEmpty());
    scope.reset();
}

void tst_ReportCellUnit::minCellHeight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("topWidth");
    QTest::addColumn<int>("bottomWidth");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("expected");

    // One line of the default font is 16 pixels; the height is lines + 2 + the border widths.
    QTest::newRow("empty cell measures 汉") << QString() << 113 << 1 << 1 << -16 << 20;
    QTest::newRow("one line") << QStringLiteral("合计") << 113 << 1 << 1 << -16 << 20;
    QTest::newRow("closing CR LF adds a line") << QStringLiteral("合计\r\n") << 113 << 1 << 1 << -16 << 36;
    QTest::newRow("CR LF alone") << QStringLiteral("\r\n") << 113 << 1 << 1 << -16 << 36;
    QTest::newRow("two lines") << QStringLiteral("合计\r\n金额") << 113 << 1 << 1 << -16 << 36;
    QTest::newRow("wrapped to three lines") << QStringLiteral("一二三四五六七八九十") << 74 << 1 << 1 << -16 << 52;
    QTest::newRow("thick borders") << QStringLiteral("A") << 113 << 3 << 2 << -16 << 23;
    QTest::newRow("larger font") << QStringLiteral("A") << 113 << 1 << 1 << -24 << 28;
    QTest::newRow("narrow cell ignores text") << QStringLiteral("一二三四五六七八九十") << 10 << 1 << 1 << -16 << 20;
    QTest::newRow("narrow cell with borders") << QStringLiteral("很长") << 10 << 2 << 3 << -16 << 23;
}

void tst_ReportCellUnit::minCellHeight()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, topWidth);
    QFETCH(int, bottomWidth);
    QFETCH(int, fontHeight);
    QFETCH(int, expected);

    TReportLine line;
    TReportCell *c = line.AppendCell(std::make_unique<TReportCell>(&line));
    TLogFont f = DefaultReportLogFont();
    f.SetHeight(fontHeight);
    c->SetLogFont(f);
    c->SetTopLineWidth(topWidth);
    c->SetBottomLineWidth(bottomWidth);
    c->SetCellWidth(width);
    c->SetCellText(text);
    QCOMPARE(c->MinCellHeight(), expected);
    line.CalcLineHeight();
    QCOMPARE(line.LineHeight(), expected);
}

void tst_ReportCellUnit::widthFloor_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected");
    QTest::newRow("3") << 3 << 10;
    QTest::newRow("10") << 10 << 10;
    QTest::newRow("11") << 11 << 11;
    QTest::newRow("negative") << -5 << 10;
}

void tst_ReportCellUnit::widthFloor()
{
    QFETCH(int, requested);
    QFETCH(int, expected);
    TReportLine line;
    TReportCell *c = line.AppendCell(std::make_unique<TReportCell>(&line));
    c->SetCellWidth(50);
    c->SetCellWidth(requested);
    QCOMPARE(c->CellWidth(), expected);
}

void tst_ReportCellUnit::textRectFollowsAlignment_data()
{
    QTest::addColumn<int>("vertAlign");
    QTest::addColumn<int>("textTop");
    // A line dragged to 41 pixels holding a 20-pixel cell at top 100, left 10, width 100.
    QTest::newRow("top") << 0 << 102;
    QTest::newRow("middle rounds half up") << 1 << 113; // trunc(21 / 2 + 0.5) = 11
    QTest::newRow("bottom") << 2 << 123;
    QTest::newRow("unknown acts as top") << 3 << 102;
}

void tst_ReportCellUnit::textRectFollowsAlignment()
{
    QFETCH(int, vertAlign);
    QFETCH(int, textTop);
    TReportLineList lines;
    lines.push_back(std::make_unique<TReportLine>());
    TReportLine *line = lines.front().get();
    line->CreateLine(10, 1, 100);
    TReportCell *c = line->Cell(0);
    c->SetVertAlign(vertAlign);
    line->SetDragHeight(41);
    LayoutReportLines(lines, 100);
    QCOMPARE(c->CellRect(), (TReportRect{10, 100, 110, 141}));
    QCOMPARE(c->TextRect().Left, 16);
    QCOMPARE(c->TextRect().Right, 104);
    QCOMPARE(c->TextRect().Top, textTop);
    QCOMPARE(c->TextRect().Height(), 16);
}

void tst_ReportCellUnit::tallOwnerGrowsLowestSlave()
{
    TReportControl control;
    UseA4Page(control);
    control.NewTable(2, 4);
    SelectAt(control, {{0, 0}, {1, 0}, {2, 0}});
    control.CombineCell();
    TReportCell *owner = control.Line(0)->Cell(0);
    QCOMPARE(int(owner->OwnedCells().size()), 2);

    // Five lines of text need 5 × 16 + 4 = 84 pixels over three lines of 20.
    control.SetCellsText(QStringLiteral("一\r\n二\r\n三\r\n四\r\n五"));
    control.UpdateLines();
    QCOMPARE(owner->RequiredCellHeight(), 84);
    QCOMPARE(control.Line(0)->LineHeight(), 20);
    QCOMPARE(control.Line(1)->LineHeight(), 20);
    QCOMPARE(control.Line(2)->LineHeight(), 44);
    QCOMPARE(control.Line(3)->LineHeight(), 20);
    QCOMPARE(owner->CellRect(), (TReportRect{77, 77, 77 + 340, 77 + 84}));
    QCOMPARE(owner->TextRect(), (TReportRect{83, 79, 77 + 340 - 5, 77 + 84 - 2}));
    QCOMPARE(control.Line(3)->LineTop(), 77 + 84);

    // The owner's neighbour in the grown line is as tall as the line; shorter text shrinks it again.
    QCOMPARE(control.Line(2)->Cell(1)->CellRect().Height(), 44);
    control.SetCellsText(QStringLiteral("一"));
    control.UpdateLines();
    QCOMPARE(control.Line(2)->LineHeight(), 20);
}

void tst_ReportCellUnit::engineLinesKeepTheirLeft()
{
    // Lines without a control keep the first cell's stored left; the others follow it.
    TReportLineList lines;
    for (int i = 0; i < 2; ++i) {
        lines.push_back(std::make_unique<TReportLine>());
        lines.back()->CreateLine(30 + i * 5, 2, 100);
    }
    LayoutReportLines(lines, 40);
    QCOMPARE(lines[0]->LineRect(), (TReportRect{30, 40, 130, 60}));
    QCOMPARE(lines[1]->LineRect(), (TReportRect{35, 60, 135, 80}));
    QCOMPARE(lines[1]->Cell(1)->CellLeft(), 85);
    QCOMPARE(lines[1]->LineIndex(), 1);
}

void tst_ReportCellUnit::hitTest_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("cell"); // (line, cell) of the result, (-1, -1) for none

    // Two columns of 113 from x = 77, lines of 20 from y = 77; column 0 of lines 1 and 2 merged.
    QTest::newRow("inside") << QPoint(80, 80) << QPoint(0, 0);
    QTest::newRow("right edge is the neighbour's") << QPoint(190, 80) << QPoint(0, 1);
    QTest::newRow("last pixel is still the cell") << QPoint(189, 96) << QPoint(0, 0);
    QTest::newRow("bottom edge is the next line's") << QPoint(80, 97) << QPoint(1, 0);
    QTest::newRow("slave area gives the owner") << QPoint(80, 120) << QPoint(1, 0);
    QTest::newRow("table's right edge") << QPoint(303, 80) << QPoint(-1, -1);
    QTest::newRow("table's bottom edge") << QPoint(80, 137) << QPoint(-1, -1);
    QTest::newRow("margin") << QPoint(10, 10) << QPoint(-1, -1);
}

void tst_ReportCellUnit::hitTest()
{
    QFETCH(QPoint, point);
    QFETCH(QPoint, cell);
    TReportControl control;
    UseA4Page(control);
    control.SetPageSize(77 + 226 + 38, 1123);
    control.NewTable(2, 3);
    SelectAt(control, {{1, 0}, {2, 0}});
    control.CombineCell();
    TReportCell *hit = control.CellAt(point.x(), point.y());
    TReportCell *want = cell.x() < 0 ? nullptr : control.Line(cell.x())->Cell(cell.y());
    QCOMPARE(hit, want);
}

// The inflated content of every compressed stream of a PDF file, one after the other.
static QByteArray inflatedStreams(const QByteArray &pdf)
{
    QByteArray all;
    int from = 0;
    while ((from = pdf.indexOf("stream\n", from)) >= 0) {
        from += 7;
        const int end = pdf.indexOf("endstream", from);
        if (end < 0)
            break;
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            break;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(pdf.constData() + from));
        z.avail_in = uInt(end - from);
        char buffer[65536];
        int rc = Z_OK;
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            rc = inflate(&z, Z_NO_FLUSH);
            all.append(buffer, int(sizeof buffer - z.avail_out));
        }
        inflateEnd(&z);
        from = end;
    }
    return all;
}

static QImage paintedCell(TReportCell *cell, bool printing)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    cell->PaintCell(p, printing);
    p.end();
    return image;
}

static int nonWhitePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

void tst_ReportCellUnit::paintBorders()
{
    TReportLineList lines;
    lines.push_back(std::make_unique<TReportLine>());
    lines[0]->CreateLine(20, 1, 100);
    LayoutReportLines(lines, 30);
    TReportCell *c = lines[0]->Cell(0); // (20, 30)-(120, 50)

    // All borders on: black frame, the same on screen and on paper.
    QImage printed = paintedCell(c, true);
    QCOMPARE(printed.pixel(20, 40), qRgb(0, 0, 0));
    QCOMPARE(printed.pixel(120, 40), qRgb(0, 0, 0));
    QCOMPARE(printed.pixel(70, 50), qRgb(0, 0, 0));

    // All borders off: nothing on paper; on screen the grey grid (this is line 0 and cell 0, so all four).
    lines[0]->SetLineIndex(1);
    c->SetCellIndex(1);
    c->SetLeftLine(false);
    c->SetTopLine(false);
    c->SetRightLine(false);
    c->SetBottomLine(false);
    QCOMPARE(nonWhitePixels(paintedCell(c, true)), 0);
    const QImage screen = paintedCell(c, false);
    const QRgb grey = qRgb(192, 192, 192);
    QCOMPARE(screen.pixel(120, 40), grey);
    QCOMPARE(screen.pixel(70, 50), grey);
    QCOMPARE(screen.pixel(20, 40), qRgb(255, 255, 255));
    QCOMPARE(screen.pixel(70, 30), qRgb(255, 255, 255));
    lines[0]->SetLineIndex(0);
    c->SetCellIndex(0);
    const QImage first = paintedCell(c, false);
    QCOMPARE(first.pixel(20, 40), grey);
    QCOMPARE(first.pixel(70, 30), grey);

    // A slave paints nothing at all.
    TReportLine other;
    TReportCell *owner = other.AppendCell(std::make_unique<TReportCell>(&other));
    owner->AddOwnedCell(c);
    QCOMPARE(nonWhitePixels(paintedCell(c, false)), 0);
}

void tst_ReportCellUnit::paintFillAndDiagonal()
{
    TReportLineList lines;
    lines.push_back(std::make_unique<TReportLine>());
    lines[0]->CreateLine(20, 1, 100);
    LayoutReportLines(lines, 30);
    TReportCell *c = lines[0]->Cell(0);
    c->SetLeftLine(false);
    c->SetTopLine(false);
    c->SetRightLine(false);
    c->SetBottomLine(false);
    c->SetBackColor(0x0000FF); // COLORREF red
    c->SetDiagonal(DiagonalLeftToBottomRight);
    const QImage img = paintedCell(c, true);
    QCOMPARE(img.pixel(110, 35), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(120, 49), qRgb(255, 0, 0)); // the fill reaches one pixel past the right edge
    QCOMPARE(img.pixel(70, 30), qRgb(255, 255, 255)); // and starts one below the top
    QCOMPARE(img.pixel(21, 31), qRgb(0, 0, 0));       // the stroke starts inside the corner
    QCOMPARE(img.pixel(119, 49), qRgb(0, 0, 0));
}

// A 2 × 2 table with Chinese and Latin texts painted for the printer into a PDF file.
static void writeSamplePdf(const QString &file)
{
    SetReportTextMeasurer(nullptr); // the real fonts
    TReportControl control;
    UseA4Page(control);
    control.NewTable(2, 2);
    control.Line(0)->Cell(0)->SetCellText(QStringLiteral("收费项目"));
    control.Line(0)->Cell(1)->SetCellText(QStringLiteral("金额合计"));
    control.Line(1)->Cell(0)->SetCellText(QStringLiteral("宋体 Latin 123"));
    control.UpdateLines();
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(96);
    QPainter p(&pdf);
    for (const auto &line : control.LineList())
        for (int i = 0; i < line->CellCount(); ++i)
            line->Cell(i)->PaintCell(p, true);
}

void tst_ReportCellUnit::pdfEmbedsChineseGlyphs()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    writeSamplePdf(file);
    // The Chinese font is embedded, and its glyphs map back to the cell's characters in the order
    // they were drawn (收 费 项 目 are the first four glyphs of the subset).
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QVERIFY(pdf.contains("+WenQuanYiMicroHei"));
    QVERIFY(pdf.contains("/FontFile2"));
    QVERIFY2(pdf.contains("<6536> <8D39> <9879> <76EE>"), "the glyphs of 收费项目 are not in the font's map");
    // Every border of the four cells is stroked with a pen one page pixel wide (a pen the PDF engine
    // takes over unchanged would come out as a hairline fill instead); a cell's borders are one stroke.
    const QByteArray content = inflatedStreams(pdf);
    QVERIFY(content.contains("1 w"));
    QVERIFY2(content.count(" m\n") >= 16 && content.count("\nS\n") >= 4, content.left(2000).constData());
    QVERIFY2(!content.contains(" f\n"), content.left(2000).constData());
}

void tst_ReportCellUnit::pdfReadsBack()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftotext.isEmpty() || pdftoppm.isEmpty())
        QSKIP("poppler-utils is not installed");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    writeSamplePdf(file);
    QProcess proc;
    proc.setProcessEnvironment(QXFixedLocaleEnvironment());
    proc.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    QVERIFY(proc.waitForFinished(30000));
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("收费项目")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("金额合计")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("宋体 Latin 123")), qPrintable(text));

    // The first cell's left border is a pixel wide on the page, not a hairline.
    QCOMPARE(QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-gray"),
                                          QStringLiteral("-singlefile"), file, dir.filePath(QStringLiteral("page"))}),
             0);
    const QImage page(dir.filePath(QStringLiteral("page.pgm")));
    QVERIFY(!page.isNull());
    int darkest = 255;
    for (int x = 74; x <= 80; ++x)
        darkest = qMin(darkest, qGray(page.pixel(x, 87)));
    QVERIFY2(darkest < 170, qPrintable(QString::number(darkest)));
}

void tst_ReportCellUnit::textIsClippedOnlyPastItsBox()
{
    // Texts that fit their boxes need no clip: a printed page of them holds none.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    writeSamplePdf(file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray content = inflatedStreams(f.readAll());
    QVERIFY(content.contains("BT"));
    QVERIFY(!content.contains(" W n") && !content.contains(" W* n") && !content.contains("\nW* n") && !content.contains("\nW n"));

    // A character wider than its box is still cut at the box, and the painter is left as it was.
    TReportLineList lines;
    lines.push_back(std::make_unique<TReportLine>());
    lines[0]->CreateLine(20, 1, 14);
    TReportCell *c = lines[0]->Cell(0);
    for (auto set : {&TReportCell::SetLeftLine, &TReportCell::SetTopLine, &TReportCell::SetRightLine, &TReportCell::SetBottomLine})
        (c->*set)(false);
    c->SetCellText(QStringLiteral("汉"));
    LayoutReportLines(lines, 30);
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QPen pen(Qt::blue, 3);
    p.setPen(pen);
    c->PaintCell(p, true);
    QVERIFY(!p.hasClipping());
    QCOMPARE(p.pen(), pen);
    p.end();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++(x >= 25 && x < 29 ? inside : outside);
        }
    }
    QVERIFY(inside > 0);
    QCOMPARE(outside, 0);
    SetReportTextMeasurer(nullptr);
}

void tst_ReportCellUnit::pageKeepsEveryEdge()
{
    // A printed page strokes an edge two cells share once; every edge still shows, also beside a
    // filled cell, whose fill would cover a stroke its neighbour made.
    TReportLineList lines;
    for (int i = 0; i < 2; ++i) {
        lines.push_back(std::make_unique<TReportLine>());
        lines.back()->CreateLine(20, 2, 100);
    }
    lines[1]->Cell(1)->SetBackColor(0xFF0000); // COLORREF blue
    LayoutReportLines(lines, 30); // cells 50 wide, lines 20 high: edges at x 20, 70, 120 and y 30, 50, 70
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintReportPage(p, lines, true);
    p.end();
    const QRgb black = qRgb(0, 0, 0);
    for (const QPoint &at : {QPoint(20, 40), QPoint(70, 40), QPoint(120, 40), QPoint(20, 60), QPoint(70, 60),
                             QPoint(120, 60), QPoint(45, 30), QPoint(95, 30), QPoint(45, 50), QPoint(95, 50),
                             QPoint(45, 70), QPoint(95, 70)})
        QVERIFY2(image.pixel(at) == black, qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    QCOMPARE(image.pixel(95, 60), qRgb(0, 0, 255));
}

QTEST_MAIN(tst_ReportCellUnit)
#include "tst_ReportCellUnit.moc"

void tst_ReportCellUnit::textLinesFollowWhatTheyAreBrokenFor()
{
    // The lines a cell remembers hold only while text, width, margin, font and measurer are those
    // they were broken for.
    TReportLine line;
    TReportCell *cell = line.AppendCell(std::make_unique<TReportCell>(&line));
    cell->SetCellWidth(210);
    cell->SetCellText(QStringLiteral("abcd efgh ijkl"));
    QCOMPARE(cell->TextLines(), QStringList{QStringLiteral("abcd efgh ijkl")});
    QVERIFY(cell->WrapsToItself());

    cell->SetCellWidth(100);
    QCOMPARE(cell->TextLines(), (QStringList{QStringLiteral("abcd efgh"), QStringLiteral("ijkl")}));
    QVERIFY(!cell->WrapsToItself());
    cell->SetLeftMargin(20);
    QCOMPARE(cell->TextLines(), (QStringList{QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ijkl")}));
    cell->SetLeftMargin(5);
    TLogFont small = cell->LogFont();
    small.SetHeight(8);
    cell->SetLogFont(small);
    QCOMPARE(cell->TextLines(), QStringList{QStringLiteral("abcd efgh ijkl")});
    cell->SetCellText(QStringLiteral("收费项目名称很长的一项"));
    QCOMPARE(cell->TextLines(), QStringList{QStringLiteral("收费项目名称很长的一项")});

    QVERIFY(cell->WrapsToItself());

    // Another measurer, nothing else changed: the text is broken again by it.
    struct TWideMeasurer : TFixedReportTextMeasurer
    {
        double TextWidth(const TLogFont &font, const QString &text) const override
        {
            return 2 * TFixedReportTextMeasurer::TextWidth(font, text);
        }
    } wide;
    SetReportTextMeasurer(&wide);
    QCOMPARE(cell->TextLines(), (QStringList{QStringLiteral("收费项目名"), QStringLiteral("称很长的一"), QStringLiteral("项")}));
    QVERIFY(!cell->WrapsToItself());
    SetReportTextMeasurer(nullptr);
}
