// Small things the plain dialog windows share: their font and the key preview of the old forms.
#pragma once

#include <QDialog>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

class QPushButton;

/// A captioned button of a pop-up window's button panel (76 x 27 unless given), with the hand-point cursor.
QPushButton *QXBitButton(QWidget *panel, const char *name, const QString &caption, int left, int top, int width = 76,
                         int height = 27);

/// The content font of the dialogs: 宋体 (a stand-in CJK font where it is missing) at the given size.
QFont QXSongFont(int pointSize = 9);

/// The form sees key presses before its controls do: the handler runs once for every key pressed in the
/// form or any of its widgets, and a true result consumes the key. Keys pressed in another window (a pop-up
/// list, a dialog parented to the form) are left to that window.
class TQXKeyPreview : public QObject
{
public:
    using Handler = std::function<bool(QKeyEvent *)>;
    /// Watches the form and every widget it holds now; widgets added later are watched as they arrive.
    TQXKeyPreview(QWidget *form, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    QWidget *m_form;
    Handler m_handler;
    // A key press the form did not consume travels up to the parents; it is handled only where it arrived.
    const QEvent *m_lastPress = nullptr;
    QPointer<QObject> m_lastReceiver;
};

/// A plain modal dialog whose OK button is also its cancel button: Esc clicks OkButton (its handler decides
/// whether the dialog closes), and the title-bar close box answers 2, as a 关闭 button does.
class TQXEscOkDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TQXEscOkDialog(QWidget *owner = nullptr);

protected:
    /// The button Esc clicks; set by the dialog when it builds its buttons.
    QPointer<QPushButton> OkButton;

    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
};

class TQXTreeView;
/// The controls of the tree pickers (363 x 405): the tree over the dialog, 确定 (Button_ok) and 关闭
/// (Button_Close) below it. The dialog binds the buttons; a double click on the tree clicks 确定.
struct TQXTreePickerControls
{
    TQXTreeView *Tree = nullptr;
    QPushButton *Ok = nullptr;
    QPushButton *Close = nullptr;
};
TQXTreePickerControls QXTreePickerControls(QDialog *dialog);
