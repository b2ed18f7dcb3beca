// The walks from the main window to each printing window, for the GUI tests that act where a window prints:
// a user with the rights those windows need, and one walk a window that stops where its print command is
// given. Header only: the tests that include it link the application library.
#pragma once

#include "EmployeeFormUnit.h"
#include "MoneyItemFormUnit.h"
#include "PayMoneyFormUnit.h"
#include "QueryPayMoneyFormUnit.h"
#include "QuerySellMoneyItemFormUnit.h"
#include "QXAppTestSupport.h"
#include "QXMainWindowFixture.h"
#include "QXNDBGridUnit.h"
#include "QXTreeViewUnit.h"
#include "SelectPayDetailFormUnit.h"
#include "SelectSumPayMoneyYearFormUnit.h"
#include "ShowSellMoneyItemFormFormUnit.h"
#include "ShowSumPayMoneyFormUnit.h"
#include "SumPayMoneyQueryFormUnit.h"

#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <utility>

/// The printing windows, each reached from the main window.
enum class TQXPrintWindow {
    EmployeeList,
    ItemList,
    BillList,
    BillEntry,
    Checkout,
    SettlementList,
    SettlementSheet,
    SettledBillList,
    SettledBillViewer,
    ItemTotals,
    ItemLineViewer
};

/// Where a walk stops: the window reached, its data grid (none in the checkout) and its print command.
struct TQXPrintStop
{
    QWidget *window = nullptr;
    TQXNDBGrid *grid = nullptr;
    std::function<void()> print;
};

/// The user `user` (named 张三, no administrator) with every right on the six programs the printing windows
/// belong to; `currency` is the currency right.
inline bool QXGrantPrintWindowRights(const QString &user, bool currency = true)
{
    if (!ExecSql(QXDatabaseName, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, '张三', '否', '有效')",
                 {user}))
        return false;
    const QString currencyRight = currency ? QStringLiteral("是") : QStringLiteral("否");
    for (const auto &[group, program] : {std::pair(1, 1), std::pair(1, 2), std::pair(1, 3), std::pair(1, 4), std::pair(2, 2),
                                         std::pair(2, 5)})
        if (!ExecSql(QXDatabaseName,
                     "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, "
                     "PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (?, ?, ?, '是', '是', '是', '是', '是', ?)",
                     {user, group, program, currencyRight}))
            return false;
    return true;
}

/// Opens `window` from the main window, answering the boxes on the way (全部数据, the sort offers closed, the
/// first settled year), and runs `atPrint` where its print command is given. The entry and viewers are opened
/// on the list's current row, which `pickRow` may move first; they and the checkout close once `atPrint` is
/// done (the checkout answered with 2). False when the window opened from the menu was not found.
inline bool QXWalkToPrintWindow(TQXMainWindowFixture &fixture, TQXPrintWindow window,
                                const std::function<void(const TQXPrintStop &)> &atPrint,
                                const std::function<void(TQXQuery *)> &pickRow = {})
{
    TQXScriptedDialogs &dialogs = fixture.env->dialogs();
    TMainForm *main = fixture.form.get();
    const auto pick = [&](TQXQuery *list) {
        if (pickRow)
            pickRow(list);
    };
    switch (window) {
    case TQXPrintWindow::EmployeeList: {
        QXExpectSortChoice(dialogs, 0);
        auto *w = fixture.open<TEmployeeForm>(main->N11, QStringLiteral("EmployeeForm"));
        if (!w)
            return false;
        atPrint({w, w->DBGrid1, [w] { QTest::mouseClick(w->button_print, Qt::LeftButton); }});
        return true;
    }
    case TQXPrintWindow::ItemList: {
        QXExpectAllData(dialogs);
        auto *w = fixture.open<TMoneyItemForm>(main->N24, QStringLiteral("MoneyItemForm"));
        if (!w)
            return false;
        atPrint({w, w->DBGrid1, [w] { QTest::mouseClick(w->button_print, Qt::LeftButton); }});
        return true;
    }
    case TQXPrintWindow::BillList:
    case TQXPrintWindow::BillEntry:
    case TQXPrintWindow::Checkout: {
        QXExpectAllData(dialogs);
        auto *list = fixture.open<TPayMoneyForm>(main->N13, QStringLiteral("PayMoneyForm"));
        if (!list)
            return false;
        if (window == TQXPrintWindow::BillList) {
            atPrint({list, list->DBGrid1, [list] { QTest::keyClick(list->DBGrid1, Qt::Key_F11); }});
            return true;
        }
        pick(list->Query);
        if (window == TQXPrintWindow::Checkout) {
            // F5 to F8 print the bill from the checkout dialog.
            dialogs.expectDialog(QStringLiteral("POSPayForm"), [&](QDialog *d) {
                d->show();
                atPrint({d, nullptr, [d] { QTest::keyClick(d, Qt::Key_F5); }});
                return 2;
            });
            QTest::mouseClick(list->button_check, Qt::LeftButton);
            return true;
        }
        dialogs.expectDialog(QStringLiteral("SelectPayDetailForm"), [&](QDialog *d) {
            auto *w = qobject_cast<TSelectPayDetailForm *>(d);
            w->show();
            atPrint({w, w->DBGrid, [w] { QTest::mouseClick(w->Button_Print, Qt::LeftButton); }});
            w->button_close->click();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(list->button_edit, Qt::LeftButton);
        return true;
    }
    case TQXPrintWindow::SettlementList:
    case TQXPrintWindow::SettlementSheet: {
        QXExpectAllData(dialogs);
        // The sort offer, closed: the rows keep their order.
        dialogs.expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *) { return int(QDialog::Rejected); });
        auto *w = fixture.open<TSumPayMoneyQueryForm>(main->N17, QStringLiteral("SumPayMoneyQueryForm"));
        if (!w)
            return false;
        if (window == TQXPrintWindow::SettlementList) {
            atPrint({w, w->DBGrid1, [w] { QTest::mouseClick(w->button_print, Qt::LeftButton); }});
            return true;
        }
        pick(w->Query);
        dialogs.expectDialog(QStringLiteral("ShowSumPayMoneyForm"), [&](QDialog *d) {
            auto *sheet = qobject_cast<TShowSumPayMoneyForm *>(d);
            sheet->show();
            atPrint({sheet, sheet->DBGrid, [sheet] { QTest::keyClick(sheet, Qt::Key_F11); }});
            return 0;
        });
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        return true;
    }
    case TQXPrintWindow::SettledBillList:
    case TQXPrintWindow::SettledBillViewer: {
        QXExpectAllData(dialogs);
        auto *w = fixture.open<TQueryPayMoneyForm>(main->N102, QStringLiteral("QueryPayMoneyForm"));
        if (!w)
            return false;
        if (window == TQXPrintWindow::SettledBillList) {
            atPrint({w, w->DBGrid1, [w] { QTest::keyClick(w->DBGrid1, Qt::Key_F11); }});
            return true;
        }
        pick(w->Query);
        dialogs.expectDialog(QStringLiteral("ShowPayDetailForm"), [&](QDialog *d) {
            auto *v = qobject_cast<TSelectPayDetailForm *>(d);
            v->show();
            atPrint({v, v->DBGrid, [v] { QTest::mouseClick(v->Button_Print, Qt::LeftButton); }});
            return 0;
        });
        QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
        return true;
    }
    case TQXPrintWindow::ItemTotals:
    case TQXPrintWindow::ItemLineViewer: {
        dialogs.expectDialog(QStringLiteral("SelectSumPayMoneyYearForm"), [](QDialog *d) {
            auto *years = qobject_cast<TSelectSumPayMoneyYearForm *>(d);
            years->show();
            years->QXTreeView->setCurrentItem(years->QXTreeView->topLevelItem(0));
            QTest::mouseClick(years->Button_ok, Qt::LeftButton);
            return years->result();
        });
        QXExpectAllData(dialogs);
        auto *w = fixture.open<TQuerySellMoneyItemForm>(main->N46, QStringLiteral("QuerySellMoneyItemForm"));
        if (!w)
            return false;
        if (window == TQXPrintWindow::ItemTotals) {
            atPrint({w, w->DBGrid1, [w] { QTest::keyClick(w->DBGrid1, Qt::Key_F11); }});
            return true;
        }
        pick(w->Query);
        dialogs.expectDialog(QStringLiteral("ShowSellMoneyItemFormForm"), [&](QDialog *d) {
            auto *v = qobject_cast<TShowSellMoneyItemFormForm *>(d);
            // The sort offer at the first listing, closed.
            dialogs.expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *) { return 0; });
            v->show();
            atPrint({v, v->DBGrid, [v] { QTest::mouseClick(v->Button_Print, Qt::LeftButton); }});
            return 0;
        });
        QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
        return true;
    }
    }
    return false;
}
