// The busy window.
#include "TQXThreadFormUnit.h"

#include "QXFormHelperUnit.h"
#include "QXGuardUnit.h"

#include <QApplication>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

// Every 80 ms the timer advances the frame and repaints. It runs only between Play and Stop.
TQXAnimate::TQXAnimate(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        QXGuard([this] {
            // With StopFrame 20 the frames run from 0 to 19, one sweep taking 1.6 seconds.
            m_frame = (m_frame + 1) % StopFrame;
            update();
        });
    });
}

void TQXAnimate::SetCommonAVI(TCommonAVI avi)
{
    m_avi = avi;
    // Changing the animation restarts it at frame 0 and repaints at once, even while stopped.
    m_frame = 0;
    update();
}

bool TQXAnimate::Active() const
{
    return m_timer->isActive();
}

void TQXAnimate::Play()
{
    m_timer->start();
}

void TQXAnimate::Stop()
{
    m_timer->stop();
}

void TQXAnimate::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int icon = 32;
    const int top = (height() - icon) / 2;
    QStyle *s = style();
    QIcon from;
    QIcon to;
    QIcon moving = s->standardIcon(QStyle::SP_FileIcon);
    switch (m_avi) {
    case TCommonAVI::aviCopyFile:
        from = s->standardIcon(QStyle::SP_DirIcon);
        to = s->standardIcon(QStyle::SP_DirIcon);
        break;
    case TCommonAVI::aviDeleteFile:
        from = s->standardIcon(QStyle::SP_DirIcon);
        to = s->standardIcon(QStyle::SP_TrashIcon);
        break;
    case TCommonAVI::aviFindFolder:
        from = s->standardIcon(QStyle::SP_DirIcon);
        to = s->standardIcon(QStyle::SP_FileDialogContentsView);
        moving = s->standardIcon(QStyle::SP_FileDialogDetailedView);
        break;
    }
    from.paint(&p, QRect(8, top, icon, icon));
    to.paint(&p, QRect(width() - icon - 8, top, icon, icon));
    // The moving icon travels between the two end icons. At width 337, span is 337-96-16 = 225,
    // and frame 10 gives x = 8+16+2250/19 = 24+118 = 142 in integer division.
    const int span = width() - 3 * icon - 16;
    // The StopFrame > 1 test avoids dividing by zero when StopFrame - 1 is 0.
    const int x = 8 + icon / 2 + (StopFrame > 1 ? span * m_frame / (StopFrame - 1) : 0);
    moving.paint(&p, QRect(x + icon / 2, top - 4, icon * 3 / 4, icon * 3 / 4));
}

// This is a plain QWidget with Dialog flags, not a QDialog, so it has no exec or result. With only
// a title hint it has no close button and it stays on top.
TThreadForm::TThreadForm(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ThreadForm"));
    setWindowTitle(QStringLiteral("提示窗口"));
    setFont(QXSongFont());
    createControls();
    setFixedSize(355, 169);
}

void TThreadForm::createControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(0, 0, 355, 169);

    Animate1 = new TQXAnimate(Panel1);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(8, 12, 337, 45);

    auto bar = [this](const char *name, int top) {
        auto *b = new QProgressBar(Panel1);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(8, top, 337, 18);
        b->setTextVisible(false);
        // A range of 0 to 0 makes each bar an indeterminate busy indicator. The bars start hidden.
        b->setRange(0, 0);
        b->hide();
        return b;
    };
    // Bar 1 is the lowest of the three, bar 3 the highest.
    ProgressBar3 = bar("ProgressBar3", 66);
    ProgressBar2 = bar("ProgressBar2", 86);
    ProgressBar1 = bar("ProgressBar1", 106);

    button_close = new QPushButton(QStringLiteral("停止"), this);
    button_close->setObjectName(QStringLiteral("button_close"));
    button_close->setGeometry(139, 129, 76, 27);
    button_close->setCursor(Qt::PointingHandCursor);
    button_close->setAutoDefault(false);
    connect(button_close, &QPushButton::clicked, this, &TThreadForm::button_closeClick);
}

void TThreadForm::button_closeClick()
{
    // The button only sets the flag. Nothing here closes the window or stops work; StopRequested
    // reports the flag.
    QXGuard([this] { m_stopRequested = true; });
}

void TThreadForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QXGuard([this] {
        setCursor(Qt::ArrowCursor);
        // The flag is cleared on each show, so a stop from an earlier run does not carry over.
        m_stopRequested = false;
    });
}
