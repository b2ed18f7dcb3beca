// The list report painter.
#include "ListReportUnit.h"

#include "QXClockUnit.h"
#include "QXFormHelperUnit.h"
#include "QXRowSourceUnit.h"

#include <QPainter>
#include <algorithm>

namespace {

// Page-pixel sizes at 96 dots per inch: the blank margin round the page, then the title band, the
// column-head band and the footer band.
constexpr int Margin = 48;
constexpr int TitleHeight = 56;
constexpr int HeadHeight = 26;
constexpr int FooterHeight = 30;

/// Fonts are sized in page pixels (96 per inch), so the page looks the same on screen and on paper.
QFont pageFont(int pointSize, bool bold = false)
{
    QFont font = QXSongFont(pointSize);
    // The pixel size keeps the point size on a 96-per-inch page, e.g. 10 points give qRound(13.33)
    // = 13 pixels and 16 points give 21.
    font.setPixelSize(qRound(pointSize * 96.0 / 72.0));
    font.setBold(bold);
    return font;
}

} // namespace

TListReport::TListReport(TListReportLayout layout, const TQXRowSource *rows)
    : PrintDate(TQXClock::today()), FLayout(std::move(layout)), FRows(rows)
{
    // At least one row to a page, so PageCount and PaintPage never divide by zero.
    FLayout.RowsPerPage = std::max(1, FLayout.RowsPerPage);
    if (FLayout.SerialColumn)
        FLayout.Columns.prepend({QString(), QStringLiteral("序号"), 4});
    for (const TListReportColumn &column : FLayout.Columns)
        FFields.append(FRows && FRows->isActive() ? FRows->fieldIndex(column.FieldName) : -1);
}

int TListReport::PageCount() const
{
    const int rows = FRows && FRows->isActive() ? FRows->recordCount() : 0;
    // Rounded-up division with at least one page: no records give 1 page; 76 records at 38 to a
    // page give 2, and 77 give 3.
    return std::max(1, (rows + FLayout.RowsPerPage - 1) / FLayout.RowsPerPage);
}

QString TListReport::CellText(int row, int column) const
{
    // The row is the zero-based record index, so the first record shows 1.
    if (FLayout.SerialColumn && column == 0)
        return QString::number(row + 1);
    // value() gives -1 for a column past FFields, so an unknown column prints empty instead of
    // reading out of range.
    const int field = FFields.value(column, -1);
    return field < 0 ? QString() : FRows->text(row, field);
}

QString TListReport::FooterText(int page) const
{
    return QStringLiteral("共:%1页  第:%2页  打印日期:%3")
        .arg(PageCount())
        .arg(page)
        .arg(PrintDate.toString(QStringLiteral("yyyy-MM-dd")));
}

void TListReport::PaintPage(QPainter &painter, int page) const
{
    const int left = Margin;
    const int right = PageSize.width() - Margin;
    const int top = Margin;
    const int bodyTop = top + TitleHeight + HeadHeight;
    const int bodyBottom = PageSize.height() - Margin - FooterHeight;
    // For A4 the body runs from 48+56+26 = 130 to 1123-48-30 = 1045, so 38 rows get 915/38 = 24
    // pixels each; the floor of 12 lets very many rows run past the footer.
    const int rowHeight = std::max(12, (bodyBottom - bodyTop) / FLayout.RowsPerPage);

    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), PageSize), Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(pageFont(16, true));
    painter.drawText(QRect(left, top, right - left, TitleHeight), Qt::AlignCenter, FLayout.Title);
    if (!FLayout.Subtitle.isEmpty()) {
        painter.setFont(pageFont(10));
        // The subtitle shares the title band, at its bottom left.
        painter.drawText(QRect(left, top, right - left, TitleHeight), Qt::AlignLeft | Qt::AlignBottom, FLayout.Subtitle);
    }

    // Column edges in the proportions of the widths.
    int total = 0;
    for (const TListReportColumn &column : FLayout.Columns)
        total += std::max(1, column.Width);
    QVector<int> edges{left};
    int sum = 0;
    for (const TListReportColumn &column : FLayout.Columns) {
        sum += std::max(1, column.Width);
        // Edges come from the running sum, so the last one lands exactly on the right margin:
        // widths 4 and 10 over 698 pixels give edges 48, 247 and 746.
        edges.append(left + (right - left) * sum / std::max(1, total));
    }

    const int records = FRows && FRows->isActive() ? FRows->recordCount() : 0;
    const int first = (page - 1) * FLayout.RowsPerPage;
    // A page past the records gets no rows; the last page gets only the remainder.
    const int onPage = std::clamp(records - first, 0, FLayout.RowsPerPage);
    // With FillLastPage, empty rows are ruled down to a full page.
    const int ruled = FLayout.FillLastPage ? FLayout.RowsPerPage : onPage;
    const int tableTop = top + TitleHeight;
    const int tableBottom = bodyTop + ruled * rowHeight;

    painter.setFont(pageFont(10));
    for (int c = 0; c < FLayout.Columns.size(); ++c) {
        painter.drawText(QRect(edges[c] + 3, tableTop, edges[c + 1] - edges[c] - 6, HeadHeight), Qt::AlignCenter,
                         FLayout.Columns.at(c).Caption);
    }
    painter.drawLine(left, tableTop, right, tableTop);
    painter.drawLine(left, bodyTop, right, bodyTop);
    for (int r = 0; r < ruled; ++r) {
        const int y = bodyTop + r * rowHeight;
        if (r < onPage) {
            for (int c = 0; c < FLayout.Columns.size(); ++c) {
                const QRect cell(edges[c] + 3, y, edges[c + 1] - edges[c] - 6, rowHeight);
                // Text is cut with an ellipsis to fit inside the three-pixel padding on each side.
                const QString text = painter.fontMetrics().elidedText(CellText(first + r, c), Qt::ElideRight, cell.width());
                painter.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, text);
            }
        }
        painter.drawLine(left, y + rowHeight, right, y + rowHeight);
    }
    for (int edge : edges)
        painter.drawLine(edge, tableTop, edge, tableBottom);

    painter.setFont(pageFont(9));
    painter.drawText(QRect(left, PageSize.height() - Margin - FooterHeight, right - left, FooterHeight),
                     Qt::AlignVCenter | Qt::AlignRight, FooterText(page));
    painter.restore();
}

namespace {

void appendOutline(TQXMemoryRows &rows, const TOutlineChildren &children, const QString &parentId, const QString &indent,
                   bool numbered, int depth)
{
    // The depth cap ends the walk even when the children function loops back on itself.
    if (depth >= 32)
        return;
    const QVector<TOutlineNode> nodes = children(parentId);
    const int digits = int(QString::number(nodes.size()).size());
    for (int i = 1; i <= nodes.size(); ++i) {
        const TOutlineNode &node = nodes.at(i - 1);
        QString label = indent;
        if (numbered) {
            // Padding lines up the names after the numbers: with 12 siblings "1." gets one space,
            // so "1. " is as wide as "10."; with 100 to 999 siblings the numbers 1 to 9 get two
            // spaces and 10 to 99 get one; 1000 or more siblings get no padding.
            const int pad = (digits == 2 && i < 10) ? 1 : (digits == 3 && i < 10) ? 2 : (digits == 3 && i < 100) ? 1 : 0;
            label += QString::number(i) + QLatin1Char('.') + QString(pad, QLatin1Char(' '));
        }
        rows.appendRow({label + node.Name, node.Note});
        // Each level below restarts its numbering at 1 and indents two more spaces.
        appendOutline(rows, children, node.Id, indent + QStringLiteral("  "), numbered, depth + 1);
    }
}

} // namespace

void AppendOutlineRows(TQXMemoryRows &rows, const TOutlineChildren &children, const QString &parentId,
                       const QString &indent, bool numbered)
{
    // The walk starts at depth 0 of the 32 it allows.
    appendOutline(rows, children, parentId, indent, numbered, 0);
}
