// TQXCustomDBGrid: the data binding, row sync and focus colour of both data grids.
#include "QXGridBaseUnit.h"

#include "QXGuardUnit.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyle>

// The colours start from the style option's palette: the Disabled group for a disabled cell, and
// Highlight/HighlightedText for a selected cell instead of Base/Text.
TQXCellCanvas QXPrepareCellCanvas(TQXCustomDBGrid *grid, const QStyleOptionViewItem &opt, TQXField *field, int row)
{
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = opt.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    TQXCellCanvas canvas;
    canvas.Font = opt.font;
    canvas.BrushColor = opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    canvas.FontColor = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    TQXQuery *q = grid->DataSet();
    if (field && q && grid->OnApplyCellAttr) {
        TGridDrawState state;
        state.Selected = selected;
        // Focused is only ever set on a selected cell of a grid that holds the focus.
        state.Focused = selected && grid->hasFocus();
        // The data set's draw row is switched to the painted row so that the handler's field reads
        // return that row's values rather than the current record's.
        const int previous = q->DrawRow();
        q->SetDrawRow(row);
        // A failing handler must not raise a box from inside a paint: the cell keeps its default look.
        try {
            grid->ApplyCellAttr(field, canvas, state);
        } catch (...) {
        }
        // This restore also runs when the handler throws, because the catch above swallows every
        // exception.
        q->SetDrawRow(previous);
    }
    return canvas;
}

TQXCustomDBGrid::TQXCustomDBGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is fixed at construction as the font's line height plus 4 pixels; a later
    // font change does not resize the rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

TQXCustomDBGrid::~TQXCustomDBGrid()
{
    cutConnections();
}

// Only the connections kept through keepConnection are cut; the data source's DataSetChange
// connection is handled by SetDataSource.
void TQXCustomDBGrid::cutConnections()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
}

void TQXCustomDBGrid::SetDataSource(TQXDataSource *dataSource)
{
    // This drops every connection from the old source to this grid, including the DataSetChange
    // lambda made below.
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    if (dataSource)
        connect(dataSource, &TQXDataSource::DataSetChange, this, [this] { bindDataSet(m_dataSource->DataSet()); });
    bindDataSet(dataSource ? dataSource->DataSet() : nullptr);
}

void TQXCustomDBGrid::bindDataSet(TQXQuery *dataSet)
{
    // A rebind of the same data set is skipped only while a model exists; with no data set and no
    // model the reset still runs.
    if (m_dataSet == dataSet && m_model)
        return;
    cutConnections();
    TQXQueryModel *old = m_model;
    // The old selection model is taken before setModel gives the view a new one, and it is deleted
    // by hand; the old model is deleted only after the view has let go of it.
    QItemSelectionModel *oldSelection = selectionModel();
    m_dataSet = dataSet;
    m_model = dataSet ? new TQXQueryModel(dataSet, this) : nullptr;
    setModel(m_model);
    delete oldSelection;
    delete old;
    if (dataSet) {
        keepConnection(connect(m_model, &QAbstractItemModel::modelReset, this, &TQXCustomDBGrid::modelWasReset));
        keepConnection(connect(dataSet, &TQXQuery::scrolled, this, &TQXCustomDBGrid::syncCurrentRow));
        connectDataSet(dataSet);
    }
    // This is called directly because a fresh binding fires no modelReset, yet the current row
    // must still follow the data set.
    modelWasReset();
}

TQXField *TQXCustomDBGrid::ColumnField(int column) const
{
    return m_model ? m_model->FieldOfColumn(column) : nullptr;
}

void TQXCustomDBGrid::ApplyCellAttr(TQXField *field, TQXCellCanvas &canvas, const TGridDrawState &state)
{
    if (OnApplyCellAttr)
        OnApplyCellAttr(this, field, canvas, state);
}

void TQXCustomDBGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    if (FocusColorChange) {
        // The colour saved here is what focusOutEvent puts back.
        m_savedColor = palette().color(QPalette::Base);
        QPalette p = palette();
        p.setColor(QPalette::Base, QColorFromTColor(ColorOnFocus));
        setPalette(p);
    }
}

void TQXCustomDBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // Restores only when a colour was saved by an earlier focus-in.
    if (FocusColorChange && m_savedColor.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Base, m_savedColor);
        setPalette(p);
    }
}

void TQXCustomDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // m_syncing stops the echo: when syncCurrentRow moves the current index, this handler must not
    // write the record number back.
    if (m_syncing || !m_dataSet || !current.isValid() || !m_dataSet->Active())
        return;
    // The hook runs before the editing check, so a subclass gets the chance to end an edit; if the
    // data set is still editing afterwards, the record does not move.
    beforeRecordMove();
    if (m_dataSet->IsEditing())
        return;
    // RecNo is 1-based and rows are 0-based: row 4 is RecNo 5.
    if (current.row() != m_dataSet->RecNo() - 1)
        QXGuard([&] { m_dataSet->SetRecNo(current.row() + 1); });
}

void TQXCustomDBGrid::syncCurrentRow()
{
    if (!m_model || !m_dataSet || !m_dataSet->Active())
        return;
    const int row = m_dataSet->RecNo() - 1;
    // RecNo 0 gives row -1 and is skipped, as is a record beyond the model's rows.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The rollback resets m_syncing on every way out of this method, exceptions included.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    // The current column is kept; with no current index the column is -1, so column 0 is used.
    const QModelIndex target = m_model->index(row, qMax(0, currentIndex().column()));
    if (currentIndex() != target)
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    currentRowSynced(target);
}
