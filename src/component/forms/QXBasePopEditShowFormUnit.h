// TQXBasePopEditShowForm: a modal record edit dialog over the current record of its opener's data set
// (EditDataSet): add, edit, delete, save, cancel and stepping through the opener's records. It never owns the
// data set, hides when closed, and takes EditDataSet and Rights from its opener before every show.
#pragma once

#include "QXBaseFormUnit.h"

#include <QPointer>

class QFrame;
class QPushButton;

class TQXBasePopEditShowForm : public TQXBaseForm
{
    Q_OBJECT
public:
    explicit TQXBasePopEditShowForm(QWidget *owner = nullptr);
    ~TQXBasePopEditShowForm() override;

    /// Holds the window's editors.
    QFrame *Panel1 = nullptr;
    /// The button panel; takes the focus before a save.
    QFrame *Panel2 = nullptr;
    QPushButton *Button_add = nullptr;
    QPushButton *button_edit = nullptr;
    QPushButton *button_delete = nullptr;
    QPushButton *button_save = nullptr;
    QPushButton *button_cancel = nullptr;
    QPushButton *Button_Print = nullptr;
    QPushButton *button1_first = nullptr;
    QPushButton *button1_prior = nullptr;
    QPushButton *button1_next = nullptr;
    QPushButton *button1_last = nullptr;
    QPushButton *button_Ok = nullptr;
    QPushButton *button_close = nullptr;
    TQXDataSource *DS = nullptr;

    /// The opener's data set (in practice its query), positioned on the record to show.
    QPointer<TQXQuery> EditDataSet;
    /// Set by the add button.
    bool Adding = false;

    virtual void Button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void button_OkClick();
    virtual void button_closeClick();
    virtual void button1_firstClick();
    virtual void button1_priorClick();
    virtual void button1_nextClick();
    virtual void button1_lastClick();

protected:
    /// After each of the four moves: the window shows what belongs to the new current record.
    virtual void RecordMoved() {}
    void FormShow() override;
    void FormReshow() override;
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose(TCloseAction &action) override;
    bool FormKeyDown(QKeyEvent *key) override;

private:
    TQXQuery *editDataSet() const;
    void applyRights();
};
