// The grid pick list: rows of a statement shown read-only; the caller reads the chosen row.
#pragma once

#include "QXFileUnit.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QVariantList>
#include <QVector>

class QFrame;
class QPushButton;
class QTableView;

/// Fits display widths (in characters) to a total of 102: narrow lists widen evenly, wide lists give
/// up width from their widest fields. Rounding is to the nearest integer, halves to the even neighbour.
QList<int> FitSelectDisplayWidths(const QList<int> &widths);

/// One column of a pick-list result.
struct TSelectField
{
    QString FieldName;
    QString DisplayLabel;
    /// Width in characters (GBK bytes) of the widest value, at least 1.
    int DisplayWidth = 1;
};

/// A read-only result read whole from one statement with bound values.
class TSelectQuery : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TSelectQuery(QObject *parent = nullptr);

    QString DatabaseName;
    QString SQL;
    QVariantList Params;

    /// Runs the statement and keeps its rows; throws EQXDatabaseError on failure.
    void Open();
    void Close();
    bool Active() const { return m_active; }
    int RecordCount() const { return m_rows.size(); }
    int FieldCount() const { return m_fields.size(); }
    TSelectField &Field(int index) { return m_fields[index]; }
    const TSelectField &Field(int index) const { return m_fields[index]; }
    /// A value as text ('' for NULL or out of range).
    QString Text(int row, int field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    /// Tells the grid that a field's label or width changed.
    void FieldsChanged();

private:
    QVector<TSelectField> m_fields;
    QVector<QVariantList> m_rows;
    bool m_active = false;
};

class TSelectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectForm(QWidget *parent = nullptr);
    ~TSelectForm() override;

    QTableView *DBGrid = nullptr;
    TSelectQuery *Query_Select = nullptr;
    QFrame *Panel1 = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_Cancel = nullptr;

    /// The cell colour of the grid.
    void SetGridColor(TColor color);
    /// The chosen row (-1 when there is none).
    int CurrentRow() const;
    /// A field of the chosen row as text.
    QString CurrentText(int field = 0) const;

public slots:
    void Button_OKClick();
    void Button_CancelClick();
    void DBGridDblClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void fitColumns();
    bool FormKeyDown(QKeyEvent *key);
};
