// The title dialog of a template being saved into the catalogue (TSavePrintTableForm).
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TSavePrintTableForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSavePrintTableForm(QWidget *parent = nullptr);
    /// The title typed (trimmed).
    QString Title() const;

    QLineEdit *Edit1 = nullptr;
    QPushButton *Button_Ok = nullptr;
    QPushButton *Button_Close = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OkClick();
};
