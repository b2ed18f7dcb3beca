// The About window.
#include "AboutFormUnit.h"

#include "QX3DLABELUnit.h"

#include "ShowFormUnit.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

// The pointer starts null, and this constructor does not set it.
TAboutForm *AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("关于"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog is 354 by 220. Panel1 spans y 1 to 183 and Panel2 spans 185 to 218, leaving
    // one-pixel margins.
    setFixedSize(354, 220);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(1, 1, 352, 183);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #fff8e0, stop:1 #f0c060); }"));
    QX3DLabel1 = MakeTitleLabel(QStringLiteral("启晓收费管理系统"), Panel1);
    QX3DLabel1->setObjectName(QStringLiteral("QX3DLabel1"));
    QX3DLabel1->move(56, 50);
    auto *line1 = new QLabel(QStringLiteral("收费单据、日结统计、收费项目与员工资料管理"), Panel1);
    line1->setObjectName(QStringLiteral("Label1"));
    line1->move(56, 110);
    auto *line2 = new QLabel(QStringLiteral("版本 1.0"), Panel1);
    line2->setObjectName(QStringLiteral("Label2"));
    line2->move(56, 132);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(1, 185, 352, 34);
    auto *contact = new QLabel(QStringLiteral("启晓软件  技术支持请与软件供应商联系"), Panel2);
    contact->setObjectName(QStringLiteral("Label3"));
    contact->move(8, 9);

    // The dialog is centred on the primary screen. On a 1920 by 1080 screen, (960,540) minus the
    // rect centre (176,109) gives the top-left corner (784,431). With no screen, the default
    // placement stays.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
