// The busy-window component: shows a stay-on-top window with an animation and up to three progress
// bars while the caller does long work step by step in its own (the UI) thread.
#pragma once

#include "TQXThreadFormUnit.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

/// The animation of the busy window.
enum class TOptionKind { crCopy, crDelete, crFind };

/// Holds the busy window from Start to Stop. No second thread ever runs: Execute is called
/// directly by TQXThread::Start in the caller's thread.
class TMyThread
{
public:
    TMyThread();
    ~TMyThread();
    TMyThread(const TMyThread &) = delete;
    TMyThread &operator=(const TMyThread &) = delete;

    /// Picks the animation, starts it and shows the window modeless in front.
    void Execute();

    TThreadForm *Form() const { return m_form; }
    TOptionKind Kind = TOptionKind::crCopy;

private:
    QPointer<TThreadForm> m_form;
};

class TQXThread : public QObject
{
    Q_OBJECT
public:
    explicit TQXThread(QObject *owner = nullptr);
    ~TQXThread() override;

    /// Title of the window at the next Start.
    QString Caption;
    TOptionKind Kind = TOptionKind::crCopy;

    bool Active() const { return m_active; }

    /// Shows the window; nothing while Active.
    void Start();
    /// Takes the window away; Active False and the default cursor. Safe without Start and twice.
    void Stop();

    void SetMax1(int value);
    void SetMax2(int value);
    void SetPosition1(int value);
    void SetPosition2(int value);

    bool ProgressBar1() const { return barVisible(0); }
    bool ProgressBar2() const { return barVisible(1); }
    bool ProgressBar3() const { return barVisible(2); }
    void SetProgressBar1(bool value) { setBar(0, value); }
    void SetProgressBar2(bool value) { setBar(1, value); }
    void SetProgressBar3(bool value) { setBar(2, value); }

    /// Lets pending events through (the stop button among them) and tells whether "停止" was pressed
    /// since the window came up. Work that can stop early polls this between its steps.
    bool StopRequested();

    /// The window while it is up (nullptr otherwise).
    TThreadForm *Form() const;

private:
    QProgressBar *bar(int index) const;
    bool barVisible(int index) const;
    void setBar(int index, bool value);

    bool m_active = false;
    bool m_bars[3] = {false, false, false};
    int m_max[3] = {0, 0, 0};
    bool m_made = false;
    std::unique_ptr<TMyThread> m_holder;
};
