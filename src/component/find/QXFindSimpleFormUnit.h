// The single-condition find window: one field, one relation and one value give one condition.
#pragma once

#include "QXFindFormUnit.h"

class TQXFindSimpleForm : public TQXCustomFindForm
{
    Q_OBJECT
public:
    explicit TQXFindSimpleForm(QWidget *parent = nullptr);

    /// The condition built by the last OK.
    QString Condition;

public slots:
    void SureButtonClick() override;
    void AllDataButtonClick() override;

protected:
    bool entersNext(QObject *control) const override;
    bool arrowsMove(QObject *control) const override;
};
