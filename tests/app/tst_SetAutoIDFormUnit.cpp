// The numbering options: first-run defaults, the stored switches shown and written back, the mirrors.
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"
#include "SetAutoIDFormUnit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class tst_SetAutoIDFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstRunStoresTheDefaults();
    void storedSwitchesRoundTrip();
    void escapeSavesLikeOk();
    void failedWriteChangesNothing();

private:
    // Reads every SYS_ID_TABLE row into a map of name to value; a later duplicate name replaces an
    // earlier one.
    QMap<QString, QString> stored() const;
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_SetAutoIDFormUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
}

void tst_SetAutoIDFormUnit::cleanup()
{
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

QMap<QString, QString> tst_SetAutoIDFormUnit::stored() const
{
    QMap<QString, QString> m;
    QSqlQuery q = OpenSql(QXDatabaseName, "SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE");
    while (q.next())
        m.insert(q.value(0).toString(), q.value(1).toString());
    return m;
}

void tst_SetAutoIDFormUnit::firstRunStoresTheDefaults()
{
    // This stored "否" is overwritten with the default "是" because FirstRun ignores what is stored.
    QVERIFY(WriteSysId("实收金额", "否")); // stored switches are not shown at first run
    TSetAutoIDForm form;
    form.FirstRun = true;
    form.FormShow();
    form.Button_ok->click();
    // After OK on a first run there are exactly these nine rows.
    const QMap<QString, QString> expected = {
        {"非财务格式", "否"}, {"收费单据", "是"},     {"员工编号", "否"},     {"不自动数据备份", "否"}, {"实收金额", "是"},
        {"打印收费单据", "否"}, {"筛选收费项目", "否"}, {"自动编号方式", "0"}, {"日期升序排序", "否"},
    };
    QCOMPARE(stored(), expected);
    // The mirrors do not always copy the text: 非财务格式 "否" gives MoneyAccountingFormat true, and
    // 日期升序排序 "否" gives DateDescending true.
    QVERIFY(MoneyAccountingFormat);
    QVERIFY(MustPayInFull);
    QVERIFY(DateDescending);
    QCOMPARE(BillNumberPeriod, 0);
}

void tst_SetAutoIDFormUnit::storedSwitchesRoundTrip()
{
    // Every switch is set to the opposite of its first-run default, and numbering is set to mode
    // 2.
    const QMap<QString, QString> before = {
        {"非财务格式", "是"}, {"收费单据", "否"},     {"员工编号", "是"},     {"不自动数据备份", "是"}, {"实收金额", "否"},
        {"打印收费单据", "是"}, {"筛选收费项目", "是"}, {"自动编号方式", "2"}, {"日期升序排序", "是"},
    };
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY(WriteSysId(it.key(), it.value()));
    TSetAutoIDForm form;
    form.FormShow();
    QVERIFY(!form.CheckBox4->isChecked());
    QVERIFY(!form.CheckBox3->isChecked());
    QVERIFY(form.CheckBox10->isChecked());
    // Mode "2" is shown as the yearly choice.
    QVERIFY(form.RadioYearly->isChecked());
    form.Button_ok->click();
    // Pressing OK without touching anything writes back the same nine values.
    QCOMPARE(stored(), before);
    QVERIFY(!MoneyAccountingFormat);
    QVERIFY(PrintBillAfterCheckout);
    QVERIFY(FilterItemsOnEntry);
    QVERIFY(!DateDescending);
    // The mirrors follow the written values: 非财务格式 "是" clears MoneyAccountingFormat, and mode "2"
    // gives BillNumberPeriod 2.
    QCOMPARE(BillNumberPeriod, 2);
}

void tst_SetAutoIDFormUnit::escapeSavesLikeOk()
{
    TSetAutoIDForm form;
    // The key click needs a shown window.
    form.show();
    form.FormShow();
    form.RadioMonthly->setChecked(true);
    // Escape accepts the dialog and saves just like OK, so the monthly choice is stored as "1".
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(stored().value("自动编号方式"), QStringLiteral("1"));
}

void tst_SetAutoIDFormUnit::failedWriteChangesNothing()
{
    TSetAutoIDForm form;
    form.FormShow();
    const QMap<QString, QString> before = stored();
    const bool accounting = MoneyAccountingFormat;
    // The last switch cannot be written: the eight before it must not stay either.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER NO_SORT BEFORE INSERT ON SYS_ID_TABLE WHEN NEW.NAME_ID = '日期升序排序' "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Both an insert and an update of the last switch abort, whichever one the save uses.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER NO_SORT2 BEFORE UPDATE ON SYS_ID_TABLE WHEN NEW.NAME_ID = '日期升序排序' "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    form.CheckBox4->setChecked(!form.CheckBox4->isChecked());
    form.RadioYearly->setChecked(true);
    env->dialogs().expectWarning("参数保存过程发生错误");
    form.show();
    // The changes made above must leave no trace: the stored rows, MoneyAccountingFormat and
    // BillNumberPeriod all stay as before, even though yearly would set 2.
    form.Button_ok->click();
    QCOMPARE(stored(), before);
    QCOMPARE(MoneyAccountingFormat, accounting);
    QCOMPARE(BillNumberPeriod, 0);
    QVERIFY(form.isVisible());
    // The window stays open and is not accepted.
    QCOMPARE(form.result(), 0);
}

QTEST_MAIN(tst_SetAutoIDFormUnit)
#include "tst_SetAutoIDFormUnit.moc"
