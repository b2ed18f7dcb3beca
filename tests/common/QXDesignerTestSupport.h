// The template designer driven with the mouse and keys, as the GUI tests do; header only, for tests that link
// the report library.
#pragma once

#include "QXTestSupport.h"
#include "ReportDesignDialogsUnit.h"
#include "ReportEditControlUnit.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

/// The centre of a cell in the designer's control.
inline QPoint QXCellCentre(const TReportCell *c)
{
    const TReportRect r = c->CellRect();
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

inline void QXClickCell(TReportEditControl *control, const TReportCell *c, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QTest::mouseClick(control, Qt::LeftButton, keys, QXCellCentre(c));
}

/// Double click into the cell, type (Chinese too), and leave it by clicking the other cell.
inline void QXTypeIntoCell(TReportEditControl *control, const TReportCell *c, const QString &typed, const TReportCell *away)
{
    QTest::mouseDClick(control, Qt::LeftButton, Qt::NoModifier, QXCellCentre(c));
    QVERIFY(control->Editor());
    QXTypeText(control->Editor(), typed);
    QXClickCell(control, away);
    QVERIFY(!control->Editor());
}

/// Clicks the field's line in the designer's field list, then the list's "+" button.
inline void QXInsertField(QListWidget *list, QToolButton *button, const QString &caption)
{
    const QList<QListWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(caption));
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.first()).center());
    QCOMPARE(list->currentItem(), found.first());
    QTest::mouseClick(button, Qt::LeftButton);
}

/// 新建表格 through its dialog, rows and columns typed and confirmed.
inline void QXExpectNewTable(TQXScriptedDialogs &dialogs, const QString &rows, const QString &columns)
{
    dialogs.expectDialog(QStringLiteral("frmNewTable"), [rows, columns](QDialog *d) {
        auto *f = qobject_cast<TfrmNewTable *>(d);
        f->show();
        f->Edit1->selectAll();
        QTest::keyClicks(f->Edit1, rows);
        f->Edit2->selectAll();
        QTest::keyClicks(f->Edit2, columns);
        QTest::mouseClick(f->OkButton, Qt::LeftButton);
        return f->result();
    });
}
