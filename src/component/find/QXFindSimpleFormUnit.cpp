// The single-condition find window.
#include "QXFindSimpleFormUnit.h"

#include "QXFun.h"

#include <QPushButton>

TQXFindSimpleForm::TQXFindSimpleForm(QWidget *parent) : TQXCustomFindForm(TFindVariant::Simple, parent)
{
    setObjectName(QStringLiteral("QXFindSimpleForm"));
    // Turns on the close button the base window's flags leave out.
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    int x = 20;
    // OK, 全部数据 and Close, each 80 wide at x 20, 107 and 194.
    for (QPushButton *b : {SureButton, AllDataButton, CloseButton}) {
        b->setGeometry(x, 104, 80, 25);
        x += 87;
    }
    setFixedSize(300, 140);
}

void TQXFindSimpleForm::SureButtonClick()
{
    QXGuard([this] {
        AllData = false;
        TFindResult result;
        if (!BuildCurrent(result))
            return;
        // Condition changes only when the build succeeds; a refused input keeps the window open.
        Condition = result.Condition;
        done(1);
    });
}

void TQXFindSimpleForm::AllDataButtonClick()
{
    QXGuard([this] {
        // Condition keeps its last value; only AllData marks this close.
        AllData = true;
        done(1);
    });
}

bool TQXFindSimpleForm::entersNext(QObject *control) const
{
    // Unlike the multi-condition window, Enter in ComboBox3 moves on here too.
    return TQXCustomFindForm::entersNext(control) || control == ComboBox3;
}

bool TQXFindSimpleForm::arrowsMove(QObject *control) const
{
    // In the text editors the arrows keep moving the caret.
    return control == ComboBox1 || control == ComboBox2 || control == ComboBox3;
}
