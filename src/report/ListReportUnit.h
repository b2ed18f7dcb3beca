// The list reports of the users, category and department lists: a title, column heads and one ruled
// row per record, a fixed number of rows to a page, and a footer with the page count and the date.
#pragma once

#include <QDate>
#include <QSize>
#include <QString>
#include <QVector>
#include <functional>

class QPainter;
class TQXMemoryRows;
class TQXRowSource;

struct TListReportColumn
{
    QString FieldName;
    QString Caption;
    /// Relative width; the columns share the page width in these proportions.
    int Width = 10;
};

struct TListReportLayout
{
    QString Title;
    /// A line under the title (the organisation's name), or ''.
    QString Subtitle;
    /// A leading column "序号" with the running row number.
    bool SerialColumn = false;
    QVector<TListReportColumn> Columns;
    /// Rows to a page.
    int RowsPerPage = 38;
    /// Rule empty rows down to the bottom of the last page, as a pre-printed form would show.
    bool FillLastPage = false;
};

/// Pages of a list report over a row source (read by index; its current row never moves).
class TListReport
{
public:
    /// A4 portrait at 96 dots per inch.
    static constexpr QSize PageSize{794, 1123};

    TListReport(TListReportLayout layout, const TQXRowSource *rows);

    const TListReportLayout &Layout() const { return FLayout; }
    int PageCount() const;
    /// The cell text of a record's column as printed.
    QString CellText(int row, int column) const;
    /// The footer of page n (1-based): "共:N页  第:n页  打印日期:date".
    QString FooterText(int page) const;
    /// Paints page n (1-based) at PageSize.
    void PaintPage(QPainter &painter, int page) const;
    /// The date printed in the footers (the working date when made).
    QDate PrintDate;

private:
    TListReportLayout FLayout;
    const TQXRowSource *FRows;
    QVector<int> FFields;
};

/// One node of a code tree printed as an outline (departments, categories).
struct TOutlineNode
{
    QString Id;
    QString Name;
    QString Note;
};
using TOutlineChildren = std::function<QVector<TOutlineNode>(const QString &parentId)>;

/// Appends the subtree below parentId depth first as rows (name, note). Each child's name is led by
/// the indentation and, when numbered, its number among its siblings ("1.", padded so the names line
/// up); every level below adds two spaces. The walk stops at 32 levels.
void AppendOutlineRows(TQXMemoryRows &rows, const TOutlineChildren &children, const QString &parentId,
                       const QString &indent, bool numbered);
