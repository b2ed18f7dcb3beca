// Cells and lines of the cell-table model: layout rules and cell painting.
#include "ReportCellUnit.h"

#include "QXFileUnit.h"
#include "QXGbkUnit.h"
#include "ReportControlUnit.h"
#include "ReportStreamUnit.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

// Adds 0.5 and truncates toward zero, so 2.5 gives 3 and 2.4 gives 2; a negative x is truncated
// toward zero as well, so -1.5 gives -1.
int ReportTruncHalf(double x)
{
    return static_cast<int>(x + 0.5);
}

// ---------------------------------------------------------------- TReportCell

TReportCell::TReportCell(TReportLine *ownerLine)
    : FOwnerLine(ownerLine)
    , FLogFont(DefaultReportLogFont())
{
}

TReportCell::~TReportCell()
{
    // Dissolve the merges this cell takes part in, so no other cell keeps a pointer to it; cells that
    // are no longer merged need their own heights again.
    if (FOwnerCell) {
        // The merge's owner drops this cell; if it has no slaves left, it measures its text in its
        // own line again.
        auto &list = FOwnerCell->FOwnedCells;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (list.empty())
            FOwnerCell->CalcMinCellHeight();
    }
    // A slave is released only while it still names this cell as its owner.
    for (TReportCell *slave : FOwnedCells) {
        if (slave->FOwnerCell == this) {
            slave->FOwnerCell = nullptr;
            slave->CalcMinCellHeight();
        }
    }
    // The control is told before the cell is freed, which is why a line destroys a cell while the
    // cell still sits in it.
    if (FOwnerLine && FOwnerLine->OwnerControl())
        FOwnerLine->OwnerControl()->ForgetCell(this);
}

void TReportCell::SetOwnerLine(TReportLine *line)
{
    // A null line is ignored, so the cell keeps the line it had.
    if (line)
        FOwnerLine = line;
}

void TReportCell::SetCellLeft(int x)
{
    if (FCellLeft == x)
        return;
    FCellLeft = x;
    CalcCellRect();
}

void TReportCell::SetCellWidth(int w)
{
    // Widths are at least 10: SetCellWidth(4) stores 10.
    const int width = w <= 10 ? 10 : w;
    if (FCellWidth == width)
        return;
    FCellWidth = width;
    // The width changes where the text wraps, so the height is recomputed before the rectangle
    // that depends on it.
    CalcMinCellHeight();
    CalcCellRect();
}

void TReportCell::borderChanged()
{
    // Border widths enter both the frame part of the minimum height and the insets of the text
    // rectangle.
    CalcMinCellHeight();
    CalcCellRect();
}

// Each generated setter does nothing when the value is unchanged; otherwise it stores the value
// and calls borderChanged.
#define QX_BORDER_SETTER(Name, Field)            \
    void TReportCell::Name(decltype(Field) value) \
    {                                             \
        if (Field == value)                       \
            return;                               \
        Field = value;                            \
        borderChanged();                          \
    }

QX_BORDER_SETTER(SetLeftLine, FLeftLine)
QX_BORDER_SETTER(SetTopLine, FTopLine)
QX_BORDER_SETTER(SetRightLine, FRightLine)
QX_BORDER_SETTER(SetBottomLine, FBottomLine)
QX_BORDER_SETTER(SetLeftLineWidth, FLeftLineWidth)
QX_BORDER_SETTER(SetTopLineWidth, FTopLineWidth)
QX_BORDER_SETTER(SetRightLineWidth, FRightLineWidth)
QX_BORDER_SETTER(SetBottomLineWidth, FBottomLineWidth)
#undef QX_BORDER_SETTER

void TReportCell::SetCellText(const QString &text)
{
    // The text is cut to ReportMaxTextBytes in GBK bytes before the comparison, so setting the
    // same over-long text again causes no new measurement.
    const QString limited = GbkLeft(text, ReportMaxTextBytes);
    if (FCellText == limited)
        return;
    FCellText = limited;
    CalcMinCellHeight();
}

void TReportCell::SetDisplayFormat(const QString &text)
{
    // The display format plays no part in the height, so nothing is remeasured here.
    FDisplayFormat = GbkLeft(text, ReportMaxTextBytes);
}

void TReportCell::SetLogFont(const TLogFont &font)
{
    if (FLogFont == font)
        return;
    FLogFont = font;
    CalcMinCellHeight();
}

QImage TReportCell::Picture() const
{
    // The decoded image is returned only while the BMP bytes that produced it are kept.
    return FPictureBmp.isEmpty() ? QImage() : FPictureImage;
}

void TReportCell::SetPicture(const QImage &image)
{
    if (image.isNull()) {
        ClearPicture();
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding goes through SetPictureBmp, so the stored bytes and the image always pass the same
    // check; a failure anywhere clears the picture instead of keeping the old one.
    QImageWriter writer(&buffer, "BMP");
    // 24-bit pixels: the form every Windows reader takes.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888)) || !SetPictureBmp(bytes))
        ClearPicture();
}

bool TReportCell::SetPictureBmp(const QByteArray &bmp)
{
    // Bytes whose length from offset 0 differs from the buffer size are refused, as are bytes that
    // do not decode; on refusal the previous picture is kept.
    if (ReportBmpLength(bmp, 0) != bmp.size())
        return false;
    const QImage image = ReportDecodeBmp(bmp);
    if (image.isNull())
        return false;
    FPictureBmp = bmp;
    FPictureImage = image;
    FHasPicture = true;
    return true;
}

void TReportCell::ClearPicture()
{
    FPictureBmp.clear();
    FPictureImage = QImage();
    FHasPicture = false;
}

// Merging keeps only one level. The added cell leaves its old owner, its text is appended to this
// cell's text, and its own slaves are taken over. Example: this cell holds "A" and B holds "B" and
// owns C; afterwards this cell holds "AB", owns B and C, and B is empty. Null, this cell itself,
// and cells already owned are ignored.
void TReportCell::AddOwnedCell(TReportCell *cell)
{
    if (!cell || cell == this || std::find(FOwnedCells.begin(), FOwnedCells.end(), cell) != FOwnedCells.end())
        return;
    if (cell->FOwnerCell)
        cell->FOwnerCell->RemoveOwnedCell(cell);
    cell->FOwnerCell = this;
    SetCellText(FCellText + cell->FCellText);
    cell->SetCellText(QString());
    FOwnedCells.push_back(cell);
    // A copy is needed because RemoveAllOwnedCells clears the list and makes each released cell
    // measure its own height.
    const std::vector<TReportCell *> taken = cell->FOwnedCells;
    cell->RemoveAllOwnedCells();
    for (TReportCell *s : taken) {
        // This cell is skipped when the added cell owned it, and so are cells already in the list.
        if (s == this || std::find(FOwnedCells.begin(), FOwnedCells.end(), s) != FOwnedCells.end())
            continue;
        FOwnedCells.push_back(s);
        s->FOwnerCell = this;
    }
}

void TReportCell::RemoveOwnedCell(TReportCell *cell)
{
    const auto it = std::find(FOwnedCells.begin(), FOwnedCells.end(), cell);
    if (it == FOwnedCells.end())
        return;
    FOwnedCells.erase(it);
    // The released cell's owner is cleared only if it still points here.
    if (cell->FOwnerCell == this)
        cell->FOwnerCell = nullptr;
    // The last slave gone: the text needs the height of this line alone again.
    if (FOwnedCells.empty())
        CalcMinCellHeight();
}

void TReportCell::RemoveAllOwnedCells()
{
    // Each released cell measures itself as a plain cell; after that the owner, now without
    // slaves, measures its text in its own line.
    const std::vector<TReportCell *> slaves = FOwnedCells;
    for (TReportCell *s : slaves) {
        s->FOwnerCell = nullptr;
        s->CalcMinCellHeight();
    }
    FOwnedCells.clear();
    CalcMinCellHeight();
}

// Copies the geometry, borders, colours, alignment and font, but not the text, display format,
// picture, merge links or line. The rectangles are emptied and rebuilt by the next CalcCellRect.
void TReportCell::copyFormatFields(const TReportCell &source)
{
    FLeftMargin = source.FLeftMargin;
    FCellIndex = source.FCellIndex;
    FCellLeft = source.FCellLeft;
    FCellWidth = source.FCellWidth;
    FDragCellHeight = source.FDragCellHeight;
    FMinCellHeight = source.FMinCellHeight;
    FLeftLine = source.FLeftLine;
    FLeftLineWidth = source.FLeftLineWidth;
    FTopLine = source.FTopLine;
    FTopLineWidth = source.FTopLineWidth;
    FRightLine = source.FRightLine;
    FRightLineWidth = source.FRightLineWidth;
    FBottomLine = source.FBottomLine;
    FBottomLineWidth = source.FBottomLineWidth;
    FDiagonal = source.FDiagonal;
    FTextColor = source.FTextColor;
    FBackColor = source.FBackColor;
    FHorzAlign = source.FHorzAlign;
    FVertAlign = source.FVertAlign;
    FLogFont = source.FLogFont;
    FCellRect = TReportRect();
    FTextRect = TReportRect();
}

void TReportCell::CopyCellFormat(const TReportCell *source)
{
    if (!source)
        return;
    // Unlike CopyCell, this copies the display format and the picture, but never the text or the
    // merge.
    copyFormatFields(*source);
    FDisplayFormat = source->FDisplayFormat;
    FPictureBmp = source->FPictureBmp;
    FPictureImage = source->FPictureImage;
    FHasPicture = source->FHasPicture;
}

void TReportCell::CopyCell(const TReportCell *source, bool insert)
{
    if (!source)
        return;
    copyFormatFields(*source);

    // The copy joins the source's merge unless that merge is owned by this cell itself.
    TReportCell *owner = source->FOwnerCell;
    if (owner && owner != this) {
        // With insert, the copy goes just before the source in the owner's list, and no text or
        // slaves are moved; otherwise AddOwnedCell appends it to the list.
        if (insert) {
            auto &list = owner->FOwnedCells;
            const auto at = std::find(list.begin(), list.end(), source);
            list.insert(at, this);
            FOwnerCell = owner;
        } else {
            owner->AddOwnedCell(this);
        }
    }
    // The copied height is that of the source's text; an unmerged copy has no text of its own.
    if (!FOwnerCell)
        CalcMinCellHeight();
}

int TReportCell::CellHeight() const
{
    // A cell without a line reports a height of 0 and a top of 0.
    return FOwnerLine ? FOwnerLine->LineHeight() : 0;
}

int TReportCell::CellTop() const
{
    return FOwnerLine ? FOwnerLine->LineTop() : 0;
}

int TReportCell::measuredHeight() const
{
    const TReportTextMeasurer &m = ReportTextMeasurer();
    // Empty text is measured as one sample character, so an empty cell is still one line high.
    const QString text = FCellText.isEmpty() ? QStringLiteral("汉") : FCellText;
    const int lineHeight = m.LineHeight(FLogFont);
    // Example: text wrapping into 3 lines with a line height of 16 gives 48.
    long long h = static_cast<long long>(wrapped(text).size()) * lineHeight;
    // The empty line after a closing CR LF counts as well.
    if (FCellText.endsWith(QStringLiteral("\r\n")) && GbkLength(FCellText) > 1)
        h += lineHeight;
    // Falls back to 16 when the measurer reports a line height of 0.
    if (h <= 0)
        h = 16;
    // Capped at INT_MAX / 4 so that adding heights during layout cannot overflow.
    return static_cast<int>(std::min<long long>(h, INT_MAX / 4));
}

namespace {

// Whether cell a lies in a lower line than cell b. In a control the line's place in the table
// decides (the tops may be stale before the first layout pass); elsewhere the greater top, and on a
// tie the later slave, as slaves are kept top to bottom.
bool lowerThan(const TReportCell *a, const TReportCell *b)
{
    const TReportLine *la = a->OwnerLine();
    const TReportLine *lb = b->OwnerLine();
    // The >= makes a cell count as lower than another cell in the same line, so on a tie the later
    // slave wins.
    if (la && lb && la->OwnerControl() && la->OwnerControl() == lb->OwnerControl())
        return la->OwnerControl()->IndexOfLine(la) >= la->OwnerControl()->IndexOfLine(lb);
    return a->CellTop() >= b->CellTop();
}

} // namespace

void TReportCell::growLowestSlave(TReportCell *owner)
{
    long long sum = 0;
    TReportCell *lowest = nullptr;
    for (TReportCell *s : owner->FOwnedCells) {
        s->ResetSlaveHeight();
        if (s->FOwnerLine) {
            s->FOwnerLine->CalcLineHeight();
            sum += s->FOwnerLine->LineHeight();
        }
        if (!lowest || lowerThan(s, lowest))
            lowest = s;
    }
    if (!lowest || !lowest->FOwnerLine)
        return;
    const int ownerHeight = owner->CellHeight();
    // Compared as long long, so large heights cannot overflow.
    if (ownerHeight + sum < owner->FRequiredCellHeight)
        lowest->FMinCellHeight = static_cast<int>(lowest->CellHeight() + owner->FRequiredCellHeight - ownerHeight - sum);
}

void TReportCell::ResetSlaveHeight()
{
    // The frame plus 18, the height of an empty line used throughout this file.
    FMinCellHeight = FTopLineWidth + FBottomLineWidth + 18;
}

void TReportCell::CalcMinCellHeight()
{
    const int frame = FTopLineWidth + FBottomLineWidth;
    // Too narrow for text: the height of an empty line. A narrow owner still claims that much over its
    // merged area and recomputes its slaves, so no height left from a wider cell or a file survives.
    const bool narrow = 2 * FLeftMargin >= FCellWidth;
    if (narrow && FOwnedCells.empty()) {
        FMinCellHeight = frame + 18;
        return;
    }
    // A slave keeps only an empty line's height and lets its owner redistribute the merged height.
    if (FOwnerCell) {
        FMinCellHeight = frame + 18;
        growLowestSlave(FOwnerCell);
        return;
    }
    const int value = narrow ? frame + 18 : measuredHeight() + 2 + frame;
    if (FOwnedCells.empty()) {
        FMinCellHeight = value;
        return;
    }
    // An owner keeps only an empty line's height in its own line and records its text height as
    // the requirement that the merged lines must meet together.
    FRequiredCellHeight = value;
    FMinCellHeight = frame + 18;
    // The owner's line is recalculated first, so growLowestSlave reads that line's height at the
    // reduced minimum.
    if (FOwnerLine)
        FOwnerLine->CalcLineHeight();
    growLowestSlave(this);
}

void TReportCell::CalcCellRect()
{
    // The text rectangle keeps the cell's minimum height and is moved by the vertical alignment: 1
    // centres it and 2 puts it at the bottom. Example: a line height of 40 and a minimum of 24
    // give a centring shift of 8.
    const int top = CellTop();
    const int height = CellHeight();
    const int left = FCellLeft;
    const int right = FCellLeft + FCellWidth;
    if (FOwnedCells.empty()) {
        FCellRect = TReportRect{left, top, right, top + height};
        FTextRect = TReportRect{left + FLeftMargin + 1, top + FTopLineWidth + 1, right - FLeftMargin - 1,
                                top + FMinCellHeight - FBottomLineWidth - 1};
        int shift = 0;
        if (FVertAlign == 1)
            shift = ReportTruncHalf((height - FMinCellHeight) / 2.0);
        else if (FVertAlign == 2)
            shift = height - FMinCellHeight;
        FTextRect.Top += shift;
        FTextRect.Bottom += shift;
        return;
    }
    // A merged rectangle spans the owner's line and every slave's line, and its text box uses the
    // required height rather than the owner's own minimum.
    long long sum = height;
    for (const TReportCell *s : FOwnedCells)
        sum += s->CellHeight();
    const int total = static_cast<int>(std::min<long long>(sum, INT_MAX / 4));
    FCellRect = TReportRect{left, top, right, top + total};
    FTextRect = TReportRect{left + FLeftMargin + 1, top + FTopLineWidth + 1, right - FLeftMargin,
                            top + FRequiredCellHeight - FBottomLineWidth - 1};
    int shift = 0;
    if (FVertAlign == 1)
        shift = ReportTruncHalf((total - FRequiredCellHeight) / 2.0);
    else if (FVertAlign == 2)
        shift = total - FRequiredCellHeight;
    FTextRect.Top += shift;
    FTextRect.Bottom += shift;
}

QStringList TReportCell::wrapped(const QString &text) const
{
    const int width = FCellWidth - 2 * FLeftMargin;
    const int generation = ReportMeasurerGeneration();
    // The wrapped lines are cached and used again only while the measurer generation, the width
    // inside the margins, the text and the font are all unchanged; a new wrap also drops the
    // cached width.
    if (FWrap.Generation != generation || FWrap.Width != width || FWrap.Text != text || !(FWrap.Font == FLogFont)) {
        FWrap.Lines = ReportWrapText(ReportTextMeasurer(), FLogFont, text, width);
        FWrap.LineWidth = -1;
        FWrap.Text = text;
        FWrap.Font = FLogFont;
        FWrap.Width = width;
        FWrap.Generation = generation;
    }
    return FWrap.Lines;
}

QStringList TReportCell::TextLines() const
{
    return wrapped(FCellText);
}

bool TReportCell::WrapsToItself() const
{
    // True only when the cache is current and holds the whole text as one unbroken line.
    return FWrap.Generation == ReportMeasurerGeneration() && FWrap.Width == FCellWidth - 2 * FLeftMargin
        && FWrap.Lines.size() == 1 && FWrap.Text == FCellText && FWrap.Lines.front() == FCellText
        && FWrap.Font == FLogFont;
}

double TReportCell::OneLineWidth() const
{
    // The cached width is used only for a text that is known to stay on one line; otherwise the
    // width is measured on every call.
    if (!WrapsToItself())
        return ReportTextMeasurer().TextWidth(FLogFont, FCellText);
    if (FWrap.LineWidth < 0)
        FWrap.LineWidth = ReportTextMeasurer().TextWidth(FLogFont, FCellText);
    return FWrap.LineWidth;
}

void TReportCell::KnowWrapsToItself(double width)
{
    // Records, without measuring, that the text stays on one line of the given width. Later calls
    // to wrapped with the same key return this result, so the caller must know that it is true.
    FWrap.Text = FCellText;
    FWrap.Font = FLogFont;
    FWrap.Width = FCellWidth - 2 * FLeftMargin;
    FWrap.Generation = ReportMeasurerGeneration();
    FWrap.Lines = QStringList{FCellText};
    FWrap.LineWidth = width;
}

void TReportCell::PaintCell(QPainter &painter, bool printing) const
{
    // A slave draws nothing, because its owner's rectangle covers the area of the whole merge.
    if (FOwnerCell)
        return;
    painter.save();
    paintCell(painter, printing);
    painter.restore();
}

void TReportCell::paintCell(QPainter &painter, bool printing, bool skipLeft, bool skipTop) const
{
    // Every state change and clip becomes output in a PDF: the cell sets only what it draws with, and
    // clips its text only where the text would reach past its box.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::NoPen);
    const int l = FCellRect.Left;
    const int t = FCellRect.Top;
    const int r = FCellRect.Right;
    const int b = FCellRect.Bottom;

    // The fill starts one pixel below the top and reaches one pixel past the right edge.
    if (FBackColor != ReportNoFill)
        painter.fillRect(QRect(l, t + 1, r + 1 - l, b - t - 1), QColorFromTColor(FBackColor));

    // Edges of one pen are stroked together. The pen is set afresh in every cell: the PDF engine
    // strokes a pen it took over unchanged as a hairline.
    const bool firstCell = FCellIndex == 0;
    const bool firstLine = FOwnerLine && FOwnerLine->LineIndex() == 0;
    // Only the left and top edges can be skipped for a shared border. On screen, an edge without a
    // line is drawn as a grey guide: the left edge only in a line's first cell, the top edge only
    // in the first line, and the right and bottom edges in every cell. On paper, an edge without a
    // line is not drawn.
    const struct
    {
        bool set;
        int width;
        bool onScreen;
        QLine line;
    } edges[] = {{FLeftLine && !skipLeft, FLeftLineWidth, firstCell, QLine(l, t, l, b)},
                 {FTopLine && !skipTop, FTopLineWidth, firstLine, QLine(l, t, r, t)},
                 {FRightLine, FRightLineWidth, true, QLine(r, t, r, b)},
                 {FBottomLine, FBottomLineWidth, true, QLine(l, b, r, b)}};
    QLine run[4];
    int runLength = 0;
    int runWidth = -1; // −1 none, −2 the grey screen pen
    const auto flush = [&] {
        if (runLength == 0)
            return;
        if (runWidth == -2)
            painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::SolidLine, Qt::SquareCap));
        else
            painter.setPen(QPen(Qt::black, runWidth, Qt::SolidLine, Qt::SquareCap));
        // One path for the run: a PDF strokes it once.
        painter.drawLines(run, runLength);
        runLength = 0;
    };
    // Consecutive edges of the same width share one pen and one drawLines call. Example: left 1,
    // top 1, right 2, bottom 2 give two runs.
    for (const auto &e : edges) {
        int width = -1;
        if (e.set)
            width = e.width;
        else if (!printing && e.onScreen)
            width = -2;
        if (width == -1)
            continue;
        if (width != runWidth)
            flush();
        runWidth = width;
        run[runLength++] = e.line;
    }
    flush();

    // Each bit of FDiagonal selects one 1-pixel stroke from a top corner to the opposite corner or
    // to the middle of a side.
    if (FDiagonal != 0) {
        painter.setPen(QPen(Qt::black, 1));
        const int mx = ReportTruncHalf((l + r) / 2.0);
        const int my = ReportTruncHalf((t + b) / 2.0);
        const struct { int bit; QPoint from, to; } strokes[] = {
            {DiagonalLeftToBottomRight, {l + 1, t + 1}, {r - 1, b - 1}},
            {DiagonalLeftToRightMiddle, {l + 1, t + 1}, {r - 1, my}},
            {DiagonalLeftToBottomMiddle, {l + 1, t + 1}, {mx, b - 1}},
            {DiagonalRightToBottomLeft, {r - 1, t + 1}, {l + 1, b - 1}},
            {DiagonalRightToLeftMiddle, {r - 1, t + 1}, {l + 1, my}},
            {DiagonalRightToBottomMiddle, {r - 1, t + 1}, {mx, b - 1}},
        };
        for (const auto &s : strokes) {
            if (FDiagonal & s.bit)
                painter.drawLine(s.from, s.to);
        }
    }

    if (!FCellText.isEmpty()) {
        const TReportTextMeasurer &m = ReportTextMeasurer();
        const TReportPaintFont &font = ReportPaintFont(FLogFont);
        const int lineHeight = m.LineHeight(FLogFont);
        // The text was measured in the box between the insets; draw it broken the same way.
        const int boxLeft = FCellLeft + FLeftMargin;
        const int boxRight = r - FLeftMargin;
        const QStringList lines = TextLines();
        std::vector<double> xs;
        xs.reserve(static_cast<std::size_t>(lines.size()));
        // Starts true only when all the lines fit the text rectangle's height; each line must then
        // also lie between the margins. The text is clipped only when one of these fails.
        bool inside = static_cast<long long>(lines.size()) * lineHeight <= FTextRect.Height();
        // A single unbroken line reuses its cached width instead of measuring the text again.
        const bool oneLine = lines.size() == 1 && WrapsToItself();
        for (const QString &line : lines) {
            const double w = oneLine ? OneLineWidth() : m.TextWidth(FLogFont, line);
            double x = FTextRect.Left;
            if (FHorzAlign == 1)
                x = FTextRect.Left + (FTextRect.Width() - w) / 2.0;
            else if (FHorzAlign == 2)
                x = FTextRect.Right - w;
            inside = inside && x >= boxLeft && x + w <= boxRight;
            xs.push_back(x);
        }
        if (!inside) {
            painter.save();
            painter.setClipRect(QRect(boxLeft, FTextRect.Top, boxRight - boxLeft, FTextRect.Height()), Qt::IntersectClip);
        }
        painter.setFont(font.Font);
        painter.setPen(QColorFromTColor(FTextColor));
        double y = FTextRect.Top;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Each baseline is the line's top plus the font's ascent, and lines are spaced by the
            // measurer's line height.
            painter.drawText(QPointF(xs[static_cast<std::size_t>(i)], y + font.Ascent), lines.at(i));
            y += lineHeight;
        }
        if (!inside)
            painter.restore();
    }
}

void PaintReportPage(QPainter &painter, const TReportLineList &lines, bool printing)
{
    // One saved state for the page rather than one for every cell.
    painter.save();
    const TReportLine *previous = nullptr;
    for (const auto &line : lines) {
        for (int i = 0; i < line->CellCount(); ++i) {
            const TReportCell *c = line->Cell(i);
            // Slaves are skipped because their owner paints the area of the whole merge.
            if (c->IsSlave())
                continue;
            if (c->HasPicture()) {
                const QImage picture = c->Picture();
                if (!picture.isNull()) {
                    const TReportRect r = c->CellRect();
                    // The picture is centred across the cell, and its top sits at most 3 pixels
                    // below the cell's top. Example: a 20-pixel picture in a 40-pixel cell would
                    // centre 10 pixels down, so it is drawn 3 pixels down. It is drawn before the
                    // borders and text, which therefore appear over it.
                    const int left = r.Left + ReportTruncHalf((r.Width() - picture.width()) / 2.0 + 0.5);
                    const int top = r.Top + std::min(3, static_cast<int>(std::lround((r.Height() - picture.height()) / 2.0)));
                    painter.save();
                    painter.setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::IntersectClip);
                    painter.drawImage(QRect(left, top, picture.width(), picture.height()), picture);
                    painter.restore();
                }
            }
            // On paper an edge that the cell before (left, or above in the same column) stroked
            // alike is not stroked again, unless this cell's fill or picture would cover it.
            bool skipLeft = false;
            bool skipTop = false;
            // Borders are shared only on paper, and only for cells with neither fill nor picture.
            if (printing && c->BackColor() == ReportNoFill && !c->HasPicture()) {
                const TReportRect r = c->CellRect();
                const auto strokedAlike = [](const TReportCell *o, bool set, int width, bool oSet, int oWidth) {
                    return o && !o->IsSlave() && set && oSet && width == oWidth;
                };
                const TReportCell *left = i > 0 ? line->Cell(i - 1) : nullptr;
                // The left edge is skipped when the neighbour's right edge is set with the same
                // width and the two rectangles meet exactly along that edge.
                skipLeft = strokedAlike(left, c->LeftLine(), c->LeftLineWidth(), left ? left->RightLine() : false,
                                        left ? left->RightLineWidth() : 0)
                    && left->CellRect().Right == r.Left && left->CellRect().Top == r.Top
                    && left->CellRect().Bottom == r.Bottom;
                // The cell above is the one at the same index in the previous line; its rectangle
                // must line up exactly, so a cell in another column never matches.
                const TReportCell *above = previous && i < previous->CellCount() ? previous->Cell(i) : nullptr;
                skipTop = strokedAlike(above, c->TopLine(), c->TopLineWidth(), above ? above->BottomLine() : false,
                                       above ? above->BottomLineWidth() : 0)
                    && above->CellRect().Bottom == r.Top && above->CellRect().Left == r.Left
                    && above->CellRect().Right == r.Right;
            }
            c->paintCell(painter, printing, skipLeft, skipTop);
        }
        previous = line.get();
    }
    painter.restore();
}

// ---------------------------------------------------------------- TReportLine

TReportLine::TReportLine(TReportControl *control)
    : FOwnerControl(control)
{
}

TReportLine::~TReportLine()
{
    // Free the cells while the line is still whole: their destructors look at it.
    while (!FCells.empty())
        FCells.pop_back();
}

int TReportLine::IndexOfCell(const TReportCell *cell) const
{
    for (std::size_t i = 0; i < FCells.size(); ++i) {
        if (FCells[i].get() == cell)
            return static_cast<int>(i);
    }
    return -1;
}

TReportCell *TReportLine::AppendCell(std::unique_ptr<TReportCell> cell)
{
    return InsertCell(CellCount(), std::move(cell));
}

TReportCell *TReportLine::InsertCell(int index, std::unique_ptr<TReportCell> cell)
{
    TReportCell *c = cell.get();
    c->FOwnerLine = this;
    // An index out of range is clamped: -3 inserts at the front, and one past the end appends.
    const int at = std::clamp(index, 0, CellCount());
    FCells.insert(FCells.begin() + at, std::move(cell));
    return c;
}

void TReportLine::DeleteCell(TReportCell *cell)
{
    const int i = IndexOfCell(cell);
    // A cell that is not in this line is ignored.
    if (i < 0)
        return;
    // Destroy it before taking it out, so that its destructor still finds the control.
    FCells[static_cast<std::size_t>(i)].reset();
    FCells.erase(FCells.begin() + i);
}

void TReportLine::SetLineTop(int y)
{
    if (FLineTop == y)
        return;
    // Only the top changes, and every cell's rectangle follows it.
    FLineTop = y;
    for (const auto &c : FCells)
        c->CalcCellRect();
}

void TReportLine::CreateLine(int left, int count, int width)
{
    if (count < 1)
        return;
    // The width is split into equal rounded parts. Example: 100 over 3 gives 33 each, at offsets
    // 0, 33 and 66, a total of 99.
    const int cellWidth = ReportTruncHalf(static_cast<double>(width) / count);
    for (int d = 0; d < count; ++d) {
        TReportCell *cell = AppendCell(std::make_unique<TReportCell>(this));
        cell->FCellIndex = d;
        cell->SetCellLeft(left + d * cellWidth);
        cell->SetCellWidth(cellWidth);
    }
}

void TReportLine::CopyLine(const TReportLine *source, bool insert)
{
    FDragHeight = 0;
    FMinHeight = 20;
    FOwnerControl = source->FOwnerControl;
    // Cells are appended after any the line already has, and each copy may join its source's
    // merge.
    for (const auto &s : source->FCells) {
        TReportCell *c = AppendCell(std::make_unique<TReportCell>(this));
        c->CopyCell(s.get(), insert);
    }
}

void TReportLine::CalcLineHeight()
{
    // An empty line gets a minimum height of 0.
    FMinHeight = 0;
    for (std::size_t i = 0; i < FCells.size(); ++i) {
        TReportCell *c = FCells[i].get();
        // Each cell's index is also reset here, and its left edge is placed: the first cell at the
        // control's left margin, and every other cell right after the one before it. Without a
        // control, the first cell keeps its left edge.
        FMinHeight = std::max(FMinHeight, c->CellExtent());
        c->FCellIndex = static_cast<int>(i);
        if (i == 0) {
            if (FOwnerControl)
                c->SetCellLeft(FOwnerControl->LeftMarginPx());
        } else {
            const TReportCell *prev = FCells[i - 1].get();
            c->SetCellLeft(prev->CellLeft() + prev->CellWidth());
        }
    }
}

TReportRect TReportLine::GetLineRect()
{
    // Refreshes the indexes and rectangles. The line's width is the sum of its cell widths, and an
    // empty line keeps its previous left edge.
    int widths = 0;
    for (std::size_t i = 0; i < FCells.size(); ++i) {
        FCells[i]->FCellIndex = static_cast<int>(i);
        FCells[i]->CalcCellRect();
        widths += FCells[i]->CellWidth();
    }
    TReportRect r;
    r.Left = FCells.empty() ? FLineRect.Left : FCells.front()->CellLeft();
    r.Top = FLineTop;
    r.Bottom = r.Top + LineHeight();
    r.Right = r.Left + widths;
    FLineRect = r;
    return r;
}

// ---------------------------------------------------------------- layout pass

void LayoutLinesWith(const TReportLineList &lines, int topMargin,
                     const std::function<void(TReportLine *, const TReportRect &, const TReportRect &)> &moved)
{
    // Every slave starts from its frame, so that no merge's growth rests on what another merge (or a
    // file) left in a shared line.
    for (const auto &line : lines) {
        // Slaves are reset first so that no merge adds its growth to heights left behind by
        // another merge or by a file.
        for (int i = 0; i < line->CellCount(); ++i) {
            if (line->Cell(i)->IsSlave())
                line->Cell(i)->ResetSlaveHeight();
        }
    }
    // Owners are measured before any line height is taken, so each lowest slave already has its
    // growth when its line is sized.
    for (const auto &line : lines) {
        for (int i = 0; i < line->CellCount(); ++i) {
            if (line->Cell(i)->IsOwner())
                line->Cell(i)->CalcMinCellHeight();
        }
    }
    for (const auto &line : lines)
        line->CalcLineHeight();
    // Lines are stacked from the top margin, each directly below the one before it; the sum is
    // kept in long long and clamped to plus or minus a quarter of the int range.
    long long top = topMargin;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TReportLine *line = lines[i].get();
        line->SetLineIndex(static_cast<int>(i));
        line->SetLineTop(static_cast<int>(std::clamp<long long>(top, INT_MIN / 4, INT_MAX / 4)));
        const TReportRect old = line->LineRect();
        const TReportRect now = line->GetLineRect();
        // The callback receives each line's rectangle from before and after this pass.
        if (moved)
            moved(line, old, now);
        top = static_cast<long long>(line->LineTop()) + line->LineHeight();
    }
}

void RecalcReportCellHeights(const TReportLineList &lines)
{
    for (const auto &line : lines) {
        for (int i = 0; i < line->CellCount(); ++i) {
            TReportCell *c = line->Cell(i);
            // Only plain cells are measured here; merged cells get their heights during the layout
            // pass.
            if (!c->IsSlave() && !c->IsOwner())
                c->CalcMinCellHeight();
        }
    }
}

void LayoutReportLines(const TReportLineList &lines, int topMargin)
{
    LayoutLinesWith(lines, topMargin, nullptr);
}
