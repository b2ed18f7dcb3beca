// The settled bills by data year, reached from the main window, and the year dialog's checks.
#include "../bills/SettlementTestSupport.h"
#include "BillSettlementUnit.h"
#include "BillTablesUnit.h"
#include "DMUnit.h"
#include "MainFormUnit.h"
#include "QXClockUnit.h"
#include "QXEditUnit.h"
#include "QXFindFormUnit.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "QXTreeViewUnit.h"
#include "QueryPayMoneyFormUnit.h"
#include "SetSumYearFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class tst_QueryPayMoneyForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void yearDialogChecks_data();
    void yearDialogChecks();
    void yearsFromTheMainMenu();
    void cancelledFindShowsNothing();
    void yearMenu();

private:
    void makeMainForm();
    /// X and Y settled into 2008 (Z stays open).
    void settle2008();
    TQueryPayMoneyForm *openFromMenu();
    void expectAllData();
    QStringList bills(TQueryPayMoneyForm *w);

    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

void tst_QueryPayMoneyForm::init()
{
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
}

void tst_QueryPayMoneyForm::cleanup()
{
    if (form) {
        for (QWidget *w : form->findChildren<TQueryPayMoneyForm *>())
            delete w;
    }
    form.reset();
    DM = nullptr;
    dm.reset();
    TQXClock::reset();
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_QueryPayMoneyForm::yearDialogChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    QTest::newRow("empty") << "  " << "必须输入日结年份";
    QTest::newRow("short") << "08" << "日结年份必须是4位数";
    QTest::newRow("letter O") << "2O08" << "日结年份必须是4位数";
    QTest::newRow("negative") << "-200" << "日结年份必须是4位数";
    QTest::newRow("preset caption") << "2008年" << "日结年份必须是4位数";
    QTest::newRow("full-width digits") << "２００８" << "日结年份必须是4位数";
    QTest::newRow("year") << "2010" << "";
}

void tst_QueryPayMoneyForm::yearDialogChecks()
{
    QFETCH(QString, text);
    QFETCH(QString, warning);
    TSetSumYearForm dialog;
    dialog.show();
    dialog.QXEdit2->setText(text);
    if (!warning.isEmpty())
        env->dialogs().expectWarning(warning);
    // Esc presses 保存.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(dialog.result(), warning.isEmpty() ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !warning.isEmpty());
    dialog.Button_Close->click();
    QCOMPARE(dialog.result(), 2);
}

void tst_QueryPayMoneyForm::makeMainForm()
{
    TQXClock::setFixed(QDateTime(QDate(2009, 1, 5), QTime(10, 20, 30)));
    dm = std::make_unique<TDM>();
    DM = dm.get();
    dm->DataModuleCreate();
    form = std::make_unique<TMainForm>();
    QVERIFY(IsQXDatabaseOpen());
    QVERIFY(WriteSysId(QStringLiteral("不自动数据备份"), QStringLiteral("是")));
    QVERIFY(WriteSysId(QStringLiteral("收费管理"), QStringLiteral("是")));
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE QX_DECIMAL_TABLE SET DECIMAL_NUMBER = 2 WHERE FORM_NAME = '费用单据'"));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES ('A01', '张三', '否', '有效')"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT) "
                                    "VALUES ('A01', 1, 3, '是', '是', '是')"));
    CurrentUserID = QStringLiteral("A01");
    CurrentUserName = QStringLiteral("张三");
    WorkDate = QStringLiteral("2009-01-05");
}

void tst_QueryPayMoneyForm::settle2008()
{
    QVERIFY(QXSettlementTest::settleXYInto2008());
}

TQueryPayMoneyForm *tst_QueryPayMoneyForm::openFromMenu()
{
    form->show();
    form->N102->trigger();
    auto *w = form->findChild<TQueryPayMoneyForm *>(QStringLiteral("QueryPayMoneyForm"));
    if (!w || !w->isVisible())
        return nullptr;
    return w;
}

void tst_QueryPayMoneyForm::expectAllData()
{
    env->dialogs().expectDialog("QXFindForm", [](QDialog *d) {
        static_cast<TQXFindForm *>(d)->AllDataButton->click();
        return d->result();
    });
}

QStringList tst_QueryPayMoneyForm::bills(TQueryPayMoneyForm *w)
{
    QStringList out;
    TQXQuery *q = w->Query;
    for (int row = 0; row < q->RecordCount(); ++row) {
        QStringList values;
        for (const char *f : {"BILL_RECORD_ID", "NBILL_SELL_MONEY", "BILL_SELL_OWE_MONEY"})
            values << q->TextAt(row, q->FieldByName(QLatin1String(f)));
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

void tst_QueryPayMoneyForm::yearsFromTheMainMenu()
{
    makeMainForm();
    settle2008();
    // A year with a row and no tables: the newest, so it is the one shown first.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SUM_YEAR_TABLE (SUM_YEAR) VALUES ('2010')"));
    expectAllData();
    env->dialogs().expectWarning(QStringLiteral("数据年份:2010\r\n没有该年份的日结后的费用记录"));
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->windowTitle(), QStringLiteral("已日结收费单据统计查询窗口"));
    QCOMPARE(w->QXTreeView->topLevelItemCount(), 2);
    QCOMPARE(w->QXTreeView->topLevelItem(0)->text(0), QStringLiteral("2010年"));
    QCOMPARE(w->QXTreeView->topLevelItem(1)->text(0), QStringLiteral("2008年"));
    QCOMPARE(w->DataYear, QStringLiteral("2010"));
    QVERIFY(w->Query->Active());
    QCOMPARE(w->Query->RecordCount(), 0);
    QVERIFY(!w->DBGrid1->ColumnVisible(0) || w->DBGrid1->ColumnField(0)->FieldName() != QLatin1String("STATUS"));

    // 2008 holds X and Y; Y, a refund, shows its amount positive and owes nothing (no sort keys defined: no question).
    w->QXTreeView->setCurrentItem(w->QXTreeView->topLevelItem(1));
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->DataYear, QStringLiteral("2008"));
    QCOMPARE(bills(w), QStringList({"BX|35|0", "BY|10|0"}));

    // A find reloads the same year.
    env->dialogs().expectDialog("QXFindForm", [](QDialog *d) {
        static_cast<TQXFindForm *>(d)->AllDataButton->click();
        return d->result();
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F10);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Query->RecordCount(), 2);
    // Print waits for the template chooser.
    env->dialogs().expectWarning(QXNotAvailableText);
    QTest::keyClick(w->DBGrid1, Qt::Key_F11);
    QX_VERIFY_DIALOGS(*env);
}

void tst_QueryPayMoneyForm::cancelledFindShowsNothing()
{
    makeMainForm();
    settle2008();
    env->dialogs().expectDialog("QXFindForm", [](QDialog *) { return 0; });
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->QX3DLabel1->text(), QStringLiteral("查找条件：不显示资料"));
    QCOMPARE(w->DataYear, QStringLiteral("2008"));
    QCOMPARE(w->Query->RecordCount(), 0);
}

void tst_QueryPayMoneyForm::yearMenu()
{
    makeMainForm();
    settle2008();
    expectAllData();
    TQueryPayMoneyForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    const auto answerYear = [this](const QString &text, QString *preset = nullptr) {
        env->dialogs().expectDialog("SetSumYearForm", [text, preset](QDialog *d) {
            auto *dialog = static_cast<TSetSumYearForm *>(d);
            dialog->show();
            if (preset)
                *preset = dialog->QXEdit2->text();
            dialog->QXEdit2->setText(text);
            dialog->Button_ok->click();
            return d->result();
        });
    };
    // An existing year is refused.
    answerYear(QStringLiteral("2008"));
    env->dialogs().expectWarning(QStringLiteral("已有该数据年份，数据年份重复"));
    w->N1->trigger();
    QX_VERIFY_DIALOGS(*env);
    // A new year goes last and leaves the selection.
    answerYear(QStringLiteral("2010"));
    w->N1->trigger();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->QXTreeView->topLevelItemCount(), 2);
    QCOMPARE(w->QXTreeView->topLevelItem(1)->text(0), QStringLiteral("2010年"));
    QCOMPARE(w->DataYear, QStringLiteral("2008"));

    // Renaming 2008 to 2009: the node's caption and id follow; a find then reads the 2009 tables.
    QString preset;
    answerYear(QStringLiteral("2009"), &preset);
    w->N3->trigger();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(preset, QStringLiteral("2008年"));
    QCOMPARE(w->QXTreeView->topLevelItem(0)->text(0), QStringLiteral("2009年"));
    QCOMPARE(w->QXTreeView->GetNodeID(w->QXTreeView->topLevelItem(0)), QStringLiteral("2009"));
    QCOMPARE(QXSettlementTest::rows(QStringLiteral("QX_SUM_YEAR_TABLE"), QStringLiteral("SUM_YEAR")).size(), 2);
    QVERIFY(GetSqlText(QXDatabaseName, QStringLiteral("SELECT SUM_YEAR FROM QX_SUM_YEAR_TABLE WHERE SUM_YEAR = '2009'")) == QLatin1String("2009"));
    env->dialogs().expectWarning(QStringLiteral("数据年份:2010"));
    w->QXTreeView->setCurrentItem(w->QXTreeView->topLevelItem(1));
    env->dialogs().expectWarning(QStringLiteral("数据年份:2009"));
    w->QXTreeView->setCurrentItem(w->QXTreeView->topLevelItem(0));
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Query->RecordCount(), 0);

    // Deleting removes the row and the node; the tables stay and the tree's next node is loaded.
    env->dialogs().expectWarning(QStringLiteral("数据年份:2010"));
    w->N5->trigger();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->QXTreeView->topLevelItemCount(), 1);
    QVERIFY(GetSqlText(QXDatabaseName, QStringLiteral("SELECT SUM_YEAR FROM QX_SUM_YEAR_TABLE WHERE SUM_YEAR = '2009'")).isEmpty());
    QVERIFY(BillTableExists(QStringLiteral("QX_2008_SELL_MASTER_TABLE")));
}

QTEST_MAIN(tst_QueryPayMoneyForm)
#include "tst_QueryPayMoneyForm.moc"
