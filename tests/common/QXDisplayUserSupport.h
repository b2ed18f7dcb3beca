// A user at a real X display: keys and mouse go through the X server (xdotool), so the window system decides
// which window and widget take them, as it does for a person. Only for the tests that run on Xvfb.
#pragma once

#include "QXLocaleTestSupport.h"
#include "QXTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

/// True when the program runs on a real X server (the xcb platform with a display).
inline bool QXOnRealDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

/// Runs xdotool with the arguments; false (and a warning) when it could not run or failed. It returns once the X
/// server has the input: the program sees it when its event loop runs next.
inline bool QXXdotool(const QStringList &args)
{
    QProcess p;
    // It types the text through its own locale's character set.
    p.setProcessEnvironment(QXFixedLocaleEnvironment());
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("xdotool %s failed: %s", qPrintable(args.join(QLatin1Char(' '))), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

/// Types the text into whatever has the keyboard focus.
inline bool QXUserTypes(const QString &text)
{
    return QXXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

/// Presses a key (an X key name: Return, Escape, ctrl+a, F8) wherever the keyboard focus is.
inline bool QXUserPresses(const QString &key)
{
    return QXXdotool({QStringLiteral("key"), key});
}

/// Clicks (count 2: double-clicks) the left button at the point of the widget, its centre by default.
inline bool QXUserClicks(QWidget *widget, QPoint at = QPoint(-1, -1), int count = 1)
{
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    // Clicks closer together than the double-click time would make one double click, as they would for a person.
    static QElapsedTimer lastClick;
    if (lastClick.isValid() && lastClick.elapsed() <= QApplication::doubleClickInterval())
        QTest::qWait(QApplication::doubleClickInterval() - int(lastClick.elapsed()) + 50);
    const auto stamp = qScopeGuard([] { lastClick.start(); });
    const QPoint g = widget->mapToGlobal(at);
    return QXXdotool({QStringLiteral("mousemove"), QString::number(g.x()), QString::number(g.y()), QStringLiteral("sleep"),
                      QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                      QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

/// True once the window is the application's active window. (A widget says it is active as soon as its window
/// has the system's focus, a little before the application has made it the active window.)
inline bool QXWaitUntilActive(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

/// Shows the window and has the window system make it active, as a click on it would under a window manager.
inline bool QXActivate(QWidget *window)
{
    window->show();
    return QXMakeActive(window);
}

/// Runs the modal dialog for real, as the screen's dialog service runs it, while `drive` acts in it from its own
/// event loop. The driver's last input should close the dialog and return at once: waiting after it would let the
/// window system finish what the program must cope with itself. When the driver fails a check the dialog is
/// rejected, so that the test ends.
inline int QXRunModal(QDialog *dialog, const std::function<void()> &drive)
{
    QTimer::singleShot(0, dialog, [dialog, drive] {
        const auto unwind = qScopeGuard([dialog] {
            // Hiding ends the dialog's loop whatever its own close rules say.
            if (QTest::currentTestFailed() && dialog->isVisible()) {
                dialog->setResult(QDialog::Rejected);
                dialog->hide();
            }
        });
        if (!QXWaitUntilActive(dialog))
            QTest::qFail("the modal dialog never became active", __FILE__, __LINE__);
        else
            drive();
    });
    return QXScreenDialogs().execDialog(dialog);
}

/// The next box of that kind and text is shown for real, and the user closes it with the key (an X key name).
inline void QXExpectBoxOnScreen(TQXScriptedDialogs &dialogs, TQXBoxKind kind, const QString &textContains,
                                const QString &key = QStringLiteral("Return"))
{
    dialogs.expectBoxOnScreen(kind, textContains, [key] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        QMessageBox *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        const auto unwind = qScopeGuard([box] {
            if (QTest::currentTestFailed() && box->isVisible())
                box->hide();
        });
        QVERIFY(QXWaitUntilActive(box));
        QXUserPresses(key);
    });
}
