// The cost-price dialog.
#include "CostPriceFormUnit.h"

#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXFun.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCostPriceForm::TCostPriceForm(QWidget *owner) : TQXEscOkDialog(owner)
{
    setObjectName(QStringLiteral("CostPriceForm"));
    setWindowTitle(QStringLiteral("产品成本价格输入、编辑、显示窗口"));
    setFixedSize(345, 166);
    // The zero-margin layout lets Panel1 fill the dialog. Everything inside it is placed by fixed
    // geometry.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    layout->addWidget(Panel1);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setGeometry(31, 14, 283, 56);
    Label3 = new QLabel(QStringLiteral("成本价格"), Panel2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->move(29, 5);
    QXEdit1 = new TQXEdit(Panel2);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    QXEdit1->setGeometry(29, 24, 220, 20);
    // The edit takes a float of at most 12 characters. It stays read-only until showEvent decides
    // from Editable.
    QXEdit1->setEditType(TEditTypes::etFloat);
    QXEdit1->setMaxLength(12);
    QXEdit1->setReadOnly(true);
    Button_ok = QXBitButton(Panel1, "Button_ok", QStringLiteral("确定"), 239, 90, 75, 25);
    Button_Close = QXBitButton(Panel1, "Button_Close", QStringLiteral("关闭"), 179, 241, 75, 25);
    // 确定 is the only visible button. The header states that the close box answers 2.
    Button_Close->setVisible(false);
    Button_Close->setEnabled(false);
    OkButton = Button_ok;
    connect(Button_ok, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { QXGuard([this] { Button_CloseClick(); }); });
}

TCostPriceForm::~TCostPriceForm() = default;

void TCostPriceForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The text is copied in at each show, so PriceText and Editable must be set before the dialog
    // is shown.
    QXEdit1->setText(PriceText);
    // Editable switches both the colours and read-only together. A read-only price shows the plain
    // colour even when it has focus.
    if (Editable) {
        QXEdit1->setColor(QColorFromTColor(DefaultEditColor));
        QXEdit1->setColorOnFocus(QColorFromTColor(DefaultColorOnFocus));
        QXEdit1->setReadOnly(false);
    } else {
        QXEdit1->setColor(QColorFromTColor(DefaultColor));
        QXEdit1->setColorOnFocus(QColorFromTColor(DefaultColor));
        QXEdit1->setReadOnly(true);
    }
    QXEdit1->setFocus();
}

void TCostPriceForm::Button_okClick()
{
    // The edit's text is taken even when it was read-only. The caller decides whether to write it
    // back.
    PriceText = QXEdit1->text();
    done(1);
}

void TCostPriceForm::Button_CloseClick()
{
    done(2);
}
