// The printer service: one process-wide printer for every report. A machine without a system printer
// still gets a PDF printer, so previews work and printing writes a PDF file; a service with no
// printer at all makes the reports say "未安装打印机" (tests install such services).
#pragma once

#include "ReportStreamUnit.h"

#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

class TReportPrinterService
{
public:
    virtual ~TReportPrinterService() = default;
    /// The process-wide printer, or none when there is no printer at all.
    virtual QPrinter *Printer() = 0;
    /// True when the printer only writes PDF files: printing then asks for the file name.
    virtual bool WritesPdfOnly() const = 0;
    /// Set once the user chose a paper in the page setup; until then a PDF-only printer gives
    /// templates no page size of its own.
    bool PaperChosen() const { return m_paperChosen; }
    void SetPaperChosen(bool value) { m_paperChosen = value; }

private:
    bool m_paperChosen = false;
};

/// The system's printers: its default printer, or a PDF printer when it has none.
class TSystemReportPrinters : public TReportPrinterService
{
public:
    TSystemReportPrinters();
    ~TSystemReportPrinters() override;
    QPrinter *Printer() override;
    bool WritesPdfOnly() const override;

private:
    std::unique_ptr<QPrinter> m_printer;
    bool m_pdfOnly = false;
};

/// A PDF printer writing one named file (tests and benchmarks): nothing is asked for.
class TPdfReportPrinters : public TReportPrinterService
{
public:
    explicit TPdfReportPrinters(const QString &fileName);
    ~TPdfReportPrinters() override;
    QPrinter *Printer() override;
    bool WritesPdfOnly() const override { return false; }

private:
    std::unique_ptr<QPrinter> m_printer;
};

/// The service in force: the system one unless another was installed.
TReportPrinterService &ReportPrinters();
/// Installs a service (not owned); nullptr restores the system one.
void SetReportPrinterService(TReportPrinterService *service);

/// The printable area of the service's printer at 96 dots per inch; nothing for a missing printer,
/// or a PDF-only one whose paper nobody chose (templates then keep their stored or default page).
std::optional<QSize> ReportServicePrinterPage();

/// The page setup of the service's printer ("PageSetupDialog"): the system's dialog for a system
/// printer, a choice of paper and orientation for a PDF printer. True when confirmed.
bool ExecReportPageSetup(QWidget *owner);

/// The file name a report's PDF is proposed under: the title (separators and control characters as "_") + ".pdf".
QString ReportPdfFileName(const QString &title);
/// A PDF-only printer asks for the file it writes ("PdfFileDialog", starting in the user's documents folder with
/// the title as proposed name); false when the user cancels.
bool AskReportPdfFile(QPrinter &printer, QWidget *owner, const QString &title);

/// Sets the printer's paper from a template's page: paper code (Windows numbering; 256 is a user
/// size taken from the page size in pixels, always portrait) and orientation (1 portrait, 2 landscape).
/// A paper code of 0 leaves the printer's paper as it is. The user size is written back into page.
void ApplyReportPaper(QPrinter &printer, TReportPageSettings &page);
