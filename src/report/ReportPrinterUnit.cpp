// The printer service and the template's paper on the printer.
#include "ReportPrinterUnit.h"

#include "ReportCellUnit.h"
#include "ReportControlUnit.h"

#include "QXDialogServiceUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <cmath>

namespace {

// Holds the installed service in a function-local static and returns it by reference, so
// SetReportPrinterService can assign through it. While it holds nullptr, ReportPrinters falls back
// to the system service.
TReportPrinterService *&installedService()
{
    static TReportPrinterService *service = nullptr;
    return service;
}

// The paper code for a user-defined size: ApplyReportPaper then takes the paper from the
// template's page size in pixels instead of from a standard size.
constexpr int ReportUserPaper = 256;

} // namespace

TSystemReportPrinters::TSystemReportPrinters() = default;
TSystemReportPrinters::~TSystemReportPrinters() = default;

// The printer is made on the first call and kept for the object's lifetime, so every later call
// returns the same QPrinter. When the system lists no printers, a high-resolution PDF printer is
// made and the object is marked PDF-only. Otherwise the default printer is used, or the first
// listed one when there is no default.
QPrinter *TSystemReportPrinters::Printer()
{
    if (!m_printer) {
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        if (printers.isEmpty()) {
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            m_pdfOnly = true;
        } else {
            QPrinterInfo info = QPrinterInfo::defaultPrinter();
            if (info.isNull())
                info = printers.first();
            m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        }
    }
    return m_printer.get();
}

bool TSystemReportPrinters::WritesPdfOnly() const
{
    // Reflects the choice made by the first Printer() call and stays false until then.
    return m_pdfOnly;
}

// The output file is fixed here. WritesPdfOnly is false, so printing asks for no file name and
// ReportServicePrinterPage reports this printer's page whether or not a paper was chosen.
TPdfReportPrinters::TPdfReportPrinters(const QString &fileName)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(fileName);
}

TPdfReportPrinters::~TPdfReportPrinters() = default;

QPrinter *TPdfReportPrinters::Printer()
{
    return m_printer.get();
}

namespace {

// Made by ReportPrinters on first use when no service is installed, and deleted by
// releaseSystemPrinters when the application object goes.
TSystemReportPrinters *systemPrinters = nullptr;

// The printer goes with the application object, before the window system it may hold is gone.
void releaseSystemPrinters()
{
    delete systemPrinters;
    systemPrinters = nullptr;
}

} // namespace

// An installed service always wins. Otherwise the system service is created on first use and its
// release is registered as a post routine; the null check keeps that to one creation and one
// registration while the object lives.
TReportPrinterService &ReportPrinters()
{
    if (TReportPrinterService *s = installedService())
        return *s;
    if (!systemPrinters) {
        systemPrinters = new TSystemReportPrinters;
        qAddPostRoutine(releaseSystemPrinters);
    }
    return *systemPrinters;
}

void SetReportPrinterService(TReportPrinterService *service)
{
    installedService() = service;
}

// Converts the printer's paint rectangle from device pixels to 96 dots per inch, then passes it
// through ReportTruncHalf. Example: 9600 pixels wide at 1200 dpi is 8 inches, which gives 768.
std::optional<QSize> ReportServicePrinterPage()
{
    TReportPrinterService &service = ReportPrinters();
    QPrinter *printer = service.Printer();
    // A PDF-only printer whose paper nobody chose yields no size, so templates keep their own
    // page.
    if (!printer || (service.WritesPdfOnly() && !service.PaperChosen()))
        return std::nullopt;
    const int dpi = printer->resolution();
    // Guards the division below against a printer that reports no resolution.
    if (dpi <= 0)
        return std::nullopt;
    const QRect paint = printer->pageLayout().paintRectPixels(dpi);
    return QSize(ReportTruncHalf(static_cast<double>(paint.width()) / dpi * 96),
                 ReportTruncHalf(static_cast<double>(paint.height()) / dpi * 96));
}

// A paper code of 0 returns before anything is set, so the printer keeps both its paper and its
// orientation.
void ApplyReportPaper(QPrinter &printer, TReportPageSettings &page)
{
    if (page.PaperSize == 0)
        return;
    QPageLayout::Orientation orientation = page.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The paper size is computed in tenths of a millimetre as round(pixels / pixels-per-millimetre
    // * 10) and divided by 10.0 again for QPageSize. The page is forced to portrait, and both that
    // and the computed sizes are written back into page.
    if (page.PaperSize == ReportUserPaper) {
        orientation = QPageLayout::Portrait;
        page.Orientation = 1;
        page.PaperLength = static_cast<int>(std::lround(page.PageHeight / ReportPxPerMmY * 10));
        page.PaperWidth = static_cast<int>(std::lround(page.PageWidth / ReportPxPerMmX * 10));
        // A size that rounds to zero or below leaves the printer's paper unchanged, but the
        // orientation is still set below.
        if (page.PaperLength > 0 && page.PaperWidth > 0)
            printer.setPageSize(QPageSize(QSizeF(page.PaperWidth / 10.0, page.PaperLength / 10.0),
                                          QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    } else {
        // QPageSize::id maps a Windows paper code to a size id. A code it does not know gives
        // Custom, which leaves the printer's paper as it was.
        const QPageSize::PageSizeId id = QPageSize::id(page.PaperSize);
        if (id != QPageSize::Custom)
            printer.setPageSize(QPageSize(id));
    }
    printer.setPageOrientation(orientation);
}

namespace {

// The papers a PDF printer offers.
const QPageSize::PageSizeId PdfPapers[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::B5,
                                           QPageSize::Letter, QPageSize::Legal};

} // namespace

bool ExecReportPageSetup(QWidget *owner)
{
    TReportPrinterService &service = ReportPrinters();
    QPrinter *printer = service.Printer();
    if (!printer)
        return false;
    bool confirmed = false;
    // Only a native (system) printer gets QPageSetupDialog; a PDF printer gets the small dialog
    // built below.
    if (printer->outputFormat() == QPrinter::NativeFormat) {
        QPageSetupDialog dialog(printer, owner);
        dialog.setObjectName(QStringLiteral("PageSetupDialog"));
        confirmed = QXExecDialog(&dialog) == QDialog::Accepted;
    } else {
        // The system's page setup serves system printers only.
        QDialog dialog(owner);
        dialog.setObjectName(QStringLiteral("PageSetupDialog"));
        dialog.setWindowTitle(QStringLiteral("打印设置"));
        auto *paper = new QComboBox(&dialog);
        paper->setObjectName(QStringLiteral("PaperBox"));
        // Preselects the list entry that matches the printer's current paper. When the paper is
        // not in PdfPapers, the combo stays on its first entry (A4), and confirming applies that.
        for (const QPageSize::PageSizeId id : PdfPapers) {
            paper->addItem(QPageSize::name(id), static_cast<int>(id));
            if (printer->pageLayout().pageSize().id() == id)
                paper->setCurrentIndex(paper->count() - 1);
        }
        auto *orientation = new QComboBox(&dialog);
        orientation->setObjectName(QStringLiteral("OrientationBox"));
        orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
        orientation->setCurrentIndex(printer->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto *form = new QFormLayout(&dialog);
        form->addRow(QStringLiteral("纸张:"), paper);
        form->addRow(QStringLiteral("方向:"), orientation);
        form->addRow(buttons);
        confirmed = QXExecDialog(&dialog) == QDialog::Accepted;
        // Paper and orientation reach the printer only when the dialog is confirmed; cancelling
        // leaves it untouched.
        if (confirmed) {
            printer->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(paper->currentData().toInt())));
            printer->setPageOrientation(orientation->currentIndex() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
    }
    // Set after either dialog is confirmed. From then on ReportServicePrinterPage reports a
    // PDF-only printer's page to templates.
    if (confirmed)
        service.SetPaperChosen(true);
    return confirmed;
}

// Example: " 月报/一 " is trimmed to "月报/一" and becomes "月报_一.pdf". An empty title becomes "报表.pdf",
// and ".x" becomes "报表.x.pdf", so the name never begins with a dot.
QString ReportPdfFileName(const QString &title)
{
    // A title may hold characters a file name cannot: separators and control characters become "_".
    QString name = title.trimmed();
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("报表"));
    return name + QStringLiteral(".pdf");
}

bool AskReportPdfFile(QPrinter &printer, QWidget *owner, const QString &title)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("PdfFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home directory when the documents location does not exist as a directory.
    dialog.setDirectory(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    dialog.selectFile(ReportPdfFileName(title));
    // A cancelled dialog or an empty selection leaves the printer's output file name as it was.
    if (QXExecDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    printer.setOutputFileName(dialog.selectedFiles().constFirst());
    return true;
}
