// The cells and lines of a cell-table template: fields, layout rules and the painting of one cell.
// The table control (ReportControlUnit.h) holds lines that belong to it; the run-time engine holds
// lines of the same classes without a control and lays them out with LayoutReportLines.
#pragma once

#include "ReportFontUnit.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TReportCell;
class TReportControl;
class TReportLine;
class TReportStreamAccess;

/// A Windows rectangle: right and bottom are the first coordinates outside it.
struct TReportRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    /// Right and bottom edges excluded, as the hit test wants.
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    /// The same area as a QRect (whose right() is the last pixel inside).
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    /// Widened by dx to the right and dy below (the invalidation areas of the layout pass).
    TReportRect Grown(int dx, int dy) const { return TReportRect{Left, Top, Right + dx, Bottom + dy}; }
    bool operator==(const TReportRect &o) const { return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom; }
    bool operator!=(const TReportRect &o) const { return !(*this == o); }
};

/// A cell picture: the Windows BMP file image it is stored as, and the image decoded from it once.
struct TReportPicture
{
    QByteArray Bmp;
    QImage Image;
};

/// A COLORREF, 0x00BBGGRR.
using TReportColor = int;
/// The back colour that means "no fill".
constexpr TReportColor ReportNoFill = 0xFFFFFF;
/// Longest cell text or display format, in GBK bytes; longer ones are cut at a character boundary.
constexpr int ReportMaxTextBytes = 3000;

/// Bits of `Diagonal`: strokes from the top-left corner (to the bottom-right corner, the middle of the
/// right edge, the middle of the bottom edge) and from the top-right corner (mirrored).
enum TReportDiagonal : int {
    DiagonalLeftToBottomRight = 0x001,
    DiagonalLeftToRightMiddle = 0x002,
    DiagonalLeftToBottomMiddle = 0x004,
    DiagonalRightToBottomLeft = 0x100,
    DiagonalRightToLeftMiddle = 0x200,
    DiagonalRightToBottomMiddle = 0x400,
};

/// One cell. Every setter compares first and does nothing when the value is unchanged.
/// A merged cell is an owner (the top cell) with slaves in lower lines; freeing a cell dissolves the
/// merges it takes part in and makes its control forget it (selection, last selected, edited cell).
class TReportCell
{
public:
    /// A cell of the line (not yet in the line's list: TReportLine::AppendCell / InsertCell put it there).
    explicit TReportCell(TReportLine *ownerLine = nullptr);
    ~TReportCell();
    TReportCell(const TReportCell &) = delete;
    TReportCell &operator=(const TReportCell &) = delete;

    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int value) { FLeftMargin = value; }
    TReportLine *OwnerLine() const { return FOwnerLine; }
    void SetOwnerLine(TReportLine *line);
    TReportCell *OwnerCell() const { return FOwnerCell; }
    const std::vector<TReportCell *> &OwnedCells() const { return FOwnedCells; }
    bool IsSlave() const { return FOwnerCell != nullptr; }
    bool IsOwner() const { return !FOwnedCells.empty(); }

    int CellIndex() const { return FCellIndex; }
    void SetCellIndex(int value) { FCellIndex = value; }
    int CellLeft() const { return FCellLeft; }
    void SetCellLeft(int x);
    int CellWidth() const { return FCellWidth; }
    /// Widths of 10 or less become 10.
    void SetCellWidth(int w);
    TReportRect CellRect() const { return FCellRect; }
    TReportRect TextRect() const { return FTextRect; }
    int DragCellHeight() const { return FDragCellHeight; }
    void SetDragCellHeight(int value) { FDragCellHeight = value; }
    int MinCellHeight() const { return FMinCellHeight; }
    int RequiredCellHeight() const { return FRequiredCellHeight; }

    bool LeftLine() const { return FLeftLine; }
    bool TopLine() const { return FTopLine; }
    bool RightLine() const { return FRightLine; }
    bool BottomLine() const { return FBottomLine; }
    int LeftLineWidth() const { return FLeftLineWidth; }
    int TopLineWidth() const { return FTopLineWidth; }
    int RightLineWidth() const { return FRightLineWidth; }
    int BottomLineWidth() const { return FBottomLineWidth; }
    void SetLeftLine(bool value);
    void SetTopLine(bool value);
    void SetRightLine(bool value);
    void SetBottomLine(bool value);
    void SetLeftLineWidth(int value);
    void SetTopLineWidth(int value);
    void SetRightLineWidth(int value);
    void SetBottomLineWidth(int value);

    int Diagonal() const { return FDiagonal; }
    void SetDiagonal(int bits) { FDiagonal = bits; }
    TReportColor TextColor() const { return FTextColor; }
    void SetTextColor(TReportColor c) { FTextColor = c; }
    TReportColor BackColor() const { return FBackColor; }
    void SetBackColor(TReportColor c) { FBackColor = c; }
    /// 0 left, 1 centre, 2 right; any other value acts as 0.
    int HorzAlign() const { return FHorzAlign; }
    void SetHorzAlign(int value) { FHorzAlign = value; }
    /// 0 top, 1 middle, 2 bottom; any other value acts as 0.
    int VertAlign() const { return FVertAlign; }
    void SetVertAlign(int value) { FVertAlign = value; }

    QString CellText() const { return FCellText; }
    /// Stores the text (cut to 3000 GBK bytes) and recomputes the height it needs; the rectangles
    /// follow at the next layout pass.
    void SetCellText(const QString &text);
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &text);
    const TLogFont &LogFont() const { return FLogFont; }
    void SetLogFont(const TLogFont &font);

    /// The picture is kept as the Windows BMP file image it is stored as.
    bool HasPicture() const { return FHasPicture; }
    QByteArray PictureBmp() const { return FPictureBmp; }
    /// The decoded picture (a null image when there is none), decoded when the picture was set.
    QImage Picture() const;
    /// Takes a picture (stored as BMP) and sets the picture flag; a null image clears it.
    void SetPicture(const QImage &image);
    /// Takes a BMP file image as it stands; false (and nothing changed) when it is not a sound BMP.
    bool SetPictureBmp(const QByteArray &bmp);
    void ClearPicture();

    /// Merges the cell into this owner: its text is appended to the owner's and emptied, it becomes a
    /// slave, and its own slaves are handed to this owner. Nothing for none, this cell or a cell
    /// already owned.
    void AddOwnedCell(TReportCell *cell);
    void RemoveOwnedCell(TReportCell *cell);
    /// Every slave becomes an ordinary cell again (its height recomputed).
    void RemoveAllOwnedCells();
    /// Takes the format of another cell (not its text, display format or picture); when the source
    /// is a slave this cell joins its merge, just before the source (insert) or at the end.
    void CopyCell(const TReportCell *source, bool insert);
    /// Takes everything of another cell but its text, rectangles and merges, display format and
    /// picture included, without measuring: the run-time engine's copies set their text and height next.
    void CopyCellFormat(const TReportCell *source);

    /// Height of the cell's line (0 without a line).
    int CellHeight() const;
    /// Top of the cell's line (0 without a line).
    int CellTop() const;
    /// Larger of MinCellHeight and DragCellHeight: what the cell asks of its line.
    int CellExtent() const { return FMinCellHeight > FDragCellHeight ? FMinCellHeight : FDragCellHeight; }

    /// The height the cell needs from its text and font (for an owner: the merged area it needs,
    /// with the lowest slave's line growing to give it).
    void CalcMinCellHeight();
    /// A slave's height before its owner grows it: its frame and 18 pixels.
    void ResetSlaveHeight();
    void CalcCellRect();

    /// Paints the cell in page pixels on any painter (screen, image, PDF, printer); the painter's
    /// transform maps page pixels to the device. A slave paints nothing; printing leaves unset
    /// borders out, the screen draws them grey. The picture is drawn by the caller.
    void PaintCell(QPainter &painter, bool printing) const;
    /// The text lines as PaintCell draws them (the text broken at the measured width).
    QStringList TextLines() const;
    /// Whether the text, as last broken, stands whole on one line.
    bool WrapsToItself() const;
    /// The width of a text that stands whole on one line (WrapsToItself), measured once.
    double OneLineWidth() const;
    /// For a page read back: its text stands whole on one line, `width` pixels wide, as measured in
    /// this run with the measurer in force, so it need not be broken or measured again to be painted.
    void KnowWrapsToItself(double width);

private:
    friend class TReportLine;
    friend class TReportStreamAccess;
    void borderChanged();
    void copyFormatFields(const TReportCell &source);
    void growLowestSlave(TReportCell *owner);
    friend void PaintReportPage(QPainter &painter, const std::vector<std::unique_ptr<TReportLine>> &lines, bool printing);
    /// PaintCell without keeping the painter's pen, brush, font and background mode; the left or top
    /// edge left out where the neighbour before already drew the same stroke.
    void paintCell(QPainter &painter, bool printing, bool skipLeft = false, bool skipTop = false) const;
    int measuredHeight() const;
    /// The text broken at the cell's width, remembered with what it was broken for.
    QStringList wrapped(const QString &text) const;

    int FLeftMargin = 5;
    TReportLine *FOwnerLine = nullptr;
    TReportCell *FOwnerCell = nullptr;
    std::vector<TReportCell *> FOwnedCells;
    int FCellIndex = -1;
    int FCellLeft = 0;
    int FCellWidth = 0;
    TReportRect FCellRect;
    TReportRect FTextRect;
    int FDragCellHeight = 0;
    int FMinCellHeight = 0;
    int FRequiredCellHeight = 0;
    bool FLeftLine = true;
    int FLeftLineWidth = 1;
    bool FTopLine = true;
    int FTopLineWidth = 1;
    bool FRightLine = true;
    int FRightLineWidth = 1;
    bool FBottomLine = true;
    int FBottomLineWidth = 1;
    int FDiagonal = 0;
    TReportColor FTextColor = 0;
    TReportColor FBackColor = ReportNoFill;
    int FHorzAlign = 0;
    int FVertAlign = 1;
    QString FCellText;
    QString FDisplayFormat;
    QByteArray FPictureBmp;
    QImage FPictureImage;
    bool FHasPicture = false;
    TLogFont FLogFont;
    struct TWrapMemo
    {
        QString Text;
        TLogFont Font;
        int Width = 0;
        int Generation = -1;
        QStringList Lines;
        // The one line's width, −1 until measured.
        double LineWidth = -1;
    };
    mutable TWrapMemo FWrap;
};

/// One line (row) of cells; it owns its cells.
class TReportLine
{
public:
    /// A line of the control, or of the run-time engine when control is none.
    explicit TReportLine(TReportControl *control = nullptr);
    ~TReportLine();
    TReportLine(const TReportLine &) = delete;
    TReportLine &operator=(const TReportLine &) = delete;

    TReportControl *OwnerControl() const { return FOwnerControl; }
    void SetOwnerControl(TReportControl *control) { FOwnerControl = control; }

    int CellCount() const { return static_cast<int>(FCells.size()); }
    TReportCell *Cell(int index) const { return FCells[static_cast<std::size_t>(index)].get(); }
    TReportCell *LastCell() const { return FCells.empty() ? nullptr : FCells.back().get(); }
    /// Position of the cell in this line, −1 when it is not here.
    int IndexOfCell(const TReportCell *cell) const;
    TReportCell *AppendCell(std::unique_ptr<TReportCell> cell);
    /// Inserts before position index (appends at CellCount()).
    TReportCell *InsertCell(int index, std::unique_ptr<TReportCell> cell);
    /// Takes the cell out of the line and frees it.
    void DeleteCell(TReportCell *cell);

    int LineIndex() const { return FLineIndex; }
    void SetLineIndex(int value) { FLineIndex = value; }
    int MinHeight() const { return FMinHeight; }
    int DragHeight() const { return FDragHeight; }
    void SetDragHeight(int h) { FDragHeight = h; }
    int LineTop() const { return FLineTop; }
    /// Moves the line and recomputes its cells' rectangles.
    void SetLineTop(int y);
    TReportRect LineRect() const { return FLineRect; }
    /// Larger of MinHeight and DragHeight.
    int LineHeight() const { return FMinHeight > FDragHeight ? FMinHeight : FDragHeight; }

    /// Appends count cells of trunc(width / count + 0.5) pixels (at least 10) from x = left on, each
    /// with the height its font needs. count must be ≥ 1.
    void CreateLine(int left, int count, int width);
    /// Copies the cells of another line (format, no texts); cells copied from slaves join the merge.
    void CopyLine(const TReportLine *source, bool insert);
    /// MinHeight from the cells, cells renumbered and placed side by side.
    void CalcLineHeight();
    /// Renumbers the cells, recomputes their rectangles and returns (and keeps) the line's rectangle.
    TReportRect GetLineRect();

private:
    friend class TReportStreamAccess;
    TReportControl *FOwnerControl = nullptr;
    std::vector<std::unique_ptr<TReportCell>> FCells;
    int FLineIndex = 0;
    int FMinHeight = 0;
    int FDragHeight = 0;
    int FLineTop = 0;
    TReportRect FLineRect;
};

using TReportLineList = std::vector<std::unique_ptr<TReportLine>>;

/// Lays lines out without a control, as the run-time engine does: every slave back to its frame, the
/// heights of every owner (growing its lowest slave), every line's height, then each line numbered
/// and placed from topMargin down with its rectangle.
void LayoutReportLines(const TReportLineList &lines, int topMargin);

/// Recomputes the height every unmerged cell needs from its text and font (owners and their slaves
/// are recomputed by every layout pass, so together no stored height survives). Run after reading a
/// stream, whose stored heights may come from other fonts or from damage.
void RecalcReportCellHeights(const TReportLineList &lines);

/// The same pass reporting each line's rectangle before and after (the control invalidates with it).
void LayoutLinesWith(const TReportLineList &lines, int topMargin,
                     const std::function<void(TReportLine *, const TReportRect &, const TReportRect &)> &moved);

/// Paints laid-out lines in page pixels: for every cell that is not a slave, its picture (at its own
/// size, centred across the cell, near its top, clipped to the cell), then the cell itself. The
/// printed pages and the run-time preview paint through this.
void PaintReportPage(QPainter &painter, const TReportLineList &lines, bool printing);

/// trunc(x + 0.5) as the layout rules write it (towards zero for negative sums).
int ReportTruncHalf(double x);
