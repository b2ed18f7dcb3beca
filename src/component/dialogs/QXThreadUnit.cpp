// The busy-window component.
#include "QXThreadUnit.h"

#include "QXScreenCursorUnit.h"

#include <QApplication>
#include <QProgressBar>

// Shows a busy window in the caller's own thread. TQXThread::Start builds a TMyThread, which owns
// a parentless TThreadForm. Start copies the stored bar visibility, maxima, caption and kind onto
// that form, lets Execute pick the animation and show the window, and then sets the wait cursor.
// While the window is up, the setters act on its bars directly, and StopRequested pumps events so
// the stop button can be read. Stop deletes the holder and its form and resets the cursor.
TMyThread::TMyThread() : m_form(new TThreadForm(nullptr))
{
}

TMyThread::~TMyThread()
{
    // QPointer reads null once the form has been destroyed elsewhere, and deleting null does
    // nothing.
    delete m_form.data();
}

void TMyThread::Execute()
{
    if (!m_form)
        return;
    switch (Kind) {
    case TOptionKind::crCopy: m_form->Animate1->SetCommonAVI(TCommonAVI::aviCopyFile); break;
    case TOptionKind::crDelete: m_form->Animate1->SetCommonAVI(TCommonAVI::aviDeleteFile); break;
    case TOptionKind::crFind: m_form->Animate1->SetCommonAVI(TCommonAVI::aviFindFolder); break;
    }
    QApplication::processEvents();
    m_form->Animate1->Play();
    m_form->show();
    m_form->raise();
}

TQXThread::TQXThread(QObject *owner) : QObject(owner)
{
}

TQXThread::~TQXThread()
{
    // Callers stop first; a window left up is not left behind with a busy cursor.
    Stop();
}

TThreadForm *TQXThread::Form() const
{
    return m_holder ? m_holder->Form() : nullptr;
}

QProgressBar *TQXThread::bar(int index) const
{
    TThreadForm *f = Form();
    if (!f)
        return nullptr;
    switch (index) {
    case 0: return f->ProgressBar1;
    case 1: return f->ProgressBar2;
    // Any index other than 0 or 1 gives the third bar.
    default: return f->ProgressBar3;
    }
}

bool TQXThread::barVisible(int index) const
{
    const QProgressBar *b = bar(index);
    return b && !b->isHidden();
}

void TQXThread::setBar(int index, bool value)
{
    // The choice is remembered even with no window up, so the next Start shows the same bars.
    m_bars[index] = value;
    if (QProgressBar *b = bar(index))
        b->setVisible(value);
}

void TQXThread::Start()
{
    if (m_active)
        return;
    m_made = true;
    m_holder = std::make_unique<TMyThread>();
    TThreadForm *f = m_holder->Form();
    for (int i = 0; i < 3; ++i)
        bar(i)->setVisible(m_bars[i]);
    for (int i = 0; i < 3; ++i) {
        bar(i)->setMaximum(m_max[i]);
        bar(i)->setValue(0);
    }
    f->setWindowTitle(Caption);
    QApplication::processEvents();
    m_holder->Kind = Kind;
    f->Panel1->repaint();
    f->repaint();
    QApplication::processEvents();
    try {
        m_holder->Execute();
        m_active = true;
        TQXScreenCursor::set(Qt::WaitCursor);
    } catch (...) {
        // A window that cannot be shown is no reason to stop the work; Stop removes it.
        m_active = false;
        TQXScreenCursor::reset();
    }
}

void TQXThread::Stop()
{
    if (m_made) {
        m_holder.reset();
        m_made = false;
    }
    m_active = false;
    TQXScreenCursor::reset();
}

void TQXThread::SetMax1(int value)
{
    if (QProgressBar *b = bar(0)) {
        b->setMaximum(value);
        b->setValue(0);
    } else {
        // With no window up, the maximum is kept, and the next Start applies it with position 0.
        m_max[0] = value;
    }
}

void TQXThread::SetMax2(int value)
{
    if (QProgressBar *b = bar(1)) {
        b->setMaximum(value);
        b->setValue(0);
    } else {
        m_max[1] = value;
    }
}

namespace {
// A position past either end shows the bar at that end (Qt would ignore it).
void setPosition(QProgressBar *b, int value)
{
    // Equal minimum and maximum, for example 0 and 0, make Qt draw a busy indicator, so no value
    // is set then.
    if (b && b->maximum() > b->minimum())
        b->setValue(qBound(b->minimum(), value, b->maximum()));
}
}

void TQXThread::SetPosition1(int value)
{
    setPosition(bar(0), value);
}

void TQXThread::SetPosition2(int value)
{
    setPosition(bar(1), value);
}

bool TQXThread::StopRequested()
{
    TThreadForm *f = Form();
    if (!f)
        return false;
    QApplication::processEvents();
    // Pumping events can run a handler that calls Stop and deletes the window, so the form is
    // looked up again.
    f = Form();
    return f && f->StopRequested();
}
