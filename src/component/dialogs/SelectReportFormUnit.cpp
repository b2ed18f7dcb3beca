// The two-option window.
#include "SelectReportFormUnit.h"

#include "QXFun.h"
#include "QXFormHelperUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

// With CustomizeWindowHint and only a title hint, the window has no close button. OK, or Esc
// through keyPressEvent, is the only way to end it.
TSelectReportForm::TSelectReportForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SelectReportForm"));
    setWindowTitle(QStringLiteral("打印选择窗口"));
    setFont(QXSongFont());
    createControls();
    setFixedSize(371, 154);
}

void TSelectReportForm::createControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(12, 8, 347, 76);

    // Each option sits in Panel1 at a fixed left edge, and the options are 26 pixels apart. Their
    // texts are left empty here.
    auto option = [this](const char *name, int top) {
        auto *b = new QRadioButton(Panel1);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(17, top, 320, 17);
        return b;
    };
    RadioButton1 = option("RadioButton1", 15);
    RadioButton2 = option("RadioButton2", 41);
    RadioButton3 = option("RadioButton3", 67);
    // The three buttons share Panel1 as parent, so Qt's auto-exclusivity makes them one group even
    // though the third is hidden.
    RadioButton3->hide();
    // The first option starts checked, so OK normally passes the check below.
    RadioButton1->setChecked(true);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(148, 113, 75, 25);
    Button_ok->setDefault(true);
    connect(Button_ok, &QPushButton::clicked, this, &TSelectReportForm::Button_okClick);
}

void TSelectReportForm::keyPressEvent(QKeyEvent *event)
{
    // Esc presses OK: the window has no other way out.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectReportForm::Button_okClick()
{
    QXGuard([this] {
        // Only the first two options count here. If only RadioButton3 is checked, the warning
        // appears and the window stays open.
        if (!RadioButton1->isChecked() && !RadioButton2->isChecked()) {
            WarningBox(QStringLiteral("必须选择一个选项"));
            return;
        }
        done(QDialog::Accepted);
    });
}
