// The list preview "打印预览窗口": the pages of a list report, paged, zoomed, printed and exported to
// Excel. Shown non-modally by the list window, freed when closed; PrevForm points to the latest.
//
// Use: auto *preview = ShowListPreview(owner, layout, query); preview->ExcelID = true; ...
#pragma once

#include "DatasetToExcelUnit.h"
#include "ListReportUnit.h"
#include "QXRowSourceUnit.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QScrollArea;
class QPushButton;
class TQXExcel;
class TQXQuery;
class TQXRowSource;

class TPrevForm : public QWidget
{
    Q_OBJECT
public:
    /// The report pages of the layout over the rows (a query's rows: the query must outlive the window).
    TPrevForm(const TListReportLayout &layout, std::unique_ptr<TQXRowSource> rows, QWidget *owner = nullptr);
    ~TPrevForm() override;

    // ---- set by the caller
    bool ExcelID = false;
    TExcelFieldArray ExcelFields;

    QScrollArea *OwnQRPre = nullptr;
    QLabel *PageView = nullptr;
    QLabel *StatusBar1 = nullptr;
    QPushButton *Button_Zoom100 = nullptr;
    QPushButton *Button_ZoomFit = nullptr;
    QPushButton *Button_First = nullptr;
    QPushButton *Button_Prior = nullptr;
    QPushButton *Button_Next = nullptr;
    QPushButton *Button_Last = nullptr;
    QPushButton *Button_Print = nullptr;
    QPushButton *Button_Excel = nullptr;
    QPushButton *Button_Close = nullptr;
    QMenu *PopupMenu1 = nullptr;
    TQXExcel *QXExcel = nullptr;

    const TListReport &Report() const { return *FReport; }
    int CurrentPage() const { return FPage; }
    int PageCount() const;
    int Zoom() const { return FZoom; }
    QString StatusText() const;

    void GoToPage(int page);
    void SetZoom(int percent);
    void ZoomToFit();
    /// Prints every page through the printer service; false when nothing was printed.
    bool PrintReport();
    void PrinterSetup();
    void ExportExcel();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void pageMoved();

    std::unique_ptr<TQXRowSource> FRows;
    std::unique_ptr<TListReport> FReport;
    int FPage = 1;
    int FZoom = 100;
    QString FStatus;
};

/// The latest list preview.
inline QPointer<TPrevForm> PrevForm;

/// Makes the preview over the rows, keeps it in PrevForm and shows it non-modally. The Excel export
/// reads the same rows.
TPrevForm *ShowListPreview(QWidget *owner, const TListReportLayout &layout, std::unique_ptr<TQXRowSource> rows);
TPrevForm *ShowListPreview(QWidget *owner, const TListReportLayout &layout, TQXQuery *query);

/// The print list of a code tree (categories, departments) from a node down.
struct TOutlineListReport
{
    QString Title;
    QString Subtitle;
    /// The row fields: the name and the note first (the outline fills those two), any others after.
    QList<TQXMemoryRows::Field> Fields;
    /// The printed columns, without the serial column.
    QVector<TListReportColumn> Columns;
    TExcelFieldArray ExcelFields;
    TOutlineChildren Children;
    QString NodeId;
    /// The node's own row, printed first; none for the root.
    std::optional<TOutlineNode> Own;
    int RowsPerPage = 35;
};

/// Asks "打印选择窗口" (不打印序号 / 打印序号) and previews the list: without serials the names carry
/// their numbers among their siblings; with serials a 序号 column counts the rows and the export numbers
/// them too ("没有数据，不能打印" when there are none). Nothing when the choice was closed.
TPrevForm *PrintOutlineList(QWidget *owner, const TOutlineListReport &report);
