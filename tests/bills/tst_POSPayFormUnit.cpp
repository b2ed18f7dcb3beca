// 结账 and 单据复制 reached from the main window: checkout with change, partial payment, thousands separators and a
// refund; the management right on a checked-out bill and its reopening; a copy with automatic and typed numbers,
// and a failed copy that leaves nothing behind.
#include "BillCalcUnit.h"
#include "BillCheckoutUnit.h"
#include "BillCopyUnit.h"
#include "BillFieldUnit.h"
#include "DMUnit.h"
#include "MainFormUnit.h"
#include "PayMoneyFormUnit.h"
#include "POSPayFormUnit.h"
#include "QXClockUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFindFormUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXMainUnit.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "SelectPayDetailFormUnit.h"
#include "SetBillIDFormUnit.h"
#include "SetStatusFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// User id used as CurrentUserID and as the key of the user and rights rows that makeMainForm
// inserts, so the rights lookup for the logged-in user finds the seeded row.
const QString User = QStringLiteral("A01");

// Runs one statement with positional arguments and hands back its result as text; checks therefore
// compare whole rows joined with '/' as one string, and a query that finds no row compares equal
// to "".
QString sql(const QString &statement, const QVariantList &args = {})
{
    return GetSqlText(QXDatabaseName, statement, args);
}

// Reads a field of the query's current record as text, so the list's and the entry's datasets can
// be compared with the same strings as the database.
QString text(TQXQuery *q, const char *field)
{
    return q->FieldByName(QLatin1String(field))->AsString();
}

// Writes one bill header dated 2024-03-01, already verified by one user and created by another,
// with due used both as sell money and as should money and no kickback; a failing QVERIFY only
// returns from this helper, so the test goes on but is marked failed.
void insertBill(const QString &record, const QString &number, const QString &type, const QString &status, double due,
                double pay)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS, BILL_DATE, BILL_SELL_MONEY, "
                    "BILL_SELL_KICKBACK_MONEY, BILL_SELL_SHOULD_MONEY, BILL_SELL_PAY_MONEY, VERIFY_NAME, VERIFY_DATE, "
                    "CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, '2024-03-01', ?, 0, ?, ?, '李四', '2024-03-01', '王五', '2024-02-28')",
                    {record, number, type, status, due, due, pay}));
}

// Writes one bill line whose price is money / number, e.g. 2 items for 10 give a price of 5, so
// number must not be zero; the item name is the item id with 名 appended.
void insertLine(const QString &record, int line, const QString &item, double number, double money)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_SELL_DETAIL_TABLE (BILL_RECORD_ID, DETAIL_RECORD_ID, MONEY_TYPE_ID, MONEY_ITEM_ID, "
                    "MONEY_ITEM_NAME, DETAIL_SELL_NUMBER, DETAIL_SELL_PRICE, DETAIL_SELL_MONEY, DETAIL_SEKICKBACK_MONEY, "
                    "DETAIL_SELL_SHOULD_MONEY, CREATE_NAME, CREATE_DATE) VALUES (?, ?, '001', ?, ?, ?, ?, ?, 0, ?, '王五', '2024-02-28')",
                    {record, line, item, item + QStringLiteral("名"), number, money / number, money, money}));
}

} // namespace

// Each slot starts from a fresh test environment and frozen clock made by init, builds its own
// data module and main window through makeMainForm, and leaves teardown and the check for
// unexpected dialogs to cleanup.
class tst_POSPayFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void checkoutFromTheList_data();
    void checkoutFromTheList();
    void checkoutOfAChangedRowFails_data();
    void checkoutOfAChangedRowFails();
    void checkoutRules_data();
    void checkoutRules();
    void checkedOutBillNeedsTheManagementRight();
    void checkoutPrintsFollowThePrintRight_data();
    void checkoutPrintsFollowThePrintRight();
    void managerReopensABill();
    void statusDialogChoices();
    void checkoutAndCopyFromTheEntry();
    void copyWithATypedNumber();
    void failedCopyLeavesNothing();
    void clockSetBackStillNumbers();

private:
    void makeMainForm(bool currency, bool autoNumbers, bool mustPayInFull = false);
    TPayMoneyForm *openFromMenu();
    void inEntry(TPayMoneyForm *list, const std::function<void(TSelectPayDetailForm *)> &drive);

    // env holds the scripted dialog expectations; each one must be registered before the action
    // that opens the modal dialog, because the handler runs inside that action.
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

void tst_POSPayFormUnit::init()
{
    // The environment must be valid before anything touches the database; the message carries its
    // own error text.
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // A fixed clock makes dates and numbers predictable: a checkout writes 2024-03-05 as the
    // verify date and an automatic copy gets the number 202403050001.
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
}

void tst_POSPayFormUnit::cleanup()
{
    // List windows are children of the main form and are deleted explicitly first, while the data
    // module they read from still exists.
    if (form)
        for (QWidget *w : form->findChildren<TPayMoneyForm *>())
            delete w;
    form.reset();
    // The global DM is cleared before the data module it points to is destroyed, so nothing
    // reaches a freed object through it.
    DM = nullptr;
    dm.reset();
    TQXClock::reset();
    // Dialog failures, such as an unexpected or unanswered message box, are collected before env
    // is destroyed, because env owns that record.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    // Checked only after every reset, so a failure here still leaves the next test a clean start.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

// Builds the data module, points the global DM at it before DataModuleCreate, opens the main
// window and writes the settings and rights the tests rely on: autoNumbers sets 收费单据,
// mustPayInFull sets 实收金额, and currency becomes CURRENCY_RIGHT, which decides between the
// no-management-right warning and the status dialog on a checked-out bill.
void tst_POSPayFormUnit::makeMainForm(bool currency, bool autoNumbers, bool mustPayInFull)
{
    dm = std::make_unique<TDM>();
    DM = dm.get();
    dm->DataModuleCreate();
    form = std::make_unique<TMainForm>();
    QVERIFY(IsQXDatabaseOpen());
    QVERIFY(WriteSysId(QStringLiteral("不自动数据备份"), QStringLiteral("是")));
    QVERIFY(WriteSysId(QStringLiteral("收费管理"), QStringLiteral("是")));
    QVERIFY(WriteSysId(QStringLiteral("收费单据"), autoNumbers ? QStringLiteral("是") : QStringLiteral("否")));
    QVERIFY(WriteSysId(QStringLiteral("实收金额"), mustPayInFull ? QStringLiteral("是") : QStringLiteral("否")));
    CurrentUserID = User;
    CurrentUserName = QStringLiteral("张三");
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, '张三', '否', '有效')", {User}));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, "
                    "PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (?, 1, 1, '是', '是', '是', '是', '是', ?)",
                    {User, currency ? QStringLiteral("是") : QStringLiteral("否")}));
    // The field definitions seeded here are the ones openFromMenu reads to decide whether a sort
    // chooser will appear.
    SeedBillFieldDefinitions();
}

// Opens the charge list through menu item N13 and returns it, or nullptr when no visible list
// window results; the find form's handler chooses all data, and the sort chooser is expected and
// rejected only when the seeded columns offer sort captions, because otherwise no chooser appears
// and an expectation would go unmet.
TPayMoneyForm *tst_POSPayFormUnit::openFromMenu()
{
    form->show();
    env->dialogs().expectDialog(QStringLiteral("QXFindForm"), [](QDialog *d) {
        auto *find = qobject_cast<TQXFindForm *>(d);
        find->show();
        find->AllDataButton->click();
        return d->result();
    });
    if (!BuildBillListColumns(TFieldDefinitionRepository(TFieldFamily::SellMaster).Load()).SortCaptions.isEmpty())
        env->dialogs().expectDialog(QStringLiteral("TSelectItemForm"), [](QDialog *) { return int(QDialog::Rejected); });
    form->N13->trigger();
    auto *w = form->findChild<TPayMoneyForm *>(QStringLiteral("PayMoneyForm"));
    if (!w || !w->isVisible())
        return nullptr;
    // Making the list the active window lets the later key clicks and button clicks reach it as
    // they would for a user.
    QApplication::setActiveWindow(w);
    return w;
}

// Opens the bill entry from the list with SpeedButton2 and runs drive while that modal dialog is
// up, then closes it with its close button; afterwards the list must report that no entry is open.
void tst_POSPayFormUnit::inEntry(TPayMoneyForm *list, const std::function<void(TSelectPayDetailForm *)> &drive)
{
    // drive is captured by reference, which holds because the handler runs within the click on the
    // next line.
    env->dialogs().expectDialog(QStringLiteral("SelectPayDetailForm"), [&](QDialog *d) {
        auto *w = qobject_cast<TSelectPayDetailForm *>(d);
        w->show();
        QApplication::setActiveWindow(w);
        drive(w);
        w->button_close->click();
        return int(QDialog::Rejected);
    });
    list->SpeedButton2->click();
    QVERIFY(!list->EntryOpen);
}

// ---- Checkout ------------------------------------------------------------------------------------------------

void tst_POSPayFormUnit::checkoutFromTheList_data()
{
    QTest::addColumn<double>("due");
    QTest::addColumn<QString>("received");
    QTest::addColumn<bool>("mustPayInFull");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("box");       // "?text" question answered Yes, "!text" warning, "" none
    QTest::addColumn<bool>("written");
    QTest::addColumn<double>("pay");
    QTest::addColumn<QString>("owe");

    QTest::newRow("change") << 100.0 << "120" << false << "20.00" << "" << true << 100.0 << "0.00";
    QTest::newRow("equal") << 100.0 << "100" << true << "0.00" << "" << true << 100.0 << "0.00";
    QTest::newRow("partial, asked") << 100.0 << "80" << false << "-20.00" << "?欠款金额：20，是否欠款结账" << true << 80.0 << "20.00";
    QTest::newRow("partial, refused") << 100.0 << "80" << true << "-20.00" << "!，不能结账" << false << 0.0 << "100.00";
    QTest::newRow("thousands") << 2000.0 << "1,000" << false << "-1000.00" << "?欠款金额：1000，" << true << 1000.0 << "1000.00";
    QTest::newRow("refund, nothing received") << -50.0 << "0" << true << "50.00" << "" << true << -50.0 << "0.00";
    QTest::newRow("not a number") << 100.0 << "12x" << false << "-100.00" << "!" + CheckoutReceivedInvalidText << false << 0.0 << "100.00";
    QTest::newRow("empty") << 100.0 << " " << false << "-100.00" << "!" + CheckoutReceivedMissingText << false << 0.0 << "100.00";
}

void tst_POSPayFormUnit::checkoutFromTheList()
{
    QFETCH(double, due);
    QFETCH(QString, received);
    QFETCH(bool, mustPayInFull);
    QFETCH(QString, change);
    QFETCH(QString, box);
    QFETCH(bool, written);
    QFETCH(double, pay);
    QFETCH(QString, owe);

    makeMainForm(false, true, mustPayInFull);
    // The bill type follows the sign of due, so the refund row is a 退款单 of -50.
    insertBill(QStringLiteral("B240301000001"), QStringLiteral("202403010001"),
               due < 0 ? QStringLiteral("退款单") : QStringLiteral("收款单"), QStringLiteral("未结账"), due, 0);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    QCOMPARE(list->Query->RecordCount(), 1);

    // QCOMPARE inside the inner lambda only returns from that lambda, since the dialog handler
    // itself must return an int; the flag is set after the last check and proves they all passed.
    bool dialogChecked = false;
    env->dialogs().expectDialog(QStringLiteral("POSPayForm"), [&](QDialog *d) {
        auto *p = qobject_cast<TPOSPayForm *>(d);
        p->show();
        [&] {
            // The dialog opens with the due amount in QXEdit5 and the same text prefilled as
            // received, and with the bill's date.
            QCOMPARE(MoneyTextToFloat(p->QXEdit5->text()), due);
            QCOMPARE(p->QXEdit2->text(), p->QXEdit5->text());
            QCOMPARE(p->Panel3->text(), QStringLiteral("2024-03-01"));
            // Setting the received text recomputes the change field, e.g. 120 against 100 shows
            // 20.00.
            p->QXEdit2->setText(received);
            QCOMPARE(p->QXEdit3->text(), change);
            dialogChecked = true;
        }();
        // The expected message box is registered before F2, since it appears while F2 is handled;
        // the question is answered Yes.
        if (box.startsWith('?'))
            env->dialogs().expectQuestion(box.mid(1), true);
        else if (box.startsWith('!'))
            env->dialogs().expectWarning(box.mid(1));
        QTest::keyClick(p->QXEdit2, Qt::Key_F2);
        if (p->isVisible()) // refused: Esc cancels and writes nothing
            QTest::keyClick(p->QXEdit2, Qt::Key_Escape);
        return p->result();
    });
    list->button_check->click();
    QVERIFY(dialogChecked);

    const QString status = sql("SELECT STATUS FROM QX_SELL_MASTER_TABLE");
    // The list's own record must show the same status as the table, so the list is refreshed from
    // the written row.
    QCOMPARE(status, written ? QStringLiteral("已结账") : QStringLiteral("未结账"));
    QCOMPARE(text(list->Query, "STATUS"), status);
    QCOMPARE(sql("SELECT BILL_SELL_PAY_MONEY FROM QX_SELL_MASTER_TABLE").toDouble(), pay);
    // The owed amount by the list's rule, as text, and the list's field holding it.
    QCOMPARE(BillOweMoneyText(text(list->Query, "BILL_SELL_SHOULD_MONEY").toDouble(),
                              text(list->Query, "BILL_SELL_PAY_MONEY").toDouble(), TBillMoneyFormat{2, QStringLiteral("四舍五入")}),
             owe);
    QCOMPARE(list->Query->FieldByName(QStringLiteral("BILL_SELL_OWE_MONEY"))->AsFloat(), MoneyTextToFloat(owe));
    // Verify name and date are replaced by the current user and the frozen date only when the
    // checkout is written.
    QCOMPARE(sql("SELECT IFNULL(VERIFY_NAME, '') || '/' || IFNULL(VERIFY_DATE, '') FROM QX_SELL_MASTER_TABLE"),
             written ? QStringLiteral("张三/2024-03-05") : QStringLiteral("李四/2024-03-01"));

    // A checked-out bill that still owes is drawn in the owed colour with red text.
    TQXCellCanvas canvas;
    // Asks the grid for the current row's cell colours with no cell and an empty draw state.
    list->DBGrid1ApplyCellAttr(nullptr, canvas, TGridDrawState());
    // Only the written partial checkouts still owe: the "partial, asked" and "thousands" rows.
    const bool owes = written && MoneyTextToFloat(owe) != 0;
    QCOMPARE(canvas.BrushColor == QColorFromTColor(15654399) && canvas.FontColor == QColor(255, 0, 0), owes);
}

void tst_POSPayFormUnit::checkoutOfAChangedRowFails_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("rowAfter");
    // Each row alters the bill after the list has read it; rowAfter is the table row afterwards,
    // empty when the row was deleted.
    QTest::newRow("row gone") << "DELETE FROM QX_SELL_MASTER_TABLE" << "";
    QTest::newRow("renumbered") << "UPDATE QX_SELL_MASTER_TABLE SET BILL_ID = '202403010009'" << "202403010009/未结账/李四";
    QTest::newRow("type changed") << "UPDATE QX_SELL_MASTER_TABLE SET BILL_TYPE = '退款单'" << "202403010001/未结账/李四";
}

void tst_POSPayFormUnit::checkoutOfAChangedRowFails()
{
    // The list still shows the bill as it was read; the row has gone or changed under it since.
    QFETCH(QString, change);
    QFETCH(QString, rowAfter);
    makeMainForm(false, true);
    insertBill(QStringLiteral("B240301000001"), QStringLiteral("202403010001"), QStringLiteral("收款单"), QStringLiteral("未结账"),
               100, 0);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    // The change goes straight to the table, so the list still holds the old copy of the row.
    QVERIFY(ExecSql(QXDatabaseName, change));
    env->dialogs().expectDialog(QStringLiteral("POSPayForm"), [&](QDialog *d) {
        auto *p = qobject_cast<TPOSPayForm *>(d);
        p->show();
        p->QXEdit2->setText(QStringLiteral("100"));
        // The save fails on F2 and warns; the dialog may stay open or close itself, and -1 is
        // returned when it closed.
        env->dialogs().expectWarning(CheckoutSaveErrorText);
        QTest::keyClick(p->QXEdit2, Qt::Key_F2);
        const bool stayedOpen = p->isVisible();
        if (stayedOpen)
            QTest::keyClick(p->QXEdit2, Qt::Key_Escape);
        return stayedOpen ? p->result() : -1;
    });
    list->button_check->click();
    QX_VERIFY_DIALOGS(*env);
    // The failed checkout writes nothing: the status stays 未结账 and the verify name stays the
    // seeded one.
    QCOMPARE(sql("SELECT BILL_ID || '/' || STATUS || '/' || IFNULL(VERIFY_NAME, '') FROM QX_SELL_MASTER_TABLE"), rowAfter);
    // The list keeps its one record, still unpaid and not checked out.
    QCOMPARE(list->Query->RecordCount(), 1);
    QCOMPARE(text(list->Query, "STATUS"), QStringLiteral("未结账"));
    QCOMPARE(text(list->Query, "BILL_SELL_PAY_MONEY").toDouble(), 0.0);
}

void tst_POSPayFormUnit::checkoutRules_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("due");
    QTest::addColumn<bool>("full");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<double>("pay");
    // These rows run the decision with no dialog. The message puts in the due text exactly as
    // given, so "100" and "100.00" appear differently, and 79.5 of 100 asks about owing 20.5. For
    // the refund, -20 back against -50 due is paid in full with the due amount -50, and a leading
    // yuan sign is accepted in the received text.
    QTest::addColumn<QString>("message");
    using V = TCheckoutDecision::TVerdict;
    QTest::newRow("owed with a half") << "79.5" << "100" << false << int(V::AskOwed) << 79.5
                                      << "实收金额小于 100 欠款金额：20.5，是否欠款结账";
    QTest::newRow("refused names the due text") << "1" << "100.00" << true << int(V::Refused) << 1.0 << "实收金额小于100.00，不能结账";
    QTest::newRow("refund, more back than due") << "-20" << "-50" << true << int(V::Pay) << -50.0 << "";
    QTest::newRow("yuan sign") << "￥100" << "100" << true << int(V::Pay) << 100.0 << "";
}

void tst_POSPayFormUnit::checkoutRules()
{
    QFETCH(QString, received);
    QFETCH(QString, due);
    QFETCH(bool, full);
    QFETCH(int, verdict);
    QFETCH(double, pay);
    QFETCH(QString, message);
    // The change text is computed first with two decimals and 四舍五入 rounding, then passed into the
    // decision with the received and due texts.
    const TCheckoutDecision d = DecideCheckout(received, due, CheckoutChangeText(received, due, 2, QStringLiteral("四舍五入")), full);
    QCOMPARE(int(d.Verdict), verdict);
    QCOMPARE(d.PayMoney, pay);
    QCOMPARE(d.Message, message);
}

// ---- Status ----------------------------------------------------------------------------------------------------

void tst_POSPayFormUnit::checkedOutBillNeedsTheManagementRight()
{
    // Without CURRENCY_RIGHT, checkout on an already checked-out bill only warns.
    makeMainForm(false, true);
    insertBill(QStringLiteral("B240301000001"), QStringLiteral("202403010001"), QStringLiteral("收款单"), QStringLiteral("已结账"), 100, 80);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    env->dialogs().expectWarning(NoManagementRightText);
    list->button_check->click();
    // The row keeps its status and its original verifier.
    QCOMPARE(sql("SELECT STATUS || '/' || VERIFY_NAME FROM QX_SELL_MASTER_TABLE"), QStringLiteral("已结账/李四"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_POSPayFormUnit::checkoutPrintsFollowThePrintRight_data()
{
    QTest::addColumn<bool>("printRight");
    QTest::newRow("with the print right") << true;
    QTest::newRow("without it") << false;
}

void tst_POSPayFormUnit::checkoutPrintsFollowThePrintRight()
{
    QFETCH(bool, printRight);
    makeMainForm(false, true);
    // Printing of charge bills is switched on, so the print right alone decides whether printing
    // happens.
    QVERIFY(WriteSysId(QStringLiteral("打印收费单据"), QStringLiteral("是")));
    // The right set by makeMainForm is overwritten here, after its row was inserted.
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE SYS_RIGHT_TABLE SET PRINT_RIGHT = ?",
                    {printRight ? QStringLiteral("是") : QStringLiteral("否")}));
    insertBill(QStringLiteral("B240301000001"), QStringLiteral("202403010001"), QStringLiteral("收款单"), QStringLiteral("未结账"), 100, 0);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    // The template chooser comes for F5 in the dialog and for the print after the checkout, only with the right
    // (without it an unexpected chooser fails the test).
    int choosers = 0;
    // Registers one template chooser that is rejected and counted; each expectation serves one
    // chooser.
    const auto expectChooser = [&] {
        env->dialogs().expectDialog(QStringLiteral("SelectPrintTableForm"), [&](QDialog *) {
            ++choosers;
            return int(QDialog::Rejected);
        });
    };
    env->dialogs().expectDialog(QStringLiteral("POSPayForm"), [&](QDialog *d) {
        auto *p = qobject_cast<TPOSPayForm *>(d);
        p->show();
        // The card button is enabled only with the print right.
        [&] { QCOMPARE(p->Button_Card->isEnabled(), printRight); }();
        if (printRight) {
            // The first chooser answers F5 in the dialog; the second is registered for the print
            // that follows the checkout on F2.
            expectChooser();
            QTest::keyClick(p->QXEdit2, Qt::Key_F5);
            expectChooser(); // the print after the checkout
        } else {
            // Without the right, F5 to F8 must open nothing; any dialog would be unexpected and
            // fail the test.
            for (const Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
                QTest::keyClick(p->QXEdit2, key);
        }
        QTest::keyClick(p->QXEdit2, Qt::Key_F2);
        return p->result();
    });
    list->button_check->click();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(sql("SELECT STATUS FROM QX_SELL_MASTER_TABLE"), QStringLiteral("已结账"));
    // Two choosers with the right and none without.
    QCOMPARE(choosers, printRight ? 2 : 0);
}

void tst_POSPayFormUnit::managerReopensABill()
{
    // With CURRENCY_RIGHT, checkout on a checked-out bill opens the status dialog.
    makeMainForm(true, true);
    insertBill(QStringLiteral("B240301000001"), QStringLiteral("202403010001"), QStringLiteral("收款单"), QStringLiteral("已结账"), 100, 80);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    env->dialogs().expectDialog(QStringLiteral("SetStatusForm"), [](QDialog *d) {
        auto *s = qobject_cast<TSetStatusForm *>(d);
        s->show();
        // The other status is offered, and Esc confirms it.
        [&] { QCOMPARE(s->QXComboBox1->currentText(), QStringLiteral("未结账")); }();
        QTest::keyClick(s->QXComboBox1, Qt::Key_Escape);
        return s->result();
    });
    list->button_check->click();
    // Reopening writes the current user and the frozen date as verifier but keeps the paid amount
    // of 80.
    QCOMPARE(sql("SELECT STATUS || '/' || VERIFY_NAME || '/' || VERIFY_DATE || '/' || BILL_SELL_PAY_MONEY FROM QX_SELL_MASTER_TABLE"),
             QStringLiteral("未结账/张三/2024-03-05/80.0"));
    QCOMPARE(text(list->Query, "STATUS"), QStringLiteral("未结账"));
    QCOMPARE(text(list->Query, "VERIFY_NAME"), QStringLiteral("张三"));

    // The bill can be checked out again; the spelling '已结帐' goes straight to the checkout too.
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE QX_SELL_MASTER_TABLE SET STATUS = '已结帐'"));
    // The list is closed and reopened so it reads the status changed in the table.
    list->Query->CloseQuery();
    list->OpenBillList();
    // Esc cancels the checkout dialog, so the status spelled 已结帐 stays as it was.
    env->dialogs().expectDialog(QStringLiteral("POSPayForm"), [](QDialog *d) {
        d->show();
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    list->button_check->click();
    QCOMPARE(sql("SELECT STATUS FROM QX_SELL_MASTER_TABLE"), QStringLiteral("已结帐"));
    QX_VERIFY_DIALOGS(*env);
}

void tst_POSPayFormUnit::statusDialogChoices()
{
    makeMainForm(true, true);
    // The dialog is used on its own with two statuses; on show it selects the item that differs
    // from CurrentStatus.
    TSetStatusForm dialog;
    dialog.QXComboBox1->addItems({QStringLiteral("未结账"), QStringLiteral("已结账")});
    dialog.CurrentStatus = QStringLiteral("未结账");
    dialog.show();
    QCOMPARE(dialog.QXComboBox1->currentText(), QStringLiteral("已结账"));
    dialog.hide();
    // A status that matches no item selects nothing; OK then asks for one and the dialog stays.
    dialog.CurrentStatus = QStringLiteral("未审核");
    dialog.show();
    QCOMPARE(dialog.QXComboBox1->currentIndex(), -1);
    env->dialogs().expectWarning(QStringLiteral("必须选择状态"));
    dialog.Button_ok->click();
    QVERIFY(dialog.isVisible());
    dialog.Button_Close->click();
    // After Button_Close the dialog's result is 2.
    QCOMPARE(dialog.result(), 2);
    QX_VERIFY_DIALOGS(*env);
}

// ---- From the entry ------------------------------------------------------------------------------------------

void tst_POSPayFormUnit::checkoutAndCopyFromTheEntry()
{
    // Lines are numbered 1 and 3; the copy below renumbers them 1 and 2.
    makeMainForm(true, true);
    insertBill(QStringLiteral("B240301000001"), QStringLiteral("202403010001"), QStringLiteral("收款单"), QStringLiteral("未结账"), 30, 0);
    insertLine(QStringLiteral("B240301000001"), 1, QStringLiteral("A001"), 2, 10);
    insertLine(QStringLiteral("B240301000001"), 3, QStringLiteral("A002"), 1, 20);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    inEntry(list, [&](TSelectPayDetailForm *w) {
        QCOMPARE(w->Query->RecordCount(), 2);
        env->dialogs().expectDialog(QStringLiteral("POSPayForm"), [](QDialog *d) {
            auto *p = qobject_cast<TPOSPayForm *>(d);
            p->show();
            // 50 received against 30 due is saved with the due amount of 30 as paid.
            p->QXEdit2->setText(QStringLiteral("50"));
            p->Button_Save->click();
            return p->result();
        });
        w->button_Ok->click();
        QCOMPARE(text(w->MasterDataSet, "STATUS"), QStringLiteral("已结账"));
        QCOMPARE(sql("SELECT BILL_SELL_PAY_MONEY FROM QX_SELL_MASTER_TABLE").toDouble(), 30.0);

        // An automatic copy announces completion with this message box, expected before the click.
        env->dialogs().expectWarning(QStringLiteral("单据数据复制完成"));
        w->Button_Copy->click();
        // The copy is the current bill: open, dated today, unpaid, with a reserved number of its own.
        QCOMPARE(text(w->MasterDataSet, "STATUS"), QStringLiteral("未结账"));
        QCOMPARE(text(w->MasterDataSet, "BILL_DATE"), QStringLiteral("2024-03-05"));
        // The number comes from the frozen date with the first sequence value, 202403050001.
        QCOMPARE(text(w->MasterDataSet, "BILL_ID"), QStringLiteral("202403050001"));
        QCOMPARE(text(w->MasterDataSet, "BILL_SELL_PAY_MONEY").toDouble(), 0.0);
        const QString copy = text(w->MasterDataSet, "BILL_RECORD_ID");
        QVERIFY(copy != QLatin1String("B240301000001"));
        // The entry's lines now belong to the copy, two of them like the source.
        QCOMPARE(w->Query->RecordCount(), 2);
        QCOMPARE(text(w->Query, "BILL_RECORD_ID"), copy);
    });
    // The automatic number is reserved exactly once.
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_ID_TABLE WHERE BILL_ID = '202403050001'"), QStringLiteral("1"));
    const QString copy = sql("SELECT BILL_RECORD_ID FROM QX_SELL_MASTER_TABLE WHERE BILL_ID = '202403050001'");
    // The copy keeps the due amount, the type and the creator, is open and unpaid with today's
    // date, and gets the current user as verifier.
    QCOMPARE(sql("SELECT STATUS || '/' || BILL_DATE || '/' || BILL_SELL_PAY_MONEY || '/' || BILL_SELL_SHOULD_MONEY || '/' || "
                 "BILL_TYPE || '/' || VERIFY_NAME || '/' || CREATE_NAME || '/' || CREATE_DATE FROM QX_SELL_MASTER_TABLE WHERE "
                 "BILL_RECORD_ID = ?", {copy}),
             QStringLiteral("未结账/2024-03-05/0.0/30.0/收款单/张三/王五/2024-02-28"));
    QCOMPARE(sql("SELECT group_concat(DETAIL_RECORD_ID || ':' || MONEY_ITEM_ID || ':' || DETAIL_SELL_MONEY, ',') FROM "
                 "(SELECT * FROM QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID = ? ORDER BY DETAIL_RECORD_ID)", {copy}),
             QStringLiteral("1.0:A001:10.0,2.0:A002:20.0"));
    // The source stays as it was.
    QCOMPARE(sql("SELECT STATUS FROM QX_SELL_MASTER_TABLE WHERE BILL_RECORD_ID = 'B240301000001'"), QStringLiteral("已结账"));
    // After the entry closes the list shows both the source and the copy.
    QCOMPARE(list->Query->RecordCount(), 2);
}

void tst_POSPayFormUnit::copyWithATypedNumber()
{
    // With automatic numbers off, a copy asks for its number in SetBillIDForm.
    makeMainForm(true, false);
    insertBill(QStringLiteral("B240301000001"), QStringLiteral("N1"), QStringLiteral("收款单"), QStringLiteral("已结账"), 30, 30);
    insertBill(QStringLiteral("B240301000002"), QStringLiteral("N2"), QStringLiteral("退款单"), QStringLiteral("未结账"), -5, 0);
    insertLine(QStringLiteral("B240301000001"), 1, QStringLiteral("A001"), 3, 30);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    list->Query->First();
    QCOMPARE(text(list->Query, "BILL_ID"), QStringLiteral("N1"));
    inEntry(list, [&](TSelectPayDetailForm *w) {
        env->dialogs().expectDialog(QStringLiteral("SetBillIDForm"), [&](QDialog *d) {
            auto *s = qobject_cast<TSetBillIDForm *>(d);
            s->show();
            // The dialog is given the source bill's type.
            [&] { QCOMPARE(s->BillType, QStringLiteral("收款单")); }();
            // Taken by a bill of the same type: refused; the refund's number is free for a receipt.
            s->QXEdit1->setText(QStringLiteral("N1"));
            // The refusal keeps the dialog open, so a second number can be typed in it.
            env->dialogs().expectWarning(QStringLiteral("已有此单据编号,单据编号重复"));
            s->Button_ok->click();
            // The spaces around N2 are dropped; N2 belongs to a refund, so it is free for a
            // receipt.
            s->QXEdit1->setText(QStringLiteral(" N2 "));
            env->dialogs().expectWarning(QStringLiteral("单据数据复制完成"));
            // Esc here confirms the typed number and the copy completes.
            QTest::keyClick(s, Qt::Key_Escape);
            return s->result();
        });
        w->Button_Copy->click();
        QCOMPARE(text(w->MasterDataSet, "BILL_ID"), QStringLiteral("N2"));
        QCOMPARE(text(w->MasterDataSet, "BILL_TYPE"), QStringLiteral("收款单"));
        QCOMPARE(w->Query->RecordCount(), 1);

        // Closed without OK: nothing is copied.
        env->dialogs().expectDialog(QStringLiteral("SetBillIDForm"), [](QDialog *d) {
            static_cast<TSetBillIDForm *>(d)->Button_Close->click();
            return d->result();
        });
        w->Button_Copy->click();
    });
    // Two seeded bills and the one copy.
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_TABLE"), QStringLiteral("3"));
    // Typed numbers reserve nothing in QX_SELL_MASTER_ID_TABLE.
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_ID_TABLE"), QStringLiteral("0"));
}

void tst_POSPayFormUnit::failedCopyLeavesNothing()
{
    makeMainForm(true, true);
    insertBill(QStringLiteral("B240301000001"), QStringLiteral("202403010001"), QStringLiteral("收款单"), QStringLiteral("已结账"), 30, 30);
    insertLine(QStringLiteral("B240301000001"), 1, QStringLiteral("A001"), 3, 30);
    // The second line of a copy cannot be written.
    QVERIFY(ExecSql(QXDatabaseName,
                    "CREATE TRIGGER no_copy BEFORE INSERT ON QX_SELL_DETAIL_TABLE WHEN NEW.BILL_RECORD_ID <> 'B240301000001' "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The direct copy throws EQXDatabaseError and leaves no header behind.
    QVERIFY_THROWS_EXCEPTION(EQXDatabaseError,
                             CopyBillWithLines(QStringLiteral("B240301000001"), QStringLiteral("X1"), QStringLiteral("2024-03-05")));
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_TABLE"), QStringLiteral("1"));

    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    inEntry(list, [&](TSelectPayDetailForm *w) {
        // Through the entry the failure warns and the entry stays on the source bill with its one
        // line.
        env->dialogs().expectWarning(QStringLiteral("数据复制过程发生错误"));
        w->Button_Copy->click();
        QCOMPARE(text(w->MasterDataSet, "BILL_RECORD_ID"), QStringLiteral("B240301000001"));
        QCOMPARE(w->Query->RecordCount(), 1);
    });
    // Neither header, lines nor the number's reservation remain.
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_TABLE"), QStringLiteral("1"));
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_DETAIL_TABLE"), QStringLiteral("1"));
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_ID_TABLE"), QStringLiteral("0"));
    QCOMPARE(list->Query->RecordCount(), 1);
}

void tst_POSPayFormUnit::clockSetBackStillNumbers()
{
    makeMainForm(true, true);
    insertBill(QStringLiteral("B240301000001"), QStringLiteral("202403010001"), QStringLiteral("收款单"), QStringLiteral("已结账"), 30, 30);
    insertLine(QStringLiteral("B240301000001"), 1, QStringLiteral("A001"), 3, 30);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    inEntry(list, [&](TSelectPayDetailForm *w) {
        // This first copy takes 202403050001 under the frozen date.
        env->dialogs().expectWarning(QStringLiteral("单据数据复制完成"));
        w->Button_Copy->click();
        // The computer's clock goes back two days while the program runs: 新单 and 单据复制 still get ids,
        // stamped with the clock's time.
        TQXClock::setFixed(QDateTime(QDate(2024, 3, 3), QTime(9, 0)));
        QTest::keyClick(w, Qt::Key_F3);
        // The new bill's number continues after the highest one given, 202403050002, instead of
        // restarting for the earlier date.
        QCOMPARE(text(w->MasterDataSet, "BILL_ID"), QStringLiteral("202403050002"));
        QTest::keyClick(w, Qt::Key_F9);
        env->dialogs().expectWarning(QStringLiteral("单据数据复制完成"));
        w->Button_Copy->click();
        // The copy's record id carries the clock's date and time, 2024-03-03 09:00:00, as
        // 240303090000.
        QCOMPARE(text(w->MasterDataSet, "BILL_RECORD_ID"), QStringLiteral("B240303090000"));
    });
    // Three headers remain in the end, the source among them.
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_TABLE"), QStringLiteral("3"));
}

// Creates the application object the widgets need and runs every private slot, with init and
// cleanup around each one.
QTEST_MAIN(tst_POSPayFormUnit)
#include "tst_POSPayFormUnit.moc"
