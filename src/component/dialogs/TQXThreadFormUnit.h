// The busy window: an animation, up to three progress bars and a stop button.
#pragma once

#include <QFrame>
#include <QWidget>

class QPushButton;
class QProgressBar;
class QTimer;

/// The animations the busy window can play.
enum class TCommonAVI { aviCopyFile, aviDeleteFile, aviFindFolder };

/// A small looping picture of the work being done (stand-in for the system's AVI clips).
class TQXAnimate : public QWidget
{
    Q_OBJECT
public:
    explicit TQXAnimate(QWidget *parent = nullptr);
    TCommonAVI CommonAVI() const { return m_avi; }
    void SetCommonAVI(TCommonAVI avi);
    bool Active() const;
    void Play();
    void Stop();
    int StopFrame = 20;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TCommonAVI m_avi = TCommonAVI::aviCopyFile;
    QTimer *m_timer = nullptr;
    int m_frame = 0;
};

class TThreadForm : public QWidget
{
    Q_OBJECT
public:
    explicit TThreadForm(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    TQXAnimate *Animate1 = nullptr;
    QProgressBar *ProgressBar3 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *button_close = nullptr;

    /// Set by "停止", cleared when the window is shown.
    bool StopRequested() const { return m_stopRequested; }

public slots:
    void button_closeClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    bool m_stopRequested = false;
};
