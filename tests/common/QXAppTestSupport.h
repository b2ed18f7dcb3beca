// Scripted answers to the application's small shared windows (enrolment choices, find, sort and two-choice
// windows); header only, for tests that link the window libraries.
#pragma once

#include "QXFindFormUnit.h"
#include "QXTestSupport.h"
#include "SelectItemFormUnit.h"
#include "SelectItemQueryFormUnit.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>

/// Scripts the boxes and dialogs of an enrolment that goes through: the notice naming the user, the charge (1)
/// or pay (2) mode, and the numbering options confirmed after `choose` changed them; defaultsShown tells whether
/// they came as shipped.
inline void QXExpectEnrolment(TQXScriptedDialogs &d, int mode, bool *defaultsShown = nullptr,
                              std::function<void(QDialog *)> choose = {})
{
    d.expectWarning(QStringLiteral("您的用户名称是："));
    d.expectDialog(QStringLiteral("SelectItemForm"), [mode](QDialog *dlg) {
        dlg->findChild<QRadioButton *>(QStringLiteral("RadioItem%1").arg(mode - 1))->setChecked(true);
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("Button_ok")), Qt::LeftButton);
        return dlg->result();
    });
    d.expectDialog(QStringLiteral("SetAutoIDForm"), [defaultsShown, choose](QDialog *dlg) {
        const auto ticked = [dlg](const char *name) {
            return dlg->findChild<QAbstractButton *>(QLatin1String(name))->isChecked();
        };
        if (defaultsShown)
            *defaultsShown = ticked("CheckBox5") && ticked("CheckBox4") && ticked("CheckBox1") && ticked("CheckBox3")
                && !ticked("CheckBox6") && !ticked("CheckBox7") && !ticked("CheckBox2") && !ticked("CheckBox10")
                && ticked("RadioDaily");
        if (choose)
            choose(dlg);
        dlg->findChild<QPushButton *>(QStringLiteral("Button_ok"))->click();
        return dlg->result();
    });
}

/// Selects the item with that text and clicks it, as the user does.
inline void QXClickListItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->setCurrentItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

/// Focuses the editor, selects what it holds and types the text over it.
inline void QXRetypeText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QXTypeText(edit, text);
}

/// 全部数据 in the next find window.
inline void QXExpectAllData(TQXScriptedDialogs &d)
{
    d.expectDialog(QStringLiteral("QXFindForm"), [](QDialog *dlg) {
        auto *find = qobject_cast<TQXFindForm *>(dlg);
        find->show();
        find->AllDataButton->click();
        return find->result();
    });
}

/// Answers the sort question with the offer at index (from 0); offered receives the offers.
inline void QXExpectSortChoice(TQXScriptedDialogs &d, int index, QStringList *offered = nullptr)
{
    d.expectDialog(QStringLiteral("SelectItemForm"), [index, offered](QDialog *dlg) {
        auto *f = qobject_cast<TSelectItemForm *>(dlg);
        f->show();
        if (offered)
            *offered = f->RadioGroup->Items();
        f->RadioGroup->SetItemIndex(index);
        QTest::mouseClick(f->Button_ok, Qt::LeftButton);
        return f->result();
    });
}

/// Answers the next two-choice window with option 1 or 2 through its radio group and OK button (0: closed).
inline void QXExpectChoice(TQXScriptedDialogs &d, int choice)
{
    d.expectDialog(QStringLiteral("SelectItemQueryForm"), [choice](QDialog *dlg) {
        auto *f = qobject_cast<TSelectItemQueryForm *>(dlg);
        if (choice == 0)
            return int(QDialog::Rejected);
        f->show();
        f->RadioGroup->SetItemIndex(choice - 1);
        QTest::mouseClick(f->Button_ok, Qt::LeftButton);
        return f->result();
    });
}
