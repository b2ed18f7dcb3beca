// The cost-price dialog: shows a cost price as text and, when its caller is adding or editing, lets the
// user change it. It knows no data set: the caller hands the text in and reads it back.
//
// Use: TCostPriceForm dialog(owner); dialog.PriceText = field text; dialog.Editable = caller edits;
//      if (QXExecDialog(&dialog) == 1 && caller still edits) field := dialog.PriceText;
#pragma once

#include "QXFormHelperUnit.h"

class QFrame;
class QLabel;
class QPushButton;
class TQXEdit;

class TCostPriceForm : public TQXEscOkDialog
{
    Q_OBJECT
public:
    explicit TCostPriceForm(QWidget *owner = nullptr);
    ~TCostPriceForm() override;

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label3 = nullptr;
    TQXEdit *QXEdit1 = nullptr;
    QPushButton *Button_ok = nullptr;
    /// Never shown: the close box answers 2 in its place.
    QPushButton *Button_Close = nullptr;

    /// The price as text: set before the show; after 确定 the text the edit holds.
    QString PriceText;
    /// True when the caller's data set is being edited or inserted: only then is the price writable.
    bool Editable = false;

    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent *event) override;
};
