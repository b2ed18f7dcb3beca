// Helpers of the GUI tests that reach windows as the user does; header only, for tests that link the windows.
#pragma once

#include "DirOpenFormUnit.h"
#include "QXTestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QtTest>

/// The window a menu command just opened as a child of the main window, made active; nullptr when it is not
/// there or not shown.
template <class TWindow>
TWindow *QXActiveChild(QWidget *mainWindow, const QString &objectName)
{
    auto *w = mainWindow->findChild<TWindow *>(objectName);
    if (!w || !w->isVisible())
        return nullptr;
    if (!QXMakeActive(w))
        return nullptr;
    return w;
}

/// Scripts the folder chooser: picks the folder, or cancels when it is empty.
inline void QXExpectFolderChooser(TQXTestEnvironment &env, const QString &folder)
{
    env.dialogs().expectDialog(QStringLiteral("DirOpenForm"), [folder](QDialog *d) {
        auto *f = qobject_cast<TDirOpenForm *>(d);
        f->show();
        if (folder.isEmpty()) {
            QTest::mouseClick(f->button_close, Qt::LeftButton);
        } else {
            f->DirectoryListBox1->SetDirectory(folder);
            QTest::mouseClick(f->button_ok, Qt::LeftButton);
        }
        return f->result();
    });
}

/// The next file dialog of that name gets the path and is confirmed; an empty path cancels it.
inline void QXExpectFileDialog(TQXScriptedDialogs &dialogs, const QString &name, const QString &path)
{
    dialogs.expectDialog(name, [path](QDialog *d) {
        auto *f = qobject_cast<QFileDialog *>(d);
        if (!f || path.isEmpty())
            return int(QDialog::Rejected);
        f->selectFile(path);
        return int(QDialog::Accepted);
    });
}
