// Writer and checking reader of the template stream.
#include "ReportStreamUnit.h"

#include "QXGbkUnit.h"

#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// Bounds on stored geometry: far beyond any page, small enough that sums cannot overflow.
constexpr int GeometryLimit = 1000000;
// The sum of a line's cell widths may not exceed this. Each width is at most GeometryLimit, so the
// reader adds them in a qint64 and compares the total here.
constexpr qint64 LineWidthLimit = 100000000;
// What the layout computes (cell lefts, tops, heights, rectangles) is recomputed on loading. The
// writer stores it within this bound and the reader refuses it beyond, so that what is saved reads
// back, and two stored values (a rectangle's edges, a top and a height) add up without overflow.
constexpr int ComputedLimit = INT_MAX / 4;
// Pictures decode to at most this many pixels, 32-bit each.
constexpr qint64 PicturePixelLimit = 64LL * 1024 * 1024;
// 64 Mi pixels times 4 bytes is 256 MiB, plus one gives 257. This is the megabyte figure handed to
// QImageReader's allocation limit.
constexpr int PictureAllocationMb = int(PicturePixelLimit * 4 / (1024 * 1024)) + 1;

// Clamps a computed value so that it always passes the reader's ±ComputedLimit check. For example,
// INT_MAX is written as INT_MAX / 4.
int boundComputed(int v)
{
    return std::clamp(v, -ComputedLimit, ComputedLimit);
}

} // namespace

// The 100 bytes are the cell's 25 fixed fields: four ints, two rectangles of four ints, three
// heights, four flag bytes with four widths, and five style ints. With TLogFont::Size written as
// F, a 0xAA57 record is at least 100 + 4 + F + 12 + 4 + 1 = 121 + F bytes. The reader multiplies
// this by each cell count to refuse counts the bytes cannot hold.
int ReportMinCellRecordSize(quint16 magic)
{
    // Fixed part, the text count, the font and the owner reference with its count.
    int size = 100 + 4 + TLogFont::Size + 12;
    if (magic != ReportMagicV1)
        size += 4; // display format count
    if (magic == ReportMagicV3)
        size += 1; // picture flag
    return size;
}

/// Reaches the fields of cells and lines for the stream, which stores computed values as they are.
class TReportStreamAccess
{
public:
    /// Where each cell stands in the stream being written: (line, cell).
    using Positions = QHash<const TReportCell *, std::pair<int, int>>;
    // Writes the line record in the order readLine reads it. Only the computed height, top and
    // rectangle are clamped; the index and drag height go out as they are.
    static void writeLine(QByteArray &out, const TReportLine &line);
    // Writes a cell in readCell's order, then its owner position and owned list, which
    // ReadReportStream reads itself.
    static void writeCell(QByteArray &out, const TReportCell &cell, bool withDisplayFormats, const Positions &positions,
                          const TReportTextSink &texts, const TReportPictureSink &pictures);
    static bool readLine(class TStreamReader &in, TReportLine &line);
    static bool readCell(TStreamReader &in, quint16 magic, TReportCell &cell, const TReportPictureSource &pictures);
    // Replaces the owner's list and points each slave back at it. ReadReportStream calls it only
    // after every reference has been checked.
    static void link(TReportCell &owner, const std::vector<TReportCell *> &slaves)
    {
        owner.FOwnedCells = slaves;
        for (TReportCell *s : slaves)
            s->FOwnerCell = &owner;
    }
};

namespace {

// Four little-endian bytes, matching TStreamReader::readInt.
void putInt(QByteArray &out, int v)
{
    char b[4];
    qToLittleEndian<qint32>(v, b);
    out.append(b, 4);
}

void putByte(QByteArray &out, quint8 v)
{
    out.append(static_cast<char>(v));
}

// Rectangles are computed: stored within the bound the reader checks.
void putRect(QByteArray &out, const TReportRect &r)
{
    putInt(out, boundComputed(r.Left));
    putInt(out, boundComputed(r.Top));
    putInt(out, boundComputed(r.Right));
    putInt(out, boundComputed(r.Bottom));
}

// True when the text reads back as it stands.
bool putText(QByteArray &out, const QString &text)
{
    // Every two-byte code read from a template is written back as it was.
    const QString limited = GbkLeft(text, ReportMaxTextBytes);
    // ok starts true only when GbkLeft cut nothing off.
    bool ok = limited.size() == text.size();
    // When the text was cut, no flag is passed, so ok stays false whatever the conversion does.
    const QByteArray gbk = ToGbkCodes(limited, ok ? &ok : nullptr);
    // The byte count goes before the bytes. The reader refuses counts above ReportMaxTextBytes,
    // which GbkLeft keeps to.
    putInt(out, gbk.size());
    out.append(gbk);
    // A lone surrogate becomes '?' on the way without being counted as lost.
    for (qsizetype i = 0; ok && i < limited.size(); ++i)
        ok = !limited.at(i).isSurrogate();
    return ok;
}

// Cells missing from the map give (-1, -1), which the reader takes as "no owner". This covers
// unmerged cells and a null owner pointer, since constFind(nullptr) finds nothing.
std::pair<int, int> positionOf(const TReportStreamAccess::Positions &positions, const TReportCell *cell)
{
    const auto it = positions.constFind(cell);
    return it == positions.constEnd() ? std::pair<int, int>{-1, -1} : it.value();
}

} // namespace

/// A cursor over the stream's bytes; every read fails once the bytes run out.
class TStreamReader
{
public:
    // m_start records the stream's start, so that picture positions are counted from it. This
    // matches the writer's out.size(), which counts from 0.
    TStreamReader(const QByteArray &data, qint64 offset)
        : m_data(data)
        , m_start(offset)
        , m_pos(offset)
    {
    }

    qint64 remaining() const { return m_data.size() - m_pos; }
    qint64 pos() const { return m_pos; }
    const QByteArray &data() const { return m_data; }

    // Keeps only the first reason with the byte position where it happened, so later refusals do
    // not overwrite the cause. Returns false so that callers can write "return fail(...)".
    bool fail(const QString &why)
    {
        if (m_why.isEmpty())
            m_why = why + QStringLiteral(" (byte %1)").arg(m_pos);
        return false;
    }
    QString why() const { return m_why; }

    bool readInt(int &v)
    {
        if (remaining() < 4)
            return fail(QStringLiteral("stream ends early"));
        v = qFromLittleEndian<qint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    // Both bounds are inclusive. The message names the field and the value read.
    bool readBoundedInt(int &v, int low, int high, const char *what)
    {
        if (!readInt(v))
            return false;
        if (v < low || v > high)
            return fail(QStringLiteral("%1 out of range: %2").arg(QLatin1String(what)).arg(v));
        return true;
    }
    bool readByte(quint8 &v)
    {
        if (remaining() < 1)
            return fail(QStringLiteral("stream ends early"));
        v = static_cast<quint8>(m_data.at(m_pos));
        m_pos += 1;
        return true;
    }
    bool readBool(bool &v)
    {
        quint8 b = 0;
        if (!readByte(b))
            return false;
        v = b != 0;
        return true;
    }
    bool readU16(quint16 &v)
    {
        if (remaining() < 2)
            return fail(QStringLiteral("stream ends early"));
        v = qFromLittleEndian<quint16>(m_data.constData() + m_pos);
        m_pos += 2;
        return true;
    }
    // Each edge stays within ±INT_MAX/4, so an edge difference or sum cannot overflow an int.
    bool readRect(TReportRect &r)
    {
        const int c = ComputedLimit;
        return readBoundedInt(r.Left, -c, c, "rectangle") && readBoundedInt(r.Top, -c, c, "rectangle")
            && readBoundedInt(r.Right, -c, c, "rectangle") && readBoundedInt(r.Bottom, -c, c, "rectangle");
    }
    // A negative length and a length past the end are refused alike, and the cursor does not move.
    bool readBytes(qint64 n, QByteArray &out)
    {
        if (n < 0 || remaining() < n)
            return fail(QStringLiteral("stream ends early"));
        out = m_data.mid(m_pos, n);
        m_pos += n;
        return true;
    }
    bool readText(QString &text)
    {
        int n = 0;
        if (!readInt(n))
            return false;
        // The length is checked before any bytes are taken. A huge count therefore fails as a
        // range error instead of "stream ends early".
        if (n < 0 || n > ReportMaxTextBytes)
            return fail(QStringLiteral("text length out of range: %1").arg(n));
        QByteArray bytes;
        if (!readBytes(n, bytes))
            return false;
        text = FromGbkCodes(bytes);
        return true;
    }
    bool readPicture(TReportPicture &picture, const TReportPictureSource &pictures)
    {
        // With a source, the bitmap is not in the stream and the cursor stays put. This mirrors
        // the writer, which appends nothing when a sink takes the picture.
        if (pictures) {
            if (!pictures(m_pos - m_start, picture))
                return fail(QStringLiteral("picture missing"));
            return true;
        }
        // Without a source, the length comes from the bitmap's own headers. The cursor moves past
        // it only once it has decoded.
        const qint64 length = ReportBmpLength(m_data, m_pos);
        if (length < 0)
            return fail(QStringLiteral("damaged picture"));
        picture.Bmp = m_data.mid(m_pos, length);
        picture.Image = ReportDecodeBmp(picture.Bmp);
        if (picture.Image.isNull())
            return fail(QStringLiteral("picture does not decode"));
        m_pos += length;
        return true;
    }

private:
    // Only a reference is held: the data must outlive the reader.
    const QByteArray &m_data;
    qint64 m_start;
    qint64 m_pos;
    QString m_why;
};

void TReportStreamAccess::writeLine(QByteArray &out, const TReportLine &line)
{
    putInt(out, line.FLineIndex);
    putInt(out, boundComputed(line.FMinHeight));
    putInt(out, line.FDragHeight);
    putInt(out, boundComputed(line.FLineTop));
    putRect(out, line.FLineRect);
}

// The field order must match readCell exactly. Computed fields (cell left, rectangles, minimum and
// required heights) are clamped, while widths, borders and colours are written as they are.
void TReportStreamAccess::writeCell(QByteArray &out, const TReportCell &c, bool withDisplayFormats,
                                    const Positions &positions, const TReportTextSink &texts,
                                    const TReportPictureSink &pictures)
{
    putInt(out, c.FLeftMargin);
    putInt(out, c.FCellIndex);
    putInt(out, boundComputed(c.FCellLeft));
    putInt(out, c.FCellWidth);
    putRect(out, c.FCellRect);
    putRect(out, c.FTextRect);
    putInt(out, c.FDragCellHeight);
    putInt(out, boundComputed(c.FMinCellHeight));
    putInt(out, boundComputed(c.FRequiredCellHeight));
    putByte(out, c.FLeftLine ? 1 : 0);
    putInt(out, c.FLeftLineWidth);
    putByte(out, c.FTopLine ? 1 : 0);
    putInt(out, c.FTopLineWidth);
    putByte(out, c.FRightLine ? 1 : 0);
    putInt(out, c.FRightLineWidth);
    putByte(out, c.FBottomLine ? 1 : 0);
    putInt(out, c.FBottomLineWidth);
    putInt(out, c.FDiagonal);
    putInt(out, c.FTextColor);
    putInt(out, c.FBackColor);
    putInt(out, c.FHorzAlign);
    putInt(out, c.FVertAlign);
    // exact tells the text sink whether the cell text will read back unchanged.
    const bool exact = putText(out, c.FCellText);
    if (texts)
        texts(c, exact);
    // Version 0xAA57 always carries a display format; when withDisplayFormats is false it is
    // written empty.
    putText(out, withDisplayFormats ? c.FDisplayFormat : QString());
    // A flag without a picture would make readers take the font for a bitmap.
    const bool picture = c.FHasPicture && !c.FPictureBmp.isEmpty();
    putByte(out, picture ? 1 : 0);
    // With a sink, the position handed over is where the bitmap would start, measured from the
    // stream's start. The bytes themselves stay out of the stream.
    if (picture && pictures)
        pictures(out.size(), TReportPicture{c.FPictureBmp, c.FPictureImage});
    else if (picture)
        out.append(c.FPictureBmp);
    // The font always takes TLogFont::Size bytes, after any picture.
    out.append(c.FLogFont.ToBytes());
    const auto owner = positionOf(positions, c.FOwnerCell);
    putInt(out, owner.first);
    putInt(out, owner.second);
    // Owned cells with no position are dropped, so the count written always matches the pairs that
    // follow it.
    QList<std::pair<int, int>> owned;
    for (const TReportCell *s : c.FOwnedCells) {
        const auto p = positionOf(positions, s);
        if (p.first >= 0)
            owned << p;
    }
    putInt(out, static_cast<int>(owned.size()));
    for (const auto &p : owned) {
        putInt(out, p.first);
        putInt(out, p.second);
    }
}

QByteArray WriteReportStream(const TReportPageSettings &page, const TReportLineList &lines, bool withDisplayFormats,
                             const TReportPictureSink &pictures, const TReportTextSink &texts)
{
    // Only merged cells are referred to by position.
    TReportStreamAccess::Positions positions;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (int j = 0; j < lines[i]->CellCount(); ++j) {
            const TReportCell *c = lines[i]->Cell(j);
            // A cell that neither owns nor is owned is never referred to, so it stays out of the
            // map and writes (-1, -1) as its owner.
            if (c->IsSlave() || c->IsOwner())
                positions.insert(c, {static_cast<int>(i), j});
        }
    }

    QByteArray out;
    qsizetype cells = 0;
    for (const auto &line : lines)
        cells += line->CellCount();
    // This is only a capacity guess of 128 header bytes, 64 per line and 200 per cell; the array
    // still grows as needed.
    out.reserve(128 + 64 * static_cast<qsizetype>(lines.size()) + 200 * cells);
    char magic[2];
    // Only the newest magic is written, so display formats and picture flags are always present.
    qToLittleEndian<quint16>(ReportMagicV3, magic);
    out.append(magic, 2);
    putInt(out, 100);
    putInt(out, page.PageWidth);
    putInt(out, page.PageHeight);
    putInt(out, page.LeftMarginPx);
    putInt(out, page.TopMarginPx);
    putInt(out, page.RightMarginPx);
    putInt(out, page.BottomMarginPx);
    putInt(out, page.LeftMarginMm);
    putInt(out, page.TopMarginMm);
    putInt(out, page.RightMarginMm);
    putInt(out, page.BottomMarginMm);
    putByte(out, page.CarriedByte);
    putInt(out, page.CarriedIntA);
    putInt(out, page.CarriedIntB);
    // The line count and every cell count come before any record. This lets the reader check sizes
    // before building anything.
    putInt(out, static_cast<int>(lines.size()));
    for (const auto &line : lines)
        putInt(out, line->CellCount());
    for (const auto &line : lines) {
        TReportStreamAccess::writeLine(out, *line);
        for (int j = 0; j < line->CellCount(); ++j)
            TReportStreamAccess::writeCell(out, *line->Cell(j), withDisplayFormats, positions, texts, pictures);
    }
    // The trailer comes after the last cell.
    putInt(out, page.PaperSize);
    putInt(out, page.Orientation);
    putInt(out, page.PaperLength);
    putInt(out, page.PaperWidth);
    putInt(out, page.FirstFooterLine);
    return out;
}

// The index is taken as stored. Computed heights, top and rectangle must lie within
// ±ComputedLimit, and the drag height within ±GeometryLimit.
bool TReportStreamAccess::readLine(TStreamReader &in, TReportLine &line)
{
    const int h = ComputedLimit;
    return in.readInt(line.FLineIndex) && in.readBoundedInt(line.FMinHeight, -h, h, "line height")
        && in.readBoundedInt(line.FDragHeight, -GeometryLimit, GeometryLimit, "drag height")
        && in.readBoundedInt(line.FLineTop, -h, h, "line top") && in.readRect(line.FLineRect);
}

// Reads the writer's fields in the same order, up to the font. The owner and owned references that
// follow are left to ReadReportStream.
bool TReportStreamAccess::readCell(TStreamReader &in, quint16 magic, TReportCell &c, const TReportPictureSource &pictures)
{
    const int g = GeometryLimit;
    const int h = ComputedLimit;
    // A negative width or inset pushes the rest of its line off the page: damage, not layout.
    if (!(in.readBoundedInt(c.FLeftMargin, 0, g, "text inset") && in.readInt(c.FCellIndex)
          && in.readBoundedInt(c.FCellLeft, -h, h, "cell left") && in.readBoundedInt(c.FCellWidth, 0, g, "cell width")
          && in.readRect(c.FCellRect) && in.readRect(c.FTextRect)
          && in.readBoundedInt(c.FDragCellHeight, -g, g, "cell drag height")
          && in.readBoundedInt(c.FMinCellHeight, -h, h, "cell height")
          && in.readBoundedInt(c.FRequiredCellHeight, -h, h, "required cell height")
          && in.readBool(c.FLeftLine) && in.readBoundedInt(c.FLeftLineWidth, -g, g, "border width")
          && in.readBool(c.FTopLine) && in.readBoundedInt(c.FTopLineWidth, -g, g, "border width")
          && in.readBool(c.FRightLine) && in.readBoundedInt(c.FRightLineWidth, -g, g, "border width")
          && in.readBool(c.FBottomLine) && in.readBoundedInt(c.FBottomLineWidth, -g, g, "border width")
          && in.readInt(c.FDiagonal) && in.readInt(c.FTextColor) && in.readInt(c.FBackColor)
          && in.readInt(c.FHorzAlign) && in.readInt(c.FVertAlign) && in.readText(c.FCellText)))
        return false;
    // 0xAA55 records have no display format.
    if (magic != ReportMagicV1 && !in.readText(c.FDisplayFormat))
        return false;
    // Only 0xAA57 has the picture flag, and its bitmap is read only when the flag is set.
    if (magic == ReportMagicV3) {
        if (!in.readBool(c.FHasPicture))
            return false;
        if (c.FHasPicture) {
            TReportPicture picture;
            if (!in.readPicture(picture, pictures))
                return false;
            c.FPictureBmp = picture.Bmp;
            c.FPictureImage = picture.Image;
        }
    }
    QByteArray font;
    if (!in.readBytes(TLogFont::Size, font))
        return false;
    c.FLogFont = TLogFont::FromBytes(font);
    return true;
}

namespace {

// A (line, cell) position as stored; (-1, -1) means none. The equality is what contains and
// indexOf rely on.
struct Ref
{
    int line = -1;
    int cell = -1;
    bool operator==(const Ref &o) const { return line == o.line && cell == o.cell; }
};

// References are collected for every cell while reading. They are checked only once the whole
// stream is read, and then used to link.
struct CellRefs
{
    Ref owner;
    QList<Ref> owned;
};

} // namespace

bool ReadReportStream(const QByteArray &data, qint64 offset, TReportPageSettings &page, TReportLineList &lines,
                      QString *why, const TReportPictureSource &pictures)
{
    TStreamReader in(data, offset);
    // Records a reason only when none is held yet, copies the first reason into *why, and returns
    // false. page and lines are assigned only at the end, so every refusal leaves them as they
    // were.
    const auto refuse = [&](const QString &reason = QString()) {
        if (!reason.isEmpty())
            in.fail(reason);
        if (why)
            *why = in.why();
        return false;
    };
    if (offset < 0 || offset > data.size())
        return refuse(QStringLiteral("position outside the stream"));

    quint16 magic = 0;
    if (!in.readU16(magic))
        return refuse();
    // Any other value is refused, shown in hexadecimal.
    if (magic != ReportMagicV1 && magic != ReportMagicV2 && magic != ReportMagicV3)
        return refuse(QStringLiteral("unknown magic %1").arg(magic, 4, 16));

    const int g = GeometryLimit;
    TReportPageSettings p;
    int lineCount = 0;
    // Page sizes must be at least 1 and margins non-negative, up to GeometryLimit. The scale and
    // carried values are taken as stored.
    if (!(in.readInt(p.ScalePercent) && in.readBoundedInt(p.PageWidth, 1, g, "page width")
          && in.readBoundedInt(p.PageHeight, 1, g, "page height")
          && in.readBoundedInt(p.LeftMarginPx, 0, g, "margin") && in.readBoundedInt(p.TopMarginPx, 0, g, "margin")
          && in.readBoundedInt(p.RightMarginPx, 0, g, "margin") && in.readBoundedInt(p.BottomMarginPx, 0, g, "margin")
          && in.readBoundedInt(p.LeftMarginMm, 0, g, "margin") && in.readBoundedInt(p.TopMarginMm, 0, g, "margin")
          && in.readBoundedInt(p.RightMarginMm, 0, g, "margin") && in.readBoundedInt(p.BottomMarginMm, 0, g, "margin")
          && in.readByte(p.CarriedByte) && in.readInt(p.CarriedIntA) && in.readInt(p.CarriedIntB)
          && in.readInt(lineCount)))
        return refuse();
    // Each line needs at least a 4-byte cell count, so with 100 bytes left at most 25 lines can be
    // present. This also bounds the vector allocated next.
    if (lineCount < 0 || lineCount > in.remaining() / 4)
        return refuse(QStringLiteral("line count out of range: %1").arg(lineCount));

    std::vector<int> counts(static_cast<std::size_t>(lineCount));
    // The starting size is a 20-byte trailer plus 32 bytes per line record (4 ints and a 4-int
    // rectangle).
    qint64 needed = 20 + 32LL * lineCount;
    for (int &n : counts) {
        if (!in.readInt(n))
            return refuse();
        // Every line must have at least one cell.
        if (n < 1)
            return refuse(QStringLiteral("cell count out of range: %1").arg(n));
        // The running total is checked after each count, so the qint64 sum stops as soon as it
        // passes the bytes left.
        needed += static_cast<qint64>(n) * ReportMinCellRecordSize(magic);
        if (needed > in.remaining())
            return refuse(QStringLiteral("cell counts exceed the stream"));
    }

    TReportLineList read;
    std::vector<std::vector<CellRefs>> refs(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // The line is built with no control and holds the stored geometry as read.
        auto line = std::make_unique<TReportLine>(nullptr);
        if (!TReportStreamAccess::readLine(in, *line))
            return refuse();
        qint64 widths = 0;
        refs[i].resize(static_cast<std::size_t>(counts[i]));
        for (int j = 0; j < counts[i]; ++j) {
            // The cell is appended before it is read. If reading fails, the half-built line is
            // dropped with read.
            TReportCell *cell = line->AppendCell(std::make_unique<TReportCell>(line.get()));
            if (!TReportStreamAccess::readCell(in, magic, *cell, pictures))
                return refuse();
            widths += cell->CellWidth();
            CellRefs &r = refs[i][static_cast<std::size_t>(j)];
            int k = 0;
            if (!(in.readInt(r.owner.line) && in.readInt(r.owner.cell) && in.readInt(k)))
                return refuse();
            // Each owned reference takes 8 bytes, which bounds k by the bytes left.
            if (k < 0 || k > in.remaining() / 8)
                return refuse(QStringLiteral("owned cell count out of range: %1").arg(k));
            for (int s = 0; s < k; ++s) {
                Ref o;
                if (!(in.readInt(o.line) && in.readInt(o.cell)))
                    return refuse();
                r.owned << o;
            }
        }
        // Checked per line, once all of its cells are read.
        if (widths > LineWidthLimit)
            return refuse(QStringLiteral("line too wide"));
        read.push_back(std::move(line));
    }
    // Bytes after the trailer are not looked at.
    if (!(in.readInt(p.PaperSize) && in.readInt(p.Orientation) && in.readInt(p.PaperLength)
          && in.readInt(p.PaperWidth) && in.readInt(p.FirstFooterLine)))
        return refuse();

    // References: in range, and every merge stored the same way from both ends.
    const auto valid = [&](const Ref &r) {
        // A line index is checked before counts[] is indexed with it, so refsOf is only called on
        // valid references.
        return r.line >= 0 && r.line < lineCount && r.cell >= 0 && r.cell < counts[static_cast<std::size_t>(r.line)];
    };
    const auto refsOf = [&](const Ref &r) -> const CellRefs & {
        return refs[static_cast<std::size_t>(r.line)][static_cast<std::size_t>(r.cell)];
    };
    for (int i = 0; i < lineCount; ++i) {
        for (int j = 0; j < counts[static_cast<std::size_t>(i)]; ++j) {
            const Ref self{i, j};
            const CellRefs &r = refsOf(self);
            // Only a reference with both parts non-negative counts as an owner; anything else
            // means "unmerged".
            const bool slave = r.owner.line >= 0 && r.owner.cell >= 0;
            if (slave) {
                // A cell may not own itself, and its owner must list it back.
                if (!valid(r.owner) || r.owner == self)
                    return refuse(QStringLiteral("owner reference out of range at %1,%2").arg(i).arg(j));
                if (!refsOf(r.owner).owned.contains(self))
                    return refuse(QStringLiteral("owner of %1,%2 does not list it").arg(i).arg(j));
            }
            if (r.owned.isEmpty())
                continue;
            // Merges are one level deep: a slave may not own cells.
            if (slave)
                return refuse(QStringLiteral("slave %1,%2 owns cells").arg(i).arg(j));
            for (int s = 0; s < r.owned.size(); ++s) {
                const Ref &o = r.owned.at(s);
                if (!valid(o))
                    return refuse(QStringLiteral("owned cell reference out of range at %1,%2").arg(i).arg(j));
                // Each owned cell must be on a later line, listed once, and name this cell as its
                // owner. For example, an owner at (2,1) listing (3,1) twice is refused at s = 1,
                // where indexOf gives 0. Owners not being slaves and owned cells lying lower
                // together rule out cycles.
                if (o.line <= i || r.owned.indexOf(o) != s || !(refsOf(o).owner == self))
                    return refuse(QStringLiteral("inconsistent merge at %1,%2").arg(i).arg(j));
            }
        }
    }
    // Linking starts only after every check has passed, so a refused stream never leaves cells
    // half linked.
    for (int i = 0; i < lineCount; ++i) {
        for (int j = 0; j < counts[static_cast<std::size_t>(i)]; ++j) {
            const CellRefs &r = refs[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            if (r.owned.isEmpty())
                continue;
            std::vector<TReportCell *> slaves;
            for (const Ref &o : r.owned)
                slaves.push_back(read[static_cast<std::size_t>(o.line)]->Cell(o.cell));
            TReportStreamAccess::link(*read[static_cast<std::size_t>(i)]->Cell(j), slaves);
        }
    }

    // Commits only now, after every check.
    page = p;
    lines = std::move(read);
    return true;
}

QImage ReportDecodeBmp(const QByteArray &bmp)
{
    // Qt's own limit on a decoded image may lie below the pictures the reader accepts.
    const int limit = QImageReader::allocationLimit();
    // Qt treats 0 as "no limit". The limit is only ever raised, and the setting is static, so it
    // holds for every later QImageReader in the process.
    if (limit != 0 && limit < PictureAllocationMb)
        QImageReader::setAllocationLimit(PictureAllocationMb);
    return QImage::fromData(bmp, "BMP");
}

qint64 ReportBmpLength(const QByteArray &data, qint64 offset)
{
    if (offset < 0 || offset > data.size())
        return -1;
    const qint64 available = data.size() - offset;
    const char *b = data.constData() + offset;
    // A 14-byte file header and at least a 12-byte info header must be present, and the data must
    // start with "BM".
    if (available < 14 + 12 || b[0] != 'B' || b[1] != 'M')
        return -1;
    // The file header gives the file size at offset 2 and the pixel data offset at 10. The info
    // header's own size comes right after, at 14.
    const quint32 fileSize = qFromLittleEndian<quint32>(b + 2);
    const quint32 bitsOffset = qFromLittleEndian<quint32>(b + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(b + 14);
    if (!(infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108
          || infoSize == 124))
        return -1;
    if (available < 14 + static_cast<qint64>(infoSize))
        return -1;
    qint64 width = 0;
    qint64 height = 0;
    int planes = 0;
    int bits = 0;
    quint32 compression = 0;
    quint32 imageSize = 0;
    // The 12-byte core header stores 16-bit width and height. The larger headers use signed 32-bit
    // values, where a negative height marks top-down rows, hence the abs below.
    if (infoSize == 12) {
        width = qFromLittleEndian<quint16>(b + 18);
        height = qFromLittleEndian<quint16>(b + 20);
        planes = qFromLittleEndian<quint16>(b + 22);
        bits = qFromLittleEndian<quint16>(b + 24);
    } else {
        width = qFromLittleEndian<qint32>(b + 18);
        height = qFromLittleEndian<qint32>(b + 22);
        planes = qFromLittleEndian<quint16>(b + 26);
        bits = qFromLittleEndian<quint16>(b + 28);
        compression = qFromLittleEndian<quint32>(b + 30);
        imageSize = qFromLittleEndian<quint32>(b + 34);
    }
    height = std::abs(height);
    // The width times height product is taken in qint64, so it cannot overflow before it is
    // compared with the limit.
    if (width <= 0 || height <= 0 || planes != 1 || width * height > PicturePixelLimit)
        return -1;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return -1;
    qint64 pixelBytes = 0;
    // Uncompressed rows are padded to 4 bytes. For example, width 3 at 24 bits gives (72 + 31) /
    // 32 * 4 = 12 bytes per row, and 24 bytes at height 2.
    if (compression == 0 || compression == 3 || compression == 6)
        pixelBytes = (width * bits + 31) / 32 * 4 * height;
    else if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4))
        pixelBytes = imageSize;
    else
        return -1;
    // The pixel data may not start inside the headers.
    if (pixelBytes <= 0 || bitsOffset < 14 + infoSize)
        return -1;
    // The pixels must end within the stated file size, and the file must fit in the bytes present.
    // The length returned is the whole stated file size.
    if (static_cast<qint64>(bitsOffset) + pixelBytes > fileSize || fileSize > available)
        return -1;
    return fileSize;
}
