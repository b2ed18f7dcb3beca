// TQXAppForm: a data window with a tool bar of captioned buttons driven by the function keys F5 to F12.
#pragma once

#include "QXBaseFormUnit.h"

class QFrame;
class QToolButton;
class QVBoxLayout;

class TQXAppForm : public TQXBaseForm
{
    Q_OBJECT
public:
    explicit TQXAppForm(QWidget *owner = nullptr);
    ~TQXAppForm() override;

    QFrame *CoolBar1 = nullptr;
    /// Takes the focus before a save, so that the focused editor hands its text to its field.
    QFrame *ToolBar1 = nullptr;
    QToolButton *button_add = nullptr;
    QToolButton *button_edit = nullptr;
    QToolButton *button_delete = nullptr;
    QToolButton *button_save = nullptr;
    QToolButton *button_cancel = nullptr;
    QToolButton *button_find = nullptr;
    QToolButton *button_First = nullptr;
    QToolButton *button_Prior = nullptr;
    QToolButton *button_next = nullptr;
    QToolButton *button_Last = nullptr;
    QToolButton *Button_Other = nullptr;
    QToolButton *button_check = nullptr;
    QToolButton *button_print = nullptr;
    QToolButton *button_close = nullptr;

    virtual void button_saveClick();
    virtual void button_checkClick();
    virtual void button_closeClick();

protected:
    /// The window's layout: the tool bar, then the client area that the derived window adds.
    QVBoxLayout *FormLayout() const { return m_layout; }

    void FormShow() override;
    void FormClose(TCloseAction &action) override;
    bool FormKeyDown(QKeyEvent *key) override;

private:
    QToolButton *addToolButton(const char *name, const QString &caption);

    QVBoxLayout *m_layout = nullptr;
};
