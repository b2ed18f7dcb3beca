// TQXBasePopForm: a small modal editor over its own query, with a row of buttons at the bottom. It hides when
// closed; its opener keeps it and sets its per-use fields (Rights, the derived window's own) before each show.
#pragma once

#include "QXBaseFormUnit.h"

class QFrame;
class QPushButton;

class TQXBasePopForm : public TQXBaseForm
{
    Q_OBJECT
public:
    explicit TQXBasePopForm(QWidget *owner = nullptr);
    ~TQXBasePopForm() override;

    QFrame *Panel1 = nullptr;
    /// The button panel; takes the focus before a save so that the focused editor hands its text to its field.
    QFrame *Panel2 = nullptr;
    QPushButton *Button_add = nullptr;
    QPushButton *button_edit = nullptr;
    QPushButton *button_delete = nullptr;
    QPushButton *button_find = nullptr;
    QPushButton *button_save = nullptr;
    QPushButton *button_cancel = nullptr;
    QPushButton *Button_Print = nullptr;
    QPushButton *button_Ok = nullptr;
    QPushButton *button_close = nullptr;
    TQXQuery *Query = nullptr;
    TQXDataSource *DS = nullptr;

    /// Set by the add button.
    bool Adding = false;

    virtual void Button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void button_OkClick();
    virtual void button_closeClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormReshow() override;
    void FormClose(TCloseAction &action) override;
    bool FormKeyDown(QKeyEvent *key) override;

private:
    void applyRights();
};
