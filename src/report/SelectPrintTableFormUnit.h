// The template chooser: the one dialog through which the printing windows print, preview, design and
// delete their cell-table templates, and through which the list windows export their rows to Excel.
//
// Use: TSelectPrintTableForm chooser(owner); chooser.PrintIndex = "PayMoneyForm"; ...fields...;
//      QXExecDialog(&chooser);   Nothing is read back.
#pragma once

#include "DatasetToExcelUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFunTypes.h"
#include "ReportCatalogueUnit.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QListWidget;
class QPushButton;
class TQXExcel;
class TQXNDBGrid;
class TQXQuery;
class TQXRowSource;
class TReportRunTime;

/// What the designer is opened with: a new template when PrintId is empty, that template otherwise.
struct TReportDesignRequest
{
    QWidget *Owner = nullptr;
    TPrintFieldsArray PrintFields;
    /// "M" list or "MD" master-detail: the type of the rows the designer catalogues.
    QString PrintType;
    QString PrintIndex;
    QString PrintId;
    QString TemplateDir;
    QString TemplateTable;
    QString MasterDataSetName;
    QString DetailDataSetName;
    QString OrganisationName;
    /// The data of the designer's own previews (new list templates only).
    TQXRowSource *DefaultDataSet = nullptr;
};

/// Opens the designer modally; the report library stays free of the designer's window.
using TReportDesignerFactory = std::function<void(const TReportDesignRequest &)>;
void SetReportDesignerFactory(TReportDesignerFactory factory);

class TSelectPrintTableForm : public TQXEscOkDialog
{
    Q_OBJECT
public:
    explicit TSelectPrintTableForm(QWidget *owner = nullptr);
    ~TSelectPrintTableForm() override;

    // ---- set by the caller before the show
    QString PrintIndex;
    QString ListTitle;
    QString MasterDetailTitle;
    /// 1 list ('M'), 2 master-detail ('MD'): the kind of a new template.
    int PrintKind = 1;
    TPrintFieldsArray ListPrintFields;
    TPrintFieldsArray MasterDetailPrintFields;
    /// "M,Form.Query" / "D,Form.QyDetail" bindings of the engine.
    QString MasterDataSetName;
    QString DetailDataSetName;
    QString TemplateTable;
    QString TemplateDir;
    QPointer<TQXQuery> PrintDataSet;
    bool ExcelID = false;
    TExcelFieldArray ExcelFields;
    TExcelFieldArray ExcelTotals;
    /// A list caller enables Button_Excel and gives QXExcel its data set and report name.
    TQXExcel *QXExcel = nullptr;

    // ---- components
    QListWidget *RadioGroup1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button_Print = nullptr;
    QPushButton *Button_Preview = nullptr;
    QPushButton *Button_Add = nullptr;
    QPushButton *Button_Edit = nullptr;
    QPushButton *Button_Delete = nullptr;
    QPushButton *Button_Excel = nullptr;
    QPushButton *Button_Close = nullptr;
    TReportRunTime *ReportRunTime1 = nullptr;

    void Button_PrintClick();
    void Button_PreviewClick();
    void Button_AddClick();
    void Button_EditClick();
    void Button_DeleteClick();
    void Button_ExcelClick();
    void Button_CloseClick();
    void CheckBox1Click();

    /// The titles listed now, in catalogue order.
    QStringList Titles() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct TRequestTexts
    {
        QString none;
        QString unchosen;
        QString notFound;
    };
    void fillList();
    /// The chosen template's row, after the request's refusals; nothing when refused.
    std::optional<TPrintTemplateRow> chosenRow(const TRequestTexts &texts);
    bool loadTemplate(const TPrintTemplateRow &row);
    void prepareEngine();
    void runOnDataSet(const std::function<void()> &request);
    void openDesigner(const QString &printType, const QString &printId);

    QVector<TPrintTemplateRow> m_rows;
    std::unique_ptr<TQXRowSource> m_printRows;
    bool m_shown = false;
    bool m_busy = false;
};

/// Excel columns from print fields: those with a field name, less the skipped ones.
TExcelFieldArray ExcelFieldsFromPrintFields(const TPrintFieldsArray &fields, const QStringList &skip = {});
/// Per Excel column the grid's footer sum when its field name holds one of the parts, '' otherwise.
TExcelFieldArray ExcelTotalsFromGrid(const TExcelFieldArray &fields, TQXNDBGrid *grid, const QStringList &parts);

/// The part every caller repeats: templates in the data folder; with rows, the Excel button exports
/// them under reportName with a serial column (the rows' controls are off while the chooser is up).
/// Shows it modally.
void ExecPrintChooser(TSelectPrintTableForm &chooser, TQXQuery *excelRows = nullptr, const QString &reportName = QString());
