// The main window of the program.
#include "MainFormUnit.h"

#include "QXFileUnit.h"

#include <QLabel>

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("启晓收费管理系统"));
    resize(1024, 700);
}
