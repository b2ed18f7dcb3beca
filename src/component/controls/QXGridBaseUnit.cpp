// TQXCustomDBGrid and TQXGridCellDelegate: the data binding, row sync, focus colour and cell painting of both grids.
#include "QXGridBaseUnit.h"

#include "QXGuardUnit.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionHeader>

// ---- Cell painting -------------------------------------------------------------------------------------------

void TQXGridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    TQXField *field = m_base->ColumnField(index.column());
    const TQXCellCanvas canvas = prepareCanvas(opt, field, index.row());
    painter->save();
    painter->fillRect(opt.rect, canvas.BrushColor);
    painter->setFont(canvas.Font);
    paintContent(painter, opt, index, field, canvas);
    painter->restore();
}

void TQXGridCellDelegate::paintContent(QPainter *painter, const QStyleOptionViewItem &opt, const QModelIndex &,
                                       TQXField *, const TQXCellCanvas &canvas) const
{
    paintText(painter, opt, canvas);
}

void TQXGridCellDelegate::paintText(QPainter *painter, const QStyleOptionViewItem &opt, const TQXCellCanvas &canvas)
{
    painter->setPen(canvas.FontColor);
    const QRect textRect = opt.rect.adjusted(2, 0, -2, 0);
    painter->drawText(textRect, static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine,
                      PaintedText(QFontMetrics(canvas.Font), opt.text, opt.rect.width()));
}

QString TQXGridCellDelegate::PaintedText(const QFontMetrics &metrics, const QString &text, int cellWidth)
{
    return metrics.elidedText(text, Qt::ElideRight, qMax(0, cellWidth - 4));
}

TQXCellCanvas TQXGridCellDelegate::prepareCanvas(const QStyleOptionViewItem &opt, TQXField *field, int row) const
{
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = opt.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    TQXCellCanvas canvas;
    canvas.Font = opt.font;
    canvas.BrushColor = opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    canvas.FontColor = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    TQXQuery *q = m_base->DataSet();
    if (field && q && m_base->OnApplyCellAttr) {
        TGridDrawState state;
        state.Selected = selected;
        state.Focused = selected && m_base->hasFocus();
        const int previous = q->DrawRow();
        q->SetDrawRow(row);
        // A failing handler must not raise a box from inside a paint: the cell keeps its default look.
        try {
            m_base->ApplyCellAttr(field, canvas, state);
        } catch (...) {
        }
        q->SetDrawRow(previous);
    }
    return canvas;
}

// ---- Headers -------------------------------------------------------------------------------------------------

namespace {

/// What decides the size of a header section over the query model, which gives its headers a text and nothing
/// else (no font, icon or size hint of their own).
struct TQXSectionKey
{
    QString text;
    QFont font;
    const QStyle *style = nullptr;
    QString styleClass;
    Qt::Orientation orientation = Qt::Horizontal;
    bool sortShown = false;
    bool operator==(const TQXSectionKey &o) const
    {
        return orientation == o.orientation && sortShown == o.sortShown && style == o.style && text == o.text
               && styleClass == o.styleClass && font == o.font;
    }
};

size_t qHash(const TQXSectionKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.style, int(key.orientation), key.sortShown);
}

/// One palette object for each set of colours. The style keeps its drawn header sections by the palette's cache
/// key, which is new for every widget of every window that has colours of its own: with one object per set of
/// colours the sections drawn for an earlier grid are found again.
QPalette sharedPalette(const QPalette &palette)
{
    static QList<QPalette> palettes;
    for (const QPalette &p : std::as_const(palettes)) {
        if (p == palette)
            return p;
    }
    if (palettes.size() >= 32)
        palettes.removeFirst();
    palettes.append(palette);
    return palette;
}

/// The grids' headers: Qt measures every caption and up to 200 row numbers again for each new grid, laying out
/// each text, while the same row numbers and captions recur in every window. The sizes are kept for the process,
/// by what decides them.
class TQXGridHeader : public QHeaderView
{
public:
    TQXGridHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
    {
        // As QTableView sets up its own headers.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    void initStyleOption(QStyleOptionHeader *option) const override
    {
        QHeaderView::initStyleOption(option);
        option->palette = sharedPalette(option->palette);
    }

    QSize sectionSizeFromContents(int logical) const override
    {
        const QAbstractItemModel *m = model();
        if (!qobject_cast<const TQXQueryModel *>(m))
            return QHeaderView::sectionSizeFromContents(logical);
        ensurePolished();
        const QStyle *s = style();
        const TQXSectionKey key{m->headerData(logical, orientation(), Qt::DisplayRole).toString(), font(), s,
                                QString::fromLatin1(s->metaObject()->className()), orientation(),
                                isSortIndicatorShown()};
        static QHash<TQXSectionKey, QSize> sizes;
        const auto it = sizes.constFind(key);
        if (it != sizes.cend())
            return *it;
        const QSize size = QHeaderView::sectionSizeFromContents(logical);
        // Many different row counts in one long session: start again rather than grow without end.
        if (sizes.size() >= 8192)
            sizes.clear();
        sizes.insert(key, size);
        return size;
    }
};

/// The row-number header: Qt measures up to 200 row numbers again after every move or resize of the grid, while
/// the width only changes with the rows, the font, the style or the model's header texts. It keeps its last size.
class TQXRowHeader : public TQXGridHeader
{
public:
    explicit TQXRowHeader(QWidget *parent) : TQXGridHeader(Qt::Vertical, parent) {}

    void setModel(QAbstractItemModel *model) override
    {
        for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
            disconnect(c);
        m_modelConnections.clear();
        m_hint = QSize();
        QHeaderView::setModel(model);
        if (!model)
            return;
        const auto forget = [this] { m_hint = QSize(); };
        m_modelConnections = {connect(model, &QAbstractItemModel::modelReset, this, forget),
                              connect(model, &QAbstractItemModel::headerDataChanged, this, forget),
                              connect(model, &QAbstractItemModel::layoutChanged, this, forget),
                              connect(model, &QAbstractItemModel::rowsInserted, this, forget),
                              connect(model, &QAbstractItemModel::rowsRemoved, this, forget),
                              connect(model, &QAbstractItemModel::rowsMoved, this, forget)};
    }

    QSize sizeHint() const override
    {
        const Key key{count(), hiddenSectionCount(), isSortIndicatorShown(), style(), font()};
        if (!m_hint.isValid() || !(key == m_key)) {
            m_hint = QHeaderView::sizeHint();
            m_key = key;
        }
        return m_hint;
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            m_hint = QSize();
        return QHeaderView::event(e);
    }
    bool viewportEvent(QEvent *e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            m_hint = QSize();
        return QHeaderView::viewportEvent(e);
    }

private:
    struct Key
    {
        int rows = -1;
        int hidden = -1;
        bool sortShown = false;
        const QStyle *style = nullptr;
        QFont font;
        bool operator==(const Key &o) const
        {
            return rows == o.rows && hidden == o.hidden && sortShown == o.sortShown && style == o.style && font == o.font;
        }
    };
    mutable QSize m_hint;
    mutable Key m_key;
    QList<QMetaObject::Connection> m_modelConnections;
};

} // namespace

// ---- Binding -------------------------------------------------------------------------------------------------

TQXCustomDBGrid::TQXCustomDBGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setHorizontalHeader(new TQXGridHeader(Qt::Horizontal, this));
    setVerticalHeader(new TQXRowHeader(this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

TQXCustomDBGrid::~TQXCustomDBGrid()
{
    cutConnections();
}

void TQXCustomDBGrid::cutConnections()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
}

void TQXCustomDBGrid::SetDataSource(TQXDataSource *dataSource)
{
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    if (dataSource)
        connect(dataSource, &TQXDataSource::DataSetChange, this, [this] { bindDataSet(m_dataSource->DataSet()); });
    bindDataSet(dataSource ? dataSource->DataSet() : nullptr);
}

void TQXCustomDBGrid::bindDataSet(TQXQuery *dataSet)
{
    if (m_dataSet == dataSet && m_model)
        return;
    cutConnections();
    TQXQueryModel *old = m_model;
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
        m_savedColor = palette().color(QPalette::Base);
        QPalette p = palette();
        p.setColor(QPalette::Base, QColorFromTColor(ColorOnFocus));
        setPalette(p);
    }
}

void TQXCustomDBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    if (FocusColorChange && m_savedColor.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Base, m_savedColor);
        setPalette(p);
    }
}

void TQXCustomDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_syncing || !m_dataSet || !current.isValid() || !m_dataSet->Active())
        return;
    beforeRecordMove();
    if (m_dataSet->IsEditing())
        return;
    if (current.row() != m_dataSet->RecNo() - 1)
        QXGuard([&] { m_dataSet->SetRecNo(current.row() + 1); });
}

void TQXCustomDBGrid::syncCurrentRow()
{
    if (!m_model || !m_dataSet || !m_dataSet->Active())
        return;
    const int row = m_dataSet->RecNo() - 1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    const QModelIndex target = m_model->index(row, qMax(0, currentIndex().column()));
    if (currentIndex() != target)
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    currentRowSynced(target);
}
