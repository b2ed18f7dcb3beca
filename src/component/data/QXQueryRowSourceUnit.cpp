// The dataset as a row source.
#include "QXQueryRowSourceUnit.h"

#include "QXQueryUnit.h"

// The query is held through a QPointer, so once the query object is destroyed m_query reads as
// null and isActive returns false.
TQXQueryRowSource::TQXQueryRowSource(TQXQuery *query) : m_query(query) {}

bool TQXQueryRowSource::isActive() const
{
    return m_query && m_query->Active();
}

int TQXQueryRowSource::fieldCount() const
{
    // Zero when the query is inactive, so a caller that loops up to this count reads nothing from
    // a closed or destroyed query.
    return isActive() ? m_query->FieldCount() : 0;
}

QString TQXQueryRowSource::fieldName(int field) const
{
    // There is no activity or range check here. Fields returns nullptr outside 0..FieldCount()-1,
    // so callers must keep field below fieldCount().
    return m_query->Fields(field)->FieldName();
}

QString TQXQueryRowSource::fieldCaption(int field) const
{
    return m_query->Fields(field)->DisplayLabel();
}

TQXRowFieldType TQXQueryRowSource::fieldType(int field) const
{
    // Both integer widths become Integer. Text, date and time kinds, and any kind not listed, fall
    // through to String.
    switch (m_query->Fields(field)->DataType()) {
    case TQXFieldType::ftInteger:
    case TQXFieldType::ftLargeint:
        return TQXRowFieldType::Integer;
    case TQXFieldType::ftFloat:
        return TQXRowFieldType::Float;
    case TQXFieldType::ftBoolean:
        return TQXRowFieldType::Boolean;
    case TQXFieldType::ftString:
    case TQXFieldType::ftDate:
    case TQXFieldType::ftTime:
    case TQXFieldType::ftDateTime:
        break;
    }
    // Dates are kept as 'YYYY-MM-DD' text and go out as such.
    return TQXRowFieldType::String;
}

bool TQXQueryRowSource::fieldVisible(int field) const
{
    return m_query->Fields(field)->Visible();
}

int TQXQueryRowSource::fieldDisplayWidth(int field) const
{
    return m_query->Fields(field)->DisplayWidth();
}

int TQXQueryRowSource::recordCount() const
{
    return isActive() ? m_query->RecordCount() : 0;
}

int TQXQueryRowSource::currentRow() const
{
    // RecNo is taken as counting from one, so RecNo 3 gives row 2; with no current record the
    // result is 0.
    return isActive() && m_query->RecNo() > 0 ? m_query->RecNo() - 1 : 0;
}

QVariant TQXQueryRowSource::value(int row, int field) const
{
    // Reads the row by index through ValueAt, which computes calculated fields on demand and
    // leaves the query's cursor where it is.
    return m_query->ValueAt(row, m_query->Fields(field));
}
