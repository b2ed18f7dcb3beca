// The splash window shown while the first windows are built; it stays up at least its timer's interval.
#pragma once

class TQX3DLabel;

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

class TShowForm : public QWidget
{
    Q_OBJECT
public:
    explicit TShowForm(QWidget *parent = nullptr);

    QFrame *ImagePanel = nullptr;
    QLabel *Image2 = nullptr;
    TQX3DLabel *QX3DLabel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QTimer *tmMainTimer = nullptr;

    /// Waits, handling events, until the timer has run out (at once when it never started).
    void WaitForTimer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void tmMainTimerTimer();
};

/// The red raised title of the splash and About windows.
TQX3DLabel *MakeTitleLabel(const QString &caption, QWidget *parent);
