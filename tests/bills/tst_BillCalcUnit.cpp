// The calculated fields of bill headers and lines: owed amount, shown values of refunds, effective price.
#include "BillCalcUnit.h"
#include "QXFun.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"

#include <QtTest>

// Test class for the calculated bill fields. Each test function gets a fresh environment from
// init, which cleanup checks and then destroys, so no rows written by one test reach the next.
class tst_BillCalcUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void realSellPrice_data();
    void realSellPrice();
    void shownAmount_data();
    void shownAmount();
    void headerFields();
    void lineFields();

private:
    // Owned per test function: created in init and reset in cleanup.
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_BillCalcUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    // A test cannot run without a valid environment, so init fails with the environment's own
    // error text instead of letting later queries fail for no clear reason.
    QVERIFY2(env->isValid(), qPrintable(env->error()));
}

void tst_BillCalcUnit::cleanup()
{
    // The dialog check runs only when init managed to create an environment. The reset below then
    // drops it before the next test.
    if (env)
        QX_VERIFY_DIALOGS(*env);
    env.reset();
}

void tst_BillCalcUnit::realSellPrice_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("should");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("real");
    // 28 / 3 = 9.333…, which is cut to two places by the rounding rule, giving "9.33".
    QTest::newRow("due over quantity") << "3" << "28" << "10" << "9.33";
    // -20 / -2 = 10, formatted to two places as "10.00". The signs cancel, so a refund line still
    // shows a positive price.
    QTest::newRow("refund: both negative, positive price") << "-2" << "-20" << "10" << "10.00";
    // With nothing due, the list price text comes back exactly as passed, without the two-place
    // formatting.
    QTest::newRow("due 0 shows the list price") << "2" << "0" << "10" << "10";
    // A zero or empty quantity gives an empty text rather than a division.
    QTest::newRow("quantity 0 shows none") << "0" << "5" << "10" << "";
    QTest::newRow("empty quantity shows none") << "" << "5" << "10" << "";
}

void tst_BillCalcUnit::realSellPrice()
{
    QFETCH(QString, number);
    QFETCH(QString, should);
    QFETCH(QString, price);
    QFETCH(QString, real);
    QCOMPARE(RealSellPriceText(number, should, price, TBillMoneyFormat{2, QStringLiteral("四舍五入")}), real);
}

void tst_BillCalcUnit::shownAmount_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("refund");
    QTest::addColumn<QVariant>("shown");
    // A receipt's text is returned unchanged as a string variant. A refund's is returned as a
    // negated double, and an empty refund shows 0.0 while an empty receipt gives a null variant.
    QTest::newRow("receipt as stored") << "7.5" << false << QVariant(QStringLiteral("7.5"));
    QTest::newRow("receipt empty stays empty") << "" << false << QVariant();
    QTest::newRow("refund negated") << "-100" << true << QVariant(100.0);
    QTest::newRow("refund empty shows 0") << "" << true << QVariant(0.0);
}

void tst_BillCalcUnit::shownAmount()
{
    QFETCH(QString, stored);
    QFETCH(bool, refund);
    QFETCH(QVariant, shown);
    QCOMPARE(ShownAmount(stored, refund), shown);
}

void tst_BillCalcUnit::headerFields()
{
    // B1 is a refund stored with negative amounts. B2 is a receipt whose pay of 30.125 needs
    // rounding.
    QVERIFY(ExecSql(QXDatabaseName,
                    QStringLiteral("INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_TYPE, BILL_SELL_MONEY, BILL_SELL_KICKBACK_MONEY, "
                                   "BILL_SELL_SHOULD_MONEY, BILL_SELL_PAY_MONEY) VALUES "
                                   "('B1', '退款单', -100, 0, -100, -60), ('B2', '收款单', 34.5, 0.5, 34, 30.125)")));
    // Both passes must give the same values except the shown owed amount, which exists only on a
    // settled query.
    for (const bool settled : {false, true}) {
        TQXQuery q;
        q.SetSQL(QStringLiteral("SELECT * FROM QX_SELL_MASTER_TABLE ORDER BY BILL_RECORD_ID"));
        InstallBillHeaderCalcFields(&q, TBillMoneyFormat{2, QStringLiteral("四舍五入")}, settled);
        q.Open();
        q.First();
        // The refund's stored -100 is shown negated as 100.
        QCOMPARE(q.FieldByName(QStringLiteral("NBILL_SELL_MONEY"))->AsFloat(), 100.0);
        QCOMPARE(q.FieldByName(QStringLiteral("NBILL_SELL_SHOULD_MONEY"))->AsFloat(), 100.0);
        // Owed is should − pay of the stored, negative values, not negated.
        QCOMPARE(q.FieldByName(QStringLiteral("BILL_SELL_OWE_MONEY"))->AsFloat(), -40.0);
        QCOMPARE(q.FieldByName(QStringLiteral("NBILL_SELL_OWE_MONEY"))->IsNull(), !settled);
        // Shown pay and cost stay null for this refund, although its pay is stored.
        QVERIFY(q.FieldByName(QStringLiteral("NBILL_SELL_PAY_MONEY"))->IsNull());
        QVERIFY(q.FieldByName(QStringLiteral("NBILL_SELL_COST_MONEY"))->IsNull());
        q.Next();
        QCOMPARE(q.FieldByName(QStringLiteral("NBILL_SELL_MONEY"))->AsFloat(), 34.5);
        QCOMPARE(q.FieldByName(QStringLiteral("NBILL_SELL_KICKBACK_MONEY"))->AsFloat(), 0.5);
        // 34 − 30.125 = 3.875, rounded to two places as 3.88.
        QCOMPARE(q.FieldByName(QStringLiteral("BILL_SELL_OWE_MONEY"))->AsFloat(), 3.88);
    }
}

void tst_BillCalcUnit::lineFields()
{
    QVERIFY(ExecSql(QXDatabaseName,
                    QStringLiteral("INSERT INTO QX_SELL_DETAIL_TABLE (BILL_RECORD_ID, DETAIL_RECORD_ID, DETAIL_SELL_NUMBER, DETAIL_SELL_PRICE, "
                                   "DETAIL_SELL_MONEY, DETAIL_SEKICKBACK_MONEY, DETAIL_SELL_SHOULD_MONEY) VALUES ('B1', 1, -2, 10, -20, 0, -20)")));
    // Captured by reference, so the installed fields read whatever value the flag has when they
    // are calculated.
    bool refund = true;
    TQXQuery q;
    q.SetSQL(QStringLiteral("SELECT * FROM QX_SELL_DETAIL_TABLE"));
    InstallBillLineCalcFields(&q, [&refund] { return refund; }, TBillMoneyFormat{2, QStringLiteral("四舍五入")});
    q.Open();
    // Each shown value of the refund line is its stored value negated: -2 becomes 2, and -20
    // becomes 20.
    QCOMPARE(q.FieldByName(QStringLiteral("NDETAIL_SELL_NUMBER"))->AsFloat(), 2.0);
    QCOMPARE(q.FieldByName(QStringLiteral("NDETAIL_SELL_MONEY"))->AsFloat(), 20.0);
    QCOMPARE(q.FieldByName(QStringLiteral("NDETAIL_SELL_KICKBACK_MONEY"))->AsFloat(), 0.0);
    QCOMPARE(q.FieldByName(QStringLiteral("NDETAIL_SELL_SHOULD_MONEY"))->AsFloat(), 20.0);
    // -20 due over -2 units gives a real price of 10.
    QCOMPARE(q.FieldByName(QStringLiteral("DETAIL_REAL_SELL_PRICE"))->AsFloat(), 10.0);
    // The sum is taken over the shown, positive column, so the single line gives 20.
    QCOMPARE(q.SumOfField(QStringLiteral("NDETAIL_SELL_MONEY")), 20.0);
}

QTEST_MAIN(tst_BillCalcUnit)
#include "tst_BillCalcUnit.moc"
