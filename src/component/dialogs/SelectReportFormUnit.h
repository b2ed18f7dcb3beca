// The two-option window: the caller sets the caption and the texts of the two options.
#pragma once

#include <QDialog>

class QFrame;
class QPushButton;
class QRadioButton;

class TSelectReportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectReportForm(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QPushButton *Button_ok = nullptr;

public slots:
    void Button_okClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
};
