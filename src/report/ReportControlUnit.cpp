// Page state, selection, editing operations and template loading of the cell-table control.
#include "ReportControlUnit.h"

#include "QXDialogServiceUnit.h"
#include "QXGuardUnit.h"
#include "ReportPrinterUnit.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Templates bigger than this are not ours (a large picture is a few megabytes).
constexpr qint64 MaxTemplateBytes = 256LL * 1024 * 1024;
// Every layout is made at this resolution, whatever the screen.
constexpr int ScreenDpi = 96;

// Holds the installed printer lookup in a function-local static, so it is built on first use and
// the same object serves ReportPrinterPage and SetReportPrinterPageProvider; while it is empty the
// printer service answers.
TReportPrinterPage &printerProvider()
{
    static TReportPrinterPage provider;
    return provider;
}

// A new control's margins: millimetres at the screen resolution, 25 millimetres to the inch.
int initialMarginPx(int mm)
{
    // Example: the default left margin of 20 mm gives 96 × 20 / 25 = 76.8, which ReportTruncHalf
    // turns into the pixel count.
    return ReportTruncHalf(static_cast<double>(ScreenDpi) * mm / 25);
}

// Round to nearest, halves to even.
int roundEven(double x)
{
    // std::nearbyint follows the current floating-point rounding mode; under the default mode 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(x));
}

} // namespace

std::optional<QSize> ReportPrinterPage()
{
    const TReportPrinterPage &p = printerProvider();
    // An empty std::function tests false, so after SetReportPrinterPageProvider({}) the real
    // printer service is asked again.
    return p ? p() : ReportServicePrinterPage();
}

int ReportFitPercent(int room, int page)
{
    // The floor of 1 keeps a zero or negative page length from dividing by zero. Example: room 500
    // and page 1037 give trunc(48.2) = 48; room 1200 gives 100.
    page = std::max(1, page);
    return room < page ? static_cast<int>(static_cast<double>(room) / page * 100) : 100;
}

void SetReportPrinterPageProvider(TReportPrinterPage provider)
{
    printerProvider() = std::move(provider);
}

// ---------------------------------------------------------------- life

TReportControl::TReportControl()
{
    FPage.LeftMarginMm = 20;
    FPage.TopMarginMm = 20;
    FPage.RightMarginMm = 10;
    FPage.BottomMarginMm = 15;
    FPage.LeftMarginPx = initialMarginPx(FPage.LeftMarginMm);
    FPage.TopMarginPx = initialMarginPx(FPage.TopMarginMm);
    FPage.RightMarginPx = initialMarginPx(FPage.RightMarginMm);
    FPage.BottomMarginPx = initialMarginPx(FPage.BottomMarginMm);
    // Every FSaved… field is still 0 here, so UpdatePageSize takes the printer's page or the 758 ×
    // 1037 default and sets the control size from it.
    UpdatePageSize();
}

TReportControl::~TReportControl()
{
    // Set first so that the ForgetCell calls made by cells freed below skip the repaint and
    // EndEdit hooks. The selection is emptied before the lines are freed, so those calls find no
    // selected cell to remove.
    FDestroying = true;
    FSelectCells.clear();
    FLineList.clear();
}

int TReportControl::IndexOfLine(const TReportLine *line) const
{
    // A linear search comparing owned pointers, so the cost grows with the number of lines.
    for (std::size_t i = 0; i < FLineList.size(); ++i) {
        if (FLineList[i].get() == line)
            return static_cast<int>(i);
    }
    return -1;
}

void TReportControl::SetPaper(int paperSize, int orientation, int paperLength, int paperWidth)
{
    FPage.PaperSize = paperSize;
    FPage.Orientation = orientation;
    FPage.PaperLength = paperLength;
    FPage.PaperWidth = paperWidth;
}

// ---------------------------------------------------------------- hooks

void TReportControl::EndEdit()
{
    FEditCell = nullptr;
}

void TReportControl::InvalidatePageRect(const TReportRect &) {}
void TReportControl::InvalidateAll() {}
void TReportControl::ControlSizeChanged() {}
void TReportControl::SelectionMarkChanged(TReportCell *, bool) {}

QWidget *TReportControl::MessageOwner() const
{
    return nullptr;
}

void TReportControl::invalidateCell(const TReportCell *cell, int grow)
{
    const TReportRect r = cell->CellRect();
    // grow widens the rectangle by that many pixels on every side, so a 1 also repaints the border
    // lines drawn on the cell's edge.
    InvalidatePageRect(TReportRect{r.Left - grow, r.Top - grow, r.Right + grow, r.Bottom + grow});
}

void TReportControl::ForgetCell(TReportCell *cell)
{
    // The dying cell leaves the selection, LastSelectedCell and EditCell, so no member keeps a
    // pointer to freed memory.
    const auto it = std::find(FSelectCells.begin(), FSelectCells.end(), cell);
    if (it != FSelectCells.end()) {
        FSelectCells.erase(it);
        if (!FDestroying)
            InvalidatePageRect(cell->CellRect());
    }
    if (FLastSelectedCell == cell)
        FLastSelectedCell = nullptr;
    if (FEditCell == cell) {
        // EditCell is cleared before the EndEdit hook runs, so a hook that reads it already sees
        // nothing.
        FEditCell = nullptr;
        if (!FDestroying)
            EndEdit();
    }
}

// ---------------------------------------------------------------- page

void TReportControl::applyControlSize()
{
    // Example: a 758 pixel page at 150 % gives 1137 window pixels; the hook then lets the window
    // resize.
    FControlWidth = ReportTruncHalf(static_cast<double>(FPage.PageWidth) * FReportScale / 100);
    FControlHeight = ReportTruncHalf(static_cast<double>(FPage.PageHeight) * FReportScale / 100);
    ControlSizeChanged();
}

void TReportControl::UpdatePageSize()
{
    const std::optional<QSize> printer = ReportPrinterPage();
    // Three cases. No printer but a stored size: the stored size returns. Nothing stored: the
    // printer's page, else 758 × 1037. Printer and a stored size: FPage keeps its current size. In
    // each case the result is stored again, so the next call keeps it.
    if (!printer && FSavedPageWidth != 0) {
        FPage.PageWidth = FSavedPageWidth;
        FPage.PageHeight = FSavedPageHeight;
    }
    if (FSavedPageWidth == 0) {
        if (printer) {
            FPage.PageWidth = printer->width();
            FPage.PageHeight = printer->height();
        } else {
            FPage.PageWidth = ReportDefaultPageWidth;
            FPage.PageHeight = ReportDefaultPageHeight;
        }
    }
    FSavedPageWidth = FPage.PageWidth;
    FSavedPageHeight = FPage.PageHeight;
    applyControlSize();
}

void TReportControl::UpdatePageSizeFromPrinter()
{
    // Clearing the stored width forces the "nothing stored" branch of UpdatePageSize, so the
    // printer's current page (or the default) is used.
    FSavedPageWidth = 0;
    UpdatePageSize();
}

void TReportControl::SetPageSize(int width, int height)
{
    // Stored as well as applied, so a later UpdatePageSize, e.g. from SetScale, keeps this size
    // even when no printer is installed.
    FPage.PageWidth = FSavedPageWidth = width;
    FPage.PageHeight = FSavedPageHeight = height;
    applyControlSize();
}

void TReportControl::SetScale(int percent)
{
    // A zero or negative zoom is ignored, which keeps the control size from dropping to zero or
    // below.
    if (percent <= 0)
        return;
    FReportScale = percent;
    UpdatePageSize();
    InvalidateAll();
}

TReportRect TReportControl::GetMargin() const
{
    return TReportRect{FPage.LeftMarginMm, FPage.TopMarginMm, FPage.RightMarginMm, FPage.BottomMarginMm};
}

void TReportControl::SetMargin(int left, int top, int right, int bottom)
{
    // An unchanged margin returns early and skips the layout pass and the full repaint.
    if (left == FPage.LeftMarginMm && top == FPage.TopMarginMm && right == FPage.RightMarginMm
        && bottom == FPage.BottomMarginMm)
        return;
    FPage.LeftMarginMm = left;
    FPage.TopMarginMm = top;
    FPage.RightMarginMm = right;
    FPage.BottomMarginMm = bottom;
    // Example: 20 mm × 3.6095238 = 72.19, stored as 72 pixels; 15 mm × 3.4916 = 52.37, stored as
    // 52.
    FPage.LeftMarginPx = roundEven(left * ReportPxPerMmX);
    FPage.TopMarginPx = roundEven(top * ReportPxPerMmY);
    FPage.RightMarginPx = roundEven(right * ReportPxPerMmX);
    FPage.BottomMarginPx = roundEven(bottom * ReportPxPerMmY);
    UpdateLines();
    InvalidateAll();
}

void TReportControl::UpdateLines()
{
    // The layout starts at the top margin. For each line whose rectangle changed, the callback
    // repaints the old and new areas, each widened by one pixel, and the areas of owners reached
    // through its cells, so merged cells redraw whole.
    LayoutLinesWith(FLineList, FPage.TopMarginPx, [this](TReportLine *line, const TReportRect &old, const TReportRect &now) {
        const bool moved = old.Left != now.Left || old.Top != now.Top || old.Right != now.Right;
        // A change of height alone counts only when the line starts on the page; lines below the
        // page bottom are not repainted.
        const bool grew = old.Bottom != now.Bottom && now.Top < FPage.PageHeight;
        if (!moved && !grew)
            return;
        for (int i = 0; i < line->CellCount(); ++i) {
            if (const TReportCell *owner = line->Cell(i)->OwnerCell())
                InvalidatePageRect(owner->CellRect().Grown(1, 1));
        }
        InvalidatePageRect(old.Grown(1, 1));
        InvalidatePageRect(now.Grown(1, 1));
    });
}

void TReportControl::ResetContent()
{
    FSelectCells.clear();
    FLineList.clear();
    InvalidateAll();
}

TReportCell *TReportControl::CellAt(int x, int y) const
{
    TReportCell *found = nullptr;
    for (const auto &line : FLineList) {
        const int top = line->LineTop();
        // The test includes both ends, so a point on the border between two lines matches both
        // lines. The outer loop keeps going after a hit, so the later line's cell is the one
        // returned.
        if (y < top || y > top + line->LineHeight())
            continue;
        for (int i = 0; i < line->CellCount(); ++i) {
            TReportCell *c = line->Cell(i);
            if (c->CellRect().Contains(x, y)) {
                // A slave cell stands for its owner, so a click anywhere inside a merged area
                // gives the merged cell.
                found = c->OwnerCell() ? c->OwnerCell() : c;
                break;
            }
        }
    }
    return found;
}

// ---------------------------------------------------------------- selection

bool TReportControl::AddSelectedCell(TReportCell *cell)
{
    // Slaves are replaced by their owner before the duplicate check, so selecting two parts of one
    // merge adds the owner only once.
    if (cell && cell->OwnerCell())
        cell = cell->OwnerCell();
    if (!cell || IsCellSelected(cell))
        return false;
    FSelectCells.push_back(cell);
    FLastSelectedCell = cell;
    // The last selected cell's font becomes CurrentFont, which the font controls show.
    FCurrentFont = cell->LogFont();
    SelectionMarkChanged(cell, true);
    return true;
}

bool TReportControl::RemoveSelectCell(TReportCell *cell)
{
    const auto it = std::find(FSelectCells.begin(), FSelectCells.end(), cell);
    if (!cell || it == FSelectCells.end())
        return false;
    FSelectCells.erase(it);
    SelectionMarkChanged(cell, false);
    return true;
}

void TReportControl::ClearSelect()
{
    // A moved-from vector is valid but unspecified, so the explicit clear guarantees an empty
    // selection before the hooks run on the old cells.
    const std::vector<TReportCell *> cells = std::move(FSelectCells);
    FSelectCells.clear();
    for (TReportCell *c : cells)
        SelectionMarkChanged(c, false);
}

bool TReportControl::IsCellSelected(const TReportCell *cell) const
{
    return cell && std::find(FSelectCells.begin(), FSelectCells.end(), cell) != FSelectCells.end();
}

bool TReportControl::CanSplit() const
{
    return FSelectCells.size() == 1 && FSelectCells.front()->IsOwner();
}

// ---------------------------------------------------------------- editing

void TReportControl::NewTable(int columns, int rows)
{
    // A control that already holds lines refuses with a warning box and keeps its table.
    if (!FLineList.empty()) {
        TQXBoxRequest r;
        r.kind = TQXBoxKind::Warning;
        r.caption = QStringLiteral("警告");
        r.text = ReportCloseFirstText;
        r.owner = MessageOwner();
        QXDialogs().messageBox(r);
        return;
    }
    // Zero or negative sizes return without a message, after the check above.
    if (columns < 1 || rows < 1)
        return;
    auto line = std::make_unique<TReportLine>(this);
    line->SetLineTop(FPage.TopMarginPx);
    // The page width in page pixels: at another zoom the window's width would give cells of the wrong size.
    line->CreateLine(FPage.LeftMarginPx, columns, FPage.PageWidth - FPage.LeftMarginPx - FPage.RightMarginPx);
    // Only the first line is built from the column count; every further row is a copy of the line
    // above it, so all rows share its column layout.
    line->SetLineIndex(0);
    FLineList.push_back(std::move(line));
    for (int i = 1; i < rows; ++i)
        appendLineCopy();
    UpdateLines();
    InvalidateAll();
}

void TReportControl::appendLineCopy()
{
    const TReportLine *last = FLineList.back().get();
    auto line = std::make_unique<TReportLine>(this);
    line->CopyLine(last, false);
    // The copy starts directly below the last line. UpdateLines then recomputes the real tops and
    // heights.
    line->SetLineTop(last->LineTop() + last->LineHeight());
    line->SetLineIndex(LineCount());
    FLineList.push_back(std::move(line));
}

void TReportControl::AddLine()
{
    if (!CanAddOrInsert() || FLineList.empty())
        return;
    appendLineCopy();
    UpdateLines();
}

void TReportControl::InsertLine()
{
    if (!HasSelection())
        return;
    TReportLine *source = FSelectCells.front()->OwnerLine();
    // A line not found in FLineList returns, so nothing is inserted at a bad position.
    const int at = IndexOfLine(source);
    if (at < 0)
        return;
    auto line = std::make_unique<TReportLine>(this);
    line->CopyLine(source, true);
    line->SetLineTop(source->LineTop());
    line->SetLineIndex(source->LineIndex());
    // Inserting at the source's own index puts the copy above it. It takes the source's top and
    // index for now; UpdateLines moves the source and the lines below it down and renumbers them.
    FLineList.insert(FLineList.begin() + at, std::move(line));
    UpdateLines();
}

void TReportControl::deleteLineAt(std::size_t index)
{
    std::unique_ptr<TReportLine> line = std::move(FLineList[index]);
    FLineList.erase(FLineList.begin() + static_cast<std::ptrdiff_t>(index));
    // The line is freed only after its slot has been erased from FLineList.
    line.reset();
}

void TReportControl::DeleteLine()
{
    if (!HasSelection())
        return;
    // The lines are collected first and the selection is emptied before any line is freed, so the
    // selection never holds a pointer into a freed line.
    std::set<const TReportLine *> marked;
    for (const TReportCell *c : FSelectCells)
        marked.insert(c->OwnerLine());
    ClearSelect();
    // Walking from the back keeps the indices not yet visited valid while entries are erased.
    for (std::size_t i = FLineList.size(); i-- > 0;) {
        TReportLine *line = FLineList[i].get();
        if (!marked.count(line))
            continue;
        InvalidatePageRect(line->LineRect().Grown(1, 1));
        for (int j = 0; j < line->CellCount(); ++j) {
            TReportCell *c = line->Cell(j);
            // A slave leaves its owner, and an owner releases all its slaves, so no merge keeps a
            // pointer into the deleted line.
            if (c->OwnerCell())
                c->OwnerCell()->RemoveOwnedCell(c);
            else if (c->IsOwner())
                c->RemoveAllOwnedCells();
        }
        deleteLineAt(i);
    }
    UpdateLines();
}

void TReportControl::AddCell()
{
    if (FSelectCells.size() != 1)
        return;
    TReportLine *line = FSelectCells.front()->OwnerLine();
    const TReportCell *last = line ? line->LastCell() : nullptr;
    if (!last)
        return;
    auto cell = std::make_unique<TReportCell>(line);
    cell->CopyCell(last, false);
    // The new cell starts at the right edge of the last cell. Example: left 300 and width 80 give
    // 380.
    cell->SetCellLeft(last->CellLeft() + last->CellWidth());
    line->AppendCell(std::move(cell));
    UpdateLines();
}

void TReportControl::InsertCell()
{
    if (FSelectCells.size() != 1)
        return;
    TReportCell *selected = FSelectCells.front();
    TReportLine *line = selected->OwnerLine();
    if (!line)
        return;
    auto cell = std::make_unique<TReportCell>(line);
    cell->CopyCell(selected, false);
    // The copy goes to the selected cell's old index, so it ends up directly before the selected
    // cell.
    line->InsertCell(line->IndexOfCell(selected), std::move(cell));
    UpdateLines();
}

void TReportControl::DeleteCell()
{
    if (!HasSelection())
        return;
    // A copy of the selection, because RemoveSelectCell changes FSelectCells during the loop. The
    // slaves are deleted before their owner.
    const std::vector<TReportCell *> cells = FSelectCells;
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        TReportCell *c = *it;
        const std::vector<TReportCell *> slaves = c->OwnedCells();
        for (auto s = slaves.rbegin(); s != slaves.rend(); ++s) {
            invalidateCell(*s, 1);
            (*s)->OwnerLine()->DeleteCell(*s);
        }
        RemoveSelectCell(c);
        invalidateCell(c, 1);
        c->OwnerLine()->DeleteCell(c);
    }
    ClearSelect();
    UpdateLines();
    bool removed = false;
    // Lines left with no cells are removed from the back, after the first layout pass.
    for (std::size_t i = FLineList.size(); i-- > 0;) {
        if (FLineList[i]->CellCount() == 0) {
            InvalidatePageRect(FLineList[i]->LineRect().Grown(1, 1));
            deleteLineAt(i);
            removed = true;
        }
    }
    // The lines below a removed one move up at once, not at the next change.
    if (removed)
        UpdateLines();
}

void TReportControl::CombineCell()
{
    if (FSelectCells.size() < 2)
        return;
    const std::vector<TReportCell *> original = FSelectCells;
    std::vector<TReportCell *> cells = original;
    // The slaves of the selected owners join the set, so an existing merge is merged again as a
    // whole block.
    for (const TReportCell *c : original) {
        for (TReportCell *s : c->OwnedCells()) {
            if (std::find(cells.begin(), cells.end(), s) == cells.end())
                cells.push_back(s);
        }
    }

    // Per line (top to bottom) its selected cells left to right; they must stand side by side and
    // span the same columns in every line.
    struct Row
    {
        TReportLine *line;
        std::vector<TReportCell *> cells;
    };
    std::vector<Row> rows;
    for (const auto &line : FLineList) {
        Row row{line.get(), {}};
        for (int i = 0; i < line->CellCount(); ++i) {
            if (std::find(cells.begin(), cells.end(), line->Cell(i)) != cells.end())
                row.cells.push_back(line->Cell(i));
        }
        if (!row.cells.empty())
            rows.push_back(std::move(row));
    }
    bool ok = !rows.empty();
    int spanLeft = 0;
    int spanRight = 0;
    for (std::size_t r = 0; ok && r < rows.size(); ++r) {
        const Row &row = rows[r];
        int left = row.cells.front()->CellLeft();
        int right = row.cells.front()->CellRect().Right;
        for (const TReportCell *c : row.cells) {
            left = std::min(left, c->CellLeft());
            right = std::max(right, c->CellRect().Right);
        }
        const int first = row.line->IndexOfCell(row.cells.front());
        const int last = row.line->IndexOfCell(row.cells.back());
        // The selected cells of a line must be consecutive. Example: first at index 2 and last at
        // index 4 need exactly 3 selected cells in that line.
        if (last - first + 1 != static_cast<int>(row.cells.size()))
            ok = false;
        if (r == 0) {
            spanLeft = left;
            spanRight = right;
        } else if (left != spanLeft || right != spanRight) {
            ok = false;
        }
    }
    if (!ok)
        return;

    for (Row &row : rows) {
        TReportCell *first = row.cells.front();
        for (std::size_t i = 1; i < row.cells.size(); ++i) {
            TReportCell *other = row.cells[i];
            // The line's leftmost selected cell grows by each neighbour's width, and the neighbour
            // is deleted, e.g. widths 40 + 60 give one 100 pixel cell.
            first->SetCellWidth(first->CellWidth() + other->CellWidth());
            RemoveSelectCell(other);
            invalidateCell(other, 1);
            other->OwnerLine()->DeleteCell(other);
        }
        row.cells.resize(1);
    }
    TReportCell *owner = rows.front().cells.front();
    // The first line's remaining cell becomes the owner; the remaining cell of every lower line
    // becomes its slave.
    for (std::size_t r = 1; r < rows.size(); ++r)
        owner->AddOwnedCell(rows[r].cells.front());

    ClearSelect();
    AddSelectedCell(owner);
    UpdateLines();
    invalidateCell(owner, 1);
}

void TReportControl::SplitCell()
{
    if (!CanSplit())
        return;
    TReportCell *owner = FSelectCells.front();
    // The whole merged area is repainted before the slaves are released, while OwnedCells still
    // lists them.
    for (const TReportCell *s : owner->OwnedCells())
        invalidateCell(s, 1);
    invalidateCell(owner, 1);
    owner->RemoveAllOwnedCells();
    UpdateLines();
}

void TReportControl::VSplitCell(int count)
{
    if (FSelectCells.size() != 1 || count < 2)
        return;
    TReportCell *cell = FSelectCells.front();
    TReportLine *line = cell->OwnerLine();
    const int width = cell->CellWidth();
    // The count is capped by the width divided by 12, so no piece is narrower than about 12
    // pixels. Example: width 100 and count 20 give ReportTruncHalf(8.33).
    count = std::min(count, ReportTruncHalf(width / 12.0));
    if (!line || count < 2)
        return;
    invalidateCell(cell, 1);
    // Example: width 50 and count 3 give part 16 and rest 2, so the pieces are 16, 16 and 18
    // pixels.
    const int part = width / count;
    const int rest = width % count;
    cell->SetCellWidth(part);
    const std::vector<TReportCell *> slaves = cell->OwnedCells();
    for (TReportCell *s : slaves)
        s->SetCellWidth(part);

    std::vector<TReportCell *> made;
    for (int i = 1; i < count; ++i) {
        auto piece = std::make_unique<TReportCell>(line);
        piece->CopyCell(cell, false);
        if (i == count - 1)
            piece->SetCellWidth(part + rest);
        // Each piece is inserted right after the original, pushing earlier pieces right, so the
        // piece with the remainder ends up directly beside the original.
        made.push_back(line->InsertCell(line->IndexOfCell(cell) + 1, std::move(piece)));
    }
    for (TReportCell *s : slaves) {
        TReportLine *slaveLine = s->OwnerLine();
        // Each slave gets matching copies inserted in the same order, and each copy becomes a
        // slave of the piece it matches, so the columns of the merge stay aligned.
        for (TReportCell *n : made) {
            auto match = std::make_unique<TReportCell>(slaveLine);
            match->CopyCell(n, false);
            TReportCell *m = slaveLine->InsertCell(slaveLine->IndexOfCell(s) + 1, std::move(match));
            n->AddOwnedCell(m);
        }
    }
    UpdateLines();
}

void TReportControl::SetCellLines(bool left, bool top, bool right, bool bottom, int leftWidth, int topWidth,
                                  int rightWidth, int bottomWidth)
{
    if (!HasSelection())
        return;
    for (TReportCell *c : FSelectCells) {
        c->SetLeftLine(left);
        c->SetTopLine(top);
        c->SetRightLine(right);
        c->SetBottomLine(bottom);
        c->SetLeftLineWidth(leftWidth);
        c->SetTopLineWidth(topWidth);
        c->SetRightLineWidth(rightWidth);
        c->SetBottomLineWidth(bottomWidth);
        invalidateCell(c, 1);
    }
    UpdateLines();
}

void TReportControl::SetCellDiagonal(int bits)
{
    for (TReportCell *c : FSelectCells) {
        c->SetDiagonal(bits);
        invalidateCell(c, 0);
    }
}

void TReportControl::SetCellColor(TReportColor textColor, TReportColor backColor)
{
    for (TReportCell *c : FSelectCells)
        c->SetBackColor(backColor);
    SetCellTextColor(textColor);
}

void TReportControl::SetCellTextColor(TReportColor textColor)
{
    for (TReportCell *c : FSelectCells) {
        c->SetTextColor(textColor);
        invalidateCell(c, 0);
    }
}

void TReportControl::SetCellAlign(int horz, int vert)
{
    if (!HasSelection())
        return;
    for (TReportCell *c : FSelectCells) {
        c->SetHorzAlign(horz);
        c->SetVertAlign(vert);
        invalidateCell(c, 0);
    }
    UpdateLines();
}

void TReportControl::SetCellFont(const TLogFont &font)
{
    if (!HasSelection())
        return;
    for (TReportCell *c : FSelectCells) {
        c->SetLogFont(font);
        invalidateCell(c, 1);
    }
    UpdateLines();
}

void TReportControl::SetCellsText(const QString &text)
{
    for (TReportCell *c : FSelectCells)
        c->SetCellText(text);
}

void TReportControl::SetCellsDispFormat(const QString &text)
{
    for (TReportCell *c : FSelectCells)
        c->SetDisplayFormat(text);
}

// ---------------------------------------------------------------- template stream

QByteArray TReportControl::SaveToBytes() const
{
    return WriteReportStream(FPage, FLineList);
}

bool TReportControl::SaveToStream(QIODevice &stream, qint64 position) const
{
    // A sequential device cannot seek, so the stream is written at its current position and
    // position is ignored.
    if (!stream.isSequential() && !stream.seek(position))
        return false;
    const QByteArray bytes = SaveToBytes();
    // A short write counts as failure.
    return stream.write(bytes) == bytes.size();
}

void TReportControl::adoptTemplate(const TReportPageSettings &page, TReportLineList lines)
{
    // The selection and the editor are dropped before the old lines are freed, so neither points
    // into them.
    ClearSelect();
    EndEdit();
    FEditCell = nullptr;
    FLineList.clear();
    FLineList = std::move(lines);
    for (const auto &line : FLineList)
        line->SetOwnerControl(this);
    FPage = page;
    FReportScale = 100;
    // The template's page size is stored, so a later UpdatePageSize keeps it even when a printer
    // is present.
    FSavedPageWidth = FPage.PageWidth;
    FSavedPageHeight = FPage.PageHeight;
    applyControlSize();
    // Cell heights are recomputed before UpdateLines stacks the lines from the top margin.
    RecalcReportCellHeights(FLineList);
    UpdateLines();
    InvalidateAll();
}

bool TReportControl::LoadFromBytes(const QByteArray &data, qint64 position)
{
    TReportPageSettings page;
    TReportLineList lines;
    // On failure only the local page and lines hold partial data, so the control's table,
    // selection and page stay as they were.
    if (!ReadReportStream(data, position, page, lines)) {
        TQXBoxRequest r;
        r.kind = TQXBoxKind::Information;
        r.text = ReportBadFormatText;
        r.owner = MessageOwner();
        r.topMost = false;
        QXDialogs().messageBox(r);
        return false;
    }
    adoptTemplate(page, std::move(lines));
    return true;
}

bool TReportControl::LoadFromStream(QIODevice &stream, qint64 position)
{
    // Memory for what the file holds, not for the largest template: reading into a buffer of the
    // limit's size made every load reserve that much.
    QByteArray data;
    if (stream.isSequential()) {
        constexpr qint64 Piece = 64 * 1024;
        // A sequential stream is read in 64 KB pieces until it ends or the data passes the limit.
        while (data.size() <= MaxTemplateBytes) {
            const QByteArray piece = stream.read(Piece);
            if (piece.isEmpty())
                break;
            data += piece;
        }
    } else if (stream.seek(position)) {
        // A random-access stream is read from position to its end in one call. The data then
        // starts at the template, so it is parsed from offset 0.
        const qint64 size = stream.size() - position;
        if (size > 0 && size <= MaxTemplateBytes) // a larger one is not ours and stays unread
            data = stream.read(size);
    }
    if (data.size() > MaxTemplateBytes)
        data.clear();
    return LoadFromBytes(data, 0);
}

void TReportControl::SaveToFile(const QString &fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EQXException(fileName + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = SaveToBytes();
    // QSaveFile replaces the target only on a successful commit; a failed write or commit leaves
    // the old file and throws.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EQXException(fileName + QStringLiteral(": ") + file.errorString());
}

bool TReportControl::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EQXException(fileName + QStringLiteral(": ") + file.errorString());
    // The file is read from offset 0. Format errors are reported through the return value, not by
    // throwing.
    return LoadFromStream(file, 0);
}
