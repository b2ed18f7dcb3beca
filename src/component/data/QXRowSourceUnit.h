// The read-only view of a data set's rows that exports and reports walk: fields, records, values.
// The dataset layer implements it; exports read rows by index and never move the data set's current record.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QList>
#include <QVariant>
#include <QVariantList>

/// The kinds of field that readers tell apart.
enum class TQXRowFieldType {
    String,  ///< text, codes, ids, dates kept as text
    Integer, ///< small integer, integer, word, auto-increment
    Float,   ///< float, currency, BCD
    Date,    ///< a date or date-time value
    Boolean,
    Memo,    ///< long text
    Blob     ///< binary data
};

/// A field's value as the data set shows it as text: '' for NULL, floats with 15 significant digits.
inline QString QXFieldValueText(const QVariant &value, TQXRowFieldType type)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    if (type == TQXRowFieldType::Blob)
        return QString::fromLatin1(value.toByteArray());
    return value.toString();
}

/// Rows of an open data set, by index. Fields and rows count from 0.
class TQXRowSource
{
public:
    virtual ~TQXRowSource() = default;

    /// True while the data set is open; a closed one has no fields or rows to read.
    virtual bool isActive() const = 0;

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    /// The caption the data set's grid shows for the field.
    virtual QString fieldCaption(int field) const = 0;
    virtual TQXRowFieldType fieldType(int field) const = 0;
    virtual bool fieldVisible(int field) const = 0;
    /// The display width in characters.
    virtual int fieldDisplayWidth(int field) const = 0;

    virtual int recordCount() const = 0;
    /// The record the data set stands on (a report's master record); 0 for a source without a cursor.
    virtual int currentRow() const { return 0; }
    /// The value of a field in a record; a null QVariant for NULL.
    virtual QVariant value(int row, int field) const = 0;
    /// The value as text; a data set with its own formatting overrides this.
    virtual QString text(int row, int field) const { return QXFieldValueText(value(row, field), fieldType(field)); }

    /// The first field of that name (compared without case), or -1.
    int fieldIndex(const QString &name) const
    {
        const int n = fieldCount();
        for (int i = 0; i < n; ++i)
            if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

/// Rows kept in memory (a report's own rows built by code): text fields, values by row.
class TQXMemoryRows : public TQXRowSource
{
public:
    struct Field
    {
        QString Name;
        QString Caption;
    };
    explicit TQXMemoryRows(QList<Field> fields) : m_fields(std::move(fields)) {}

    void appendRow(const QVariantList &values) { m_rows.append(values); }
    void clear() { m_rows.clear(); }

    bool isActive() const override { return true; }
    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.value(field).Name; }
    QString fieldCaption(int field) const override { return m_fields.value(field).Caption; }
    TQXRowFieldType fieldType(int) const override { return TQXRowFieldType::String; }
    bool fieldVisible(int) const override { return true; }
    int fieldDisplayWidth(int) const override { return 20; }
    int recordCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override { return m_rows.value(row).value(field); }

private:
    QList<Field> m_fields;
    QList<QVariantList> m_rows;
};
