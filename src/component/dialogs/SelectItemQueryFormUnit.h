// The stay-on-top radio-choice window without system menu, with a close button.
#pragma once

#include "SelectItemFormUnit.h"

class TSelectItemQueryForm : public TSelectItemForm
{
    Q_OBJECT
public:
    explicit TSelectItemQueryForm(QWidget *parent = nullptr);

    QPushButton *Button_Close = nullptr;

public slots:
    void Button_CloseClick();
};
