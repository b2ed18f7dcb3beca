// The main window of the program.
#include "MainFormUnit.h"

#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXMainUnit.h"

#include <QCloseEvent>
#include <QMenuBar>

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("启晓收费管理系统"));
    resize(1024, 700);
    QXMain = new TQXMain(this);
    N7 = menuBar()->addMenu(QStringLiteral(" "));
    N7->setObjectName(QStringLiteral("N7"));
    N7->menuAction()->setVisible(false);
    QXMain->WindowMenu = N7;
    connect(QXMain, &TQXMain::RaiseRequested, this, [this] {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    });
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    bool allowed = false;
    QXGuard([&] { allowed = QXMain->CanCloseMain(); });
    if (allowed)
        event->accept();
    else
        event->ignore();
}
