// The report run-time engine: fills a cell-table template with the rows of its data sets, page by
// page, and prints the pages or shows them in the run-time preview.
//
// A template names its data in cell texts: "{caption}" a field of the master set, "[caption]" a field
// of the detail set (the line holding one is repeated per record), "<name>" a variable or keyword
// (序号, Date, Time, DateTime, PageNum, PageNum/, PageNum-, Sum(3+4-1), SumPage(2)). Captions are
// those of the caller's print fields. Data sets are bound by name through a binding script
// ("SetDataSet(M,EmployeeForm.Query);", "SETVARVALUE(单位名称,...)") from the data-set registry, or
// directly with BindDataSet. Pages are kept as template streams, one per page, in a temporary file
// (the pictures once per run); only one page at a time is expanded into lines, for printing and for
// the preview.
#pragma once

#include "QXFunTypes.h"
#include "ReportCellUnit.h"
#include "ReportPageStoreUnit.h"
#include "ReportStreamUnit.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;
class TPreviewForm;
class TQXRowSource;
class TREPmessform;

// ---------------------------------------------------------------- data-set registry

/// Makes a data set reachable by binding scripts under a name ("Form.Component"; compared without
/// case) for as long as it lives. Windows need none for their queries: a script's "Form.Component"
/// also finds the query named Component in the open window named Form.
class TReportDataSetRegistration
{
public:
    TReportDataSetRegistration(const QString &name, TQXRowSource *rows);
    ~TReportDataSetRegistration();
    TReportDataSetRegistration(const TReportDataSetRegistration &) = delete;
    TReportDataSetRegistration &operator=(const TReportDataSetRegistration &) = delete;

private:
    QString m_name;
    TQXRowSource *m_rows;
};

/// The data set registered under the name, or none.
TQXRowSource *FindReportDataSet(const QString &name);

// ---------------------------------------------------------------- texts and formats

inline const QString ReportNoDataText = QStringLiteral("没有数据记录");
inline const QString ReportSumErrorText = QStringLiteral("统计时发生错误，请检查模板设置是否正确");
inline const QString ReportBuildErrorText = QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确");
inline const QString ReportNoPrinterText = QStringLiteral("未安装打印机");
inline const QString ReportOpenErrorText = QStringLiteral("打开报表错误");
inline const QString ReportStreamErrorText = QStringLiteral("格式不正确...");
inline const QString ReportUntitledText = QStringLiteral("未命名报表");
/// The display format that writes amounts in Chinese capital numerals.
inline const QString ReportCapitalsFormat = QStringLiteral("大写金额");

/// A number in a cell's display format: "大写金额" in capital numerals, an empty format in the general
/// form, any other with the digit placeholders "0" and "#", "," for thousands and "." (0,.00 gives
/// 1,234.50).
QString ReportFormatNumber(double value, const QString &displayFormat);

/// The internal form of a template cell text: "{caption}" and "[caption]" of a print field become
/// "@binding.field" and "#binding.field", "<name>" becomes "`name"; anything else stays.
QString ReportRewriteCellText(const QString &text, const TPrintFieldsArray &printFields);

// ---------------------------------------------------------------- engine

class TReportRunTime : public QObject
{
    Q_OBJECT
public:
    /// Script lines without a dot name a query of the owner.
    explicit TReportRunTime(QObject *owner = nullptr);
    ~TReportRunTime() override;

    // ---- template
    QString ReportFile() const { return FReportFile; }
    /// Stores the name; a non-empty name loads the template at once ("打开报表错误" when it is not
    /// one, the template before it staying). False when a named file did not load.
    bool SetReportFile(const QString &fileName);
    /// Loads a template from bytes at a position ("格式不正确..." when it is not one).
    bool LoadTemplateFromStream(const QByteArray &data, qint64 position = 0);
    const TReportPageSettings &PageSettings() const { return FPage; }
    const TReportLineList &TemplateLines() const { return FTemplate; }
    /// The template line repeated per detail record, −1 when there is none.
    int DetailLineIndex() const { return FDetailLine; }

    // ---- cell pictures of a template (the designer's)
    /// Loads a picture file into the cell (transparent parts on white) and sets its picture flag;
    /// false when the file is no picture.
    bool LoadCellPicture(TReportCell *cell, const QString &fileName);
    QImage GetCellPicture(const TReportCell *cell) const;
    void ClearCellPicture(TReportCell *cell);

    // ---- what the caller sets
    const TPrintFieldsArray &PrintFields() const { return FPrintFields; }
    /// Takes effect at the next template load (the references are rewritten when it loads).
    void SetPrintFields(const TPrintFieldsArray &fields) { FPrintFields = fields; }
    QStringList SetData() const { return FSetData; }
    /// Copies the script and runs every line at once (a failing line is skipped).
    void SetSetData(const QStringList &lines);
    bool AddSpace() const { return FAddSpace; }
    /// Fill the last page with blank detail rows (整页打印).
    void SetAddSpace(bool value) { FAddSpace = value; }
    TQXRowSource *DefaultDataSet() const { return FDefaultDataSet; }
    /// Used for a reference whose binding does not exist.
    void SetDefaultDataSet(TQXRowSource *rows) { FDefaultDataSet = rows; }
    bool InPreview() const { return FInPreview; }
    QString ReportTitle() const { return FReportTitle; }
    void SetReportTitle(const QString &title) { FReportTitle = title; }
    /// Sets a variable (names compared upper-cased); variables live as long as the engine.
    void SetVarValue(const QString &name, const QString &value);
    QString VarValue(const QString &name) const;

    // ---- bindings (from the first print or preview request to its end)
    /// Appends a binding; the last one of a name wins.
    void BindDataSet(const QString &name, TQXRowSource *rows);
    /// Runs one script line; false when it was skipped.
    bool RunScriptLine(const QString &line);
    int BindingCount() const { return static_cast<int>(FBindings.size()); }
    void FreeBindings();

    // ---- building
    /// Builds the pages after freeing the pages and binding the script when nothing is bound: the page
    /// count (0 when no page was made; the reason was shown). Errors of the request are shown as
    /// "形成报表时发生错误..." and give 0.
    int BuildReport();
    /// Makes and keeps the pages in one pass: the page count, −1 when the build stopped before its
    /// first page (the reason was shown; pages made before a later stop stay and count as the
    /// report). Throws EQXException for a field its data set does not have, keeping no page.
    int BuildPages();
    /// The pages of the last build (page n at n − 1).
    const TReportPageStore &Pages() const { return FPages; }
    int PageCount() const { return FPages.size(); }
    void FreePages() { FPages.clear(); }

    // ---- output
    /// Builds and prints; with directPrint false the print dialog (page range) comes first. False
    /// when nothing was printed.
    bool Print(bool directPrint);
    /// Builds and shows the pages in the modal run-time preview; flag 1 shows them as printed.
    bool Preview(int flag = 1);
    /// From the open preview: the report-properties dialog on ReportFile; after a change the template
    /// is reloaded, the pages rebuilt and handed to the preview (true).
    bool EditReportProperties();
    /// Aborts a running print job; false when that fails.
    bool AbortPrinting();
    /// The preview while it is open.
    TPreviewForm *PreviewForm() const;
    /// The progress window of a build for the preview.
    TREPmessform *ProgressForm() const { return FProgress.get(); }

    /// Page n (1-based) expanded into lines, its page settings and its picture; throws when the page
    /// stream is damaged (after "格式不正确...").
    void LoadPage(int n);
    const TReportLineList &PageLines() const { return FPageLines; }
    /// Paints the loaded page onto the printable area of the printer (same scale both ways).
    void PrintPage(QPainter &painter, const QRect &printable);

private:
    struct TBinding
    {
        QString Name;
        TQXRowSource *Rows = nullptr;
        std::shared_ptr<TQXRowSource> Held;
    };
    struct TRef
    {
        TQXRowSource *Rows = nullptr;
        int Field = -1;
    };
    struct TRowCopy
    {
        std::unique_ptr<TReportLine> Line;
        int Height = 0;
        std::vector<std::pair<int, double>> Values;
    };

    bool loadBytes(const QByteArray &data, qint64 position, const QString &failure);
    void runSetData();
    TQXRowSource *bindingRows(const QString &name) const;
    TRef resolve(const QString &reference) const;
    /// The field of a "#" reference in the detail data set.
    int detailField(const QString &reference) const;
    /// detailField for a cell of a template line, remembered for the detail line.
    int detailFieldOf(const TReportLine &source, int cell, const QString &reference);
    QString fieldText(const TRef &ref, int row, const TReportCell &cell, QImage *picture) const;
    QString keywordText(const QString &text) const;
    std::unique_ptr<TReportLine> copyLine(const TReportLine &source, bool blank, int detailRow);
    void dropCopies(const TReportLine &line);
    int lineHeight(TReportLine &line) const;
    int buildPages();
    void savePage(TReportLineList &header, TReportLineList &rows, TReportLineList &footer, int firstFooter, int page);
    QString sumText(const QString &text, bool reportSum, const QString &format);
    /// The open preview, else the active window: the owner of boxes and dialogs.
    QWidget *dialogOwner() const;
    void showWarning(const QString &text, const QString &caption) const;
    void reportError();
    /// Frees the pages and binds the script when nothing is bound; false (said) without a printer.
    bool startRequest();
    void showProgress(bool visible);
    bool printPages(bool directPrint);

    QString FReportFile;
    QStringList FSetData;
    bool FAddSpace = false;
    TPrintFieldsArray FPrintFields;
    TQXRowSource *FDefaultDataSet = nullptr;
    bool FInPreview = false;
    QString FReportTitle;

    TReportPageSettings FPage;
    TReportLineList FTemplate;
    int FDetailLine = -1;
    std::vector<TBinding> FBindings;
    std::vector<std::pair<QString, QString>> FVariables;
    TReportPageSettings FPageSettings;
    TReportLineList FPageLines;
    std::vector<std::pair<const TReportCell *, TReportCell *>> FOwnerCopies;
    TReportPageStore FPages;
    std::array<double, 42> FPageSums{};
    std::array<double, 42> FReportSums{};
    int FSerial = 0;
    TQXRowSource *FDetail = nullptr;
    std::vector<int> FDetailFields;
    QPointer<TPreviewForm> FPreview;
    std::unique_ptr<TREPmessform> FProgress;
    /// The progress window shows from the first page made (preview and its rebuilds).
    bool FProgressWanted = false;
};
