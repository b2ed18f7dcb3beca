// The splash window.
#include "ShowFormUnit.h"

#include "QX3DLABELUnit.h"

#include "QXClockUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"

#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

// Sizes itself to the caption and is transparent, so the parent's background shows around the
// raised letters.
TQX3DLabel *MakeTitleLabel(const QString &caption, QWidget *parent)
{
    auto *label = new TQX3DLabel(parent);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(29);
    f.setBold(true);
    label->setFont(f);
    label->setAutoSize(true);
    label->setTransparent(true);
    label->setFontColor(Qt::red);
    label->setDrawType(TDrawType::dtLightRaised);
    label->setLightColor(Qt::white);
    label->setDarkColor(Qt::black);
    label->setCaption(caption);
    return label;
}

namespace {

QLabel *smallRedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    // The labels are placed with move, not a layout, so they must size themselves to their text.
    label->adjustSize();
    return label;
}

} // namespace

TShowForm::TShowForm(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ShowForm"));
    setWindowTitle(QStringLiteral("ShowForm"));
    setFixedSize(370, 229);

    ImagePanel = new QFrame(this);
    ImagePanel->setObjectName(QStringLiteral("ImagePanel"));
    // The panel covers the whole fixed window.
    ImagePanel->setGeometry(0, 0, 370, 229);
    ImagePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    ImagePanel->setLineWidth(2);

    Image2 = new QLabel(ImagePanel);
    Image2->setObjectName(QStringLiteral("Image2"));
    // Inset by 2 pixels on every side (370−4 by 229−4) so the picture stays inside the panel's
    // 2-pixel raised border.
    Image2->setGeometry(2, 2, 366, 225);
    Image2->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #fff8e0, stop:1 #f0c060);"));

    QX3DLabel1 = MakeTitleLabel(QStringLiteral("启晓收费管理系统"), ImagePanel);
    QX3DLabel1->setObjectName(QStringLiteral("QX3DLabel1"));
    QX3DLabel1->move(64, 70);
    Label1 = smallRedLabel(QStringLiteral("收费单据  日结统计  数据备份"), ImagePanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(64, 137);
    Label2 = smallRedLabel(QStringLiteral("正在启动，请稍候......"), ImagePanel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(64, 161);

    tmMainTimer = new QTimer(this);
    tmMainTimer->setObjectName(QStringLiteral("tmMainTimer"));
    // The interval is the least time the splash stays up; it can be changed before the window is
    // shown, as the timer starts only then.
    tmMainTimer->setInterval(3000);
    tmMainTimer->setSingleShot(true);
    tmMainTimer->setTimerType(Qt::PreciseTimer);
    // The timer is single-shot, so its timeout marks the end of the minimum showing.
    connect(tmMainTimer, &QTimer::timeout, this, [this] { QXGuard([this] { tmMainTimerTimer(); }); });

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    FormCreate();
}

void TShowForm::FormCreate()
{
    InstallDir = QDir::currentPath();
    // Today's date is kept as text in year-month-day form.
    WorkDate = TQXClock::today().toString(QStringLiteral("yyyy-MM-dd"));
}

void TShowForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QXGuard([this] { FormShow(); });
}

void TShowForm::FormShow()
{
    // A second show event does not restart the timer, so the minimum time runs from the first
    // showing.
    if (!tmMainTimer->isActive())
        tmMainTimer->start();
}

void TShowForm::tmMainTimerTimer()
{
    tmMainTimer->stop();
}

void TShowForm::WaitForTimer()
{
    // An inactive timer has either never started or already run out, so there is nothing to wait
    // for.
    if (!tmMainTimer->isActive())
        return;
    QEventLoop loop;
    // The loop quits on the same timeout that stops the timer; events, painting included, keep
    // being handled while it waits.
    connect(tmMainTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    loop.exec();
}
