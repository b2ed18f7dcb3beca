// The editor chain of a bill line (quantity, price, amount, discount, amount due) and the sign rule on store.
#include "BillLineAmountUnit.h"

#include <QtTest>

namespace {

// The two charge items of the fixture: A001 挂号费 次 cost 1.5 price 2.5; A002 检查费 项 cost 4 price 10.
struct TItem
{
    // Cost and price are kept as text because PickItem takes strings.
    const char *cost;
    const char *price;
};
const TItem A001{"1.5", "2.5"};
const TItem A002{"4", "10"};

// "number" and any unknown name map to None. Number is never a focus.
TBillLineAmounts::TFocus focusOf(const QString &name)
{
    if (name == QLatin1String("price"))
        return TBillLineAmounts::TFocus::Price;
    if (name == QLatin1String("money"))
        return TBillLineAmounts::TFocus::Money;
    if (name == QLatin1String("kickback"))
        return TBillLineAmounts::TFocus::Kickback;
    if (name == QLatin1String("should"))
        return TBillLineAmounts::TFocus::Should;
    return TBillLineAmounts::TFocus::None;
}

// Runs a script of editor events: "pick A001", "enter money", "exit money", "<editor> <text>" (a changed
// text, typed by the user or written by code), "start", "start spare".
void run(TBillLineAmounts &line, const QStringList &script)
{
    // The verb is the text before the first space, and the argument is everything after it. A step
    // that matches no verb fails the test and ends the script at that step.
    for (const QString &step : script) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("pick")) {
            // Any item name other than A001 picks A002.
            const TItem item = arg == QLatin1String("A001") ? A001 : A002;
            line.PickItem(QLatin1String(item.cost), QLatin1String(item.price));
        } else if (verb == QLatin1String("enter")) {
            line.Enter(focusOf(arg));
        } else if (verb == QLatin1String("exit")) {
            line.Exit(focusOf(arg));
        } else if (verb == QLatin1String("start")) {
            // Only "start spare" passes true. A plain "start" has an empty argument.
            line.StartLine(arg == QLatin1String("spare"));
        } else if (verb == QLatin1String("number")) {
            line.NumberChanged(arg);
        } else if (verb == QLatin1String("price")) {
            line.PriceChanged(arg);
        } else if (verb == QLatin1String("money")) {
            line.MoneyChanged(arg);
        } else if (verb == QLatin1String("kickback")) {
            line.KickbackChanged(arg);
        } else if (verb == QLatin1String("should")) {
            line.ShouldChanged(arg);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

} // namespace

class tst_BillLineAmountUnit : public QObject
{
    Q_OBJECT
private slots:
    void chain_data();
    void chain();
    void changesListTheRewrittenEditors();
    void notEditingComputesNothing();
    void pickSetsCostAndClearsFlag();
    void storedValues_data();
    void storedValues();
};

// The roundMode column sets the line's own rounding. The money format is fixed at two decimals
// with half-up rounding.
void tst_BillLineAmountUnit::chain_data()
{
    QTest::addColumn<QString>("roundMode");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("expected"); // number, price, money, kickback, should

    const QString half = QStringLiteral("四舍五入");
    // 3 × 2.5 = 7.5 is written with two decimals as 7.50. With no discount, the amount due equals
    // the amount.
    QTest::newRow("qty 3 x 2.5: amount and due 7.50")
        << half << QStringList{"start", "pick A001", "number 3"} << QStringList{"3", "2.5", "7.50", "", "7.50"};
    // Under kickback focus, typing 0.5 gives a due of 7.50 − 0.5 = 7.00. The discount keeps the
    // typed text.
    QTest::newRow("discount 0.5 gives due 7.00")
        << half << QStringList{"start", "pick A001", "number 3", "enter kickback", "kickback 0.5"}
        << QStringList{"3", "2.5", "7.50", "0.5", "7.00"};
    // Under due focus, typing 6 sets the discount to 7.50 − 6 = 1.50. The due keeps the typed "6";
    // writing the discount does not feed back into it.
    QTest::newRow("typing due 6 gives discount 1.50 and stops there")
        << half
        << QStringList{"start", "pick A001", "number 3", "enter kickback", "kickback 0.5", "exit kickback", "enter should", "should 6"}
        << QStringList{"3", "2.5", "7.50", "1.50", "6"};
    // Under money focus, the price becomes 10 / 3 = 3.333…, rounded to 3.33. The amount keeps the
    // typed "10" and the due becomes 10.00.
    QTest::newRow("qty 3 with amount 10 gives price 3.33")
        << half << QStringList{"start", "pick A002", "number 3", "enter money", "money 10"}
        << QStringList{"3", "3.33", "10", "", "10.00"};
    // With quantity 0, the price is cleared instead of being divided.
    QTest::newRow("amount with qty 0 clears the price")
        << half << QStringList{"start", "pick A002", "number 0", "enter money", "money 10"}
        << QStringList{"0", "", "10", "", "10.00"};
    // Under price focus, 2 × 7.5 = 15.00 and the due follows.
    QTest::newRow("typed price recomputes under its flag")
        << half << QStringList{"start", "pick A002", "number 2", "enter price", "price 7.5"}
        << QStringList{"2", "7.5", "15.00", "", "15.00"};
    // After exit, the focus is None. The written price changes only its own text, and the amount
    // stays at 2 × 10 = 20.00 from the quantity change.
    QTest::newRow("price written without its flag recomputes nothing")
        << half << QStringList{"start", "pick A002", "number 2", "enter money", "exit money", "price 7.5"}
        << QStringList{"2", "7.5", "20.00", "", "20.00"};
    // "start" sets quantity 1, so the amount is 1 × 0.125, and half-up rounding gives 0.13.
    QTest::newRow("half a cent rounds up: 0.125 -> 0.13")
        << half << QStringList{"start", "enter price", "price 0.125"} << QStringList{"1", "0.125", "0.13", "", "0.13"};
    // As a binary double, 2.675 lies just below the half, so half-up rounding gives 2.67.
    QTest::newRow("2.675 is stored below the half: 2.67")
        << half << QStringList{"start", "enter price", "price 2.675"} << QStringList{"1", "2.675", "2.67", "", "2.67"};
    // The other rounding mode drops the exact half: 0.125 becomes 0.12.
    QTest::newRow("五舍六入 keeps two decimals: 0.125 -> 0.12")
        << QStringLiteral("五舍六入") << QStringList{"start", "enter price", "price 0.125"}
        << QStringList{"1", "0.125", "0.12", "", "0.12"};
    // Starting a line resets the quantity to 1 and clears the amount, discount and due. The price
    // is kept at 10.
    QTest::newRow("new line: quantity 1, amounts empty")
        << half << QStringList{"pick A002", "number 4", "start"} << QStringList{"1", "10", "", "", ""};
    QTest::newRow("new line with the spare number field laid out: no quantity")
        << half << QStringList{"pick A002", "number 4", "start spare"} << QStringList{"", "10", "", "", ""};
    // The quantity keeps its text, but it is read as 0, so the amount and due come out as 0.00.
    QTest::newRow("text that is no number reads as 0")
        << half << QStringList{"start", "pick A002", "number abc"} << QStringList{"abc", "10", "0.00", "", "0.00"};
}

void tst_BillLineAmountUnit::chain()
{
    QFETCH(QString, roundMode);
    QFETCH(QStringList, script);
    QFETCH(QStringList, expected);
    TBillLineAmounts line(roundMode, TBillMoneyFormat{2, QStringLiteral("四舍五入")});
    // Computation runs only while Editing is true.
    line.Editing = true;
    run(line, script);
    QCOMPARE((QStringList{line.Number, line.Price, line.Money, line.Kickback, line.Should}), expected);
}

// The returned flags list the editors the change rewrote. The trace: 3 × 10 = 30.00. A due of 25
// gives a discount of 5.00. An amount of 28 then gives a price of 9.33 and a due of 28 − 5 =
// 23.00, so the earlier discount is kept.
void tst_BillLineAmountUnit::changesListTheRewrittenEditors()
{
    TBillLineAmounts line;
    line.Editing = true;
    run(line, {"start", "pick A002", "number 3"});
    line.Enter(TBillLineAmounts::TFocus::Should);
    QCOMPARE(line.ShouldChanged(QStringLiteral("25")), TBillLineAmounts::TChanges(TBillLineAmounts::KickbackEditor));
    line.Enter(TBillLineAmounts::TFocus::Money);
    QCOMPARE(line.MoneyChanged(QStringLiteral("28")),
             TBillLineAmounts::TChanges(TBillLineAmounts::PriceEditor | TBillLineAmounts::ShouldEditor));
    QCOMPARE(line.Should, QStringLiteral("23.00"));
}

// Editing is off here, so every editor holds exactly what was written and the due stays empty.
void tst_BillLineAmountUnit::notEditingComputesNothing()
{
    TBillLineAmounts line;
    run(line, {"pick A002", "number 3", "enter money", "money 50"});
    QCOMPARE((QStringList{line.Number, line.Price, line.Money, line.Should}), (QStringList{"3", "10", "50", ""}));
}

// Picking after the quantity sets the cost and recomputes 3 × 2.5 = 7.50. It also clears the focus
// to None.
void tst_BillLineAmountUnit::pickSetsCostAndClearsFlag()
{
    TBillLineAmounts line;
    line.Editing = true;
    run(line, {"start", "number 3", "pick A001"});
    QCOMPARE(line.CostPrice, QStringLiteral("1.5"));
    QCOMPARE(line.Money, QStringLiteral("7.50"));
    QCOMPARE(line.Focus(), TBillLineAmounts::TFocus::None);
}

// Receipts and pay-mode payments keep the editor texts, with an empty discount stored as a null
// variant. Refunds, and payments in charge mode, store negated doubles, with empty text stored as
// 0.
void tst_BillLineAmountUnit::storedValues_data()
{
    QTest::addColumn<QString>("billType");
    QTest::addColumn<bool>("chargeMode");
    QTest::addColumn<QStringList>("editors"); // number, money, kickback, should
    QTest::addColumn<QVariantList>("stored");

    const QVariant null;
    QTest::newRow("receipt keeps the texts") << "收款单" << true << QStringList{"3", "30", "", "30.00"}
                                             << QVariantList{"3", "30", null, "30.00"};
    // Refund of 2, 20.00, empty and 20.00 is stored as -2, -20, 0 and -20.
    QTest::newRow("refund of A002: -2, -20, 0, -20") << "退款单" << true << QStringList{"2", "20.00", "", "20.00"}
                                                    << QVariantList{-2.0, -20.0, 0.0, -20.0};
    QTest::newRow("refund with empty editors stores 0") << "退款单" << true << QStringList{"", "", "", ""}
                                                       << QVariantList{0.0, 0.0, 0.0, 0.0};
    QTest::newRow("payment in pay mode keeps the texts") << "付款单" << false << QStringList{"1", "5", "1", "4"}
                                                        << QVariantList{"1", "5", "1", "4"};
    QTest::newRow("a payment entered in charge mode is negated") << "付款单" << true << QStringList{"1", "5", "1", "4"}
                                                                << QVariantList{-1.0, -5.0, -1.0, -4.0};
}

void tst_BillLineAmountUnit::storedValues()
{
    QFETCH(QString, billType);
    QFETCH(bool, chargeMode);
    QFETCH(QStringList, editors);
    QFETCH(QVariantList, stored);
    TBillLineAmounts line;
    // The arguments go in the order number, price, money, kickback, should, then a last value of
    // "4".
    line.LoadLine(editors[0], QStringLiteral("10"), editors[1], editors[2], editors[3], QStringLiteral("4"));
    const TStoredLineAmounts s = StoredLineAmounts(line, billType, chargeMode);
    QCOMPARE((QVariantList{s.Number, s.Money, s.Kickback, s.Should}), stored);
    // Working out the stored values leaves the line's price text unchanged.
    QCOMPARE(line.Price, QStringLiteral("10"));
}

// The tests need no database or widgets, so no application object is created.
QTEST_APPLESS_MAIN(tst_BillLineAmountUnit)
#include "tst_BillLineAmountUnit.moc"
