// TQXCustomDBGrid: what both data grids (TQXDBGrid, TQXNDBGrid) share — the binding to a data source and its data
// set through a read-only TQXQueryModel, the current row kept in step with the data set both ways, the focus
// colour, and the cell painting with the cell-attribute event (TQXGridCellDelegate).
#pragma once

#include "QXDataSourceUnit.h"
#include "QXQueryModelUnit.h"
#include "QXQueryUnit.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

/// What a window may change of one data cell before it is drawn.
struct TQXCellCanvas
{
    QFont Font;
    /// Background of the cell.
    QColor BrushColor;
    /// Text colour.
    QColor FontColor;
};

/// The state of a drawn cell.
struct TGridDrawState
{
    bool Selected = false;
    bool Focused = false;
};

/// Called before each data cell is drawn; while it runs the data set's fields read the drawn row.
using TApplyCellAttrEvent =
    std::function<void(QObject *Sender, TQXField *Field, TQXCellCanvas &Canvas, const TGridDrawState &State)>;

class TQXCustomDBGrid : public QTableView, public TQXStateControl
{
    Q_OBJECT
public:
    ~TQXCustomDBGrid() override;

    void SetDataSource(TQXDataSource *dataSource);
    TQXDataSource *DataSource() const { return m_dataSource; }
    TQXQuery *DataSet() const { return m_dataSet; }
    TQXQueryModel *QueryModel() const { return m_model; }
    TQXField *ColumnField(int column) const;

    TApplyCellAttrEvent OnApplyCellAttr;
    /// Grid colour while it has the focus, when FocusColorChange is on.
    TColor ColorOnFocus = 0;
    bool FocusColorChange = false;
    /// Fires OnApplyCellAttr.
    virtual void ApplyCellAttr(TQXField *field, TQXCellCanvas &canvas, const TGridDrawState &state);

    TQXStateRole StateRole() const override { return TQXStateRole::Grid; }
    void SetStateReadOnly(bool) override {}
    bool StateReadOnly() const override { return true; }

protected:
    /// A read-only, single-row-selection grid with fixed row heights; the grid sets its own cell delegate.
    explicit TQXCustomDBGrid(QWidget *parent);

    /// A data set was bound: the grid's own connections to it (kept through keepConnection).
    virtual void connectDataSet(TQXQuery *) {}
    /// After binding and after every reset of the model.
    virtual void modelWasReset() { syncCurrentRow(); }
    /// The user moved the current row of an open data set; called before the data set follows.
    virtual void beforeRecordMove() {}
    /// The current row was set to the data set's record.
    virtual void currentRowSynced(const QModelIndex &) {}
    /// Keeps a connection that is cut when the grid binds another data set.
    void keepConnection(const QMetaObject::Connection &connection) { m_connections << connection; }
    /// Moves the current row to the data set's current record.
    void syncCurrentRow();

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

    QPointer<TQXQuery> m_dataSet;
    TQXQueryModel *m_model = nullptr;

private:
    void bindDataSet(TQXQuery *dataSet);
    void cutConnections();

    QPointer<TQXDataSource> m_dataSource;
    QList<QMetaObject::Connection> m_connections;
    QColor m_savedColor;
    bool m_syncing = false;
};

/// The cell painter of the grids: the style's colours, then the grid's OnApplyCellAttr with the data set's fields
/// reading the drawn row, the background, and the text elided on one line. A grid draws its own kinds of cell
/// (money, memo, picture) in paintContent.
class TQXGridCellDelegate : public QStyledItemDelegate
{
public:
    explicit TQXGridCellDelegate(TQXCustomDBGrid *grid) : QStyledItemDelegate(grid), m_base(grid) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    /// The text a cell of that width shows: elided on one line inside its 2-pixel margins.
    static QString PaintedText(const QFontMetrics &metrics, const QString &text, int cellWidth);

protected:
    /// Draws the cell's content on its filled background (painter state is restored afterwards).
    virtual void paintContent(QPainter *painter, const QStyleOptionViewItem &opt, const QModelIndex &index,
                              TQXField *field, const TQXCellCanvas &canvas) const;
    /// The display text in the canvas's colour, elided on one line.
    static void paintText(QPainter *painter, const QStyleOptionViewItem &opt, const TQXCellCanvas &canvas);

private:
    TQXCellCanvas prepareCanvas(const QStyleOptionViewItem &opt, TQXField *field, int row) const;
    TQXCustomDBGrid *m_base;
};
