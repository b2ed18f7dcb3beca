// TQXCustomDBGrid: what both data grids (TQXDBGrid, TQXNDBGrid) share — the binding to a data source and its data
// set through a read-only TQXQueryModel, the current row kept in step with the data set both ways, the focus
// colour and the cell-attribute event.
#pragma once

#include "QXDataSourceUnit.h"
#include "QXQueryModelUnit.h"
#include "QXQueryUnit.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStyleOptionViewItem>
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

/// The canvas of one data cell before it is drawn: the style's colours, then the grid's OnApplyCellAttr with the
/// data set's fields reading the drawn row.
TQXCellCanvas QXPrepareCellCanvas(TQXCustomDBGrid *grid, const QStyleOptionViewItem &opt, TQXField *field, int row);
