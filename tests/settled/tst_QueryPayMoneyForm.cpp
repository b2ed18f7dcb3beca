// The settled bills by data year: the year dialog's checks.
#include "QXEditUnit.h"
#include "QXTestSupport.h"
#include "SetSumYearFormUnit.h"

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

private:
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_QueryPayMoneyForm::init()
{
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
}

void tst_QueryPayMoneyForm::cleanup()
{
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

QTEST_MAIN(tst_QueryPayMoneyForm)
#include "tst_QueryPayMoneyForm.moc"
