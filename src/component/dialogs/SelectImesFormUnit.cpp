// The input-method chooser.
#include "SelectImesFormUnit.h"

#include "QXFileUnit.h"
#include "QXFormHelperUnit.h"
#include "QXGuardUnit.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Collects names from QT_IM_MODULE, then GTK_IM_MODULE, then the part of XMODIFIERS after "@im="
// up to the next '@'. Each name is trimmed, and blank or repeated names are dropped, so the first
// occurrence keeps its place. For example, QT_IM_MODULE "fcitx" and XMODIFIERS "@im=fcitx" give
// the single entry "fcitx".
QStringList InstalledImeNames()
{
    QStringList names;
    auto add = [&names](const QString &name) {
        const QString n = name.trimmed();
        if (!n.isEmpty() && !names.contains(n))
            names << n;
    };
    add(qEnvironmentVariable("QT_IM_MODULE"));
    add(qEnvironmentVariable("GTK_IM_MODULE"));
    const QString xmodifiers = qEnvironmentVariable("XMODIFIERS");
    const int at = xmodifiers.indexOf(QStringLiteral("@im="));
    // at + 4 skips the four characters of "@im=". A value with no marker adds nothing.
    if (at >= 0)
        add(xmodifiers.mid(at + 4).section(QLatin1Char('@'), 0, 0));
    return names;
}

TSelectImesForm::TSelectImesForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SelectImesForm"));
    setWindowTitle(QStringLiteral("输入法选择窗口"));
    setFont(QXSongFont());
    createControls();
    setFixedSize(266, 126);
}

void TSelectImesForm::createControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(14, 8, 235, 65);

    Label10 = new QLabel(QStringLiteral("输入法"), Panel1);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->move(20, 24);

    QXComboBox1 = new QComboBox(Panel1);
    QXComboBox1->setObjectName(QStringLiteral("QXComboBox1"));
    QXComboBox1->setGeometry(60, 21, 153, 20);
    QXComboBox1->setEditable(false);
    QXComboBox1->setStyleSheet(QStringLiteral("QComboBox:focus { background-color: %1; }")
                                   .arg(QColorFromTColor(DefaultColorOnFocus).name()));
    QXComboBox1->addItems(InstalledImeNames());
    // These blank entries come after the announced names, so the list is never empty even when the
    // environment names no input method.
    QXComboBox1->addItems({QString(), QString(), QString()});
    // Index -1 starts the box with nothing selected, whatever the list holds.
    QXComboBox1->setCurrentIndex(-1);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(56, 89, 75, 25);
    connect(Button_ok, &QPushButton::clicked, this, &TSelectImesForm::Button_okClick);

    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(136, 89, 75, 25);
    // Close does not become the default button when it takes focus, so Enter does not reach it
    // that way.
    Button_Close->setAutoDefault(false);
    connect(Button_Close, &QPushButton::clicked, this, &TSelectImesForm::Button_CloseClick);
}

void TSelectImesForm::keyPressEvent(QKeyEvent *event)
{
    // Esc with no modifier presses OK and ends the dialog as Accepted, instead of QDialog's usual
    // reject. Every other key goes to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectImesForm::Button_okClick()
{
    QXGuard([this] { done(QDialog::Accepted); });
}

void TSelectImesForm::Button_CloseClick()
{
    QXGuard([this] { done(QDialog::Rejected); });
}
