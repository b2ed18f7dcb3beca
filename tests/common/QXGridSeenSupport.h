// What a data grid shows a user: the captions of its visible columns in screen order, each cell's text and each
// footer's text, read through the functions the grid paints with.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TQXNDBGrid;

struct TQXGridSeen
{
    /// Header captions of the visible columns (shown and wider than 0), left to right.
    QStringList Captions;
    /// One list per record: the cells of those columns as painted (money columns: their digits).
    QList<QStringList> Rows;
    /// The footer of each of those columns as painted; empty when the grid has no footer strip.
    QStringList Footers;
    /// The footer strip is on screen.
    bool FooterShown = false;

    /// The footer under a caption; a null string when no visible column has that caption.
    QString footer(const QString &caption) const;
    /// The cell of a record under a caption; a null string when there is none.
    QString cell(int row, const QString &caption) const;
    /// Captions, rows and footers on lines, for failure messages.
    QString dump() const;
};

/// Reads what the grid draws now.
TQXGridSeen QXGridSeen(TQXNDBGrid *grid);

/// The last record's row lies wholly inside the rows' area and clear of the footer strip.
bool QXGridLastRowSeen(TQXNDBGrid *grid);
