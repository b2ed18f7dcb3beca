// The cell-table control as a window (TReportControl's window side): the page painted at its zoom with
// the margin marks, pictures and selection; click, Shift-click and rectangle selection; column and row
// border drags; the in-place editor. The designer edits its sheet through it.
#pragma once

#include "ReportControlUnit.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <vector>

/// The in-place editor of one cell: multi-line, at most 3000 GBK bytes.
class TReportCellEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TReportCellEditor(QWidget *parent);
};

class TReportEditControl : public QWidget, public TReportControl
{
    Q_OBJECT
public:
    explicit TReportEditControl(QWidget *parent = nullptr);
    ~TReportEditControl() override;

    /// What the mouse is doing.
    enum class TTracking { Idle, Selecting, RowDrag, ColumnDrag };
    TTracking Tracking() const { return FTracking; }

    /// The editor while a cell is edited in place, else none.
    TReportCellEditor *Editor() const { return FEditor; }
    /// Opens the in-place editor on the cell (nothing for none or a cell of 10 pixels or less).
    void EditCellInPlace(TReportCell *cell);
    void EndEdit() override;

    /// The page point of a point of the window (window pixels × 100 / zoom).
    QPoint PagePoint(const QPoint &windowPoint) const;
    /// The window rectangle of a page rectangle.
    QRect WindowRect(const TReportRect &pageRect) const;

signals:
    /// The sheet was changed by the mouse or by typing (the designer marks it as modified).
    void sheetChanged();
    /// A click on the zoomed page brought it back to this zoom (the designer fits its sheet to it).
    void zoomRestored(int percent);
    /// A cell joined the selection; it is now LastSelectedCell.
    void cellSelected(TReportCell *cell);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    void InvalidatePageRect(const TReportRect &rect) override;
    void InvalidateAll() override;
    void ControlSizeChanged() override;
    void SelectionMarkChanged(TReportCell *cell, bool selected) override;
    QWidget *MessageOwner() const override;

private:
    void editorTextChanged();
    void placeEditor();
    void startSelection(const QPoint &p, TReportCell *cell, bool extend);
    void selectByRectangle(const QPoint &p);
    void startBorderDrag(const QPoint &p, TReportCell *cell);
    void endRowDrag();
    void endColumnDrag();
    void updateCursor(const QPoint &p);
    TReportCell *rightNeighbour(const TReportCell *cell) const;

    TTracking FTracking = TTracking::Idle;
    bool FExtend = false;
    QPoint FMousePoint;
    QPoint FDragPoint;
    int FLowLimit = 0;
    int FHighLimit = 0;
    TReportCell *FDragCell = nullptr;
    std::vector<TReportCell *> FDragCells;
    QPointer<TReportCellEditor> FEditor;
    TReportRect FEditorRect;
    bool FStoringText = false;
};
