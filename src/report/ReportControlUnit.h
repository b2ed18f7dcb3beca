// The model side of the cell-table control: page state, selection, the editing operations on the
// table and template loading and saving. It holds no widget: the control window (and the preview
// and the report-properties dialog that carry one) derive from TReportControl and override the
// protected hooks to repaint, resize and own message boxes; everything here runs without a screen.
//
// Coordinates are page pixels (one screen pixel at 100 %); the window converts mouse points with
// ReportScale before it calls CellAt and draws with a painter scaled the other way.
#pragma once

#include "ReportCellUnit.h"
#include "ReportStreamUnit.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;
class QWidget;

/// The message that refuses a damaged or foreign template stream.
inline const QString ReportBadFormatText = QStringLiteral("格式不正确");
/// The message of NewTable on a control that already shows a table.
inline const QString ReportCloseFirstText = QStringLiteral("关闭正在编辑的报表后，才能建立新表格。");

/// The printable page of the printer service's system printer in screen pixels (96 dots per inch),
/// or nothing when there is no system printer.
using TReportPrinterPage = std::function<std::optional<QSize>()>;
std::optional<QSize> ReportPrinterPage();
/// Replaces the printer lookup (tests install a fixed answer); an empty function restores the real one.
void SetReportPrinterPageProvider(TReportPrinterPage provider);

/// Page width × height used when no printer is installed and no size was stored.
constexpr int ReportDefaultPageWidth = 758;
constexpr int ReportDefaultPageHeight = 1037;
/// Pixels per millimetre of the margins set through SetMargin (the 758 × 1037 A4 page).
constexpr double ReportPxPerMmX = 3.6095238;
constexpr double ReportPxPerMmY = 3.49158249158;

/// The zoom in per cent at which a page length fits the room: 100 when it fits, else trunc(room / page × 100).
int ReportFitPercent(int room, int page);

class TReportControl
{
public:
    /// The defaults of a new control (margins 20, 20, 10, 15 mm, zoom 100), then UpdatePageSize.
    TReportControl();
    virtual ~TReportControl();
    TReportControl(const TReportControl &) = delete;
    TReportControl &operator=(const TReportControl &) = delete;

    // ---- model fields
    /// Paint cells as printed (no grey grid, no selection); the run-time preview sets it.
    bool PrintMode() const { return FPrintMode; }
    void SetPrintMode(bool value) { FPrintMode = value; }
    const TReportLineList &LineList() const { return FLineList; }
    int LineCount() const { return static_cast<int>(FLineList.size()); }
    TReportLine *Line(int index) const { return FLineList[static_cast<std::size_t>(index)].get(); }
    /// Position of the line in LineList, −1 when it is not there.
    int IndexOfLine(const TReportLine *line) const;
    /// The selected cells in the order they were selected: owners or unmerged cells, never slaves.
    const std::vector<TReportCell *> &SelectCells() const { return FSelectCells; }
    /// The cell being edited in place; the window sets it when its editor opens.
    TReportCell *EditCell() const { return FEditCell; }
    void SetEditCell(TReportCell *cell) { FEditCell = cell; }
    /// The cell most recently added to the selection; none once that cell is freed.
    TReportCell *LastSelectedCell() const { return FLastSelectedCell; }
    /// Copy of the font of the cell selected last (all zero before).
    const TLogFont &CurrentFont() const { return FCurrentFont; }

    int ReportScale() const { return FReportScale; }
    int PageWidth() const { return FPage.PageWidth; }
    int PageHeight() const { return FPage.PageHeight; }
    int SavedPageWidth() const { return FSavedPageWidth; }
    int SavedPageHeight() const { return FSavedPageHeight; }
    /// The window's size: the page at the zoom, in window pixels.
    int ControlWidth() const { return FControlWidth; }
    int ControlHeight() const { return FControlHeight; }
    int LeftMarginPx() const { return FPage.LeftMarginPx; }
    int TopMarginPx() const { return FPage.TopMarginPx; }
    int RightMarginPx() const { return FPage.RightMarginPx; }
    int BottomMarginPx() const { return FPage.BottomMarginPx; }
    int LeftMarginMm() const { return FPage.LeftMarginMm; }
    int TopMarginMm() const { return FPage.TopMarginMm; }
    int RightMarginMm() const { return FPage.RightMarginMm; }
    int BottomMarginMm() const { return FPage.BottomMarginMm; }
    int FirstFooterLine() const { return FPage.FirstFooterLine; }
    void SetFirstFooterLine(int value) { FPage.FirstFooterLine = value; }
    /// The printer paper of the report-properties dialog (code, 1 portrait / 2 landscape, length
    /// and width in tenths of a millimetre).
    int PaperSize() const { return FPage.PaperSize; }
    int Orientation() const { return FPage.Orientation; }
    int PaperLength() const { return FPage.PaperLength; }
    int PaperWidth() const { return FPage.PaperWidth; }
    void SetPaper(int paperSize, int orientation, int paperLength, int paperWidth);
    /// Everything a template stores about the page (carried values included).
    const TReportPageSettings &PageSettings() const { return FPage; }

    // ---- page operations
    /// Page size from the stored size, else from the printer, else 758 × 1037; the window follows.
    void UpdatePageSize();
    void SetPageSize(int width, int height);
    /// Forgets the stored size and takes the printer's page as it is now set up (else 758 × 1037).
    void UpdatePageSizeFromPrinter();
    void SetScale(int percent);
    /// The four millimetre margins: left, top, right, bottom.
    TReportRect GetMargin() const;
    /// Millimetre margins, converted with the fixed A4 factors (rounded half to even); lays out.
    void SetMargin(int left, int top, int right, int bottom);
    /// The layout pass: heights, tops, rectangles, numbering; invalidates what moved.
    void UpdateLines();
    /// Empties the selection and frees every line.
    void ResetContent();
    /// The cell at a page point (a slave's area gives its owner); none outside every cell.
    TReportCell *CellAt(int x, int y) const;

    // ---- selection (the mouse side is the window's)
    /// Adds a cell (a slave stands for its owner); false for none or a cell already selected.
    bool AddSelectedCell(TReportCell *cell);
    bool RemoveSelectCell(TReportCell *cell);
    /// Empties the selection; LastSelectedCell stays.
    void ClearSelect();
    bool IsCellSelected(const TReportCell *cell) const;

    // ---- editing operations; each does nothing when its requirement does not hold
    bool CanAddOrInsert() const { return FSelectCells.size() <= 1; }
    bool HasSelection() const { return !FSelectCells.empty(); }
    /// Exactly one cell selected and it owns slaves.
    bool CanSplit() const;

    /// A table of rows × columns filling the width between the margins; only on an empty control
    /// (otherwise the warning ReportCloseFirstText).
    void NewTable(int columns, int rows);
    /// A copy of the last line (format, no texts) below it; at most one cell selected.
    void AddLine();
    /// A copy of the first selected cell's line above it.
    void InsertLine();
    /// Deletes every line that holds a selected cell; merges through them are dissolved.
    void DeleteLine();
    /// A copy of the last cell of the selected cell's line, appended to the line.
    void AddCell();
    /// A copy of the selected cell, inserted before it.
    void InsertCell();
    /// Deletes the selected cells with their slaves; lines left empty go too.
    void DeleteCell();
    /// Merges the selection into one cell: each line's selected cells (which must be side by side
    /// and span the same columns in every line) join horizontally, the lines vertically.
    void CombineCell();
    /// Dissolves the selected owner's merge; the text stays in the owner.
    void SplitCell();
    /// Splits the selected cell (and the column of its merge) into count side-by-side cells, no
    /// piece narrower than about 12 pixels.
    void VSplitCell(int count);
    void SetCellLines(bool left, bool top, bool right, bool bottom, int leftWidth, int topWidth, int rightWidth,
                      int bottomWidth);
    void SetCellDiagonal(int bits);
    void SetCellColor(TReportColor textColor, TReportColor backColor);
    void SetCellTextColor(TReportColor textColor);
    void SetCellAlign(int horz, int vert);
    void SetCellFont(const TLogFont &font);
    /// No layout pass: the designer follows it with SetCellFont.
    void SetCellsText(const QString &text);
    void SetCellsDispFormat(const QString &text);

    // ---- template stream
    /// The table as a 0xAA57 stream (scale 100, the control's zoom unchanged).
    QByteArray SaveToBytes() const;
    /// Writes the stream at position; nothing after it is touched. False when the device refuses.
    bool SaveToStream(QIODevice &stream, qint64 position) const;
    /// Replaces the table by the one stored at position. A damaged, truncated or foreign stream
    /// shows "格式不正确", returns false and leaves the table, selection and page as they were.
    bool LoadFromStream(QIODevice &stream, qint64 position);
    bool LoadFromBytes(const QByteArray &data, qint64 position = 0);
    /// Takes lines already read (a page of the run-time engine) as LoadFromBytes takes a stream's.
    void LoadLines(const TReportPageSettings &page, TReportLineList lines) { adoptTemplate(page, std::move(lines)); }
    /// Writes the file through a temporary file, so a failed save keeps the old one; throws
    /// EQXException when the file cannot be written.
    void SaveToFile(const QString &fileName) const;
    /// Throws EQXException when the file cannot be opened; otherwise as LoadFromStream.
    bool LoadFromFile(const QString &fileName);

    /// Called by a cell that is being freed: it leaves the selection, LastSelectedCell and EditCell.
    void ForgetCell(TReportCell *cell);

    /// Ends in-place editing: the window destroys its editor; the model forgets EditCell.
    virtual void EndEdit();

protected:
    // ---- window hooks (the model alone does nothing with them)
    /// An area of the page (page pixels) needs repainting.
    virtual void InvalidatePageRect(const TReportRect &rect);
    /// The whole page needs repainting.
    virtual void InvalidateAll();
    /// ControlWidth / ControlHeight changed (zoom, page size, load).
    virtual void ControlSizeChanged();
    /// A cell entered or left the selection (the window shows it inverted).
    virtual void SelectionMarkChanged(TReportCell *cell, bool selected);
    /// Owner window of the model's message boxes.
    virtual QWidget *MessageOwner() const;

private:
    void appendLineCopy();
    void deleteLineAt(std::size_t index);
    void adoptTemplate(const TReportPageSettings &page, TReportLineList lines);
    void applyControlSize();
    void invalidateCell(const TReportCell *cell, int grow);

    bool FPrintMode = false;
    TReportLineList FLineList;
    std::vector<TReportCell *> FSelectCells;
    TReportCell *FEditCell = nullptr;
    int FReportScale = 100;
    TReportPageSettings FPage;
    TLogFont FCurrentFont;
    int FSavedPageWidth = 0;
    int FSavedPageHeight = 0;
    TReportCell *FLastSelectedCell = nullptr;
    int FControlWidth = 0;
    int FControlHeight = 0;
    bool FDestroying = false;
};
