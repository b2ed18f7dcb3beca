// Every window that prints through the template chooser, reached from the main window: its chooser lists
// the templates catalogued under its own key and no other window's, with its own kind and title.
#include "../bills/SettlementTestSupport.h"
#include "EmployeeFormUnit.h"
#include "MoneyItemFormUnit.h"
#include "PayMoneyFormUnit.h"
#include "QueryPayMoneyFormUnit.h"
#include "QuerySellMoneyItemFormUnit.h"
#include "QXAppTestSupport.h"
#include "QXNDBGridUnit.h"
#include "QXTreeViewUnit.h"
#include "QXMainWindowFixture.h"
#include "ReportCatalogueUnit.h"
#include "SelectPayDetailFormUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "SelectSumPayMoneyYearFormUnit.h"
#include "ShowSellMoneyItemFormFormUnit.h"
#include "ShowSumPayMoneyFormUnit.h"
#include "SumPayMoneyQueryFormUnit.h"

#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

const QString User = QStringLiteral("A01");

/// The keys of every printing window of the program.
const QStringList PrintKeys = {
    QStringLiteral("EmployeeFormMaster"), QStringLiteral("MoneyItemForm"),        QStringLiteral("PayMoneyForm"),
    QStringLiteral("SelectPayDetailForm"), QStringLiteral("SelectSellEndproduct"), QStringLiteral("ShowSumPayMoneyForm"),
    QStringLiteral("SumPayMoneyQueryForm"), QStringLiteral("QueryPayMoneyForm"),   QStringLiteral("ShowSellMoneyItemFormForm"),
    QStringLiteral("QuerySellMoneyItemForm"),
};

QString listTitle(const QString &key)
{
    return key + QStringLiteral(" 清单");
}

QString billTitle(const QString &key)
{
    return key + QStringLiteral(" 单据");
}

enum class TCaller {
    EmployeeList,
    ItemList,
    BillList,
    BillEntry,
    Checkout,
    CheckedOutBill,
    SettlementList,
    SettlementSheet,
    SettledBillList,
    SettledBillViewer,
    ItemTotalsList,
    ItemLineViewer
};

/// What the chooser showed.
struct TChooserSeen
{
    QString Index;
    int Kind = 0;
    QString ListTitle;
    QString MasterDetailTitle;
    QStringList Titles;
};

} // namespace

Q_DECLARE_METATYPE(TCaller)

class tst_PrintCallers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chooserShowsTheCallersOwnTitles_data();
    void chooserShowsTheCallersOwnTitles();

private:
    /// The next chooser is read into `seen` and closed.
    void expectChooser(TChooserSeen &seen);
    TQXMainWindowFixture fixture;
};

void tst_PrintCallers::init()
{
    QVERIFY(fixture.init());
    QVERIFY(fixture.makeMainForm(User));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, '张三', '否', '有效')",
                    {User}));
    for (const auto &[group, program] : {std::pair(1, 1), std::pair(1, 2), std::pair(1, 3), std::pair(1, 4), std::pair(2, 2),
                                         std::pair(2, 5)})
        QVERIFY(ExecSql(QXDatabaseName,
                        "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, "
                        "PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (?, ?, ?, '是', '是', '是', '是', '是', '是')",
                        {User, group, program}));
    // Two templates of each kind under every window's key, master-detail first in the catalogue.
    int id = 0;
    for (const QString &key : PrintKeys) {
        InsertPrintTemplate({key, QStringLiteral("BX%1").arg(++id), billTitle(key), QStringLiteral("MD")});
        InsertPrintTemplate({key, QStringLiteral("BX%1").arg(++id), listTitle(key), QStringLiteral("M")});
    }
    // One open bill, and one settlement for the sheet.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS, BILL_DATE, "
                                    "BILL_SELL_MONEY, BILL_SELL_SHOULD_MONEY, BILL_SELL_PAY_MONEY) "
                                    "VALUES ('B1', '01', '收款单', '未结账', '2024-03-05', 10, 10, 0)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_SUM_MASTER_TABLE (SUM_RECORD_ID, SUM_DATE, BILL_SELL_MONEY) "
                                    "VALUES ('2024030501', '2024-03-05', 10)"));
}

void tst_PrintCallers::cleanup()
{
    const QStringList failures = fixture.finish<TPayMoneyForm, TMoneyItemForm, TSumPayMoneyQueryForm, TQueryPayMoneyForm,
                                                TQuerySellMoneyItemForm, TEmployeeForm>();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_PrintCallers::expectChooser(TChooserSeen &seen)
{
    fixture.env->dialogs().expectDialog(QStringLiteral("SelectPrintTableForm"), [&seen](QDialog *d) {
        auto *chooser = qobject_cast<TSelectPrintTableForm *>(d);
        chooser->show();
        seen = {chooser->PrintIndex, chooser->PrintKind, chooser->ListTitle, chooser->MasterDetailTitle, chooser->Titles()};
        QTest::keyClick(chooser, Qt::Key_F12);
        return chooser->result();
    });
}

void tst_PrintCallers::chooserShowsTheCallersOwnTitles_data()
{
    QTest::addColumn<TCaller>("caller");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("employee list") << TCaller::EmployeeList << "EmployeeFormMaster" << 1 << "设置员工资料报表(报表模版)";
    QTest::newRow("item list") << TCaller::ItemList << "MoneyItemForm" << 1 << "设置收费项目资料报表(报表模版)";
    QTest::newRow("open-bill list") << TCaller::BillList << "PayMoneyForm" << 1 << "设置费用单据(报表模版)";
    QTest::newRow("bill entry") << TCaller::BillEntry << "SelectPayDetailForm" << 2 << "设置收款单报表(主从表报表模版)";
    QTest::newRow("checkout") << TCaller::Checkout << "SelectSellEndproduct" << 2 << "设置销售单报表(主从表报表模版)";
    QTest::newRow("checked-out bill") << TCaller::CheckedOutBill << "SelectPayDetailForm" << 2 << "设置费用单报表(主从表报表模版)";
    QTest::newRow("settlement list") << TCaller::SettlementList << "SumPayMoneyQueryForm" << 1 << "设置费用日结报表(报表模版)";
    QTest::newRow("settlement sheet") << TCaller::SettlementSheet << "ShowSumPayMoneyForm" << 2 << "设置费用日结单(主从报表模版)";
    QTest::newRow("settled-bill list") << TCaller::SettledBillList << "QueryPayMoneyForm" << 1 << "设置费用单据(报表模版)";
    QTest::newRow("settled-bill viewer") << TCaller::SettledBillViewer << "SelectPayDetailForm" << 2
                                         << "设置费用单报表(主从表报表模版)";
    QTest::newRow("per-item totals") << TCaller::ItemTotalsList << "QuerySellMoneyItemForm" << 1 << "设置费用明细统计报表(报表模版)";
    QTest::newRow("per-item lines") << TCaller::ItemLineViewer << "ShowSellMoneyItemFormForm" << 1
                                    << "设置费用明细报表(主从报表模版)";
}

void tst_PrintCallers::chooserShowsTheCallersOwnTitles()
{
    QFETCH(TCaller, caller);
    QFETCH(QString, key);
    QFETCH(int, kind);
    QFETCH(QString, title);
    TQXScriptedDialogs &dialogs = fixture.env->dialogs();
    TMainForm *main = fixture.form.get();
    TChooserSeen seen;
    const auto openBills = [&] {
        QXExpectAllData(dialogs);
        return fixture.open<TPayMoneyForm>(main->N13, QStringLiteral("PayMoneyForm"));
    };
    // The checkout dialog of the list's bill: `drive` acts in it, then it is answered with the result.
    const auto expectCheckout = [&](int result, const std::function<void(QDialog *)> &drive) {
        dialogs.expectDialog(QStringLiteral("POSPayForm"), [result, drive](QDialog *d) {
            d->show();
            drive(d);
            return result;
        });
    };

    switch (caller) {
    case TCaller::EmployeeList: {
        QXExpectSortChoice(dialogs, 0);
        auto *w = fixture.open<TEmployeeForm>(main->N11, QStringLiteral("EmployeeForm"));
        QVERIFY(w);
        expectChooser(seen);
        QTest::mouseClick(w->button_print, Qt::LeftButton);
        break;
    }
    case TCaller::ItemList: {
        QXExpectAllData(dialogs);
        auto *w = fixture.open<TMoneyItemForm>(main->N24, QStringLiteral("MoneyItemForm"));
        QVERIFY(w);
        expectChooser(seen);
        QTest::mouseClick(w->button_print, Qt::LeftButton);
        break;
    }
    case TCaller::BillList: {
        TPayMoneyForm *list = openBills();
        QVERIFY(list);
        expectChooser(seen);
        QTest::keyClick(list->DBGrid1, Qt::Key_F11);
        break;
    }
    case TCaller::BillEntry: {
        TPayMoneyForm *list = openBills();
        QVERIFY(list);
        dialogs.expectDialog(QStringLiteral("SelectPayDetailForm"), [&](QDialog *d) {
            auto *w = qobject_cast<TSelectPayDetailForm *>(d);
            w->show();
            expectChooser(seen);
            QTest::mouseClick(w->Button_Print, Qt::LeftButton);
            w->button_close->click();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(list->button_edit, Qt::LeftButton);
        break;
    }
    case TCaller::Checkout: {
        TPayMoneyForm *list = openBills();
        QVERIFY(list);
        expectCheckout(2, [&](QDialog *d) {
            // F5 to F8 print the bill from the checkout dialog.
            expectChooser(seen);
            QTest::keyClick(d, Qt::Key_F5);
        });
        QTest::mouseClick(list->button_check, Qt::LeftButton);
        break;
    }
    case TCaller::CheckedOutBill: {
        // With 打印收费单据 on, a checkout that went through prints the bill.
        QVERIFY(WriteSysId(QStringLiteral("打印收费单据"), QStringLiteral("是")));
        TPayMoneyForm *list = openBills();
        QVERIFY(list);
        expectCheckout(1, [](QDialog *) {});
        expectChooser(seen);
        QTest::mouseClick(list->button_check, Qt::LeftButton);
        break;
    }
    case TCaller::SettlementList:
    case TCaller::SettlementSheet: {
        QXExpectAllData(dialogs);
        // The sort offer, closed: the rows keep their order.
        dialogs.expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *) { return int(QDialog::Rejected); });
        auto *w = fixture.open<TSumPayMoneyQueryForm>(main->N17, QStringLiteral("SumPayMoneyQueryForm"));
        QVERIFY(w);
        if (caller == TCaller::SettlementList) {
            expectChooser(seen);
            QTest::mouseClick(w->button_print, Qt::LeftButton);
            break;
        }
        dialogs.expectDialog(QStringLiteral("ShowSumPayMoneyForm"), [&](QDialog *d) {
            d->show();
            expectChooser(seen);
            QTest::keyClick(d, Qt::Key_F11);
            return 0;
        });
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        break;
    }
    case TCaller::SettledBillList:
    case TCaller::SettledBillViewer: {
        QVERIFY(QXSettlementTest::settleXYInto2008());
        QXExpectAllData(dialogs);
        auto *w = fixture.open<TQueryPayMoneyForm>(main->N102, QStringLiteral("QueryPayMoneyForm"));
        QVERIFY(w);
        if (caller == TCaller::SettledBillList) {
            expectChooser(seen);
            QTest::keyClick(w->DBGrid1, Qt::Key_F11);
            break;
        }
        dialogs.expectDialog(QStringLiteral("ShowPayDetailForm"), [&](QDialog *d) {
            auto *v = qobject_cast<TSelectPayDetailForm *>(d);
            v->show();
            expectChooser(seen);
            QTest::mouseClick(v->Button_Print, Qt::LeftButton);
            return 0;
        });
        QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
        break;
    }
    case TCaller::ItemTotalsList:
    case TCaller::ItemLineViewer: {
        QVERIFY(QXSettlementTest::settleXYInto2008());
        dialogs.expectDialog(QStringLiteral("SelectSumPayMoneyYearForm"), [](QDialog *d) {
            auto *years = qobject_cast<TSelectSumPayMoneyYearForm *>(d);
            years->show();
            years->QXTreeView->setCurrentItem(years->QXTreeView->topLevelItem(0));
            QTest::mouseClick(years->Button_ok, Qt::LeftButton);
            return years->result();
        });
        QXExpectAllData(dialogs);
        auto *w = fixture.open<TQuerySellMoneyItemForm>(main->N46, QStringLiteral("QuerySellMoneyItemForm"));
        QVERIFY(w);
        if (caller == TCaller::ItemTotalsList) {
            expectChooser(seen);
            QTest::keyClick(w->DBGrid1, Qt::Key_F11);
            break;
        }
        dialogs.expectDialog(QStringLiteral("ShowSellMoneyItemFormForm"), [&](QDialog *d) {
            auto *v = qobject_cast<TShowSellMoneyItemFormForm *>(d);
            // The sort offer at the first listing, closed.
            dialogs.expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *) { return 0; });
            v->show();
            expectChooser(seen);
            QTest::mouseClick(v->Button_Print, Qt::LeftButton);
            return 0;
        });
        QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
        break;
    }
    }
    QX_VERIFY_DIALOGS(*fixture.env);
    QCOMPARE(seen.Index, key);
    QCOMPARE(seen.Kind, kind);
    // Each caller sets one of the two titles (the settlement sheet its list title, with kind 2).
    QCOMPARE(seen.ListTitle + seen.MasterDetailTitle, title);
    QVERIFY(seen.ListTitle.isEmpty() || seen.MasterDetailTitle.isEmpty());
    // List templates first, then master-detail ones, all of the caller's key only.
    QCOMPARE(seen.Titles, QStringList({listTitle(key), billTitle(key)}));
}

QTEST_MAIN(tst_PrintCallers)
#include "tst_PrintCallers.moc"
