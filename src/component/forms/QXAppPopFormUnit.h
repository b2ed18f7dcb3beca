// TQXAppPopForm: a modal browse-and-pick window over its own query shown in a grid; OK returns the current
// record to the opener. It hides when closed; the opener keeps it and sets its per-use fields (Rights and the
// derived window's own) before every show, and reads the result only after OK.
#pragma once

#include "QXBaseFormUnit.h"

class QFrame;
class QPushButton;
class TQXNDBGrid;

class TQXAppPopForm : public TQXForm
{
    Q_OBJECT
public:
    explicit TQXAppPopForm(QWidget *owner = nullptr);
    ~TQXAppPopForm() override;

    QFrame *Panel400 = nullptr;
    /// The button panel; takes the focus before a save.
    QFrame *Panel2 = nullptr;
    QFrame *Panel1 = nullptr;
    /// Room for the derived window's editors and filters.
    QFrame *Panel3 = nullptr;
    QFrame *Panel1000 = nullptr;
    TQXNDBGrid *DBGrid = nullptr;
    QPushButton *button_add = nullptr;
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

    /// The rights key; without both names the window has the rights its opener copies into Rights.
    QString ProgramGroupName;
    QString ProgramName;
    TProgramRights Rights;

    virtual void button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void button_OkClick();
    virtual void button_closeClick();
    /// Does nothing; derived windows call it first in their own.
    virtual void DBGridDblClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormReshow() override;
    bool FormCloseQuery() override;
    void FormClose(TCloseAction &action) override;
    bool FormKeyDown(QKeyEvent *key) override;

private:
    void applyRights();
};
