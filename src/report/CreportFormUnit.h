// The template designer (TCreportForm, "报表设置"): menus, two tool rows, the field lists of the printing
// window and the sheet on a table control; templates opened and saved as files or in the catalogue,
// previewed and printed through its own run-time engine.
#pragma once

#include "QXFileUnit.h"
#include "QXFunTypes.h"
#include "ReportEditControlUnit.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QListWidget;
class QMenuBar;
class QScrollArea;
class QToolBar;
class QToolButton;
class TQXQuery;
class TQXRowSource;
class TReportRunTime;
class TCreportForm;

/// The catalogue window of the designer's "open from the catalogue": shows the window's templates and,
/// when one is chosen, gives its PRINT_ID and PRINT_NAME and returns true.
using TReportCatalogueChooser = std::function<bool(TCreportForm &designer, QString &printId, QString &printName)>;
/// Installs the catalogue window (none: the command says it is not available yet).
void SetReportCatalogueChooser(TReportCatalogueChooser chooser);

/// The program's command-line arguments as the designer sees them (the program sets them at start).
void SetReportDesignerArguments(const QStringList &arguments);

class TCreportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCreportForm(QWidget *parent = nullptr);
    ~TCreportForm() override;

    // ---- what the opener sets
    TPrintFieldsArray PrintFields;
    TQXRowSource *DefaultDataSet = nullptr;
    QString PrintId;
    QString TemplateTitle;
    QString PrintIndex;
    QString PrintType;
    QString TemplateDir;
    QString TemplateTable;
    QString DatabaseName;
    QString MasterDataSetName;
    QString DetailDataSetName;
    QString OrganisationName;
    QString WorkDate;
    QString CurrentImeName;
    QString CurrentUserName;
    TColor DefaultColor = 0;
    TColor DefaultColorOnFocus = 0;
    TColor DefaultEditColor = 0;
    TSqlType DefaultSqlType = TSqlType::urStandard;

    // ---- state
    bool FileMode() const { return FFileMode; }
    bool CatalogueMode() const { return FCatalogueMode; }
    QString FileName() const { return FFileName; }
    int Zoom() const { return FZoom; }
    bool Modified() const { return FModified; }
    TReportEditControl *ReportControl() const { return ReportControl1; }
    TReportRunTime *RunTime() const { return ReportRunTime1.get(); }
    TQXQuery *CatalogueQuery() const { return QueryPrintName; }

    // ---- operations
    /// Loads the file; only when it loaded does the sheet belong to it (file mode, name, caption).
    bool OpenFile(const QString &name);
    /// Opens the catalogue template PrintId from TemplateDir.
    void LoadTemplateById();
    /// Writes the sheet where it belongs; false when nothing was written because of a refusal or a
    /// cancelled "save as".
    bool Save();
    /// The two-way "save as"; true when the sheet was written.
    bool SaveAs();
    void FitToWindow();
    /// Sets the zoom (10 to 500 per cent) and centres the sheet.
    void SetZoom(int percent);
    /// Applies the fields to the engine and the field lists (the show handler; also run by showEvent).
    void FormShow();
    /// Leaving the window: the save question when the sheet was changed.
    void reject() override;

    // ---- commands (menus and buttons)
    void OpenClick();
    void NewTableClick();
    void CloseTemplateClick();
    void SaveClick();
    void SaveAsClick();
    void PropertiesClick();
    void PreviewClick();
    void PrintClick();
    void InsertLineClick();
    void AddLineClick();
    void DeleteLineClick();
    void AddCellClick();
    void InsertCellClick();
    void DeleteCellClick();
    void CombineCellClick();
    void SplitCellClick();
    void VSplitCellClick();
    void BorderClick();
    void DiagonalClick();
    void FontClick();
    void ColorClick();
    void FitClick();
    void ZoomInClick();
    void ZoomOutClick();
    void LoadPictureClick();
    void ClearPictureClick();
    void AlignClick();
    void DisplayFormatChosen(const QString &entry);
    void FunctionChosen(const QString &entry);
    void InsertMasterFieldClick();
    void InsertDetailFieldClick();
    /// The font of the second tool row applied to the selection.
    void ApplyToolFont();

    // ---- components
    QMenuBar *MainMenu1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QComboBox *FontBox = nullptr;
    QComboBox *SizeBox = nullptr;
    QToolButton *BoldButton = nullptr;
    QToolButton *ItalicButton = nullptr;
    QToolButton *UnderlineButton = nullptr;
    QToolButton *LeftAlignButton = nullptr;
    QToolButton *CenterAlignButton = nullptr;
    QToolButton *RightAlignButton = nullptr;
    QToolButton *TopAlignButton = nullptr;
    QToolButton *MiddleAlignButton = nullptr;
    QToolButton *BottomAlignButton = nullptr;
    QComboBox *DispFormatBox = nullptr;
    QComboBox *FunctionBox = nullptr;
    QListWidget *MasterFieldList = nullptr;
    QListWidget *DetailFieldList = nullptr;
    QToolButton *MasterFieldButton = nullptr;
    QToolButton *DetailFieldButton = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    TReportEditControl *ReportControl1 = nullptr;

    /// A tool button of the first row or a menu entry, by its object name.
    QAction *Action(const QString &name) const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void createActions();
    void setCaption(const QString &caption);
    void centre();
    /// The alignment buttons show the cell's alignment, so that one group's click keeps the other's.
    void showAlignment(const TReportCell *cell);
    void changed();
    /// The last selected cell, or a warning box with this text and caption (none: no box).
    TReportCell *needCell(const QString &text = QString(), const QString &caption = QString());
    /// The leaving question; true when the window may close.
    bool mayLeave();
    bool saveIntoCatalogue();
    bool saveToChosenFile();
    QString catalogueFile() const;
    bool startOutput();
    void insertField(QListWidget *list, const QString &open, const QString &close);

    std::unique_ptr<TReportRunTime> ReportRunTime1;
    TQXQuery *QueryPrintName = nullptr;
    QWidget *FSheet = nullptr;
    bool FFileMode = false;
    bool FCatalogueMode = false;
    QString FFileName;
    int FZoom = 100;
    bool FModified = false;
    bool FLeaving = false;
    bool FBusy = false;
};

/// The designer with the process-wide settings handed over as the template chooser hands them (main
/// database, data folder as template folder, organisation name, user, working date), not yet shown.
TCreportForm *CreateReportDesigner(QWidget *owner);
/// Opens the designer modally on a template file (empty: an empty sheet); the designer is freed
/// when it closes. The dialog's result code.
int ExecuteReportDesigner(QWidget *owner, const QString &fileName);
