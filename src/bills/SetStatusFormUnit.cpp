// The status dialog of a checked-out bill.
#include "SetStatusFormUnit.h"

#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXGuardUnit.h"

#include <QLabel>
#include <QPushButton>

// The combo is not editable, so only items the caller put into it can be chosen.
TSetStatusForm::TSetStatusForm(QWidget *owner) : TQXEscOkDialog(owner)
{
    setObjectName(QStringLiteral("SetStatusForm"));
    setWindowTitle(QStringLiteral("状态选择窗口"));
    setFixedSize(280, 130);
    Label1 = new QLabel(QStringLiteral("状态"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(24, 28, 40, 22);
    QXComboBox1 = new TQXComboBox(this);
    QXComboBox1->setObjectName(QStringLiteral("QXComboBox1"));
    QXComboBox1->setEditable(false);
    QXComboBox1->setGeometry(70, 28, 180, 22);
    QXComboBox1->setColorOnFocus(QColorFromTColor(DefaultColorOnFocus));
    Button_ok = QXBitButton(this, "Button_ok", QStringLiteral("确定"), 94, 82, 75, 25);
    Button_Close = QXBitButton(this, "Button_Close", QStringLiteral("关闭"), 176, 82, 75, 25);
    // Pointing OkButton at Button_ok hands 确定 to the base dialog, so Esc also passes through the
    // check that a status is chosen.
    OkButton = Button_ok;
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CloseClick(); }); });
}

TSetStatusForm::~TSetStatusForm() = default;

void TSetStatusForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // An empty CurrentStatus leaves whatever selection the caller set.
    if (!CurrentStatus.isEmpty()) {
        // The other status is offered: an equal first item selects the second, an equal later one the first;
        // a status that matches no item leaves nothing selected.
        const int at = QXComboBox1->findText(CurrentStatus);
        if (at < 0)
            QXComboBox1->setCurrentIndex(-1);
        else
            QXComboBox1->setCurrentIndex(at == 0 ? (QXComboBox1->count() > 1 ? 1 : 0) : 0);
    }
    QXComboBox1->setFocus();
}

QString TSetStatusForm::ChosenStatus() const
{
    // With index -1 the text is empty, so OK refuses until a status is picked.
    return QXComboBox1->currentText().trimmed();
}

void TSetStatusForm::Button_okClick()
{
    if (ChosenStatus().isEmpty()) {
        WarningBoxWnd(this, QStringLiteral("必须选择状态"));
        QXComboBox1->setFocus();
        return;
    }
    // The caller reads the status only after 1. Button_Close gives 2.
    done(1);
}

void TSetStatusForm::Button_CloseClick()
{
    done(2);
}
