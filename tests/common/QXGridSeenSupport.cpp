// What a data grid shows a user, read through the grid's own painting functions.
#include "QXGridSeenSupport.h"

#include "QXNDBGridUnit.h"

#include <QHeaderView>

// A caption that no visible column has gives a null string; with the strip hidden Footers is
// empty, so a known caption gives an empty but non-null string instead.
QString TQXGridSeen::footer(const QString &caption) const
{
    const int i = Captions.indexOf(caption);
    return i < 0 ? QString() : Footers.value(i, QStringLiteral(""));
}

// Uses the first visible column with that caption; an unknown caption, or a row outside 0 to
// Rows.size()-1, gives a null string.
QString TQXGridSeen::cell(int row, const QString &caption) const
{
    const int i = Captions.indexOf(caption);
    return i < 0 || row < 0 || row >= Rows.size() ? QString() : Rows.at(row).value(i);
}

QString TQXGridSeen::dump() const
{
    QStringList lines{Captions.join(QLatin1Char('|'))};
    for (const QStringList &row : Rows)
        lines << row.join(QLatin1Char('|'));
    // The last line reads "footer: " followed by the footers, or "footer (hidden): " with nothing
    // after it when the strip is not shown.
    lines << QStringLiteral("footer%1: ").arg(FooterShown ? QString() : QStringLiteral(" (hidden)")) + Footers.join(QLatin1Char('|'));
    return lines.join(QLatin1Char('\n'));
}

TQXGridSeen QXGridSeen(TQXNDBGrid *grid)
{
    TQXGridSeen seen;
    const QHeaderView *header = grid->horizontalHeader();
    QList<int> columns;
    // Walking visual positions and mapping each to its logical index gives screen order even after
    // columns were moved; a hidden or zero-width column is left out.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (grid->ColumnVisible(c) && header->sectionSize(c) > 0)
            columns << c;
    }
    QAbstractItemModel *model = grid->model();
    seen.FooterShown = grid->FooterStrip() && grid->FooterStrip()->isVisible();
    for (const int c : columns) {
        seen.Captions << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (seen.FooterShown)
            seen.Footers << grid->FooterPaintedText(c);
    }
    // Every model row is read, not just the rows scrolled into view.
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (const int c : columns)
            row << grid->CellPaintedText(r, c);
        seen.Rows << row;
    }
    return seen;
}

bool QXGridLastRowSeen(TQXNDBGrid *grid)
{
    QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() == 0)
        return false;
    int column = 0;
    // The first column the grid shows; if none is shown the index is invalid, its rect is empty,
    // and the function returns false.
    while (column < model->columnCount() && !grid->ColumnVisible(column))
        ++column;
    const QRect row = grid->visualRect(model->index(model->rowCount() - 1, column));
    if (!row.isValid() || row.top() < 0 || row.bottom() >= grid->viewport()->height())
        return false;
    QWidget *strip = grid->FooterStrip();
    if (!strip || !strip->isVisible())
        return true;
    // The row rect is in viewport coordinates; moving it to the grid's lets it be compared with
    // the strip's geometry.
    const QRect onGrid(grid->viewport()->mapTo(grid, row.topLeft()), row.size());
    return !onGrid.intersects(strip->geometry());
}
