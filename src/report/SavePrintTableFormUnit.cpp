// The title dialog of a template being saved into the catalogue.
#include "SavePrintTableFormUnit.h"

#include "QXFun.h"
#include "QXGuardUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSavePrintTableForm::TSavePrintTableForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SavePrintTableForm"));
    setWindowTitle(QStringLiteral("报表模板标题录入编辑选择窗口"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Edit1->setMinimumWidth(300);
    Button_Ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭[F12]"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Button_Ok);
    row->addWidget(Button_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("报表模板标题"), this));
    layout->addWidget(Edit1);
    layout->addLayout(row);
    connect(Button_Ok, &QPushButton::clicked, this, [this] { QXGuard([this] { OkClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

QString TSavePrintTableForm::Title() const
{
    return Edit1->text().trimmed();
}

void TSavePrintTableForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Edit1->setFocus();
}

void TSavePrintTableForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3) {
        Button_Ok->click();
        return;
    }
    if (event->key() == Qt::Key_F12) {
        Button_Close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSavePrintTableForm::OkClick()
{
    if (Title().isEmpty()) {
        WarningBoxWnd(this, QStringLiteral("必须输入报表模板标题"));
        Edit1->setFocus();
        return;
    }
    accept();
}
