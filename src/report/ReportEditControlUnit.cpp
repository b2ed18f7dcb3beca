// The window side of the cell-table control: painting, mouse selection, border drags, in-place editing.
#include "ReportEditControlUnit.h"

#include "QXFileUnit.h"
#include "QXGbkUnit.h"
#include "QXGuardUnit.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// How near an edge the mouse must be to grab it.
constexpr int EdgeGrip = 3;

// True only when the rectangles overlap with positive area; Right and Bottom are exclusive, so
// rectangles that only touch, such as a.Right 10 and b.Left 10, do not meet.
bool meets(const TReportRect &a, const TReportRect &b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The editor shows line breaks as LF; the cell keeps them as CR LF.
QString toCellText(const QString &editorText)
{
    // Every break becomes LF first and then each LF becomes CR LF, so "a\r\nb\rc" ends as
    // "a\r\nb\r\nc" without doubling any CR.
    QString text = editorText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString toEditorText(const QString &cellText)
{
    // Turns CR LF and lone CR into LF, the reverse of toCellText.
    QString text = cellText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

// ---------------------------------------------------------------- editor

TReportCellEditor::TReportCellEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("CellEditor"));
    // With no frame, scroll bars or document margin, the text starts at the edge of the cell's
    // text rectangle and wraps at its width.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    document()->setDocumentMargin(0);
    // Tab moves focus out of the editor instead of being typed into the cell.
    setTabChangesFocus(true);
}

// ---------------------------------------------------------------- control

TReportEditControl::TReportEditControl(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportControl1"));
    // Mouse tracking lets mouseMoveEvent update the cursor over edges while no button is held.
    setMouseTracking(true);
    // Opaque painting is declared because paintEvent fills the whole repaint area before it draws
    // anything.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ControlSizeChanged();
}

TReportEditControl::~TReportEditControl()
{
    // The model's lines go after this part: the editor must not hear of them any more.
    if (FEditor)
        FEditor->disconnect(this);
}

QPoint TReportEditControl::PagePoint(const QPoint &windowPoint) const
{
    // The scale is a percentage: at 200 a window point (300, 150) maps to page (150, 75). A scale
    // below 1 is treated as 1, so there is no division by zero.
    const int scale = std::max(1, ReportScale());
    return QPoint(ReportTruncHalf(windowPoint.x() * 100.0 / scale), ReportTruncHalf(windowPoint.y() * 100.0 / scale));
}

QRect TReportEditControl::WindowRect(const TReportRect &r) const
{
    const double k = ReportScale() / 100.0;
    const int left = ReportTruncHalf(r.Left * k);
    const int top = ReportTruncHalf(r.Top * k);
    // Right and bottom are scaled separately and the width is taken as the difference, so cells
    // that share an edge in page pixels also share it on screen; at scale 150, Left 10 and Right
    // 30 give left 15 and width 30.
    return QRect(left, top, ReportTruncHalf(r.Right * k) - left, ReportTruncHalf(r.Bottom * k) - top);
}

// ---------------------------------------------------------------- hooks of the model

void TReportEditControl::InvalidatePageRect(const TReportRect &rect)
{
    // One extra pixel on every side covers border strokes drawn on the rectangle's edge.
    update(WindowRect(rect).adjusted(-1, -1, 1, 1));
}

void TReportEditControl::InvalidateAll()
{
    update();
}

void TReportEditControl::ControlSizeChanged()
{
    // Fixed to the control's extent, never smaller than 1 by 1.
    setFixedSize(std::max(1, ControlWidth()), std::max(1, ControlHeight()));
}

void TReportEditControl::SelectionMarkChanged(TReportCell *cell, bool selected)
{
    // The cell is repainted whether it is marked or unmarked; only marking emits cellSelected.
    if (cell)
        InvalidatePageRect(cell->CellRect());
    if (cell && selected)
        emit cellSelected(cell);
}

QWidget *TReportEditControl::MessageOwner() const
{
    // Boxes the model shows take the top-level window as their owner.
    return window();
}

// ---------------------------------------------------------------- painting

void TReportEditControl::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The whole repaint area is filled first, as WA_OpaquePaintEvent requires.
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double k = ReportScale() / 100.0;
    painter.save();
    // Everything up to restore() is drawn in page pixels, and the painter scales it to the zoom.
    painter.scale(k, k);
    const int pw = PageWidth();
    const int ph = PageHeight();
    // A zero-width pen is cosmetic: it is one screen pixel thick at any zoom.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(0, 0, pw - 1, ph - 1));
    painter.setBrush(Qt::NoBrush);

    // Margin marks: two strokes pointing away from each corner of the printable area.
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    const int l = LeftMarginPx();
    const int t = TopMarginPx();
    const int r = pw - RightMarginPx();
    const int b = ph - BottomMarginPx();
    // Each entry is a corner of the printable area together with the direction away from it; the
    // strokes are 25 page pixels long.
    const struct { int x, y, dx, dy; } corners[] = {{l, t, -1, -1}, {r, t, 1, -1}, {l, b, -1, 1}, {r, b, 1, 1}};
    for (const auto &c : corners) {
        painter.drawLine(c.x, c.y, c.x + 25 * c.dx, c.y);
        painter.drawLine(c.x, c.y, c.x, c.y + 25 * c.dy);
    }

    // The repaint area in page pixels.
    const QRect area = event->rect();
    // The repaint rectangle is turned back into page pixels and grown by one on each side, so
    // cells that only touch it are still drawn.
    const TReportRect dirty{ReportTruncHalf(area.left() / k) - 1, ReportTruncHalf(area.top() / k) - 1,
                            ReportTruncHalf((area.right() + 1) / k) + 1, ReportTruncHalf((area.bottom() + 1) / k) + 1};
    for (const auto &line : LineList()) {
        for (int i = 0; i < line->CellCount(); ++i) {
            const TReportCell *c = line->Cell(i);
            const TReportRect cr = c->CellRect();
            // Breaking here relies on a line's cells running left to right, so no later cell in
            // the line can reach the area.
            if (cr.Left > dirty.Right)
                break;
            // A cell whose top lies below the area ends the scan of this line.
            if (cr.Top > dirty.Bottom)
                break;
            if (cr.Right < dirty.Left || cr.Bottom < dirty.Top)
                continue;
            if (c->HasPicture()) {
                const QImage picture = c->Picture();
                // Pictures are drawn 3 pixels inside the cell, for slaves too, before the cell's
                // own painting.
                if (!picture.isNull())
                    painter.drawImage(QRect(cr.Left + 3, cr.Top + 3, cr.Width() - 6, cr.Height() - 6), picture);
            }
            // Slave cells are not painted on their own.
            if (!c->IsSlave())
                c->PaintCell(painter, PrintMode());
        }
    }
    // While a border is being dragged, a dotted line shows where it will land.
    if (FTracking == TTracking::RowDrag || FTracking == TTracking::ColumnDrag) {
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        if (FTracking == TTracking::RowDrag)
            painter.drawLine(0, FDragPoint.y(), pw, FDragPoint.y());
        else
            painter.drawLine(FDragPoint.x(), 0, FDragPoint.x(), ph);
    }
    painter.restore();

    if (!PrintMode()) {
        // The selection is shown by XOR with white in window pixels, which inverts the colours; it
        // is skipped in print mode and clipped to the repaint area.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        for (const TReportCell *c : SelectCells())
            painter.fillRect(WindowRect(c->CellRect()).intersected(area), Qt::white);
    }
}

// ---------------------------------------------------------------- mouse

TReportCell *TReportEditControl::rightNeighbour(const TReportCell *cell) const
{
    // A null cell, or a cell without a line, has no neighbour.
    const TReportLine *line = cell ? cell->OwnerLine() : nullptr;
    if (!line)
        return nullptr;
    const int at = line->IndexOfCell(cell);
    // The next cell in the same line, or null at the end of the line or when the cell is not
    // found.
    return at >= 0 && at + 1 < line->CellCount() ? line->Cell(at + 1) : nullptr;
}

void TReportEditControl::mousePressEvent(QMouseEvent *event)
{
    // In print mode the mouse does nothing.
    if (PrintMode())
        return;
    QXGuard([&] {
        if (event->button() == Qt::RightButton) {
            // The context menu request selects the cell under the mouse.
            TReportCell *c = CellAt(PagePoint(event->pos()).x(), PagePoint(event->pos()).y());
            if (!IsCellSelected(c)) {
                ClearSelect();
                AddSelectedCell(c);
            }
            return;
        }
        // Only a left press starts anything, and not while a drag or selection is still being
        // tracked.
        if (event->button() != Qt::LeftButton || FTracking != TTracking::Idle)
            return;
        const QPoint p = PagePoint(event->pos());
        TReportCell *c = CellAt(p.x(), p.y());
        // The zoom check comes before any edit ends or the selection changes, so this click does
        // nothing else.
        if (ReportScale() != 100) {
            // A click on a zoomed page only brings it back to 100 %.
            SetScale(100);
            update();
            emit zoomRestored(100);
            return;
        }
        if (FEditor)
            EndEdit();
        // Within EdgeGrip (3 page pixels) of the cell's right or bottom edge, the press drags that
        // border; elsewhere it selects, and only Shift with no other modifier extends the
        // selection.
        if (c && (std::abs(c->CellRect().Right - p.x()) <= EdgeGrip || std::abs(c->CellRect().Bottom - p.y()) <= EdgeGrip))
            startBorderDrag(p, c);
        else
            startSelection(p, c, event->modifiers() == Qt::ShiftModifier);
    });
}

void TReportEditControl::mouseMoveEvent(QMouseEvent *event)
{
    if (PrintMode())
        return;
    QXGuard([&] {
        const QPoint p = PagePoint(event->pos());
        switch (FTracking) {
        case TTracking::Idle:
            updateCursor(p);
            break;
        case TTracking::Selecting:
            selectByRectangle(p);
            break;
        case TTracking::RowDrag:
            // The limits come from startBorderDrag; using the larger one as the upper bound keeps
            // std::clamp valid when there is no room, e.g. low 50 and high 40 pin the line at 50.
            FDragPoint.setY(std::clamp(p.y(), FLowLimit, std::max(FLowLimit, FHighLimit)));
            update();
            break;
        case TTracking::ColumnDrag:
            FDragPoint.setX(std::clamp(p.x(), FLowLimit, std::max(FLowLimit, FHighLimit)));
            update();
            break;
        }
    });
}

void TReportEditControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const TTracking was = FTracking;
    // Tracking is reset before the end handlers run, so the control is idle again whatever they
    // do.
    FTracking = TTracking::Idle;
    QXGuard([&] {
        if (was == TTracking::RowDrag)
            endRowDrag();
        else if (was == TTracking::ColumnDrag)
            endColumnDrag();
    });
    FDragCells.clear();
    FDragCell = nullptr;
    // Repainting removes the dotted drag line.
    if (was == TTracking::RowDrag || was == TTracking::ColumnDrag)
        update();
    updateCursor(PagePoint(event->pos()));
}

void TReportEditControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (PrintMode() || event->button() != Qt::LeftButton)
        return;
    QXGuard([&] {
        // The first press of the double click began a selection; it is dropped before editing
        // starts.
        FTracking = TTracking::Idle;
        ClearSelect();
        const QPoint p = PagePoint(event->pos());
        EditCellInPlace(CellAt(p.x(), p.y()));
    });
}

void TReportEditControl::contextMenuEvent(QContextMenuEvent *event)
{
    // The selection was made on the button press; the control has no menu of its own.
    event->accept();
}

void TReportEditControl::updateCursor(const QPoint &p)
{
    const TReportCell *c = CellAt(p.x(), p.y());
    // The arrow shows off the cells; the right edge is tested before the bottom, so a corner shows
    // the horizontal resize cursor.
    if (!c)
        setCursor(Qt::ArrowCursor);
    else if (std::abs(c->CellRect().Right - p.x()) <= EdgeGrip)
        setCursor(Qt::SizeHorCursor);
    else if (std::abs(c->CellRect().Bottom - p.y()) <= EdgeGrip)
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::IBeamCursor);
}

void TReportEditControl::startSelection(const QPoint &p, TReportCell *cell, bool extend)
{
    // FDragCell is the anchor and FMousePoint the start corner that selectByRectangle uses.
    FExtend = extend;
    if (!extend)
        ClearSelect();
    FDragCell = cell;
    AddSelectedCell(cell);
    FMousePoint = p;
    FTracking = TTracking::Selecting;
}

void TReportEditControl::selectByRectangle(const QPoint &p)
{
    // The anchor is added again on each move, so it stays selected even when the rectangle shrinks
    // away from it.
    AddSelectedCell(FDragCell);
    TReportRect r{std::min(FMousePoint.x(), p.x()), std::min(FMousePoint.y(), p.y()),
                  std::max(FMousePoint.x(), p.x()), std::max(FMousePoint.y(), p.y())};
    // A zero width or height is grown to one pixel because meets() needs a positive overlap.
    if (r.Right == r.Left)
        ++r.Right;
    if (r.Bottom == r.Top)
        ++r.Bottom;
    if (!FExtend) {
        const std::vector<TReportCell *> selected = SelectCells();
        // Walks a copy backwards because RemoveSelectCell changes the selection.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
            if (!meets((*it)->CellRect(), r))
                RemoveSelectCell(*it);
        }
    }
    for (const auto &line : LineList()) {
        if (!meets(line->LineRect(), r))
            continue;
        for (int i = 0; i < line->CellCount(); ++i) {
            TReportCell *c = line->Cell(i);
            // A slave is replaced by its owner, so a merged cell is selected as one.
            if (meets(c->CellRect(), r))
                AddSelectedCell(c->OwnerCell() ? c->OwnerCell() : c);
        }
    }
}

void TReportEditControl::startBorderDrag(const QPoint &p, TReportCell *c)
{
    FMousePoint = p;
    FDragPoint = p;
    FDragCell = c;
    FDragCells.clear();
    const TReportRect cr = c->CellRect();
    const int clientWidth = PageWidth();
    const int clientHeight = PageHeight();
    // The bottom edge wins at a corner, and that drag changes the line height; the line may end no
    // less than 5 pixels below the cell's top and no more than 10 pixels above the page bottom.
    if (std::abs(cr.Bottom - p.y()) <= EdgeGrip) {
        FTracking = TTracking::RowDrag;
        FLowLimit = c->CellTop() + 5;
        FHighLimit = clientHeight - 10;
        FDragPoint.setY(std::clamp(p.y(), FLowLimit, std::max(FLowLimit, FHighLimit)));
        setCursor(Qt::SizeVerCursor);
        update();
        return;
    }
    FTracking = TTracking::ColumnDrag;
    const int edge = cr.Right;
    const TReportCell *next = rightNeighbour(c);
    FLowLimit = c->CellLeft() + 10;
    // A column edge stays 10 pixels inside both the cell and its right neighbour, or inside the
    // page when there is no neighbour.
    FHighLimit = next ? next->CellRect().Right - 10 : clientWidth - 10;

    const TReportCell *nextOwner = next ? next->OwnerCell() : nullptr;
    // With no selection, or with neither side of this border selected, every cell in every line
    // that ends at this x moves; otherwise each line offers only its first cell on the edge, and
    // only if that cell or its neighbour is selected.
    const bool wholeColumn = !HasSelection()
                             || (!IsCellSelected(c) && !IsCellSelected(next) && !IsCellSelected(nextOwner));
    for (const auto &line : LineList()) {
        for (int i = 0; i < line->CellCount(); ++i) {
            TReportCell *x = line->Cell(i);
            if (x->CellRect().Right != edge)
                continue;
            const TReportCell *n = rightNeighbour(x);
            if (!wholeColumn && !IsCellSelected(x) && !IsCellSelected(n))
                break; // only the first cell of this edge counts in a line
            FDragCells.push_back(x);
            // The limits tighten over all moving cells: lefts 0 and 20, with neighbours ending at
            // 160 and 140, give low 30 and high 130.
            FLowLimit = std::max(FLowLimit, x->CellLeft() + 10);
            if (n)
                FHighLimit = std::min(FHighLimit, n->CellRect().Right - 10);
            // Outside a whole-column drag, each line gives at most one cell.
            if (!wholeColumn)
                break;
        }
    }
    FDragPoint.setX(std::clamp(p.x(), FLowLimit, std::max(FLowLimit, FHighLimit)));
    setCursor(Qt::SizeHorCursor);
    update();
}

void TReportEditControl::endRowDrag()
{
    TReportCell *target = FDragCell;
    if (!target)
        return;
    // An owner's bottom edge is the bottom of its lowest slave's line.
    for (TReportCell *s : FDragCell->OwnedCells()) {
        if (s->OwnerLine()->LineIndex() > target->OwnerLine()->LineIndex())
            target = s;
    }
    // The cell's minimum height is worked out before the new line height is set.
    target->CalcMinCellHeight();
    TReportLine *line = target->OwnerLine();
    // The new height is the drop point minus the line's top.
    line->SetDragHeight(FDragPoint.y() - line->LineTop());
    UpdateLines();
    emit sheetChanged();
}

void TReportEditControl::endColumnDrag()
{
    if (FDragCells.empty())
        return;
    // Slaves of the moving cells move with them, each added once.
    std::vector<TReportCell *> cells = FDragCells;
    for (TReportCell *c : FDragCells) {
        for (TReportCell *s : c->OwnedCells()) {
            if (std::find(cells.begin(), cells.end(), s) == cells.end())
                cells.push_back(s);
        }
    }
    // A border that runs into a merge below the moved cells cannot move.
    const TReportCell *firstNext = rightNeighbour(cells.front());
    if (firstNext && firstNext->IsSlave())
        return;
    // lowest is the deepest bottom among the moving cells; if any neighbour reaches lower than
    // that, the drag is dropped.
    int lowest = INT_MIN;
    for (const TReportCell *c : cells)
        lowest = std::max(lowest, c->CellRect().Bottom);
    for (const TReportCell *c : cells) {
        const TReportCell *n = rightNeighbour(c);
        if (n && n->CellRect().Bottom > lowest)
            return;
    }
    const int x = FDragPoint.x();
    for (TReportCell *c : cells) {
        const int w = c->CellWidth();
        // Each cell ends at x, and its neighbour moves by the same amount and shrinks by it,
        // keeping its right edge: left 0, width 100 and x 120 give width 120, and the neighbour
        // starts 20 further right and is 20 narrower.
        const int newWidth = x - c->CellLeft();
        // Both the old and the new areas are invalidated, since the border moves.
        InvalidatePageRect(c->CellRect().Grown(1, 1));
        c->SetCellWidth(newWidth);
        if (TReportCell *n = rightNeighbour(c)) {
            InvalidatePageRect(n->CellRect().Grown(1, 1));
            n->SetCellLeft(n->CellLeft() + newWidth - w);
            n->SetCellWidth(n->CellWidth() + w - newWidth);
            InvalidatePageRect(n->CellRect().Grown(1, 1));
        }
        InvalidatePageRect(c->CellRect().Grown(1, 1));
    }
    UpdateLines();
    emit sheetChanged();
}

// ---------------------------------------------------------------- in-place editor

void TReportEditControl::EditCellInPlace(TReportCell *cell)
{
    // Nothing opens for a null cell or for one that is 10 pixels wide or less.
    if (!cell || cell->CellWidth() <= 10)
        return;
    if (FEditor)
        EndEdit();
    SetEditCell(cell);
    auto *editor = new TReportCellEditor(this);
    FEditor = editor;
    QFont font = ReportQFont(cell->LogFont());
    // The font's pixel size follows the zoom, never below 1, to match the scaled page.
    font.setPixelSize(std::max(1, ReportTruncHalf(font.pixelSize() * ReportScale() / 100.0)));
    editor->setFont(font);
    QTextOption option = editor->document()->defaultTextOption();
    // HorzAlign 1 centres the text, 2 aligns it right, and any other value aligns it left.
    option.setAlignment(cell->HorzAlign() == 1 ? Qt::AlignHCenter : cell->HorzAlign() == 2 ? Qt::AlignRight : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor->document()->setDefaultTextOption(option);
    QPalette colours = editor->palette();
    colours.setColor(QPalette::Text, QColorFromTColor(cell->TextColor()));
    colours.setColor(QPalette::Base, QColorFromTColor(cell->BackColor()));
    editor->setPalette(colours);
    // While FStoringText is set, editorTextChanged returns without touching the cell.
    FStoringText = true;
    editor->setPlainText(toEditorText(cell->CellText()));
    FStoringText = false;
    editor->moveCursor(QTextCursor::End);
    // FEditorRect is kept in page pixels; placeEditor turns it into window pixels.
    FEditorRect = cell->TextRect();
    placeEditor();
    connect(editor, &QPlainTextEdit::textChanged, this, [this] { QXGuard([this] { editorTextChanged(); }); });
    editor->show();
    editor->setFocus();
}

void TReportEditControl::placeEditor()
{
    if (FEditor)
        FEditor->setGeometry(WindowRect(FEditorRect));
}

void TReportEditControl::editorTextChanged()
{
    TReportCell *cell = EditCell();
    if (FStoringText || !FEditor || !cell)
        return;
    QString text = FEditor->toPlainText();
    const QString cellText = toCellText(text);
    if (GbkLength(cellText) > ReportMaxTextBytes) {
        // Cut what went past the limit (CR LF counts two bytes) and put the cursor at the end.
        QString kept = GbkLeft(cellText, ReportMaxTextBytes);
        // GbkLeft may stop between CR and LF; the lone CR is dropped so that no half break is
        // kept.
        if (kept.endsWith(QLatin1Char('\r')))
            kept.chop(1);
        text = toEditorText(kept);
        // Writing back the cut text is guarded, so this handler does not act on its own change.
        FStoringText = true;
        FEditor->setPlainText(text);
        FEditor->moveCursor(QTextCursor::End);
        FStoringText = false;
    }
    // The cell gets the text in CR LF form; then the lines are laid out again and the cell is
    // repainted.
    cell->SetCellText(toCellText(text));
    UpdateLines();
    InvalidatePageRect(cell->CellRect().Grown(1, 1));
    // If the layout moved or resized the cell's text area, the editor follows it.
    if (cell->TextRect() != FEditorRect) {
        FEditorRect = cell->TextRect();
        placeEditor();
    }
    emit sheetChanged();
}

void TReportEditControl::EndEdit()
{
    if (FEditor) {
        TReportCellEditor *editor = FEditor;
        // FEditor is cleared and its signals are cut first, so a reentrant EndEdit or a late
        // textChanged finds no editor.
        FEditor = nullptr;
        editor->disconnect(this);
        // Focus comes back to the control only if the editor held it.
        if (editor->hasFocus())
            setFocus();
        editor->hide();
        // Deletion waits until control returns to the event loop, so the editor outlives any of
        // its handlers still running.
        editor->deleteLater();
    }
    // The model's own EndEdit runs even when no editor was open.
    TReportControl::EndEdit();
}
