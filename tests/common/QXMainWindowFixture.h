// The main window as a user starts it, for the GUI tests that reach a window through its menu entry: a fresh
// data directory, the data module, the main window, and the window opened from an entry and made active.
// Header only: the tests that include it link the application library.
#pragma once

#include "DMUnit.h"
#include "MainFormUnit.h"
#include "QXProgramUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXTestSupport.h"
#include "QXWindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

class TQXMainWindowFixture
{
public:
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;

    /// The data directory, without the database open yet.
    bool init()
    {
        env = std::make_unique<TQXTestEnvironment>(false);
        return env->isValid();
    }

    /// The data module and the main window, with the automatic backup off and the charge mode on; the
    /// current user is `user` named 张三.
    bool makeMainForm(const QString &user)
    {
        dm = std::make_unique<TDM>();
        DM = dm.get();
        dm->DataModuleCreate();
        form = std::make_unique<TMainForm>();
        CurrentUserID = user;
        CurrentUserName = QStringLiteral("张三");
        return IsQXDatabaseOpen() && WriteSysId(QStringLiteral("不自动数据备份"), QStringLiteral("是"))
               && WriteSysId(QStringLiteral("收费管理"), QStringLiteral("是"));
    }

    /// Triggers the menu entry and returns the window of that class and name once it is shown and active.
    template <class TWindow>
    TWindow *open(QAction *entry, const QString &name)
    {
        form->show();
        entry->trigger();
        return QXActiveChild<TWindow>(form.get(), name);
    }

    /// Frees the windows of those classes (in the order given), the main window and the data module; returns the
    /// failures of the scripted boxes.
    template <class... TWindows>
    QStringList finish()
    {
        if (form)
            (qDeleteAll(form->findChildren<TWindows *>()), ...);
        form.reset();
        DM = nullptr;
        dm.reset();
        const QStringList failures = env->dialogs().failures();
        env.reset();
        return failures;
    }
};

/// Runs the program block as main() does, without the splash wait: `login` drives the enrolment or login dialog
/// named, and once the main window's message loop runs `day` acts in it, after which the main window is closed.
/// False when the login did not go through, a check failed, or the program ended otherwise.
inline bool QXRunProgram(TQXScriptedDialogs &dialogs, const QString &loginDialog, const std::function<void(QDialog *)> &login,
                         const std::function<void()> &day)
{
    bool done = false;
    dialogs.expectDialog(loginDialog, [&](QDialog *d) {
        login(d);
        if (d->result() != QDialog::Accepted)
            return d->result();
        QTimer::singleShot(0, [&] {
            if (!QTest::currentTestFailed())
                day();
            done = !QTest::currentTestFailed();
            if (!done) {
                // A failed check may leave windows open, and the main window would refuse to close: end the loops,
                // so the test fails at once instead of waiting for ctest's timeout.
                QCoreApplication::exit(1);
                return;
            }
            if (MainForm)
                MainForm->close();
        });
        return d->result();
    });
    TQXProgramOptions options;
    options.splashInterval = 0;
    const int result = RunQXProgram(options);
    if (!done)
        QApplication::closeAllWindows();
    return done && result == 0;
}
