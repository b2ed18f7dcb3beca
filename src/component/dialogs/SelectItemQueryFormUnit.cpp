// The stay-on-top radio-choice window.
#include "SelectItemQueryFormUnit.h"

#include "QXGuardUnit.h"

#include <QPushButton>

// The client height is 193 with a slightly taller group. The flags give a title without system
// menu or close button, and the window stays on top.
TSelectItemQueryForm::TSelectItemQueryForm(QWidget *parent)
    : TSelectItemForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint, 193,
                      QRect(11, 5, 372, 129))
{
    setObjectName(QStringLiteral("SelectItemQueryForm"));
    // OK moves left to x=121 so that it and Close at x=201 sit side by side in Panel2.
    Button_ok->move(121, 12);
    Button_ok->setCursor(Qt::PointingHandCursor);

    Button_Close = new QPushButton(QStringLiteral("关闭"), Panel2);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(201, 12, 75, 25);
    Button_Close->setCursor(Qt::PointingHandCursor);
    Button_Close->setAutoDefault(false);
    connect(Button_Close, &QPushButton::clicked, this, &TSelectItemQueryForm::Button_CloseClick);
}

void TSelectItemQueryForm::Button_CloseClick()
{
    // Rejecting does not touch SelectedItem, so it keeps whatever value it had before, 0 unless an
    // earlier OK set it.
    QXGuard([this] { done(QDialog::Rejected); });
}
