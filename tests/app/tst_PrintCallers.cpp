// Every window that prints through the template chooser, reached from the main window: its chooser lists
// the templates catalogued under its own key and no other window's, with its own kind and title.
#include "../bills/SettlementTestSupport.h"
#include "QXPrintWindowWalk.h"
#include "ReportCatalogueUnit.h"
#include "SelectPrintTableFormUnit.h"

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

Q_DECLARE_METATYPE(TQXPrintWindow)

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
    QVERIFY(QXGrantPrintWindowRights(User));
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
    QTest::addColumn<TQXPrintWindow>("caller");
    // The bill printed after a checkout that went through, from the open-bill list.
    QTest::addColumn<bool>("checkedOut");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("employee list") << TQXPrintWindow::EmployeeList << false << "EmployeeFormMaster" << 1 << "设置员工资料报表(报表模版)";
    QTest::newRow("item list") << TQXPrintWindow::ItemList << false << "MoneyItemForm" << 1 << "设置收费项目资料报表(报表模版)";
    QTest::newRow("open-bill list") << TQXPrintWindow::BillList << false << "PayMoneyForm" << 1 << "设置费用单据(报表模版)";
    QTest::newRow("bill entry") << TQXPrintWindow::BillEntry << false << "SelectPayDetailForm" << 2 << "设置收款单报表(主从表报表模版)";
    QTest::newRow("checkout") << TQXPrintWindow::Checkout << false << "SelectSellEndproduct" << 2 << "设置销售单报表(主从表报表模版)";
    QTest::newRow("checked-out bill") << TQXPrintWindow::BillList << true << "SelectPayDetailForm" << 2 << "设置费用单报表(主从表报表模版)";
    QTest::newRow("settlement list") << TQXPrintWindow::SettlementList << false << "SumPayMoneyQueryForm" << 1 << "设置费用日结报表(报表模版)";
    QTest::newRow("settlement sheet") << TQXPrintWindow::SettlementSheet << false << "ShowSumPayMoneyForm" << 2 << "设置费用日结单(主从报表模版)";
    QTest::newRow("settled-bill list") << TQXPrintWindow::SettledBillList << false << "QueryPayMoneyForm" << 1 << "设置费用单据(报表模版)";
    QTest::newRow("settled-bill viewer") << TQXPrintWindow::SettledBillViewer << false << "SelectPayDetailForm" << 2
                                         << "设置费用单报表(主从表报表模版)";
    QTest::newRow("per-item totals") << TQXPrintWindow::ItemTotals << false << "QuerySellMoneyItemForm" << 1 << "设置费用明细统计报表(报表模版)";
    QTest::newRow("per-item lines") << TQXPrintWindow::ItemLineViewer << false << "ShowSellMoneyItemFormForm" << 1
                                    << "设置费用明细报表(主从报表模版)";
}

void tst_PrintCallers::chooserShowsTheCallersOwnTitles()
{
    QFETCH(TQXPrintWindow, caller);
    QFETCH(bool, checkedOut);
    QFETCH(QString, key);
    QFETCH(int, kind);
    QFETCH(QString, title);
    TQXScriptedDialogs &dialogs = fixture.env->dialogs();
    TChooserSeen seen;
    const bool settled = caller == TQXPrintWindow::SettledBillList || caller == TQXPrintWindow::SettledBillViewer
                         || caller == TQXPrintWindow::ItemTotals || caller == TQXPrintWindow::ItemLineViewer;
    if (settled)
        QVERIFY(QXSettlementTest::settleXYInto2008());
    // With 打印收费单据 on, a checkout that went through prints the bill.
    if (checkedOut)
        QVERIFY(WriteSysId(QStringLiteral("打印收费单据"), QStringLiteral("是")));
    QVERIFY(QXWalkToPrintWindow(fixture, caller, [&](const TQXPrintStop &stop) {
        if (!checkedOut) {
            expectChooser(seen);
            stop.print();
            return;
        }
        dialogs.expectDialog(QStringLiteral("POSPayForm"), [](QDialog *d) {
            d->show();
            return 1;
        });
        expectChooser(seen);
        QTest::mouseClick(qobject_cast<TPayMoneyForm *>(stop.window)->button_check, Qt::LeftButton);
    }));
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
