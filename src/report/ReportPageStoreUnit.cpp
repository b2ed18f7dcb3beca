// The engine's pages in a temporary file, with the run's pictures beside them.
#include "ReportPageStoreUnit.h"

#include "QXGuardUnit.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>

TReportPageStore::TReportPageStore() = default;

TReportPageStore::~TReportPageStore() = default;

// Clears all state, so the next append opens a new temporary file and writes from offset 0.
void TReportPageStore::clear()
{
    // The file goes with the pages: an idle engine holds none.
    m_file.reset();
    m_end = 0;
    m_pages.clear();
    m_refs.clear();
    m_texts.clear();
    m_oneLine.clear();
    m_pictures.clear();
    m_byBuffer.clear();
    m_byContent.clear();
}

// Found first by buffer address, which catches implicitly shared copies of the same QByteArray
// without hashing its bytes, then by content. A bitmap with equal bytes in its own buffer gets the
// existing id, but its address is not recorded, so each later lookup of it hashes the bytes again.
int TReportPageStore::keepPicture(const QByteArray &bmp, const QImage &image)
{
    const auto byBuffer = m_byBuffer.constFind(bmp.constData());
    if (byBuffer != m_byBuffer.constEnd())
        return byBuffer.value();
    int id = m_byContent.value(bmp, -1);
    if (id < 0) {
        id = static_cast<int>(m_pictures.size());
        // The image is decoded from the bitmap only when the caller passes a null one, and only
        // once per distinct content.
        m_pictures.push_back(TReportPicture{bmp, image.isNull() ? ReportDecodeBmp(bmp) : image});
        m_byContent.insert(bmp, id);
        // The kept copy holds this buffer, so its address names no other picture while the store lives.
        m_byBuffer.insert(bmp.constData(), id);
    }
    return id;
}

void TReportPageStore::append(const TReportPageSettings &page, const TReportLineList &lines,
                              const std::vector<const TReportCell *> &pageCount)
{
    // The first* fields record where this page's entries start in the run-wide vectors; the counts
    // are worked out after writing, as differences from these starts.
    TPage entry;
    entry.firstPicture = static_cast<int>(m_refs.size());
    entry.firstText = static_cast<int>(m_texts.size());
    entry.firstCell = m_oneLine.size();
    // Stored so that read() uses the one-line widths only while the measurer is in the state it
    // was in when this page was written.
    entry.measurerGeneration = ReportMeasurerGeneration();
    if (!pageCount.empty()) {
        // Each page-count cell is found by pointer and recorded by line and cell index with its
        // current text, the keyword. Indices survive the write and read back, while pointers do
        // not.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            for (int j = 0; j < lines[i]->CellCount(); ++j) {
                const TReportCell *c = lines[i]->Cell(j);
                if (std::find(pageCount.begin(), pageCount.end(), c) != pageCount.end())
                    m_texts.push_back(TTextRef{static_cast<int>(i), j, c->CellText()});
            }
        }
    }
    // The widths of the one-line texts follow the page in the file, in the order of their marks.
    QByteArray widths;
    // Called once per cell in stream order, it pushes one mark for every cell and appends a width
    // only for marked cells. A page-count cell is never marked, because its text is replaced when
    // the page is read.
    const TReportTextSink texts = [this, &pageCount, &widths](const TReportCell &cell, bool exact) {
        const bool later = !pageCount.empty() && std::find(pageCount.begin(), pageCount.end(), &cell) != pageCount.end();
        const bool oneLine = !later && exact && cell.WrapsToItself();
        m_oneLine.push_back(oneLine);
        if (oneLine) {
            const double width = cell.OneLineWidth();
            widths.append(reinterpret_cast<const char *>(&width), sizeof width);
        }
    };
    // Each picture is recorded as its position in the stream and its kept id; the returned bytes
    // are the page without the picture bytes, which at() and read() put back from m_pictures.
    const QByteArray stripped = WriteReportStream(
        page, lines, false,
        [this](qint64 position, const TReportPicture &p) {
            m_refs.push_back(TPictureRef{position, keepPicture(p.Bmp, p.Image)});
        },
        texts);
    entry.pictureRefs = static_cast<int>(m_refs.size()) - entry.firstPicture;
    entry.textRefs = static_cast<int>(m_texts.size()) - entry.firstText;
    entry.cells = m_oneLine.size() - entry.firstCell;
    // The file is created on the first append; if it cannot be opened it is dropped, so a later
    // append tries again.
    if (!m_file) {
        m_file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("qxreport-XXXXXX.pages")));
        if (!m_file->open()) {
            const QString error = m_file->errorString();
            m_file.reset();
            throw EQXException(QStringLiteral("report pages: ") + error);
        }
    }
    // The seek is needed because reading pages moves the file position; each page plus its widths
    // goes at m_end. Example: a page of 1000 bytes with two widths gets offset 0, length 1000 and
    // widthBytes 16, and m_end becomes 1016.
    if (!m_file->seek(m_end) || m_file->write(stripped) != stripped.size()
        || m_file->write(widths) != widths.size())
        throw EQXException(QStringLiteral("report pages: ") + m_file->errorString());
    entry.offset = m_end;
    entry.length = stripped.size();
    entry.widthBytes = widths.size();
    m_end += stripped.size() + widths.size();
    m_pages.push_back(entry);
}

QByteArray TReportPageStore::readStripped(const TPage &page, QByteArray *widths) const
{
    if (!m_file || !m_file->seek(page.offset))
        return QByteArray();
    // The widths are read only when the caller asks for them; a short read of either part counts
    // as failure.
    QByteArray bytes = m_file->read(page.length + (widths ? page.widthBytes : 0));
    if (bytes.size() != page.length + (widths ? page.widthBytes : 0))
        return QByteArray();
    if (widths) {
        *widths = bytes.mid(page.length);
        bytes.truncate(page.length);
    }
    return bytes;
}

QByteArray TReportPageStore::at(int i) const
{
    if (i < 0 || i >= size())
        return QByteArray();
    const TPage &page = m_pages[static_cast<std::size_t>(i)];
    // The stored bytes still hold the keywords, so the page goes through read(), which sets the
    // texts, and is written out again.
    if (page.textRefs > 0) {
        // Its page-count texts set, the page is written again, pictures in place.
        TReportPageSettings settings;
        TReportLineList lines;
        return read(i, settings, lines) ? WriteReportStream(settings, lines, false) : QByteArray();
    }
    const QByteArray stripped = readStripped(page);
    if (stripped.isEmpty() || page.pictureRefs == 0)
        return stripped;
    QByteArray out;
    qint64 from = 0;
    // The refs were pushed in write order, so their positions ascend. Example: a 100-byte stripped
    // stream with refs at 30 and 70 becomes bytes [0,30), picture A, [30,70), picture B, [70,100).
    for (int r = 0; r < page.pictureRefs; ++r) {
        const TPictureRef &ref = m_refs[static_cast<std::size_t>(page.firstPicture + r)];
        out.append(stripped.constData() + from, ref.position - from);
        out.append(m_pictures[static_cast<std::size_t>(ref.picture)].Bmp);
        from = ref.position;
    }
    out.append(stripped.constData() + from, stripped.size() - from);
    return out;
}

bool TReportPageStore::read(int i, TReportPageSettings &page, TReportLineList &lines, QString *why) const
{
    if (i < 0 || i >= size()) {
        if (why)
            *why = QStringLiteral("no page %1").arg(i + 1);
        return false;
    }
    const TPage &entry = m_pages[static_cast<std::size_t>(i)];
    QByteArray widths;
    const QByteArray stripped = readStripped(entry, &widths);
    if (stripped.isEmpty()) {
        if (why)
            *why = QStringLiteral("page %1 cannot be read back").arg(i + 1);
        return false;
    }
    int next = 0;
    // The reader's pictures must meet this page's refs one by one at the same positions; an extra
    // picture or a moved position fails the read.
    if (!ReadReportStream(stripped, 0, page, lines, why, [&](qint64 position, TReportPicture &picture) {
            if (next >= entry.pictureRefs)
                return false;
            const TPictureRef &ref = m_refs[static_cast<std::size_t>(entry.firstPicture + next)];
            if (ref.position != position)
                return false;
            ++next;
            picture = m_pictures[static_cast<std::size_t>(ref.picture)];
            return true;
        }))
        return false;
    // Setting the text measures the cell (and its merge) for it, as when the page was made.
    for (int t = 0; t < entry.textRefs; ++t) {
        const TTextRef &ref = m_texts[static_cast<std::size_t>(entry.firstText + t)];
        if (ref.line < 0 || static_cast<std::size_t>(ref.line) >= lines.size()
            || ref.cell >= lines[static_cast<std::size_t>(ref.line)]->CellCount())
            continue;
        // size() is the page count at the time of reading; without a page-count function the
        // keyword itself stays as the text.
        lines[static_cast<std::size_t>(ref.line)]->Cell(ref.cell)->SetCellText(
            m_pageCountText ? m_pageCountText(ref.keyword, i + 1, size()) : ref.keyword);
    }
    // From here on only the width hints are applied: if the measurer has changed or the cell count
    // differs, the page is still read and its cells are measured as usual.
    if (entry.measurerGeneration != ReportMeasurerGeneration())
        return true;
    std::size_t cells = 0;
    for (const auto &line : lines)
        cells += static_cast<std::size_t>(line->CellCount());
    if (cells != entry.cells)
        return true;
    std::size_t k = entry.firstCell;
    qsizetype at = 0;
    for (const auto &line : lines) {
        for (int j = 0; j < line->CellCount(); ++j) {
            // k advances for every cell, marked or not, so the marks stay aligned with the cells;
            // widths are used up only by marked cells, in the order append wrote them.
            if (!m_oneLine[k++] || at + qsizetype(sizeof(double)) > widths.size())
                continue;
            double width = 0;
            std::memcpy(&width, widths.constData() + at, sizeof width);
            at += sizeof width;
            line->Cell(j)->KnowWrapsToItself(width);
        }
    }
    return true;
}
