// Scripts for the attachment windows as the GUI tests reach them: the list, its edit window, the file dialogs,
// the view-or-export choice and the picture viewer. Header only, for tests that link the windows.
#pragma once

#include "EditAttachmentFormUnit.h"
#include "QXEditUnit.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "QXWindowTestSupport.h"
#include "SelectAttachmentFormUnit.h"
#include "SelectItemQueryFormUnit.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>

/// The window of that name the next click opens: drive runs while it is shown and active, then F12 closes it.
template <class TWindow>
void QXExpectWindow(TQXScriptedDialogs &dialogs, const QString &name, const std::function<void(TWindow *)> &drive)
{
    dialogs.expectDialog(name, [drive](QDialog *d) {
        auto *w = qobject_cast<TWindow *>(d);
        if (!w)
            return -1;
        w->show();
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            return -1;
        drive(w);
        if (w->isVisible())
            QTest::keyClick(w, Qt::Key_F12);
        return w->isVisible() ? -2 : int(QDialog::Rejected);
    });
}

/// The attachment list the next click opens.
inline void QXExpectAttachmentList(TQXScriptedDialogs &dialogs, const QString &name,
                                   const std::function<void(TSelectAttachmentForm *)> &drive)
{
    QXExpectWindow<TSelectAttachmentForm>(dialogs, name, drive);
}

/// The edit window the next 新增 or 编辑 opens.
inline void QXExpectAttachmentEdit(TQXScriptedDialogs &dialogs, const QString &name,
                                   const std::function<void(TEditAttachmentForm *)> &drive)
{
    QXExpectWindow<TEditAttachmentForm>(dialogs, name, drive);
}

/// The view-or-export choice: the options offered, and the one clicked (1 or 2; 0 closes the window).
inline void QXExpectAttachmentChoice(TQXScriptedDialogs &dialogs, int choice, QStringList *offered = nullptr)
{
    dialogs.expectDialog(QStringLiteral("SelectItemQueryForm"), [choice, offered](QDialog *d) {
        auto *f = qobject_cast<TSelectItemQueryForm *>(d);
        f->show();
        if (offered)
            *offered = QStringList{f->windowTitle()} + f->RadioGroup->Items();
        if (choice == 0) {
            QTest::mouseClick(f->Button_Close, Qt::LeftButton);
            return f->result();
        }
        QAbstractButton *b = f->RadioGroup->Button(choice - 1);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        QTest::mouseClick(f->Button_ok, Qt::LeftButton);
        return f->result();
    });
}

/// Clicks the title editor's button, as the user does to choose, view or export the file.
inline void QXClickTitleButton(TEditAttachmentForm *e)
{
    QTest::mouseClick(e->QXDBComboEdit1->Button(), Qt::LeftButton);
}

/// Writes a small file and returns its path.
inline QString QXWriteAttachmentSource(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

inline QByteArray QXReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
