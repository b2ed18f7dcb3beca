// The term dialog: an administrator gives the category term (mode 1) or the item term (mode 2) a new
// wording. Its callers remember the term before the show and refresh their own captions when it changed;
// the main window's entries follow by themselves (TermsChanged).
//
// Use: const QString before = MoneyItemTitle; TSetTitleNameForm dialog(owner); dialog.TitleMode = 2;
//      QXExecDialog(&dialog); if (MoneyItemTitle != before) { ...own captions... }
#pragma once

#include "QXFormHelperUnit.h"

class QFrame;
class QPushButton;
class TQXEdit;

class TSetTitleNameForm : public TQXEscOkDialog
{
    Q_OBJECT
public:
    explicit TSetTitleNameForm(QWidget *owner = nullptr);
    ~TSetTitleNameForm() override;

    QFrame *Panel2 = nullptr;
    TQXEdit *QXEdit1 = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;

    /// 1: the category term; 2: the item term. Set before the show.
    int TitleMode = 1;

    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent *event) override;
};
