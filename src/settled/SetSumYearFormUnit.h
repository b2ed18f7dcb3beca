// The data-year dialog of the settled-bill query: one four-digit year.
#pragma once

#include <QDialog>

class QPushButton;
class TQXEdit;

/// The text a data-year dialog refuses, or empty when it is a year (four ASCII digits).
QString SumYearInputError(const QString &text);

class TSetSumYearForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSetSumYearForm(QWidget *owner = nullptr);

    TQXEdit *QXEdit2 = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;

    /// Closes with result 1 when the text is a year; warns and keeps the dialog open otherwise.
    void Button_okClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
