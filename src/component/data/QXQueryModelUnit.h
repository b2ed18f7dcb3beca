// The read-only item model of a TQXQuery for grids (a QTableView over it).
#pragma once

#include "QXQueryUnit.h"

#include <QAbstractTableModel>
#include <QPointer>

/// One column per visible field, in field order; one row per record. Cells are read and formatted
/// only when a view asks for them, so a grid over 100,000 rows scrolls cheaply. The model never edits:
/// values change only through the dataset (data-aware edits in edit or insert state).
class TQXQueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// The record is the dataset's current one (bool).
    static constexpr int CurrentRecordRole = Qt::UserRole + 1;
    /// The stored value of the cell (QVariant, null for NULL).
    static constexpr int ValueRole = Qt::UserRole + 2;

    explicit TQXQueryModel(TQXQuery *query, QObject *parent = nullptr);

    TQXQuery *DataSet() const { return m_query; }
    /// The field shown in a column, or nullptr.
    TQXField *FieldOfColumn(int column) const;
    /// The column of a field (any case), or -1 when it is not shown.
    int ColumnOfField(const QString &fieldName) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void reset();
    void rebuildColumns();

    QPointer<TQXQuery> m_query;
    QStringList m_columns; // field names of the shown columns
    QList<TQXField *> m_fields;
    int m_rowCount = 0;
    int m_fieldsVersion = -1;
};
