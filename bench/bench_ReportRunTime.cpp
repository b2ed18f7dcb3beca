// Benchmark: a 10,000-row list report built by the run-time engine and printed to PDF, beside the same
// cell grid painted straight onto a PDF printer in the same run.
#include "QXRowSourceUnit.h"
#include "ReportControlUnit.h"
#include "ReportPrinterUnit.h"
#include "ReportRunTimeUnit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class TBenchRows : public TQXRowSource
{
public:
    explicit TBenchRows(int rows) : m_rows(rows) {}
    bool isActive() const override { return true; }
    int fieldCount() const override { return 3; }
    QString fieldName(int field) const override { return QStringList{"CODE", "NAME", "AMOUNT"}.at(field); }
    QString fieldCaption(int field) const override { return fieldName(field); }
    TQXRowFieldType fieldType(int field) const override { return field == 2 ? TQXRowFieldType::Float : TQXRowFieldType::String; }
    bool fieldVisible(int) const override { return true; }
    int fieldDisplayWidth(int) const override { return 10; }
    int recordCount() const override { return m_rows; }
    QVariant value(int row, int field) const override
    {
        switch (field) {
        case 0: return QStringLiteral("%1").arg(row + 1, 8, 10, QLatin1Char('0'));
        case 1: return QStringLiteral("收费项目%1").arg(row + 1);
        default: return (row % 1000) * 0.01 + 0.1;
        }
    }

private:
    int m_rows;
};

const QStringList Captions{QStringLiteral("序号"), QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("金额")};

QByteArray listTemplate()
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
    for (int i = 0; i < texts.size(); ++i)
        for (int j = 0; j < 4; ++j)
            control.Line(i)->Cell(j)->SetCellText(texts[i][j]);
    control.Line(2)->Cell(3)->SetDisplayFormat(QStringLiteral("0,.00"));
    control.Line(3)->Cell(3)->SetDisplayFormat(QStringLiteral("0,.00"));
    control.Line(4)->Cell(3)->SetDisplayFormat(QStringLiteral("0,.00"));
    control.UpdateLines();
    return control.SaveToBytes();
}

// One line of the direct grid, cells as wide as the template's.
std::unique_ptr<TReportLine> gridLine(const TReportLine &model, const QStringList &texts)
{
    auto line = std::make_unique<TReportLine>(nullptr);
    for (int i = 0; i < model.CellCount(); ++i) {
        TReportCell *c = line->AppendCell(std::make_unique<TReportCell>(line.get()));
        c->SetCellLeft(model.Cell(i)->CellLeft());
        c->SetCellWidth(model.Cell(i)->CellWidth());
        c->SetCellText(texts.value(i));
    }
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rowCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    const TBenchRows rows(rowCount);
    TPrintFieldsArray fields;
    fields.append({QStringLiteral("CODE"), QStringLiteral("编码"), QStringLiteral("D"), false, true});
    fields.append({QStringLiteral("NAME"), QStringLiteral("名称"), QStringLiteral("D"), false, true});
    fields.append({QStringLiteral("AMOUNT"), QStringLiteral("金额"), QStringLiteral("D"), false, true});
    const QByteArray templ = listTemplate();

    // The engine: both passes, then every page loaded and printed.
    const QString enginePdf = QDir(dir.path()).filePath(QStringLiteral("engine.pdf"));
    TPdfReportPrinters enginePrinter(enginePdf);
    SetReportPrinterService(&enginePrinter);
    TReportRunTime engine;
    engine.SetPrintFields(fields);
    engine.LoadTemplateFromStream(templ);
    engine.BindDataSet(QStringLiteral("D"), const_cast<TBenchRows *>(&rows));
    QElapsedTimer timer;
    timer.start();
    engine.Print(true);
    const qint64 engineMs = timer.elapsed();
    const int pages = engine.PageCount();
    SetReportPrinterService(nullptr);

    // The same grid painted straight: lines made with their texts, laid out and painted page by page.
    TReportPageSettings page;
    TReportLineList model;
    ReadReportStream(templ, 0, page, model);
    const int perPage = pages > 0 ? (rowCount + pages - 1) / pages : rowCount;
    const QString directPdf = QDir(dir.path()).filePath(QStringLiteral("direct.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(directPdf);
    timer.restart();
    {
        QPainter painter(&printer);
        const QRect printable(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
        const double scale = std::min(static_cast<double>(printable.width()) / page.PageWidth,
                                      static_cast<double>(printable.height()) / page.PageHeight);
        double total = 0;
        for (int p = 0, row = 0; row < rowCount; ++p) {
            if (p > 0)
                printer.newPage();
            TReportLineList lines;
            lines.push_back(gridLine(*model[0], {QStringLiteral("收费项目清单"), QString(), QString(),
                                                 QStringLiteral("第 %1/%2 页").arg(p + 1).arg(pages)}));
            lines.push_back(gridLine(*model[1], Captions));
            double sum = 0;
            for (int r = 0; r < perPage && row < rowCount; ++r, ++row) {
                const double amount = rows.value(row, 2).toDouble();
                sum += amount;
                lines.push_back(gridLine(*model[2], {QString::number(row + 1), rows.text(row, 0), rows.text(row, 1),
                                                     ReportFormatNumber(amount, QStringLiteral("0,.00"))}));
            }
            total += sum;
            lines.push_back(gridLine(*model[3], {QStringLiteral("本页小计"), QString(), QString(),
                                                 ReportFormatNumber(sum, QStringLiteral("0,.00"))}));
            if (row >= rowCount)
                lines.push_back(gridLine(*model[4], {QStringLiteral("合计"), QString(), QString(),
                                                     ReportFormatNumber(total, QStringLiteral("0,.00"))}));
            LayoutReportLines(lines, page.TopMarginPx);
            painter.save();
            painter.scale(scale, scale);
            PaintReportPage(painter, lines, true);
            painter.restore();
        }
    }
    const qint64 directMs = timer.elapsed();

    std::printf("rows %d, pages %d\n", rowCount, pages);
    std::printf("engine: build and print to PDF  %lld ms (%lld KB)\n", static_cast<long long>(engineMs),
                static_cast<long long>(QFileInfo(enginePdf).size() / 1024));
    std::printf("direct: same grid painted to PDF %lld ms (%lld KB)\n", static_cast<long long>(directMs),
                static_cast<long long>(QFileInfo(directPdf).size() / 1024));
    std::printf("ratio engine / direct: %.2f\n", directMs > 0 ? static_cast<double>(engineMs) / directMs : 0.0);
    if (argc > 2)
        QFile::copy(enginePdf, QString::fromLocal8Bit(argv[2]));
    return pages > 0 ? 0 : 1;
}
