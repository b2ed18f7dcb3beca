// Every list window of the program names its program group and program, so none opens without rights.
#include "QXDFormUnit.h"
#include "QXFileUnit.h"
#include "QXTestSupport.h"

#include <QtTest>

class tst_QXListWindows : public QObject
{
    Q_OBJECT
private slots:
    void everyListWindowNamesItsProgram();
};

void tst_QXListWindows::everyListWindowNamesItsProgram()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    // The program names the main window reads at start in a fresh installation.
    ChargeGroupName = QStringLiteral("收费管理");
    BillEntryProgramName = QStringLiteral("收费单据录入编辑");
    DaySumQueryProgramName = QStringLiteral("收费日结资料统计查询");
    SettledBillQueryProgramName = QStringLiteral("已日结收费单据统计查询");
    SettledItemQueryProgramName = QStringLiteral("已日结收费明细统计查询");
    MoneyTypeTitle = QStringLiteral("收费类别");
    MoneyItemTitle = QStringLiteral("收费项目");
    MoneyTypeWindowCaption = QStringLiteral("收费类别资料录入编辑");
    MoneyItemWindowCaption = QStringLiteral("收费项目资料录入编辑");

    // The employee list asks for its sort order when it first reads its rows: closed, the default order.
    env.dialogs().expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *) { return 0; });
    qInfo() << "list windows:" << QXListWindowClasses();
    QCOMPARE(QXListWindowsWithoutProgram(), QStringList());
}

QTEST_MAIN(tst_QXListWindows)
#include "tst_QXListWindows.moc"
