// The main window of the program.
#pragma once

#include <QMainWindow>

class TQXMain;
class QMenu;

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);

    TQXMain *QXMain = nullptr;
    QMenu *N7 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};
