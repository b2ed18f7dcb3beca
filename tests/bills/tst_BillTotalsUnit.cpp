// Header totals of a bill from its stored lines, after a save and after a line delete; deleting a bill.
#include "BillLineAmountUnit.h"
#include "BillNumberUnit.h"
#include "BillTotalsUnit.h"
#include "QXClockUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXTestSupport.h"

#include <QtTest>

namespace {

// An item as the entry window passes it to PickItem, with cost and price as text.
struct TItem
{
    QString id;
    QString name;
    QString unit;
    QString cost;
    QString price;
};
// For A001, 3 units cost 4.5 and sell for 7.5, the values the zero-decimal test rounds.
const TItem A001{QStringLiteral("A001"), QStringLiteral("挂号费"), QStringLiteral("次"), QStringLiteral("1.5"), QStringLiteral("2.5")};
const TItem A002{QStringLiteral("A002"), QStringLiteral("检查费"), QStringLiteral("项"), QStringLiteral("4"), QStringLiteral("10")};

} // namespace

// Each test runs in a fresh environment with the clock fixed, and builds its bills from stored
// lines before reading back the header totals.
class tst_BillTotalsUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void receiptTotalsAndLineDelete();
    void refundStoresNegative();
    void zeroBillDecimals_data();
    void zeroBillDecimals();
    void deleteBillTakesLinesAndNumber();
    void failedLineDeleteChangesNothing();

private:
    // Inserts a header with no totals, so every total checked later comes from WriteBillTotals or
    // DeleteBillLine.
    void addBill(const QString &recordId, const QString &billId, const QString &type);
    // Enters one line through the editor chain as the entry window does and stores it.
    void addLine(const QString &recordId, const QString &type, int lineNo, const TItem &item, const QString &number,
                 const QString &money = QString(), const QString &kickback = QString(), const QString &roundMode = QStringLiteral("四舍五入"));
    // Reads money, kickback, amount due and cost as doubles, in that order. If the bill has no
    // row, the list is empty.
    QVariantList header(const QString &recordId);
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_BillTotalsUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // WorkDate is the date the number reservation in deleteBillTakesLinesAndNumber is taken under.
    TQXClock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0)));
    WorkDate = QStringLiteral("2024-05-01");
}

void tst_BillTotalsUnit::cleanup()
{
    TQXClock::reset();
    if (env)
        QX_VERIFY_DIALOGS(*env);
    env.reset();
}

void tst_BillTotalsUnit::addBill(const QString &recordId, const QString &billId, const QString &type)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    QStringLiteral("INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS, BILL_DATE) "
                                   "VALUES (?, ?, ?, '未结账', '2024-05-01')"),
                    {recordId, billId, type}));
}

void tst_BillTotalsUnit::addLine(const QString &recordId, const QString &type, int lineNo, const TItem &item,
                                 const QString &number, const QString &money, const QString &kickback, const QString &roundMode)
{
    // The line rounds with its own mode; the bill's format is fixed at 2 decimals and 四舍五入 here.
    TBillLineAmounts line(roundMode, TBillMoneyFormat{2, QStringLiteral("四舍五入")});
    line.Editing = true;
    // The line is started before the item is picked, so PickItem and NumberChanged act on an open
    // line, in the order the window uses.
    line.StartLine(false);
    line.PickItem(item.cost, item.price);
    line.NumberChanged(number);
    if (!money.isEmpty()) {
        // Money and kickback are typed between Enter and Exit of their field, so the line reacts
        // to them as to edits the user made in that field.
        line.Enter(TBillLineAmounts::TFocus::Money);
        line.MoneyChanged(money);
        line.Exit(TBillLineAmounts::TFocus::Money);
    }
    if (!kickback.isEmpty()) {
        line.Enter(TBillLineAmounts::TFocus::Kickback);
        line.KickbackChanged(kickback);
        line.Exit(TBillLineAmounts::TFocus::Kickback);
    }
    // Gives the values to store for this bill type. For 退款单 the number, money and amount due come
    // back negative, while the cost price and price are stored from the line as they are.
    const TStoredLineAmounts s = StoredLineAmounts(line, type, true);
    QVERIFY(ExecSql(QXDatabaseName,
                    QStringLiteral("INSERT INTO QX_SELL_DETAIL_TABLE (BILL_RECORD_ID, DETAIL_RECORD_ID, MONEY_ITEM_ID, MONEY_ITEM_NAME, "
                                   "MONEY_ITEM_UNIT, DETAIL_SELL_COST_PRICE, DETAIL_SELL_PRICE, DETAIL_SELL_NUMBER, DETAIL_SELL_MONEY, "
                                   "DETAIL_SEKICKBACK_MONEY, DETAIL_SELL_SHOULD_MONEY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {recordId, lineNo, item.id, item.name, item.unit, line.CostPrice, line.Price, s.Number, s.Money, s.Kickback,
                     s.Should}));
}

QVariantList tst_BillTotalsUnit::header(const QString &recordId)
{
    const QVariant row = GetSqlRow(QXDatabaseName,
                                   QStringLiteral("SELECT BILL_SELL_MONEY, BILL_SELL_KICKBACK_MONEY, BILL_SELL_SHOULD_MONEY, "
                                                  "BILL_SELL_COST_MONEY FROM QX_SELL_MASTER_TABLE WHERE BILL_RECORD_ID = ?"),
                                   {recordId});
    QVariantList values;
    for (const QVariant &v : row.toList())
        values.append(v.toDouble());
    return values;
}

void tst_BillTotalsUnit::receiptTotalsAndLineDelete()
{
    const TBillMoneyFormat bill{2, QStringLiteral("四舍五入")};
    addBill(QStringLiteral("B240501093000"), QStringLiteral("202405010001"), QStringLiteral("收款单"));
    addLine(QStringLiteral("B240501093000"), QStringLiteral("收款单"), 1, A002, QStringLiteral("3"));
    addLine(QStringLiteral("B240501093000"), QStringLiteral("收款单"), 2, A001, QStringLiteral("2"), QString(), QStringLiteral("1"));

    TQXTransaction transaction;
    // The totals are read from the stored lines and written to the header inside one transaction,
    // which is committed before the header is checked.
    WriteBillTotals(QStringLiteral("B240501093000"), ReadBillTotals(QStringLiteral("B240501093000"), bill));
    transaction.commit();
    // A002 gives 3 × 10 = 30 and A001 gives 2 × 2.5 = 5, so money is 35. Kickback is 1 and due is
    // 34. Cost is 3 × 4 + 2 × 1.5 = 15.
    QCOMPARE(header(QStringLiteral("B240501093000")), (QVariantList{35.0, 1.0, 34.0, 15.0}));

    const TBillTotals after = DeleteBillLine(QStringLiteral("B240501093000"), 2, bill);
    QCOMPARE(after.Money, 30.0);
    QCOMPARE(header(QStringLiteral("B240501093000")), (QVariantList{30.0, 0.0, 30.0, 12.0}));
}

void tst_BillTotalsUnit::refundStoresNegative()
{
    addBill(QStringLiteral("B240501093001"), QStringLiteral("202405010002"), QStringLiteral("退款单"));
    // 20 is typed as the money for 2 units of A002, so the money field and not the price drives
    // the amount.
    addLine(QStringLiteral("B240501093001"), QStringLiteral("退款单"), 1, A002, QStringLiteral("2"), QStringLiteral("20"));
    const QVariant line = GetSqlRow(QXDatabaseName,
                                    QStringLiteral("SELECT DETAIL_SELL_NUMBER, DETAIL_SELL_MONEY, DETAIL_SELL_SHOULD_MONEY, DETAIL_SELL_PRICE "
                                                   "FROM QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID = 'B240501093001'"));
    QVariantList values;
    for (const QVariant &v : line.toList())
        values.append(v.toDouble());
    // The price stays positive at 10, while number, money and amount due are stored negative.
    QCOMPARE(values, (QVariantList{-2.0, -20.0, -20.0, 10.0}));

    WriteBillTotals(QStringLiteral("B240501093001"), ReadBillTotals(QStringLiteral("B240501093001"), TBillMoneyFormat{2, QStringLiteral("四舍五入")}));
    // The cost is negative as well: 2 × 4 stored as −8.
    QCOMPARE(header(QStringLiteral("B240501093001")), (QVariantList{-20.0, 0.0, -20.0, -8.0}));
}

void tst_BillTotalsUnit::zeroBillDecimals_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QVariantList>("totals"); // money, kickback, should, cost
    // Money 7.5 stays raw. The amount due and cost 4.5 are rounded to whole units: 7.5 goes to 8
    // and 4.5 to 5 under 四舍五入, but to 7 and 4 under 五舍六入.
    QTest::newRow("四舍五入") << QStringLiteral("四舍五入") << QVariantList{7.5, 0.0, 8.0, 5.0};
    QTest::newRow("五舍六入") << QStringLiteral("五舍六入") << QVariantList{7.5, 0.0, 7.0, 4.0};
}

void tst_BillTotalsUnit::zeroBillDecimals()
{
    QFETCH(QString, mode);
    QFETCH(QVariantList, totals);
    addBill(QStringLiteral("B240501093002"), QStringLiteral("202405010003"), QStringLiteral("收款单"));
    addLine(QStringLiteral("B240501093002"), QStringLiteral("收款单"), 1, A001, QStringLiteral("3"), QString(), QString(), mode);
    // The line amounts keep 2 decimals whatever the bill decimals are.
    TBillLineAmounts line(mode, TBillMoneyFormat{0, mode});
    line.Editing = true;
    line.StartLine(false);
    line.PickItem(A001.cost, A001.price);
    line.NumberChanged(QStringLiteral("3"));
    // Even with bill decimals 0, the line shows money with two decimals.
    QCOMPARE(line.Money, QStringLiteral("7.50"));
    WriteBillTotals(QStringLiteral("B240501093002"), ReadBillTotals(QStringLiteral("B240501093002"), TBillMoneyFormat{0, mode}));
    QCOMPARE(header(QStringLiteral("B240501093002")), totals);
}

void tst_BillTotalsUnit::deleteBillTakesLinesAndNumber()
{
    // The reservation adds a row to QX_SELL_MASTER_ID_TABLE; removing the bill with true must
    // remove that row too.
    const TBillNumberReservation r = TBillNumbering::Reserve(TBillNumberPattern::Current(0), QStringLiteral("张三"), WorkDate);
    QVERIFY(r.Ok);
    addBill(QStringLiteral("B240501093003"), r.BillId, QStringLiteral("收款单"));
    addLine(QStringLiteral("B240501093003"), QStringLiteral("收款单"), 1, A002, QStringLiteral("1"));
    // A second bill with its own line checks that the delete reaches only the named bill.
    addBill(QStringLiteral("B240501093004"), QStringLiteral("OTHER"), QStringLiteral("收款单"));
    addLine(QStringLiteral("B240501093004"), QStringLiteral("收款单"), 1, A002, QStringLiteral("1"));

    DeleteBillWithLines(QStringLiteral("B240501093003"), r.BillId, true);
    QCOMPARE(GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM QX_SELL_MASTER_TABLE")), 1.0);
    QCOMPARE(GetSqlText(QXDatabaseName, QStringLiteral("SELECT GROUP_CONCAT(BILL_RECORD_ID) FROM QX_SELL_DETAIL_TABLE")),
             QStringLiteral("B240501093004"));
    QCOMPARE(GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM QX_SELL_MASTER_ID_TABLE")), 0.0);
}

void tst_BillTotalsUnit::failedLineDeleteChangesNothing()
{
    addBill(QStringLiteral("B240501093005"), QStringLiteral("X1"), QStringLiteral("收款单"));
    addLine(QStringLiteral("B240501093005"), QStringLiteral("收款单"), 1, A002, QStringLiteral("1"));
    addLine(QStringLiteral("B240501093005"), QStringLiteral("收款单"), 2, A001, QStringLiteral("1"));
    // The header cannot take the totals: the line delete must not stay behind alone.
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("CREATE TRIGGER NO_TOTALS BEFORE UPDATE ON QX_SELL_MASTER_TABLE "
                                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // The default format is enough here, because the trigger aborts the header update before any
    // total is used. The line delete must be undone with it, so both lines are still there.
    QVERIFY_THROWS_EXCEPTION(EQXDatabaseError, DeleteBillLine(QStringLiteral("B240501093005"), 2, TBillMoneyFormat{}));
    QCOMPARE(GetSqlNumber(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM QX_SELL_DETAIL_TABLE")), 2.0);
}

QTEST_MAIN(tst_BillTotalsUnit)
#include "tst_BillTotalsUnit.moc"
