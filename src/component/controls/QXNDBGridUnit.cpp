// TQXNDBGrid: columns from the shared settings array, footers, per-user layouts, money cells.
#include "QXNDBGridUnit.h"

#include "QXDatabaseUnit.h"
#include "QXFun.h"
#include "QXSqlUnit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSqlQuery>

#include <cmath>

namespace {

const QString SumKind = QStringLiteral("@Sum");
const QString CountKind = QStringLiteral("@Count");

// Field names are matched case-insensitively throughout the grid.
bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Returns the index of the first match, or -1.
int indexOfName(const QStringList &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i)
        if (sameName(list.at(i), name))
            return i;
    return -1;
}

/// A stored number as the cache keeps it ("120", not "120.0").
QString numberText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // Normalises database numbers so that cache texts compare equal as strings, e.g. in
    // SaveLayout's check against the stored row.
    return TQXField::FloatText(MoneyTextValue(value.toString()));
}

/// Width in characters of a field without a display width: its size, or a width by type.
int defaultChars(const TQXField *field)
{
    switch (field->DataType()) {
    case TQXFieldType::ftString:
        // A string field takes its size capped at 40 characters; a size of 0 or less gives 20.
        return field->Size() > 0 ? qMin(field->Size(), 40) : 20;
    case TQXFieldType::ftInteger:
    case TQXFieldType::ftLargeint:
        return 11;
    case TQXFieldType::ftFloat:
        return 13;
    case TQXFieldType::ftBoolean:
        return 5;
    case TQXFieldType::ftDate:
        return 10;
    case TQXFieldType::ftTime:
        return 8;
    case TQXFieldType::ftDateTime:
        return 19;
    }
    // Field types not listed get 10 characters.
    return 10;
}

/// Sets a flag for a scope and puts the old value back.
class FlagScope
{
public:
    // Nested scopes are allowed: each restores the value it found, so the flag stays set until the
    // outermost scope ends.
    explicit FlagScope(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

// ---- Footer strip and cell painting ----------------------------------------------------------------------------

class TQXGridFooterStrip : public QWidget
{
public:
    explicit TQXGridFooterStrip(TQXNDBGrid *grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("FooterStrip"));
        // No automatic fill: paintFooter fills the whole strip itself.
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // No box from inside a paint: a footer that cannot be counted stays blank, as a cell does.
        try {
            // Painting recounts lazily, so the database reads of a recount can throw here.
            m_grid->paintFooter(&p, rect());
        } catch (...) {
            // Any exception leaves a plain strip in the button colour instead of leaving
            // paintEvent.
            p.fillRect(rect(), palette().color(QPalette::Button));
        }
    }
    // An accepted press is not passed on to the grid under the strip.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

private:
    TQXNDBGrid *m_grid;
};

class TQXGridDelegate : public TQXGridCellDelegate
{
public:
    explicit TQXGridDelegate(TQXNDBGrid *grid) : TQXGridCellDelegate(grid), m_grid(grid) {}

protected:
    void paintContent(QPainter *painter, const QStyleOptionViewItem &opt, const QModelIndex &index, TQXField *,
                      const TQXCellCanvas &canvas) const override
    {
        // Money columns are drawn from the raw stored value, not the display text.
        if (const TFieldsData *money = m_grid->moneyEntry(index.column())) {
            const TQXMoneyCellPlan plan =
                m_grid->moneyCellPlan(*money, index.data(TQXQueryModel::ValueRole), opt.rect, canvas.Font);
            QXPaintMoneyCells(painter, opt.rect, plan, canvas.FontColor);
        } else {
            paintText(painter, opt, canvas);
        }
    }

private:
    TQXNDBGrid *m_grid;
};

// ---- Construction and binding ----------------------------------------------------------------------------------

TQXNDBGrid::TQXNDBGrid(QWidget *parent) : TQXCustomDBGrid(parent)
{
    // The delegate draws money cells; other cells use the base text painting.
    setItemDelegate(new TQXGridDelegate(this));
    // A minimum of 0 lets columns sit shown at width 0, which the layout pass uses.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    // The header viewport's presses go through eventFilter, which takes the focus needed for
    // recording widths.
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TQXNDBGrid::sectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TQXNDBGrid::sectionMoved);
    // Footers follow the columns as they scroll sideways.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_footerStrip->isVisible())
            m_footerStrip->update();
    });
    m_footerStrip = new TQXGridFooterStrip(this);
    m_footerStrip->hide();
}

void TQXNDBGrid::connectDataSet(TQXQuery *dataSet)
{
    // Each of these signals only marks the footers dirty; the recount waits for the next paint or
    // footer query.
    for (auto signal : {&TQXQuery::dataSetChanged, &TQXQuery::recordChanged})
        keepConnection(connect(dataSet, signal, this, &TQXNDBGrid::markFootersDirty));
    keepConnection(connect(dataSet, &TQXQuery::activeChanged, this, &TQXNDBGrid::markFootersDirty));
    for (auto signal : {&TQXQuery::rowInserted, &TQXQuery::rowRemoved})
        keepConnection(connect(dataSet, signal, this, &TQXNDBGrid::markFootersDirty));
    // While a record is edited its values change keystroke by keystroke; the sums follow when it is saved.
    keepConnection(connect(dataSet, &TQXQuery::rowChanged, this, [this] {
        if (m_dataSet && !m_dataSet->IsEditing())
            markFootersDirty();
    }));
    keepConnection(connect(dataSet, &TQXQuery::stateChanged, this, [this](TDataSetState state) {
        // Browse state follows a post or a cancel, so an edited record's values enter the sums
        // here.
        if (state == TDataSetState::dsBrowse)
            markFootersDirty();
    }));
}

// ---- Columns ----------------------------------------------------------------------------------------------------

int TQXNDBGrid::ColumnCount() const
{
    return m_model ? m_model->columnCount() : 0;
}

int TQXNDBGrid::ColumnOfField(const QString &fieldName) const
{
    return m_model ? m_model->ColumnOfField(fieldName) : -1;
}

QString TQXNDBGrid::columnKey(int column) const
{
    const TQXField *f = ColumnField(column);
    // The upper-case field name is the key of m_columns and m_footers; it is empty for a column
    // without a field.
    return f ? f->FieldName().toUpper() : QString();
}

int TQXNDBGrid::PixelsOfChars(int chars)
{
    // The inverse of the query's pixels-to-characters factor, so a layout comes back as it was saved.
    return chars <= 0 ? 0 : static_cast<int>(std::lround(chars / 0.13917));
}

int TQXNDBGrid::ColumnWidth(int column) const
{
    const auto it = m_columns.constFind(columnKey(column));
    // A stored width, even of a hidden column, wins over the header's current section size.
    if (it != m_columns.cend() && it->width >= 0)
        return it->width;
    return horizontalHeader()->sectionSize(column);
}

bool TQXNDBGrid::ColumnVisible(int column) const
{
    return column >= 0 && column < ColumnCount() && !isColumnHidden(column);
}

void TQXNDBGrid::setColumnState(int column, int width, bool hidden)
{
    const QString key = columnKey(column);
    if (key.isEmpty())
        return;
    // Holding m_applying keeps sectionResized from recording the resize made below as a user
    // change.
    FlagScope applying(m_applying);
    ColumnState &state = m_columns[key];
    // Negative widths are clamped to 0; a hidden column keeps its stored width but its section is
    // not resized.
    state.width = qMax(0, width);
    state.hidden = hidden;
    setColumnHidden(column, hidden);
    if (!hidden)
        setColumnWidth(column, state.width);
}

void TQXNDBGrid::restoreColumns()
{
    FlagScope applying(m_applying);
    const int n = ColumnCount();
    for (int c = 0; c < n; ++c) {
        const TQXField *f = ColumnField(c);
        if (!f)
            continue;
        const QString key = f->FieldName().toUpper();
        const auto it = m_columns.constFind(key);
        const bool hidden = it != m_columns.cend() && it->hidden;
        int width = it != m_columns.cend() ? it->width : -1;
        // Without a stored width, the field's display width in characters, or the type default, is
        // converted to pixels.
        if (width < 0)
            width = PixelsOfChars(f->DisplayWidth() > 0 ? f->DisplayWidth() : defaultChars(f));
        setColumnHidden(c, hidden);
        if (!hidden)
            setColumnWidth(c, width);
    }
    // The user's column moves survive the model resets that every reopen or refresh brings.
    QHeaderView *header = horizontalHeader();
    int target = 0;
    // Each known field in the saved order is moved to the next position in turn; a field missing
    // from the model is skipped without using up a position. Example: order [B, A] over columns A,
    // B, C moves B to 0, after which A is already at 1.
    for (const QString &name : std::as_const(m_visualOrder)) {
        const int logical = ColumnOfField(name);
        if (logical < 0)
            continue;
        const int from = header->visualIndex(logical);
        if (from != target)
            header->moveSection(from, target);
        ++target;
    }
}

void TQXNDBGrid::modelWasReset()
{
    // Columns come back before the row sync, footer recount and geometry of the new model.
    restoreColumns();
    syncCurrentRow();
    markFootersDirty();
    updateGeometries();
}

void TQXNDBGrid::sectionResized(int logical, int, int newSize)
{
    // Resizes made while settings are applied, or on hidden columns, are not the user's.
    if (m_applying || isColumnHidden(logical))
        return;
    const QString key = columnKey(logical);
    if (!key.isEmpty())
        m_columns[key].width = newSize;
    recordWidths();
    if (m_footerStrip->isVisible())
        m_footerStrip->update();
    // The filler rows below the records follow the new column edges.
    if (FillRows)
        viewport()->update();
}

void TQXNDBGrid::sectionMoved(int, int, int)
{
    if (m_applying)
        return;
    // The order is rebuilt from the header, field by field in visual order, on every move.
    m_visualOrder.clear();
    QHeaderView *header = horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        if (const TQXField *f = ColumnField(header->logicalIndex(v)))
            m_visualOrder << f->FieldName();
    }
    recordOrders();
    if (m_footerStrip->isVisible())
        m_footerStrip->update();
}

// ---- Recording ------------------------------------------------------------------------------------------------

void TQXNDBGrid::appendCacheEntry(int column)
{
    const TQXField *f = ColumnField(column);
    if (!f || !m_cache)
        return;
    // The Saved lists get "1" instead of the real values, so SaveLayout never sees a newly added
    // row as unchanged and writes it.
    m_cache->LayoutWidths << QString::number(ColumnWidth(column));
    m_cache->LayoutFields << f->FieldName();
    m_cache->SavedWidths << QStringLiteral("1");
    m_cache->SavedFields << QStringLiteral("1");
    if (SaveColumnOrder) {
        m_cache->LayoutOrders << QString::number(horizontalHeader()->visualIndex(column));
        m_cache->SavedOrders << QStringLiteral("1");
    }
}

void TQXNDBGrid::recordWidths()
{
    // Widths are recorded only after settings are applied and while the grid has focus
    // (SetColWidthChange), with a cache and an open data set.
    if (!ColumnsApplied || !SetColWidthChange || !m_cache || !m_dataSet || !m_dataSet->Active())
        return;
    // Hidden columns stay out of the layout: a saved row would override the window's hiding on the next open.
    for (int c = 0; c < ColumnCount(); ++c) {
        const TQXField *f = ColumnField(c);
        if (!f || isColumnHidden(c))
            continue;
        const int i = indexOfName(m_cache->LayoutFields, f->FieldName());
        if (i < 0) {
            appendCacheEntry(c);
            continue;
        }
        const int width = ColumnWidth(c);
        // Compared as numbers, so a cached "120" is not rewritten for a width of 120.
        if (MoneyTextValue(m_cache->LayoutWidths.at(i)) != width)
            m_cache->LayoutWidths[i] = QString::number(width);
    }
}

void TQXNDBGrid::recordOrders()
{
    if (!SaveColumnOrder || !m_cache)
        return;
    for (int c = 0; c < ColumnCount(); ++c) {
        const TQXField *f = ColumnField(c);
        if (!f)
            continue;
        const int i = indexOfName(m_cache->LayoutFields, f->FieldName());
        if (i < 0) {
            if (!isColumnHidden(c))
                appendCacheEntry(c);
            continue;
        }
        // The order list is padded with empty entries so index i exists even when the lists differ
        // in length.
        while (m_cache->LayoutOrders.size() <= i)
            m_cache->LayoutOrders << QString();
        // Columns already in the cache get their order recorded even while hidden.
        m_cache->LayoutOrders[i] = QString::number(horizontalHeader()->visualIndex(c));
    }
}

// ---- Layout table ---------------------------------------------------------------------------------------------

void TQXNDBGrid::checkLayoutTable() const
{
    // The table name is spliced into SQL text, so it must pass the identifier check first; all
    // values go in as bound parameters.
    if (!IsSqlIdentifier(LayoutTable))
        throw EQXException(QStringLiteral("无效的表名: ") + LayoutTable);
}

QString TQXNDBGrid::layoutCondition() const
{
    // Binds user, form and grid name in that order; every caller passes its parameters in that
    // order.
    return QStringLiteral(" WHERE USE_ID = ? AND FORM_NAME = ? AND DBGRID_NAME = ?");
}

void TQXNDBGrid::loadCache(bool byOrder)
{
    // A cache read once stays until it is saved or dropped, also when the user has no layout rows: the opening
    // of a window asks for it several times.
    if (FormName.isEmpty() || m_cache)
        return;
    // An invalid table name throws before the cache is created.
    checkLayoutTable();
    const QString columns = SaveColumnOrder ? QStringLiteral("FIELD_WIDTH,FIELD_NAME,FIELD_ORDER")
                                            : QStringLiteral("FIELD_WIDTH,FIELD_NAME");
    const QString order = byOrder && SaveColumnOrder ? QStringLiteral(" ORDER BY FIELD_ORDER")
                                                     : QStringLiteral(" ORDER BY FIELD_NAME");
    // byOrder sorts rows by saved order, and only when orders are saved; otherwise rows come by
    // field name.
    QSqlQuery q = OpenSql(DatabaseName, QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + LayoutTable
                                            + layoutCondition() + order,
                          {UserID, FormName, objectName()});
    // The cache exists from here on, even when no row follows.
    m_cache = std::make_unique<TLayoutCache>();
    while (q.next()) {
        const QString field = q.value(1).toString();
        if (field.isEmpty())
            continue;
        const QString width = numberText(q.value(0));
        m_cache->LayoutWidths << width;
        // Layout and Saved lists start equal, so SaveLayout writes only what changed since this
        // read.
        m_cache->SavedWidths << width;
        m_cache->LayoutFields << field;
        m_cache->SavedFields << field;
        if (SaveColumnOrder) {
            const QString position = numberText(q.value(2));
            m_cache->LayoutOrders << position;
            m_cache->SavedOrders << position;
        }
    }
}

void TQXNDBGrid::ReadLayout()
{
    loadCache(false);
}

bool TQXNDBGrid::ReadLayout(QList<TQXLayoutRow> &rows)
{
    rows.clear();
    if (FormName.isEmpty())
        return false;
    loadCache(false);
    if (!m_cache)
        return false;
    for (int i = 0; i < m_cache->LayoutFields.size(); ++i) {
        TQXLayoutRow row;
        row.FieldName = m_cache->LayoutFields.at(i);
        row.Width = static_cast<int>(std::lround(MoneyTextValue(m_cache->LayoutWidths.value(i))));
        // The order is -1 when orders are not saved or the entry is empty.
        row.Order = SaveColumnOrder && i < m_cache->LayoutOrders.size() && !m_cache->LayoutOrders.at(i).isEmpty()
                        ? static_cast<int>(std::lround(MoneyTextValue(m_cache->LayoutOrders.at(i))))
                        : -1;
        rows << row;
    }
    // False when the user has no layout rows.
    return !rows.isEmpty();
}

void TQXNDBGrid::SaveLayout()
{
    // No more width recording from here on, whatever the outcome.
    SetColWidthChange = false;
    // After a restore the cache is not written back, so the deleted rows stay deleted.
    if (FormName.isEmpty() || LayoutRestored || !m_cache)
        return;
    // The cache is taken out, so it is dropped after this save on every path and the next
    // loadCache reads the table again.
    const std::unique_ptr<TLayoutCache> cache = std::move(m_cache);
    // A layout of fewer than two fields is not written.
    if (cache->LayoutFields.size() < 2 || !IsSqlIdentifier(LayoutTable))
        return;
    if (!IsQXDatabaseOpen(DatabaseName))
        return;
    const QVariantList key = {UserID, FormName, objectName()};
    try {
        TQXTransaction transaction(DatabaseName);
        for (int i = 0; i < cache->LayoutFields.size(); ++i) {
            const QString field = cache->LayoutFields.at(i);
            if (field.isEmpty())
                continue;
            const QString width = cache->LayoutWidths.value(i);
            const QString order = SaveColumnOrder ? cache->LayoutOrders.value(i) : QString();
            // Rows equal to what was read are skipped without a query.
            if (cache->SavedFields.value(i) == field && cache->SavedWidths.value(i) == width
                && (!SaveColumnOrder || cache->SavedOrders.value(i) == order))
                continue;
            const QVariantList rowKey = key + QVariantList{field};
            const QString where = layoutCondition() + QStringLiteral(" AND FIELD_NAME = ?");
            // Widths and orders are stored rounded to integers; an empty order is stored as NULL.
            const QVariant widthValue = static_cast<qint64>(std::llround(MoneyTextValue(width)));
            const QVariant orderValue = order.isEmpty() ? QVariant()
                                                        : QVariant(static_cast<qint64>(std::llround(MoneyTextValue(order))));
            QSqlQuery existing = OpenSql(DatabaseName,
                                         QStringLiteral("SELECT ")
                                             + (SaveColumnOrder ? QStringLiteral("FIELD_WIDTH,FIELD_ORDER")
                                                                : QStringLiteral("FIELD_WIDTH"))
                                             + QStringLiteral(" FROM ") + LayoutTable + where,
                                         rowKey);
            if (!existing.next()) {
                if (SaveColumnOrder)
                    ExecSqlChecked(DatabaseName,
                            QStringLiteral("INSERT INTO ") + LayoutTable
                                + QStringLiteral("(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH,FIELD_ORDER) VALUES (?,?,?,?,?,?)"),
                            rowKey + QVariantList{widthValue, orderValue});
                else
                    ExecSqlChecked(DatabaseName,
                            QStringLiteral("INSERT INTO ") + LayoutTable
                                + QStringLiteral("(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH) VALUES (?,?,?,?,?)"),
                            rowKey + QVariantList{widthValue});
                continue;
            }
            // A row that already holds these values is left untouched.
            if (numberText(existing.value(0)) == width && (!SaveColumnOrder || numberText(existing.value(1)) == order))
                continue;
            if (SaveColumnOrder)
                ExecSqlChecked(DatabaseName,
                        QStringLiteral("UPDATE ") + LayoutTable + QStringLiteral(" SET FIELD_WIDTH = ?,FIELD_ORDER = ?") + where,
                        QVariantList{widthValue, orderValue} + rowKey);
            else
                ExecSqlChecked(DatabaseName, QStringLiteral("UPDATE ") + LayoutTable + QStringLiteral(" SET FIELD_WIDTH = ?") + where,
                        QVariantList{widthValue} + rowKey);
        }
        // Reached only when every statement succeeded; an exception skips the commit.
        transaction.commit();
    } catch (const std::exception &) {
        // All or nothing: the old rows stay. The window closes regardless, after saying so.
        WarningBox(QStringLiteral("表格显示设置保存过程发生错误"));
    }
}

// Removes this user's row for one field of this grid.
void TQXNDBGrid::DeleteLayoutField(const QString &fieldName)
{
    if (FormName.isEmpty())
        return;
    const bool ok = IsSqlIdentifier(LayoutTable)
                    && ExecSql(DatabaseName,
                               QStringLiteral("DELETE FROM ") + LayoutTable + layoutCondition()
                                   + QStringLiteral(" AND FIELD_NAME = ?"),
                               {UserID, FormName, objectName(), fieldName});
    if (!ok)
        WarningBox(QStringLiteral("隐藏字段删除过程发生错误"));
}

void TQXNDBGrid::RestoreLayoutOnRightButton()
{
    connect(this, &TQXNDBGrid::MouseDown, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint &) {
        // Each call adds one more connection, so every right press asks once per call made.
        if (button == Qt::RightButton)
            QXGuard([this] { RestoreUserLayout(); });
    });
}

void TQXNDBGrid::RestoreUserLayout()
{
    if (FormName.isEmpty() || !QuestionBox(QStringLiteral("是否恢复默认显示设置")))
        return;
    const bool ok = IsSqlIdentifier(LayoutTable)
                    && ExecSql(DatabaseName, QStringLiteral("DELETE FROM ") + LayoutTable + layoutCondition(),
                               {UserID, FormName, objectName()});
    if (!ok) {
        WarningBox(QStringLiteral("恢复默认显示设置过程发生错误"));
        return;
    }
    WarningBox(QStringLiteral("请关闭窗口后再重新打开"));
    // Keeps SaveLayout from writing the open window's cache back over the deletion.
    LayoutRestored = true;
}

void TQXNDBGrid::RestoreAllUsersLayout()
{
    if (FormName.isEmpty())
        return;
    const bool ok = IsSqlIdentifier(LayoutTable)
                    && ExecSql(DatabaseName,
                               QStringLiteral("DELETE FROM ") + LayoutTable
                                   + QStringLiteral(" WHERE FORM_NAME = ? AND DBGRID_NAME = ?"),
                               {FormName, objectName()});
    if (ok) {
        LayoutRestored = true;
        // Lets the next ApplyColumnSettings run again instead of returning at once.
        ColumnsApplied = false;
    } else {
        WarningBox(QStringLiteral("恢复默认显示设置过程发生错误"));
    }
    // The cache is dropped on success and failure alike.
    dropCache();
}

// ---- Column settings ---------------------------------------------------------------------------------------------

void TQXNDBGrid::ApplyColumnSettings()
{
    // Runs once until ColumnsApplied is cleared (ReapplyColumnSettings or RestoreAllUsersLayout).
    if (ColumnsApplied)
        return;
    FlagScope applying(m_applying);
    // Width recording stays off until focus sets it again.
    SetColWidthChange = false;
    const int n = ColumnCount();
    // Start from the fields as the query left them.
    m_columns.clear();
    m_visualOrder.clear();
    m_footers.clear();
    // Restores from the cleared state, so every column takes its field's default width and no
    // saved order applies.
    restoreColumns();

    // Settings pass; the captions it sets reach the model as one reset.
    if (n > 1) {
        const TQXFieldsUpdate update(m_dataSet);
        for (const TFieldsData &entry : std::as_const(m_fieldsData)) {
            const int c = ColumnOfField(entry.FieldName);
            if (c < 0)
                continue;
            TQXField *field = ColumnField(c);
            // Only a non-empty caption that differs from the current label is set.
            if (field->DisplayLabel() != entry.Caption && !entry.Caption.isEmpty())
                field->SetDisplayLabel(entry.Caption);
            // -1 hides a column at width 0; -2 hides it keeping its width; otherwise the entry's
            // Shown decides.
            if (entry.DisplayWidth == -1)
                setColumnState(c, 0, true);
            else if (entry.DisplayWidth == -2)
                setColumnState(c, ColumnWidth(c), true);
            else
                setColumnState(c, ColumnWidth(c), !entry.Shown);
            if (entry.FooterKind.isEmpty())
                continue;
            FooterSlot slot;
            slot.def.FieldName = field->FieldName();
            slot.def.Kind = entry.FooterKind;
            if (entry.FooterKind == SumKind) {
                slot.def.SumField = entry.FooterField;
                slot.alignment = Qt::AlignRight;
            } else if (entry.FooterKind == CountKind) {
                slot.def.Format = entry.FooterFormat;
                slot.alignment = Qt::AlignRight;
            } else {
                // A fixed-text footer is right-aligned only in numeric columns.
                slot.alignment = entry.DataKind == QLatin1String("N") ? Qt::AlignRight : Qt::AlignLeft;
            }
            // Footer slots are keyed by upper-case field name, like the column states.
            m_footers.insert(field->FieldName().toUpper(), slot);
        }
    }

    // Layout pass.
    if (!FormName.isEmpty()) {
        // A grid with at most one column finishes here, without any layout.
        if (n <= 1) {
            ColumnsApplied = true;
            markFootersDirty();
            updateGeometries();
            return;
        }
        if (!m_cache)
            loadCache(true);
        for (const TFieldsData &entry : std::as_const(m_fieldsData)) {
            if (!entry.Shown)
                continue;
            const int c = ColumnOfField(entry.FieldName);
            const int i = m_cache ? indexOfName(m_cache->LayoutFields, entry.FieldName) : -1;
            if (c < 0 || i < 0)
                continue;
            const int w = static_cast<int>(std::lround(MoneyTextValue(m_cache->LayoutWidths.value(i))));
            // A saved width above 10 px shows the column at that width. Narrower saved widths hide
            // it, except for sum and count columns, which stay shown at width 0 and so keep their
            // place in the layout.
            if (w > 10)
                setColumnState(c, w, false);
            else if (entry.FooterKind == SumKind || entry.FooterKind == CountKind)
                setColumnState(c, 0, false);
            else
                setColumnState(c, 0, true);
        }
    }

    // Final pass: the removal codes win over the layout.
    if (n > 1) {
        for (const TFieldsData &entry : std::as_const(m_fieldsData)) {
            const int c = ColumnOfField(entry.FieldName);
            if (c < 0)
                continue;
            // The same -1 and -2 rules as the first pass, so no saved layout can show a removed
            // column.
            if (entry.DisplayWidth == -1)
                setColumnState(c, 0, true);
            else if (entry.DisplayWidth == -2)
                setColumnState(c, ColumnWidth(c), true);
        }
    }
    ColumnsApplied = true;
    markFootersDirty();
    updateGeometries();
}

const TFieldsData *TQXNDBGrid::moneyEntry(int column) const
{
    const TQXField *f = ColumnField(column);
    if (!f)
        return nullptr;
    for (const TFieldsData &entry : m_fieldsData) {
        // The first money entry with the column's field name; searched on every cell paint.
        if (entry.MoneyColumn && sameName(entry.FieldName, f->FieldName()))
            return &entry;
    }
    return nullptr;
}

const TFieldsData *TQXNDBGrid::footerEntry(int column) const
{
    const TQXField *f = ColumnField(column);
    if (!f)
        return nullptr;
    const TFieldsData *first = nullptr;
    for (const TFieldsData &entry : m_fieldsData) {
        if (!sameName(entry.FieldName, f->FieldName()))
            continue;
        // An entry with a footer kind wins; otherwise the first entry for the field, or null when
        // none matches.
        if (!entry.FooterKind.isEmpty())
            return &entry;
        if (!first)
            first = &entry;
    }
    return first;
}

// ---- What the query asks -----------------------------------------------------------------------------------------

void TQXNDBGrid::MarkColumnWidthsUnchanged()
{
    SetColWidthChange = false;
}

void TQXNDBGrid::ReapplyColumnSettings()
{
    ColumnsApplied = false;
    ApplyColumnSettings();
}

bool TQXNDBGrid::HasActiveSums() const
{
    // Fixed-text footers do not count as active.
    for (const FooterSlot &slot : m_footers)
        if (slot.def.Kind == SumKind || slot.def.Kind == CountKind)
            return true;
    return false;
}

void TQXNDBGrid::RecomputeFooters()
{
    markFootersDirty();
}

// ---- Footers --------------------------------------------------------------------------------------------------------

void TQXNDBGrid::markFootersDirty()
{
    m_footersDirty = true;
    if (m_footerStrip && m_footerStrip->isVisible())
        m_footerStrip->update();
}

void TQXNDBGrid::ensureFooters()
{
    if (!m_footersDirty)
        return;
    // The flag is cleared before the recount, so an exception leaves the values empty until the
    // footers are marked dirty again.
    m_footersDirty = false;
    m_footerValues.clear();
    if (m_footers.isEmpty() || !m_dataSet || !m_dataSet->Active())
        return;
    QList<TQXFooterDef> defs;
    QStringList keys;
    // Keys and defs are filled in one loop, so values.at(i) belongs to keys.at(i).
    for (auto it = m_footers.cbegin(); it != m_footers.cend(); ++it) {
        keys << it.key();
        defs << it->def;
    }
    const QList<TQXFooterValue> values = QXRecountFooters(m_dataSet, defs);
    ++m_recounts;
    for (int i = 0; i < keys.size(); ++i)
        m_footerValues.insert(keys.at(i), values.at(i));
}

QVariant TQXNDBGrid::FooterValue(int column)
{
    ensureFooters();
    // Columns without a footer slot give a null value.
    return m_footerValues.value(columnKey(column)).Value;
}

QString TQXNDBGrid::FooterText(int column)
{
    ensureFooters();
    const QString text = m_footerValues.value(columnKey(column)).Text;
    const TFieldsData *entry = footerEntry(column);
    // The display rounding follows the column's footer entry, when it has one.
    return entry ? QXRoundFooterText(text, *entry) : text;
}

QWidget *TQXNDBGrid::FooterStrip() const
{
    return m_footerStrip;
}

int TQXNDBGrid::footerHeight() const
{
    // One text line plus 6 px; 0 whenever the grid has no footers.
    return HasFooters() ? fontMetrics().height() + 6 : 0;
}

void TQXNDBGrid::placeFooter()
{
    const int height = footerHeight();
    if (height == 0) {
        m_footerStrip->hide();
        return;
    }
    const QRect vg = viewport()->geometry();
    // The strip starts under the vertical header, when shown, and lies over the bottom of the
    // viewport.
    const int left = verticalHeader()->isHidden() ? vg.left() : vg.left() - verticalHeader()->width();
    m_footerStrip->setGeometry(left, vg.bottom() + 1 - height, vg.right() + 1 - left, height);
    m_footerStrip->show();
    // Raised so it is drawn above the viewport's rows.
    m_footerStrip->raise();
    m_footerStrip->update();
}

void TQXNDBGrid::SetFooterFontColor(const QColor &colour)
{
    if (colour == m_footerFontColor)
        return;
    m_footerFontColor = colour;
    m_footerStrip->update();
}

void TQXNDBGrid::paintFooter(QPainter *painter, const QRect &stripRect)
{
    ensureFooters();
    const QPalette pal = palette();
    const QColor textColour = m_footerFontColor.isValid() ? m_footerFontColor : pal.color(QPalette::Text);
    painter->fillRect(stripRect, pal.color(QPalette::Button));
    painter->setPen(pal.color(QPalette::Mid));
    painter->drawLine(stripRect.topLeft(), stripRect.topRight());
    // The vertical header's width when it is shown; it moves viewport section positions into strip
    // coordinates.
    const int offset = viewport()->x() - m_footerStrip->x();
    const QHeaderView *header = horizontalHeader();
    // The clip keeps scrolled columns out of the part of the strip under the vertical header.
    painter->setClipRect(QRect(offset, 0, stripRect.width() - offset, stripRect.height()));
    const QFontMetrics metrics(font());
    painter->setFont(font());
    for (int c = 0; c < ColumnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int width = header->sectionSize(c);
        // Columns shown at width 0 draw nothing in the footer.
        if (width <= 0)
            continue;
        const QRect cell(offset + header->sectionViewportPosition(c), 1, width, stripRect.height() - 1);
        painter->fillRect(cell.adjusted(0, 1, -1, -1), pal.color(QPalette::Base));
        painter->setPen(pal.color(QPalette::Mid));
        painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        const FooterPaint shown = footerPaint(c, cell, metrics);
        // Only money and text results are drawn; any other result leaves the cell blank.
        if (shown.kind == FooterPaint::Kind::Money) {
            QXPaintMoneyCells(painter, cell, shown.plan, textColour);
        } else if (shown.kind == FooterPaint::Kind::Text) {
            painter->setPen(textColour);
            painter->drawText(footerTextRect(cell), static_cast<int>(shown.alignment | Qt::AlignVCenter), shown.text);
        }
    }
}

TQXNDBGrid::FooterPaint TQXNDBGrid::footerPaint(int column, const QRect &cell, const QFontMetrics &metrics)
{
    FooterPaint shown;
    const TFieldsData *entry = footerEntry(column);
    const QString text = FooterText(column);
    // Money columns always draw cells; an empty footer gives null digits, so only the rules show.
    if (entry && entry->MoneyColumn) {
        shown.kind = FooterPaint::Kind::Money;
        // The count test uses the footer cell's width, the column's width.
        shown.plan = QXMoneyCellPlan(QXMoneyFooterDigits(text), entry->DigitCells, cell, QXMoneyCellWidth(metrics),
                                     cell.width());
        return shown;
    }
    // Only a column that sums another field keeps its footer for the window; its own sum is drawn.
    if (entry && !entry->FooterField.isEmpty() && !sameName(entry->FooterField, entry->FieldName))
        return shown;
    const auto slot = m_footers.constFind(columnKey(column));
    // A column without a footer slot draws nothing in its cell.
    if (slot == m_footers.cend())
        return shown;
    shown.kind = FooterPaint::Kind::Text;
    shown.alignment = slot->alignment;
    // The text is elided to the width footerTextRect leaves inside the cell.
    shown.text = metrics.elidedText(text, Qt::ElideRight, footerTextRect(cell).width());
    return shown;
}

QString TQXNDBGrid::FooterPaintedText(int column)
{
    const int width = horizontalHeader()->sectionSize(column);
    if (!ColumnVisible(column) || width <= 0 || !HasFooters())
        return QString();
    // Same path as painting, with a rect matching paintFooter's cell at offset 0, so the text is
    // what the strip shows.
    const FooterPaint shown = footerPaint(column, QRect(0, 1, width, footerHeight() - 1), QFontMetrics(font()));
    return shown.kind == FooterPaint::Kind::Money ? QXMoneyPlanText(shown.plan) : shown.text;
}

TQXMoneyCellPlan TQXNDBGrid::moneyCellPlan(const TFieldsData &money, const QVariant &value, const QRect &rect,
                                           const QFont &font) const
{
    // The count test uses the cell's own width.
    return QXMoneyCellPlan(QXMoneyDigitsOf(value), money.DigitCells, rect, QXMoneyCellWidth(QFontMetrics(font)),
                           rect.width());
}

QString TQXNDBGrid::CellPaintedText(int row, int column) const
{
    if (!m_model || !ColumnVisible(column))
        return QString();
    const QModelIndex index = m_model->index(row, column);
    // Same width and height as the painted cell, so the elision and cell count match the screen.
    const QRect rect(0, 0, columnWidth(column), rowHeight(row));
    if (const TFieldsData *money = moneyEntry(column))
        return QXMoneyPlanText(moneyCellPlan(*money, index.data(TQXQueryModel::ValueRole), rect, font()));
    return TQXGridCellDelegate::PaintedText(fontMetrics(), index.data(Qt::DisplayRole).toString(), rect.width());
}

// ---- Geometry and painting -----------------------------------------------------------------------------------------

void TQXNDBGrid::BeginGeometryUpdate()
{
    // A nesting counter: while it is above 0, updateGeometries and scrollTo are deferred.
    ++m_geometryHeld;
}

void TQXNDBGrid::EndGeometryUpdate()
{
    // An End without a matching Begin is ignored; only the outermost End runs the deferred work.
    if (m_geometryHeld == 0 || --m_geometryHeld > 0)
        return;
    if (m_geometryPending) {
        m_geometryPending = false;
        updateGeometries();
    }
    if (m_scrollPending) {
        m_scrollPending = false;
        // Only the last deferred scroll is kept, and only when its row and column still exist.
        if (m_model && m_scrollRow < m_model->rowCount() && m_scrollColumn < m_model->columnCount())
            scrollTo(m_model->index(m_scrollRow, m_scrollColumn), m_scrollHint);
    }
}

void TQXNDBGrid::updateGeometries()
{
    if (m_geometryHeld > 0) {
        m_geometryPending = true;
        return;
    }
    TQXCustomDBGrid::updateGeometries();
    // The strip is placed first, so the scroll range below knows its height.
    placeFooter();
    const int height = footerHeight();
    if (height == 0 || !m_model)
        return;
    // The strip covers the bottom of the rows: let the last rows scroll above it.
    QScrollBar *bar = verticalScrollBar();
    const int rows = m_model->rowCount();
    if (verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
        // The range grows by the strip height so the last pixels can scroll above it.
        bar->setRange(0, qMax(0, verticalHeader()->length() + height - viewport()->height()));
        return;
    }
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    // Rows that fit above the strip, at least 1. Example: viewport 300, strip 22 and rows of 20
    // give 278 / 20 = 13; 100 rows then give the range 0..87 with a page step of 13.
    const int fit = qMax(1, (viewport()->height() - height) / rowHeight);
    bar->setRange(0, qMax(0, rows - fit));
    bar->setPageStep(fit);
    keepLastRowAboveFooter();
}

void TQXNDBGrid::scrollContentsBy(int dx, int dy)
{
    TQXCustomDBGrid::scrollContentsBy(dx, dy);
    // Only vertical scrolls can bring the bar to the end of its range.
    if (dy != 0)
        keepLastRowAboveFooter();
}

void TQXNDBGrid::keepLastRowAboveFooter()
{
    // At the end of its range the header aligns the last row with the bottom of the whole viewport, under the
    // strip; the range already leaves room for the strip, so the top row is the bar's value as everywhere else.
    const QScrollBar *bar = verticalScrollBar();
    // Applies only per item, and only with the bar at its maximum.
    if (footerHeight() == 0 || verticalScrollMode() != QAbstractItemView::ScrollPerItem || bar->maximum() <= 0
        || bar->value() != bar->maximum())
        return;
    const int offset = verticalHeader()->offset();
    // Puts the row numbered by the bar's value at the top, which the widened range allows.
    verticalHeader()->setOffsetToSectionPosition(bar->value());
    // Repaints only when the offset actually moved.
    if (verticalHeader()->offset() != offset)
        viewport()->update();
}

void TQXNDBGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (m_geometryHeld > 0) {
        // An invalid index cancels any pending scroll.
        m_scrollPending = index.isValid();
        m_scrollRow = index.row();
        m_scrollColumn = index.column();
        m_scrollHint = hint;
        return;
    }
    TQXCustomDBGrid::scrollTo(index, hint);
    const int height = footerHeight();
    if (height == 0 || !index.isValid())
        return;
    const QRect r = visualRect(index);
    const int limit = viewport()->height() - height;
    // Done when the row ends above the strip.
    if (r.bottom() < limit)
        return;
    QScrollBar *bar = verticalScrollBar();
    if (verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
        // Example: limit 278 and a row bottom of 290 scroll 290 - 278 + 1 = 13 px.
        bar->setValue(bar->value() + r.bottom() - limit + 1);
        return;
    }
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    // Whole rows: with the same numbers and rows of 20, (290 - 278) / 20 + 1 = 1 row.
    bar->setValue(bar->value() + (r.bottom() - limit) / rowHeight + 1);
}

void TQXNDBGrid::paintEvent(QPaintEvent *event)
{
    TQXCustomDBGrid::paintEvent(event);
    if (!FillRows || !m_model)
        return;
    // The rows below the last record: empty rows whose money columns keep their ledger rules.
    const int rows = m_model->rowCount();
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    // The filler starts one default row height below the last record's top, or at the top with no
    // records.
    int top = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight : 0;
    // The filler stops at the strip's top edge.
    const int bottom = viewport()->height() - footerHeight();
    if (top >= bottom)
        return;
    QPainter p(viewport());
    const QFontMetrics metrics(font());
    const QColor gridColour = palette().color(QPalette::Mid);
    for (; top < bottom; top += rowHeight) {
        for (int c = 0; c < ColumnCount(); ++c) {
            if (isColumnHidden(c) || columnWidth(c) <= 0)
                continue;
            const QRect cell(columnViewportPosition(c), top, columnWidth(c), rowHeight);
            if (const TFieldsData *money = moneyEntry(c)) {
                const TQXMoneyCellPlan plan =
                    QXMoneyCellPlan(TQXMoneyDigits(), money->DigitCells, cell, QXMoneyCellWidth(metrics), cell.width());
                QXPaintMoneyCells(&p, cell, plan, palette().color(QPalette::Text));
            }
            if (showGrid()) {
                p.setPen(gridColour);
                p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
                p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            }
        }
    }
}

// ---- Focus and mouse ---------------------------------------------------------------------------------------------------

void TQXNDBGrid::focusInEvent(QFocusEvent *event)
{
    TQXCustomDBGrid::focusInEvent(event);
    // Width recording runs only while the grid has focus.
    SetColWidthChange = true;
}

void TQXNDBGrid::focusOutEvent(QFocusEvent *event)
{
    TQXCustomDBGrid::focusOutEvent(event);
    SetColWidthChange = false;
}

void TQXNDBGrid::mousePressEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Read before the base handler runs; MouseDown is emitted after it, so listeners see the grid
    // as the press left it.
    const QPoint pos = event->position().toPoint();
    TQXCustomDBGrid::mousePressEvent(event);
    emit MouseDown(button, modifiers, pos);
}

bool TQXNDBGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Resizing or moving a column starts with a press on the header: the grid takes the focus then, so the
    // user's widths are recorded.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    return TQXCustomDBGrid::eventFilter(watched, event);
}
