// The dataset as a row source for exports and reports: rows read by index, the cursor never moves.
#pragma once

#include "QXRowSourceUnit.h"

#include <QPointer>

class TQXQuery;

class TQXQueryRowSource : public TQXRowSource
{
public:
    explicit TQXQueryRowSource(TQXQuery *query);

    bool isActive() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QString fieldCaption(int field) const override;
    TQXRowFieldType fieldType(int field) const override;
    bool fieldVisible(int field) const override;
    int fieldDisplayWidth(int field) const override;
    int recordCount() const override;
    int currentRow() const override;
    QVariant value(int row, int field) const override;

private:
    QPointer<TQXQuery> m_query;
};
