// The read-only item model of a TQXQuery.
#include "QXQueryModelUnit.h"

TQXQueryModel::TQXQueryModel(TQXQuery *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    // Without a query the model stays empty: no connections and zero rows.
    if (!query)
        return;
    // Every open and close sends dataSetChanged right after activeChanged: one reset covers both.
    connect(query, &TQXQuery::dataSetChanged, this, &TQXQueryModel::reset);
    connect(query, &TQXQuery::fieldsChanged, this, &TQXQueryModel::reset);
    // Insert and remove signals come in pairs; the count changes between begin and end so views
    // read the new size when the end call runs.
    connect(query, &TQXQuery::rowAboutToBeInserted, this, [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(query, &TQXQuery::rowInserted, this, [this](int) {
        ++m_rowCount;
        endInsertRows();
    });
    connect(query, &TQXQuery::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(query, &TQXQuery::rowRemoved, this, [this](int) {
        --m_rowCount;
        endRemoveRows();
    });
    connect(query, &TQXQuery::rowChanged, this, [this](int row) {
        // Signals for rows outside the cached count, or with no shown columns, are dropped;
        // otherwise the whole row repaints.
        if (row >= 0 && row < m_rowCount && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1));
    });
    rebuildColumns();
    // A closed dataset shows no rows.
    m_rowCount = query->Active() ? query->RecordCount() : 0;
}

void TQXQueryModel::reset()
{
    // Columns and row count are rebuilt inside the reset bracket, so views never read the old
    // count against the new columns.
    beginResetModel();
    rebuildColumns();
    m_rowCount = m_query && m_query->Active() ? m_query->RecordCount() : 0;
    endResetModel();
}

void TQXQueryModel::rebuildColumns()
{
    m_columns.clear();
    m_fields.clear();
    if (!m_query)
        return;
    for (int i = 0; i < m_query->FieldCount(); ++i) {
        TQXField *f = m_query->Fields(i);
        // Hidden fields get no column, so column numbers can differ from field indexes.
        if (f->Visible()) {
            m_columns.append(f->FieldName());
            m_fields.append(f);
        }
    }
    // The version recorded here lets FieldOfColumn detect a field list changed since this rebuild.
    m_fieldsVersion = m_query->FieldsVersion();
}

TQXField *TQXQueryModel::FieldOfColumn(int column) const
{
    // Fields can be dropped while the controls are disabled; until the next reset the columns are stale.
    if (!m_query || m_fieldsVersion != m_query->FieldsVersion() || column < 0 || column >= m_fields.size())
        return nullptr;
    return m_fields.at(column);
}

int TQXQueryModel::ColumnOfField(const QString &fieldName) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Searches shown names only, in any case; the first match wins.
        if (m_columns.at(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TQXQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int TQXQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TQXQueryModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the dataset's live count, not the cached one, which can lag until
    // the next reset.
    if (!index.isValid() || !m_query || index.row() >= m_query->RecordCount())
        return QVariant();
    TQXField *field = FieldOfColumn(index.column());
    if (!field)
        return QVariant();
    try {
        switch (role) {
        case Qt::DisplayRole:
            return m_query->DisplayTextAt(index.row(), field);
        case Qt::EditRole:
            return m_query->TextAt(index.row(), field);
        case ValueRole:
            return m_query->ValueAt(index.row(), field);
        case CurrentRecordRole:
            // RecNo counts from 1, model rows from 0.
            return index.row() == m_query->RecNo() - 1;
        case Qt::TextAlignmentRole:
            return field->RightAligned() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    } catch (...) {
        // A failing calculation must not take a paint down; the cell stays empty.
        return QVariant();
    }
}

QVariant TQXQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A text only: the grids keep the measured size of a header section by its text (QXGridBaseUnit).
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    TQXField *field = FieldOfColumn(section);
    return field ? QVariant(field->DisplayLabel()) : QVariant();
}

Qt::ItemFlags TQXQueryModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No editable flag, so views cannot start an edit through this model.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
