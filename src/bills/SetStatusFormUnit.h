// TSetStatusForm: the status dialog of a checked-out bill ("状态选择窗口"). The caller fills QXComboBox1
// with '未结账' and '已结账', sets CurrentStatus, shows it modally and reads QXComboBox1's text after 1.
// Esc presses OK.
#pragma once

#include "QXFormHelperUnit.h"

class QLabel;
class QPushButton;
class TQXComboBox;

class TSetStatusForm : public TQXEscOkDialog
{
    Q_OBJECT
public:
    explicit TSetStatusForm(QWidget *owner = nullptr);
    ~TSetStatusForm() override;

    QLabel *Label1 = nullptr;
    TQXComboBox *QXComboBox1 = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;
    /// The bill's STATUS.
    QString CurrentStatus;

    void Button_okClick();
    void Button_CloseClick();
    /// The chosen status after OK.
    QString ChosenStatus() const;

protected:
    void showEvent(QShowEvent *event) override;
};
