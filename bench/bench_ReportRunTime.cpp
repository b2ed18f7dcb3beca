// Benchmark: a list report built by the run-time engine and printed to PDF, against a floor of Qt
// alone: a plain QPainter on a QPdfWriter writing the same texts and rules on the same pages.
//
//   bench_ReportRunTime [rows ...]        engine and floor interleaved in this process (10000 100000)
//   bench_ReportRunTime --memory [a b]    peak memory of the engine at a and b rows (1000 100000)
//   bench_ReportRunTime --pictures [rows] the report with a 1000x700 picture in its title beside the
//                                         same report without it (17600 rows, about 490 pages)
// Peak memory is taken in child processes (this program again, "--child"), one run each.
#include "QXRowSourceUnit.h"
#include "ReportControlUnit.h"
#include "ReportPrinterUnit.h"
#include "ReportRunTimeUnit.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Processor time of this process in milliseconds: steadier than the clock on a shared machine.
qint64 cpuMs()
{
    // CLOCK_PROCESS_CPUTIME_ID counts processor time across all threads of the process. Seconds
    // become ms and nanoseconds are truncated to whole ms.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Values are computed from the row number on demand and never stored, so the engine's memory is
// measured without a held dataset.
class TBenchRows : public TQXRowSource
{
public:
    explicit TBenchRows(int rows) : m_rows(rows) {}
    bool isActive() const override { return true; }
    int fieldCount() const override { return 3; }
    // The list is built on every call; the field must be 0, 1 or 2 for at().
    QString fieldName(int field) const override { return QStringList{"CODE", "NAME", "AMOUNT"}.at(field); }
    QString fieldCaption(int field) const override { return fieldName(field); }
    TQXRowFieldType fieldType(int field) const override { return field == 2 ? TQXRowFieldType::Float : TQXRowFieldType::String; }
    bool fieldVisible(int) const override { return true; }
    int fieldDisplayWidth(int) const override { return 10; }
    int recordCount() const override { return m_rows; }
    // Every field other than 0 and 1 answers with the amount.
    QVariant value(int row, int field) const override
    {
        switch (field) {
        case 0: return code(row);
        case 1: return name(row);
        default: return amount(row);
        }
    }
    // Codes are 1-based and padded to 8 digits, so row 0 gives 00000001.
    static QString code(int row) { return QStringLiteral("%1").arg(row + 1, 8, 10, QLatin1Char('0')); }
    static QString name(int row) { return QStringLiteral("收费项目%1").arg(row + 1); }
    // Amounts cycle every 1000 rows; row 1234 gives 2.44. The floor calls these same statics to
    // get identical texts.
    static double amount(int row) { return (row % 1000) * 0.01 + 0.1; }

private:
    int m_rows;
};

// The captions line is shared by the template and the floor, so both draw the same header texts.
const QStringList Captions{QStringLiteral("序号"), QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("金额")};

// Decoded, a 1000x700 RGB32 picture is 2,800,000 bytes, about 2734 KB, which is the size the
// picture mode adds to its memory allowance.
QImage benchPicture()
{
    // A picture that does not compress to nothing: stripes and a gradient.
    QImage picture(1000, 700, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xFF, (x / 4 + y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF);
    }
    return picture;
}

QByteArray listTemplate(bool withPicture)
{
    TReportControl control;
    control.SetPageSize(758, 1037);
    control.NewTable(4, 5);
    const QList<QStringList> texts{
        {QStringLiteral("收费项目清单"), QString(), QString(), QStringLiteral("<PageNum/>")},
        Captions,
        {QStringLiteral("<序号>"), QStringLiteral("[编码]"), QStringLiteral("[名称]"), QStringLiteral("[金额]")},
        {QStringLiteral("本页小计"), QString(), QString(), QStringLiteral("<SumPage(4)>")},
        {QStringLiteral("合计"), QString(), QString(), QStringLiteral("<Sum(4)>")}};
    // Five lines of four cells are filled: a title with a page number, the captions, the detail
    // line of bound fields, a page subtotal and a grand total.
    for (int i = 0; i < texts.size(); ++i)
        for (int j = 0; j < 4; ++j)
            control.Line(i)->Cell(j)->SetCellText(texts[i][j]);
    // The detail, subtotal and total amount cells share one display format; the floor formats
    // these amounts with two decimals in the English locale.
    control.Line(2)->Cell(3)->SetDisplayFormat(QStringLiteral("0,.00"));
    control.Line(3)->Cell(3)->SetDisplayFormat(QStringLiteral("0,.00"));
    control.Line(4)->Cell(3)->SetDisplayFormat(QStringLiteral("0,.00"));
    if (withPicture)
        control.Line(0)->Cell(0)->SetPicture(benchPicture());
    control.UpdateLines();
    return control.SaveToBytes();
}

struct TEngineRun
{
    qint64 ms = 0;
    qint64 cpu = 0;
    int pages = 0;
    int rowsOnFirstPage = 0;
    qint64 pdfBytes = 0;
    QPageLayout layout;
};

// Installs a PDF printer as the report printer service for this one run, then loads the template,
// binds the generated rows as dataset D and prints. Only Print is timed, and pages, first-page
// rows, page layout and PDF size are recorded.
TEngineRun runEngine(const QByteArray &templ, int rowCount, const QString &pdf)
{
    const TBenchRows rows(rowCount);
    TPrintFieldsArray fields;
    // Each print field names the dataset "D", the same name BindDataSet uses below.
    fields.append({QStringLiteral("CODE"), QStringLiteral("编码"), QStringLiteral("D"), false, true});
    fields.append({QStringLiteral("NAME"), QStringLiteral("名称"), QStringLiteral("D"), false, true});
    fields.append({QStringLiteral("AMOUNT"), QStringLiteral("金额"), QStringLiteral("D"), false, true});
    TPdfReportPrinters printer(pdf);
    SetReportPrinterService(&printer);
    TEngineRun run;
    {
        // The engine lives only in this block, so it is destroyed outside the timed span.
        TReportRunTime engine;
        engine.SetPrintFields(fields);
        engine.LoadTemplateFromStream(templ);
        // BindDataSet takes a non-const pointer, so the const of the local rows is cast away.
        engine.BindDataSet(QStringLiteral("D"), const_cast<TBenchRows *>(&rows));
        QElapsedTimer timer;
        timer.start();
        const qint64 cpu = cpuMs();
        engine.Print(true);
        run.ms = timer.elapsed();
        run.cpu = cpuMs() - cpu;
        run.pages = engine.PageCount();
        if (run.pages > 0) {
            TReportPageSettings page;
            TReportLineList lines;
            engine.Pages().read(0, page, lines);
            // Three lines are subtracted from page 0's count on the assumption that its other
            // lines are the title, captions and page subtotal; the floor takes the result as its
            // rows per page.
            run.rowsOnFirstPage = static_cast<int>(lines.size()) - 3;
        }
        // Setting QX_BENCH_PAGE_HASH prints one SHA-1 over all stored pages, for comparing page
        // content between runs.
        if (qEnvironmentVariableIsSet("QX_BENCH_PAGE_HASH")) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            for (int p = 0; p < run.pages; ++p)
                hash.addData(engine.Pages().at(p));
            std::printf("pages hash %s\n", hash.result().toHex().constData());
        }
    }
    // The printer's page layout is handed back so the floor writes the same page size and margins.
    run.layout = printer.Printer()->pageLayout();
    // The service is cleared before the local printer is destroyed at return, so it never points
    // at a dead object.
    SetReportPrinterService(nullptr);
    run.pdfBytes = QFileInfo(pdf).size();
    return run;
}

// The floor: the same pages written with QPainter alone. Geometry (column edges, line heights, insets)
// comes from the template before the clock starts; the texts are made and drawn page by page.
std::pair<qint64, qint64> runFloor(const QByteArray &templ, int rowCount, int perPage, const QPageLayout &layout, const QString &pdf)
{
    TReportPageSettings page;
    TReportLineList model;
    // The template is read and its line heights and positions laid out before the clock starts, so
    // the floor times drawing alone.
    ReadReportStream(templ, 0, page, model);
    RecalcReportCellHeights(model);
    LayoutReportLines(model, page.TopMarginPx);
    QList<int> edges;
    for (int i = 0; i < model[0]->CellCount(); ++i)
        edges << model[0]->Cell(i)->CellLeft();
    edges << model[0]->Cell(model[0]->CellCount() - 1)->CellRect().Right;
    const int lineHeight = model[2]->LineHeight();
    const int inset = model[0]->Cell(0)->LeftMargin() + 1;
    const QFont font = ReportQFont(DefaultReportLogFont());
    const QLocale locale(QLocale::English);
    // Ceiling division: 100,000 rows at 40 a page give 2500 pages, and 10,001 rows give 251.
    const int pages = (rowCount + perPage - 1) / perPage;

    QElapsedTimer timer;
    timer.start();
    const qint64 cpu = cpuMs();
    QPdfWriter writer(pdf);
    writer.setResolution(1200);
    writer.setPageLayout(layout);
    QPainter painter(&writer);
    const QRect printable(QPoint(0, 0), writer.pageLayout().paintRectPixels(writer.resolution()).size());
    // The smaller of the two ratios from template units to printable pixels keeps the whole page
    // inside the printable area without distortion.
    const double scale = std::min(static_cast<double>(printable.width()) / page.PageWidth,
                                  static_cast<double>(printable.height()) / page.PageHeight);
    painter.scale(scale, scale);
    painter.setFont(font);
    const double ascent = QFontMetricsF(font).ascent();
    // The font height is centred in the line height, truncated to whole units.
    const int textTop = (lineHeight - QFontMetricsF(font).height()) / 2;
    double total = 0;
    // p counts pages while row advances in the inner loop, so the loop ends when every row has
    // been drawn.
    for (int p = 0, row = 0; row < rowCount; ++p) {
        if (p > 0)
            writer.newPage();
        QList<QStringList> lines;
        lines << QStringList{QStringLiteral("收费项目清单"), QString(), QString(), QStringLiteral("第 %1/%2 页").arg(p + 1).arg(pages)};
        lines << Captions;
        double sum = 0;
        for (int r = 0; r < perPage && row < rowCount; ++r, ++row) {
            const double amount = TBenchRows::amount(row);
            sum += amount;
            lines << QStringList{QString::number(row + 1), TBenchRows::code(row), TBenchRows::name(row), locale.toString(amount, 'f', 2)};
        }
        total += sum;
        lines << QStringList{QStringLiteral("本页小计"), QString(), QString(), locale.toString(sum, 'f', 2)};
        // The grand total appears only on the page that holds the last row.
        if (row >= rowCount)
            lines << QStringList{QStringLiteral("合计"), QString(), QString(), locale.toString(total, 'f', 2)};
        painter.setPen(QPen(Qt::black, 1));
        const int top = page.TopMarginPx;
        const int bottom = top + static_cast<int>(lines.size()) * lineHeight;
        // lines.size() + 1 horizontal rules bound every line; the vertical rules at each edge run
        // from top to bottom.
        for (int i = 0; i <= lines.size(); ++i)
            painter.drawLine(edges.first(), top + i * lineHeight, edges.last(), top + i * lineHeight);
        for (const int x : edges)
            painter.drawLine(x, top, x, bottom);
        for (int i = 0; i < lines.size(); ++i) {
            // drawText at a point takes the baseline, so the ascent is added to the text's top.
            const double y = top + i * lineHeight + textTop + ascent;
            for (int j = 0; j < lines[i].size(); ++j) {
                // Empty cells are skipped rather than drawn.
                if (!lines[i][j].isEmpty())
                    painter.drawText(QPointF(edges[j] + inset, y), lines[i][j]);
            }
        }
    }
    painter.end();
    return {timer.elapsed(), cpuMs() - cpu};
}

qint64 peakKb()
{
    // On Linux, VmHWM in /proc/self/status is the peak resident memory in kB. Either failure path
    // returns -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

struct TChildRun
{
    qint64 ms = 0;
    qint64 peakKb = 0;
    int pages = 0;
};

TChildRun runChild(const QString &what, int rows)
{
    // Being static, the folder lasts for the whole program, so each kind's template is written
    // once and reused by later children.
    static QTemporaryDir templates;
    const QString file = templates.filePath(what + QStringLiteral(".rpt"));
    if (!QFileInfo::exists(file)) {
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(listTemplate(what == QStringLiteral("picture")));
    }
    QProcess child;
    // The child is this program run with --child, the kind, the row count and the template path.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), what, QString::number(rows), file});
    // -1 waits with no time limit.
    child.waitForFinished(-1);
    TChildRun run;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    // The child prints "ms peakKb pages"; any other output leaves all three at zero.
    if (fields.size() == 3) {
        run.ms = fields[0].toLongLong();
        run.peakKb = fields[1].toLongLong();
        run.pages = fields[2].toInt();
    }
    return run;
}

template <typename T>
T median(QList<T> values)
{
    // The values are sorted as a copy, and even counts take the upper middle: {5,3,9,7} sorts to
    // 3,5,7,9 and gives 7. An empty list gives T().
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? T() : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The arguments after the program name.
    const QStringList args = app.arguments().mid(1);
    QTemporaryDir dir;
    const QString enginePdf = QDir(dir.path()).filePath(QStringLiteral("engine.pdf"));
    const QString floorPdf = QDir(dir.path()).filePath(QStringLiteral("floor.pdf"));

    if (args.value(0) == QStringLiteral("--child")) {
        // The template is read from its file, as the windows read theirs.
        QFile file(args.value(3));
        // If the template cannot be read, the same template is built here instead.
        const QByteArray templ = file.open(QIODevice::ReadOnly) ? file.readAll() : listTemplate(args.value(1) == QStringLiteral("picture"));
        file.close();
        const TEngineRun run = runEngine(templ, args.value(2).toInt(), enginePdf);
        // The peak is read after the print, so it covers the whole run; this line is the one
        // runChild parses.
        std::printf("%lld %lld %d\n", static_cast<long long>(run.ms), static_cast<long long>(peakKb()), run.pages);
        return 0;
    }

    if (args.value(0) == QStringLiteral("--memory")) {
        const int small = args.size() > 1 ? args[1].toInt() : 1000;
        const int large = args.size() > 2 ? args[2].toInt() : 100000;
        const TChildRun a = runChild(QStringLiteral("plain"), small);
        const TChildRun b = runChild(QStringLiteral("plain"), large);
        std::printf("peak memory at %d rows (%d pages): %lld KB\n", small, a.pages, static_cast<long long>(a.peakKb));
        std::printf("peak memory at %d rows (%d pages): %lld KB\n", large, b.pages, static_cast<long long>(b.peakKb));
        // The ratio is 0 when the small run reported no peak.
        std::printf("ratio %d / %d rows: %.2f (goal <= 1.5)\n", large, small, a.peakKb > 0 ? double(b.peakKb) / a.peakKb : 0.0);
        return 0;
    }

    if (args.value(0) == QStringLiteral("--pictures")) {
        const int rows = args.size() > 1 ? args[1].toInt() : 17600;
        // One decoded picture: what the goal allows on top of the report without it.
        TReportCell cell;
        cell.SetPicture(benchPicture());
        QElapsedTimer timer;
        timer.start();
        const QImage decoded = ReportDecodeBmp(cell.PictureBmp());
        // Decode time is at least 1 ms, so the time ratio always allows for one decode.
        const qint64 decodeMs = std::max<qint64>(1, timer.elapsed());
        const qint64 decodedKb = decoded.sizeInBytes() / 1024;
        QList<qint64> plainMs, pictureMs, plainKb, pictureKb;
        int pages = 0;
        // Three rounds alternate the two children, and the medians of their times and peaks are
        // compared.
        for (int round = 0; round < 3; ++round) {
            const TChildRun plain = runChild(QStringLiteral("plain"), rows);
            const TChildRun picture = runChild(QStringLiteral("picture"), rows);
            plainMs << plain.ms;
            pictureMs << picture.ms;
            plainKb << plain.peakKb;
            pictureKb << picture.peakKb;
            pages = picture.pages;
        }
        // A ratio of 1.0 means the picture cost no more than one decode on top of the plain
        // report.
        const double timeRatio = double(median(pictureMs)) / double(median(plainMs) + decodeMs);
        const double memoryRatio = double(median(pictureKb)) / double(median(plainKb) + decodedKb);
        std::printf("rows %d, pages %d; one decoded 1000x700 picture: %lld KB, %lld ms\n", rows, pages,
                    static_cast<long long>(decodedKb), static_cast<long long>(decodeMs));
        std::printf("without picture: %lld ms, peak %lld KB\n", static_cast<long long>(median(plainMs)),
                    static_cast<long long>(median(plainKb)));
        std::printf("with picture:    %lld ms, peak %lld KB\n", static_cast<long long>(median(pictureMs)),
                    static_cast<long long>(median(pictureKb)));
        std::printf("time ratio   with / (without + one decode):  %.2f (goal <= 1.2)\n", timeRatio);
        std::printf("memory ratio with / (without + one picture): %.2f (goal <= 1.2)\n", memoryRatio);
        return 0;
    }

    QList<int> counts;
    // Each argument is a row count; a non-number gives 0.
    for (const QString &a : args)
        counts << a.toInt();
    if (counts.isEmpty())
        counts = {10000, 100000};
    const QByteArray templ = listTemplate(false);
    for (const int rowCount : counts) {
        // Interleaved: engine, floor, engine, floor ...; the medians are compared.
        QList<qint64> engineMs, floorMs, engineCpu, floorCpu;
        TEngineRun run;
        // Runs at 100,000 rows or more get two rounds, smaller ones three.
        const int rounds = rowCount >= 100000 ? 2 : 3;
        for (int round = 0; round < rounds; ++round) {
            run = runEngine(templ, rowCount, enginePdf);
            engineMs << run.ms;
            engineCpu << run.cpu;
            // The floor uses the rows per page and the page layout of the engine run from the same
            // round.
            const auto floor = runFloor(templ, rowCount, run.rowsOnFirstPage, run.layout, floorPdf);
            floorMs << floor.first;
            floorCpu << floor.second;
        }
        const qint64 e = median(engineMs);
        const qint64 f = median(floorMs);
        const qint64 ec = median(engineCpu);
        const qint64 fc = median(floorCpu);
        // The page count comes from the last round's engine run.
        std::printf("rows %d, pages %d (%.2f ms a page)\n", rowCount, run.pages, run.pages ? double(e) / run.pages : 0.0);
        std::printf("  engine: build and print to PDF       %lld ms, processor %lld ms (%lld KB)\n", static_cast<long long>(e),
                    static_cast<long long>(ec), static_cast<long long>(run.pdfBytes / 1024));
        std::printf("  floor:  QPainter on QPdfWriter, same %lld ms, processor %lld ms (%lld KB)\n", static_cast<long long>(f),
                    static_cast<long long>(fc), static_cast<long long>(QFileInfo(floorPdf).size() / 1024));
        std::printf("  ratio engine / floor: %.2f, in processor time %.2f (goal <= 2)\n", f > 0 ? double(e) / f : 0.0,
                    fc > 0 ? double(ec) / fc : 0.0);
        // Flushing prints each row count's results before the next long run, even when output is
        // piped.
        std::fflush(stdout);
    }
    // QX_BENCH_KEEP_PDF=folder keeps the last two files for a look.
    const QString keep = qEnvironmentVariable("QX_BENCH_KEEP_PDF");
    // Only the PDFs of the last row count remain to copy, since each run writes over the same two
    // paths.
    if (!keep.isEmpty()) {
        QFile::copy(enginePdf, QDir(keep).filePath(QStringLiteral("engine.pdf")));
        QFile::copy(floorPdf, QDir(keep).filePath(QStringLiteral("floor.pdf")));
    }
    return 0;
}
