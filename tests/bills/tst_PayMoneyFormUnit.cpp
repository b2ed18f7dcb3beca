// The open-bill list and the bill entry reached from the main window: a bill entered line by line with picked
// items, its totals in the list, a line edited and deleted, a new bill cancelled, a bill deleted; refunds,
// rights, bad input, quoted numbers and a literal item filter; a bill template made in the designer through
// the entry window's print chooser, printed, previewed, renamed and deleted; a bill's amounts under C locales whose
// decimal point is not ".".
#include "BillFieldUnit.h"
#include "BillPickerUnit.h"
#include "ColumnChooserFormUnit.h"
#include "CreportFormUnit.h"
#include "DMUnit.h"
#include "FieldDesignerFormUnit.h"
#include "MainFormUnit.h"
#include "PayMoneyFormUnit.h"
#include "QXClockUnit.h"
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFindFormUnit.h"
#include "QXFun.h"
#include "QXFunData.h"
#include "QXGridSeenSupport.h"
#include "QXLocaleTestSupport.h"
#include "QXMainUnit.h"
#include "QXNDBGridUnit.h"
#include "QXNewFun.h"
#include "QXQueryUnit.h"
#include "QXAppTestSupport.h"
#include "QXDesignerTestSupport.h"
#include "QXTestSupport.h"
#include "ReportCatalogueUnit.h"
#include "ReportDesignDialogsUnit.h"
#include "ReportPreviewUnit.h"
#include "ReportPrinterUnit.h"
#include "SavePrintTableFormUnit.h"
#include "SelectItemFormUnit.h"
#include "SelectItemQueryFormUnit.h"
#include "SelectMoneyItemFormUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectPayDetailFormUnit.h"
#include "SelectPrintTableFormUnit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <clocale>

namespace {

// The user id that makeMainForm sets as the current user and that grant writes into the user and
// rights tables, so the rights granted belong to whoever the windows see as logged in.
const QString User = QStringLiteral("A01");

void addItem(const QString &id, const QString &name, double price, double cost)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_MONEY_ITEM_TABLE (MONEY_ITEM_RECORD_ID, MONEY_TYPE_ID, MONEY_ITEM_ID, MONEY_ITEM_NAME, "
                    "MONEY_ITEM_UNIT, MONEY_ITEM_COST_PRICE, MONEY_ITEM_SELL_PRICE) VALUES (?, '001', ?, ?, '次', ?, ?)",
                    {QStringLiteral("R") + id, id, name, cost, price}));
}

// Enrols User as a non-system user with add, edit, browse, print and verify rights on compose 1,
// program 1; only the currency right follows the flag. With currency false the entry hides the
// cost-price button and refuses to delete a bill, as deleteNeedsTheManagementRight checks.
void grant(bool currency)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, '张三', '否', '有效')", {User}));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, "
                    "PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (?, 1, 1, '是', '是', '是', '是', '是', ?)",
                    {User, currency ? QStringLiteral("是") : QStringLiteral("否")}));
}

QString text(TQXQuery *q, const char *field)
{
    return q->FieldByName(QLatin1String(field))->AsString();
}

// Returns the first value of a query as text. The tests use it to compare several columns at once
// by joining them with '/' in SQL, as in 血常规化验/2.0/25.0/1.0/24.0.
QString sql(const QString &statement, const QVariantList &args = {})
{
    return GetSqlText(QXDatabaseName, statement, args);
}

/// Walks a closed drop-down list to the entry with the arrow keys; each step is taken as chosen.
void walkTo(QComboBox *combo, const QString &entry)
{
    // findText gives -1 for an absent entry, and the check then fails naming it. Each arrow key
    // moves one entry from the current index, so the direction is chosen per step. The bound of 20
    // ends the loop if an entry cannot be reached, and the final comparison then reports it. Keys
    // are used rather than setCurrentIndex so the combo acts as if the user chose each entry.
    const int target = combo->findText(entry);
    QVERIFY2(target >= 0, qPrintable(entry));
    combo->setFocus();
    for (int i = 0; i < 20 && combo->currentIndex() != target; ++i)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(combo->currentIndex(), target);
}

/// 保存 of a new sheet: the catalogue choice, then the title typed into the title dialog and F3.
void expectCatalogueSave(TQXScriptedDialogs &dialogs, const QString &title)
{
    // The first choice answers where a new sheet goes with the catalogue. The handler then types
    // the title, presses F3 and returns the form's own result, so the save goes on only if F3
    // accepted the title.
    QXExpectChoice(dialogs, 1);
    dialogs.expectDialog(QStringLiteral("SavePrintTableForm"), [title](QDialog *d) {
        auto *f = qobject_cast<TSavePrintTableForm *>(d);
        f->show();
        QXTypeText(f->Edit1, title);
        QTest::keyClick(f, Qt::Key_F3);
        return f->result();
    });
}

void triggerTool(TCreportForm *form, const char *name)
{
    // Tools are looked up by action name; a missing name fails the test with that name instead of
    // crashing on a null action.
    QAction *a = form->Action(QString::fromLatin1(name));
    QVERIFY2(a, name);
    a->trigger();
}

void clickTitle(TSelectPrintTableForm *chooser, int row)
{
    // The list widget is reached through the member RadioGroup1. The click goes to the centre of
    // the row's visual rectangle, so the selection takes the mouse path, and the current row is
    // checked afterwards.
    QListWidget *titles = chooser->RadioGroup1;
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, titles->visualItemRect(titles->item(row)).center());
    QCOMPARE(titles->currentRow(), row);
}

} // namespace

// Each slot drives the real main window and its modal dialogs. The scripted dialog queue in env
// answers each expected dialog in order, and cleanup reports any dialog left unanswered or not
// expected as a failure.
class tst_PayMoneyFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void walkFromTheMainMenu();
    void cancelledFindShowsNothingThenAllData();
    void openingResetsTheGridOnce();
    void eachEmptyFieldTableIsSeeded_data();
    void eachEmptyFieldTableIsSeeded();
    void refundShowsPositiveAmounts();
    void deleteNeedsTheManagementRight();
    void notANumberKeepsTheLineInEdit();
    void quotedBillNumberIsStoredAndFound();
    void itemFilterIsLiteral();
    void rowColours();
    void duplicateNumberAndClosedChooser();
    void editorsKeepTheirColumnWidths();
    void walkingKeepsTheWording();
    void settingsAndSmallRefusals();
    void designerChangeRebuildsTheList();
    void payModeTwin();
    void billTemplateMadeThroughTheChooser();
    void amountsFollowNoCLocale_data();
    void amountsFollowNoCLocale();

private:
    // Both flags default to true. currency goes to grant as the currency right, and autoNumbers
    // writes the 收费单据 setting that decides whether bill numbers are generated or typed.
    void makeMainForm(bool currency = true, bool autoNumbers = true);
    /// Opens the list from its menu entry; the find at opening answered with 全部数据 (or cancelled). `atFind` sees
    /// the list while its find is up, before any bill is read.
    TPayMoneyForm *openFromMenu(bool allData = true, const std::function<void(TPayMoneyForm *)> &atFind = {});
    /// Clicks the list's button and drives the entry window it opens with `drive`.
    void inEntry(TPayMoneyForm *list, QAbstractButton *button, const std::function<void(TSelectPayDetailForm *)> &drive);
    /// Scripts the item picker: it must list `rows` items and the first is taken; with none it is closed.
    void expectItemPick(int rows, const QString &filterText);
    /// 新单 (or 增行), picks by code or name through the editor's button, types quantity and discount.
    void enterLine(TSelectPayDetailForm *w, bool newBill, bool byName, const QString &typed, const QString &number,
                   const QString &discount = QString());

    // Created per test in init. cleanup resets env last, because it reads the dialog failures from
    // env first. dm is also published through the global DM for as long as the main form exists.
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
};

void tst_PayMoneyFormUnit::init()
{
    // A fresh environment for each test. The fixed clock makes the dates and automatic bill
    // numbers that the tests compare repeatable; the first number of the day ends in 0001.
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
}

void tst_PayMoneyFormUnit::cleanup()
{
    // The list windows are deleted before the main form goes. DM is cleared before the data module
    // is freed, so nothing reaches a freed module through the global. The failures are copied out
    // before env is reset, since the dialogs belong to env. Checking them last makes an unanswered
    // or extra dialog fail the test even when its body passed.
    if (form)
        for (QWidget *w : form->findChildren<TPayMoneyForm *>())
            delete w;
    form.reset();
    DM = nullptr;
    dm.reset();
    TQXClock::reset();
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_PayMoneyFormUnit::makeMainForm(bool currency, bool autoNumbers)
{
    // The data module is created and published in DM before the main form is built, and settings
    // are written only once the database is confirmed open. With 收费单据 at 是, numbers come from the
    // day's counter and leave reservation rows in QX_SELL_MASTER_ID_TABLE; with 否 the number is
    // typed and no such row is written.
    dm = std::make_unique<TDM>();
    DM = dm.get();
    dm->DataModuleCreate();
    form = std::make_unique<TMainForm>();
    QVERIFY(IsQXDatabaseOpen());
    QVERIFY(WriteSysId(QStringLiteral("不自动数据备份"), QStringLiteral("是")));
    QVERIFY(WriteSysId(QStringLiteral("收费管理"), QStringLiteral("是")));
    QVERIFY(WriteSysId(QStringLiteral("收费单据"), autoNumbers ? QStringLiteral("是") : QStringLiteral("否")));
    QVERIFY(WriteSysId(QStringLiteral("筛选收费项目"), QStringLiteral("是")));
    CurrentUserID = User;
    CurrentUserName = QStringLiteral("张三");
    grant(currency);
    // The default line rows and the discount in slot 8, so that it can be typed.
    SeedBillFieldDefinitions();
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_SELL_DETAIL_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                    "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES "
                    "('NDETAIL_SELL_KICKBACK_MONEY', '折扣', 'Float', 12, 10, 'T', '否', 8)"));
    // Two items are used throughout: A001 at 5 with cost 1, and A002 at 12.5 with cost 4. A name
    // search for 挂号 matches only A001.
    addItem(QStringLiteral("A001"), QStringLiteral("门诊挂号费"), 5, 1);
    addItem(QStringLiteral("A002"), QStringLiteral("血常规化验"), 12.5, 4);
}

TPayMoneyForm *tst_PayMoneyFormUnit::openFromMenu(bool allData, const std::function<void(TPayMoneyForm *)> &atFind)
{
    // The find dialog is modal and appears inside N13's trigger, so its answer is queued before
    // the trigger. The atFind callback runs while that dialog is up: the list window exists then
    // but has read no bill. openingResetsTheGridOnce uses this to attach its signal spy before the
    // first read.
    form->show();
    env->dialogs().expectDialog(QStringLiteral("QXFindForm"), [this, allData, atFind](QDialog *d) {
        if (atFind)
            atFind(form->findChild<TPayMoneyForm *>(QStringLiteral("PayMoneyForm")));
        auto *find = qobject_cast<TQXFindForm *>(d);
        find->show();
        if (allData)
            find->AllDataButton->click();
        else
            find->CloseButton->click();
        return d->result();
    });
    // The sort offers of the default header rows, when there are any: closed, so bills go by number.
    TFieldDefinitionList rows = TFieldDefinitionRepository(TFieldFamily::SellMaster).Load();
    // The sort chooser is expected only when the list will offer it. That needs 全部数据, and sort
    // captions in the columns built from the saved header rows, or from the defaults when the
    // table is empty. Queuing it in other cases would leave an unanswered expectation, which
    // cleanup reports.
    const bool sortOffered = allData && !BuildBillListColumns(rows.isEmpty() ? BillMasterDefaultFields() : rows).SortCaptions.isEmpty();
    if (sortOffered)
        env->dialogs().expectDialog(QStringLiteral("TSelectItemForm"), [](QDialog *) { return int(QDialog::Rejected); });
    form->N13->trigger();
    auto *w = form->findChild<TPayMoneyForm *>(QStringLiteral("PayMoneyForm"));
    // A list that failed to open or to become the active window returns null, and each caller's
    // QVERIFY(list) stops there.
    if (!w || !w->isVisible())
        return nullptr;
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    return w;
}

void tst_PayMoneyFormUnit::inEntry(TPayMoneyForm *list, QAbstractButton *button,
                                   const std::function<void(TSelectPayDetailForm *)> &drive)
{
    // The entry is modal, so it is driven entirely inside the handler. It is closed with its own
    // close button, and the handler answers Rejected. Once click returns, the list must no longer
    // count an entry as open.
    env->dialogs().expectDialog(QStringLiteral("SelectPayDetailForm"), [&](QDialog *d) {
        auto *w = qobject_cast<TSelectPayDetailForm *>(d);
        w->show();
        QApplication::setActiveWindow(w);
        drive(w);
        w->button_close->click();
        return int(QDialog::Rejected);
    });
    button->click();
    QVERIFY(!list->EntryOpen);
}

void tst_PayMoneyFormUnit::expectItemPick(int rows, const QString &filterText)
{
    // The checks sit in a lambda that is called at once, because QCOMPARE returns from the
    // function it is in. On a failure only that lambda returns, and the handler still closes the
    // picker. With rows 0 the picker is rejected so no item is taken; otherwise the first row is
    // made current and OK is pressed.
    env->dialogs().expectDialog(QStringLiteral("SelectMoneyItemForm"), [rows, filterText](QDialog *d) {
        auto *p = qobject_cast<TSelectMoneyItemForm *>(d);
        p->show();
        [&] {
            QCOMPARE(p->FilterText(), filterText);
            QCOMPARE(p->Query->RecordCount(), rows);
        }();
        if (rows == 0) {
            p->done(QDialog::Rejected);
            return int(QDialog::Rejected);
        }
        p->Query->First();
        p->button_Ok->click();
        return p->result();
    });
}

void tst_PayMoneyFormUnit::enterLine(TSelectPayDetailForm *w, bool newBill, bool byName, const QString &typed,
                                     const QString &number, const QString &discount)
{
    // F3 starts a new bill and F5 adds a line to the bill shown; either must leave the line query
    // inserting with the quantity editor visible. The pick is queued before the editor's button is
    // pressed, because the picker opens modally during that click.
    QTest::keyClick(w, newBill ? Qt::Key_F3 : Qt::Key_F5);
    QCOMPARE(w->Query->State(), TDataSetState::dsInsert);
    QVERIFY(w->QXEdit_DETAIL_SELL_NUMBER->isVisible());
    TQXDBComboEdit *editor = byName ? w->QXDBComboEdit_MONEY_ITEM_NAME : w->QXDBComboEdit_MONEY_ITEM_ID;
    expectItemPick(1, typed);
    if (!byName) {
        QXRetypeText(editor, typed);
        editor->Button()->click();
    } else {
        // The default line layout has no name editor: the name is typed into the code editor's twin by code.
        w->QXDBComboEdit_MONEY_ITEM_NAME->setText(typed);
        w->PickItemByName(true);
    }
    // After the pick the focus must be on the quantity editor. The typed number then replaces the
    // selected default, so typing 2 leaves 2 rather than an appended value. F8 saves the line and
    // must bring the query back to browsing.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->QXEdit_DETAIL_SELL_NUMBER));
    // The focus the pick gave selected the quantity: what is typed replaces it.
    QXTypeText(w->QXEdit_DETAIL_SELL_NUMBER, number);
    QCOMPARE(w->QXEdit_DETAIL_SELL_NUMBER->text(), number);
    if (!discount.isEmpty())
        QXRetypeText(w->QXEdit_DETAIL_SELL_KICKBACK_MONEY, discount);
    QTest::keyClick(w, Qt::Key_F8);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
}

void tst_PayMoneyFormUnit::walkFromTheMainMenu()
{
    // A full round: open the list, enter two lines, edit one and delete one, cancel a new bill,
    // then try 日结 and delete from the list. The list opens empty because no bill exists yet.
    makeMainForm();
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("收费单据录入编辑窗口"));
    QCOMPARE(list->QX3DLabel1->text(), QStringLiteral("查找条件："));
    QCOMPARE(form->QXMain->ChildNames(), QStringList{QStringLiteral("PayMoneyForm")});
    QVERIFY(list->Query->IsEmpty());

    QString billRecord;
    QString billId;
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        QCOMPARE(w->size(), QSize(818, 460));
        // The default editors: bill number, date, amount, handler and the note moved up into row 2.
        QCOMPARE(w->Panel5->height(), 54);
        QCOMPARE(w->Panel3->height(), 74);
        QCOMPARE(w->QXDBEdit_BILL_TEXT_NOTE->geometry(), QRect(63, 27, 738, 20));
        QCOMPARE(w->QXDBComboEdit_MONEY_ITEM_ID->width(), 336);

        // A002 at 12.5 times 2 gives 25.0, and the discount 1 leaves 24.0 payable. The bill takes
        // the day's first automatic number, and its first line gets record id 1.
        enterLine(w, true, false, QStringLiteral("A002"), QStringLiteral("2"), QStringLiteral("1"));
        QCOMPARE(w->Label240->text(), QStringLiteral("收款单"));
        billRecord = text(w->MasterDataSet, "BILL_RECORD_ID");
        billId = text(w->MasterDataSet, "BILL_ID");
        QCOMPARE(billId, QStringLiteral("202403050001"));
        QCOMPARE(sql("SELECT MONEY_ITEM_NAME || '/' || DETAIL_SELL_NUMBER || '/' || DETAIL_SELL_MONEY || '/' || "
                     "DETAIL_SEKICKBACK_MONEY || '/' || DETAIL_SELL_SHOULD_MONEY FROM QX_SELL_DETAIL_TABLE WHERE "
                     "BILL_RECORD_ID = ? AND DETAIL_RECORD_ID = 1", {billRecord}),
                 QStringLiteral("血常规化验/2.0/25.0/1.0/24.0"));
        // The second line is picked by name: 挂号 finds A001, and 5 times 3 is 15. The bill then
        // holds 40 in amount, 1 in discount and 39 payable, with cost 2×4 + 3×1 = 11. The new line
        // gets record id 2.
        enterLine(w, false, true, QStringLiteral("挂号"), QStringLiteral("3"));
        QCOMPARE(w->Query->RecordCount(), 2);
        QCOMPARE(text(w->Query, "DETAIL_RECORD_ID").toDouble(), 2.0);
        QCOMPARE(text(w->MasterDataSet, "BILL_SELL_SHOULD_MONEY").toDouble(), 39.0);
        QCOMPARE(text(w->MasterDataSet, "BILL_SELL_COST_MONEY").toDouble(), 11.0);
        QCOMPARE(sql("SELECT BILL_SELL_MONEY || '/' || BILL_SELL_KICKBACK_MONEY || '/' || BILL_SELL_SHOULD_MONEY || '/' || "
                     "BILL_SELL_COST_MONEY FROM QX_SELL_MASTER_TABLE WHERE BILL_RECORD_ID = ?", {billRecord}),
                 QStringLiteral("40.0/1.0/39.0/11.0"));

        // 编辑 of the first line: its quantity 4 makes the amount 50.
        w->Query->First();
        // F6 puts the first line into edit with its quantity 2 shown. The focus is moved to the
        // price editor before the quantity is retyped to 4, which gives 4×12.5 = 50 and 49 after
        // the discount. After F8 the bill's payable is 49 + 15 = 64.
        QTest::keyClick(w, Qt::Key_F6);
        QCOMPARE(w->QXEdit_DETAIL_SELL_NUMBER->text(), QStringLiteral("2"));
        w->QXDBComboEdit_DETAIL_SELL_PRICE->setFocus();
        QXRetypeText(w->QXEdit_DETAIL_SELL_NUMBER, QStringLiteral("4"));
        QCOMPARE(w->QXEdit_DETAIL_SELL_MONEY->text(), QStringLiteral("50.00"));
        QCOMPARE(w->QXEdit_DETAIL_SELL_SHOULD_MONEY->text(), QStringLiteral("49.00"));
        QTest::keyClick(w, Qt::Key_F8);
        QCOMPARE(text(w->MasterDataSet, "BILL_SELL_SHOULD_MONEY").toDouble(), 64.0);

        // 删除 of the second line: the bill and its number stay.
        w->Query->Last();
        // F7 on a line opens a chooser, and SelectedItem 1 removes only the current line. The bill
        // is left with 50 amount and 49 payable, and its reserved number still has exactly one
        // row.
        env->dialogs().expectDialog(QStringLiteral("TSelectItemQueryForm"), [](QDialog *d) {
            static_cast<TSelectItemForm *>(d)->SelectedItem = 1;
            return int(QDialog::Accepted);
        });
        QTest::keyClick(w, Qt::Key_F7);
        QCOMPARE(w->Query->RecordCount(), 1);
        QCOMPARE(text(w->MasterDataSet, "BILL_SELL_MONEY").toDouble(), 50.0);
        QCOMPARE(sql("SELECT BILL_SELL_SHOULD_MONEY FROM QX_SELL_MASTER_TABLE WHERE BILL_RECORD_ID = ?", {billRecord}).toDouble(), 49.0);
        QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_ID_TABLE WHERE BILL_ID = ?", {billId}), QStringLiteral("1"));

        // A new bill cancelled: its number is released, the bill shown before comes back.
        QTest::keyClick(w, Qt::Key_F3);
        // F3 reserves the next number of the day at once, before anything is saved. F9 cancels: it
        // deletes that reservation and brings back the earlier bill with its single line.
        QCOMPARE(text(w->MasterDataSet, "BILL_ID"), QStringLiteral("202403050002"));
        QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_ID_TABLE WHERE BILL_ID = '202403050002'"), QStringLiteral("1"));
        QTest::keyClick(w, Qt::Key_F9);
        QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_ID_TABLE WHERE BILL_ID = '202403050002'"), QStringLiteral("0"));
        QCOMPARE(text(w->MasterDataSet, "BILL_ID"), billId);
        QCOMPARE(w->Query->RecordCount(), 1);
    });

    // The list shows the header totals and their footers.
    QCOMPARE(list->Query->RecordCount(), 1);
    QCOMPARE(text(list->Query, "NBILL_SELL_SHOULD_MONEY").toDouble(), 49.0);
    // The list shows 49 in the N-prefixed payable field, and the footer sums the amount column to
    // 50.
    QCOMPARE(GetFooterSum(list->DBGrid1, QStringLiteral("BILL_SELL_MONEY")).toDouble(), 50.0);

    // 日结 starts with its date dialog; closed there, nothing is settled.
    QVERIFY(list->button_close->isEnabled());
    env->dialogs().expectDialog(QStringLiteral("SelectDateForm"), [](QDialog *) { return 2; });
    // In this window the member button_close starts 日结. The list window itself is closed through
    // button_close_new at the end.
    list->button_close->click();
    QCOMPARE(list->Query->RecordCount(), 1);

    // 删除 from the list: header, lines and number go together.
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
    // F7 on the grid asks for confirmation. Answering yes must remove the header, its lines and
    // its number reservation, each checked in its own table.
    QTest::keyClick(list->DBGrid1, Qt::Key_F7);
    QVERIFY(list->Query->IsEmpty());
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_TABLE"), QStringLiteral("0"));
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_DETAIL_TABLE"), QStringLiteral("0"));
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_ID_TABLE WHERE BILL_ID = ?", {billId}), QStringLiteral("0"));

    list->button_close_new->click();
    // QTRY_COMPARE polls because the main window's child count drops only after the event loop has
    // run.
    QTRY_COMPARE(form->QXMain->ChildCount(), 0);
}

void tst_PayMoneyFormUnit::cancelledFindShowsNothingThenAllData()
{
    makeMainForm();
    // Two bills, one 未结账 and one 已结账. Cancelling the find at opening must leave the list empty,
    // with the label saying that no data is shown.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS) "
                                    "VALUES ('B1', '0001', '收款单', '未结账'), ('B2', '0002', '收款单', '已结账')"));
    TPayMoneyForm *list = openFromMenu(false);
    QVERIFY(list);
    QCOMPARE(list->QX3DLabel1->text(), QStringLiteral("查找条件：不显示资料"));
    QVERIFY(list->Query->IsEmpty());
    // F10 with 全部数据 lists every open bill.
    env->dialogs().expectDialog(QStringLiteral("QXFindForm"), [](QDialog *d) {
        auto *find = qobject_cast<TQXFindForm *>(d);
        find->show();
        find->AllDataButton->click();
        return d->result();
    });
    if (!list->SortCaptions.isEmpty())
        env->dialogs().expectDialog(QStringLiteral("TSelectItemForm"), [](QDialog *) { return int(QDialog::Rejected); });
    QTest::keyClick(list->DBGrid1, Qt::Key_F10);
    QCOMPARE(list->Query->RecordCount(), 2);
    // The statement text is compared exactly, blanks included, so any change in how the list
    // builds its query shows up here. With no sort chosen it orders by number, then date.
    QCOMPARE(list->Query->SQL(), QStringLiteral("SELECT * FROM QX_SELL_MASTER_TABLE    ORDER BY BILL_ID,BILL_DATE"));
    // A checked-out bill cannot be deleted here.
    list->Query->Last();
    // Ordered by number, the last bill is 0002, the 已结账 one. Its delete is refused with a warning,
    // and both rows stay.
    env->dialogs().expectWarning(QStringLiteral("的记录不能删除"));
    QTest::keyClick(list->DBGrid1, Qt::Key_F7);
    QCOMPARE(list->Query->RecordCount(), 2);
}

void tst_PayMoneyFormUnit::eachEmptyFieldTableIsSeeded_data()
{
    QTest::addColumn<bool>("headerEmpty");
    QTest::newRow("the header table empty") << true;
    QTest::newRow("the line table empty") << false;
}

void tst_PayMoneyFormUnit::eachEmptyFieldTableIsSeeded()
{
    // An empty field-definition table gets its default rows when the list opens, whether or not the other one is
    // empty; the other keeps its rows as they are.
    QFETCH(bool, headerEmpty);
    makeMainForm();
    // The data row picks which table is emptied and which is kept. The kept table's rows are
    // captured as name/order pairs, so any change the opening makes to them shows up as a
    // different string. After opening, the emptied table holds exactly the default rows, and the
    // list's matching field list has the same count.
    const QString emptied = FieldDefinitionTableName(headerEmpty ? TFieldFamily::SellMaster : TFieldFamily::SellDetail);
    const QString kept = FieldDefinitionTableName(headerEmpty ? TFieldFamily::SellDetail : TFieldFamily::SellMaster);
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("DELETE FROM ") + emptied));
    const QString keptRows = sql(QStringLiteral("SELECT group_concat(FIELD_NAME || '/' || FIELD_ORDER) FROM ") + kept);
    QVERIFY(!keptRows.isEmpty());
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    const TFieldDefinitionList defaults = headerEmpty ? BillMasterDefaultFields() : BillDetailDefaultFields();
    QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM ") + emptied).toInt(), int(defaults.size()));
    QCOMPARE(sql(QStringLiteral("SELECT group_concat(FIELD_NAME || '/' || FIELD_ORDER) FROM ") + kept), keptRows);
    QCOMPARE((headerEmpty ? list->MasterFields : list->DetailFields).size(), defaults.size());
}

void tst_PayMoneyFormUnit::openingResetsTheGridOnce()
{
    // Ordering and showing the fields after the bills are read is one model reset, not one per field: each reset
    // lays out the grid's columns again, a fixed cost on every opening however few bills there are.
    makeMainForm();
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS, "
                                    "BILL_SELL_MONEY) VALUES ('B1', '0001', '收款单', '未结账', 5), "
                                    "('B2', '0002', '退款单', '未结账', -3)"));
    // The spy is created inside atFind, while the find is up, so it counts every reset from the
    // first bill read on. QVERIFY(resets) fails if the callback never ran.
    std::unique_ptr<QSignalSpy> resets;
    TPayMoneyForm *list = openFromMenu(true, [&resets](TPayMoneyForm *w) {
        resets = std::make_unique<QSignalSpy>(w->DBGrid1->model(), &QAbstractItemModel::modelReset);
    });
    QVERIFY(list);
    QVERIFY(resets);
    QCOMPARE(list->Query->RecordCount(), 2);
    // One for the bills read, one for the columns set after.
    QCOMPARE(resets->count(), 2);

    // What the grid shows: the defined fields in their order, the rest hidden.
    const auto shownCaptions = [list] {
        QStringList captions;
        QHeaderView *header = list->DBGrid1->horizontalHeader();
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (!header->isSectionHidden(logical))
                captions << list->DBGrid1->model()->headerData(logical, Qt::Horizontal).toString();
        }
        return captions;
    };
    const QStringList captions = shownCaptions();
    // 状态 must come first. The other captions must appear in the listed order; each is searched
    // from just after the previous hit, so other visible columns may sit between them. 成本金额 must
    // be hidden. The number cell of the first bill must have a non-empty rectangle, which shows
    // that the column has width and the row was laid out.
    QCOMPARE(captions.mid(0, 1), QStringList{QStringLiteral("状态")});
    int from = 0;
    for (const char *caption : {"单据编号", "单据日期", "单据金额", "经办人员", "备注", "已付金额", "未付金额", "建档人员"}) {
        const int at = captions.indexOf(QString::fromUtf8(caption), from);
        QVERIFY2(at >= from, caption);
        from = at + 1;
    }
    QVERIFY(!captions.contains(QStringLiteral("成本金额")));
    const QRect first = list->DBGrid1->visualRect(list->DBGrid1->model()->index(0, list->DBGrid1->ColumnOfField(QStringLiteral("BILL_ID"))));
    QVERIFY(!first.isEmpty());

    // F10 with 全部数据: one more for closing the bills shown, and the same columns.
    resets->clear();
    // The 全部数据 answer is queued through the helper, and the sort chooser is queued only when the
    // list offers one. The columns shown afterwards must be the same as at opening.
    QXExpectAllData(env->dialogs());
    if (!list->SortCaptions.isEmpty())
        env->dialogs().expectDialog(QStringLiteral("TSelectItemForm"), [](QDialog *) { return int(QDialog::Rejected); });
    QTest::keyClick(list->DBGrid1, Qt::Key_F10);
    QCOMPARE(list->Query->RecordCount(), 2);
    QCOMPARE(resets->count(), 3);
    QCOMPARE(shownCaptions(), captions);
}

void tst_PayMoneyFormUnit::refundShowsPositiveAmounts()
{
    makeMainForm();
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        // The checkbox makes the new bill a refund, which changes its caption and line name. The
        // line shows 10 (5 × 2) while the table stores -10. In the list the raw amount is -10, and
        // its N-prefixed twin shows 10.
        w->CheckBox1->setChecked(true);
        enterLine(w, true, false, QStringLiteral("A001"), QStringLiteral("2"));
        QCOMPARE(w->Label240->text(), QStringLiteral("退款单"));
        QCOMPARE(w->LineName, QStringLiteral("退款单明细"));
        QCOMPARE(text(w->Query, "NDETAIL_SELL_MONEY").toDouble(), 10.0);
        QCOMPARE(sql("SELECT DETAIL_SELL_MONEY FROM QX_SELL_DETAIL_TABLE").toDouble(), -10.0);
    });
    QCOMPARE(text(list->Query, "BILL_TYPE"), QStringLiteral("退款单"));
    QCOMPARE(text(list->Query, "BILL_SELL_MONEY").toDouble(), -10.0);
    QCOMPARE(text(list->Query, "NBILL_SELL_MONEY").toDouble(), 10.0);
}

void tst_PayMoneyFormUnit::deleteNeedsTheManagementRight()
{
    // The currency right is withheld through grant(false); everything else is granted as in the
    // other tests.
    makeMainForm(false);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        enterLine(w, true, false, QStringLiteral("A001"), QStringLiteral("1"));
        // The cost-price button is not there, and the bill number cannot be typed over.
        QVERIFY(!w->QXDBComboEdit_DETAIL_SELL_PRICE->ButtonVisible());
        QCOMPARE(QXTag(w->QXDBEdit_BILL_ID), 2);
        // The delete button stays enabled; the refusal comes only when F7 is pressed, which warns
        // and keeps the line. After the entry closes, the line is still in the table.
        QVERIFY(w->button_delete->isEnabled());
        env->dialogs().expectWarning(QStringLiteral("您没有管理权限，不能删除单据"));
        QTest::keyClick(w, Qt::Key_F7);
        QCOMPARE(w->Query->RecordCount(), 1);
    });
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_DETAIL_TABLE"), QStringLiteral("1"));
}

void tst_PayMoneyFormUnit::notANumberKeepsTheLineInEdit()
{
    makeMainForm();
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        // The letters are put in with setText because the keyboard would not take them. At F8 the
        // warning comes and the line stays in insert. A price of abc is then refused by the
        // column's own conversion, whose message is matched in part. Nothing reaches the line
        // table, and F9 cancels. Afterwards the header table must be empty too, so cancelling the
        // unsaved bill leaves no header row.
        QTest::keyClick(w, Qt::Key_F3);
        QXRetypeText(w->QXDBComboEdit_MONEY_ITEM_ID, QStringLiteral("A001"));
        expectItemPick(1, QStringLiteral("A001"));
        w->QXDBComboEdit_MONEY_ITEM_ID->Button()->click();
        // The editor takes no letters from the keyboard; pasted text is refused at save.
        w->QXEdit_DETAIL_SELL_NUMBER->setText(QStringLiteral("2x"));
        env->dialogs().expectWarning(QStringLiteral("是错误的数据"));
        QTest::keyClick(w, Qt::Key_F8);
        QCOMPARE(w->Query->State(), TDataSetState::dsInsert);
        w->QXEdit_DETAIL_SELL_NUMBER->setText(QStringLiteral("2"));
        // A price the column cannot take is refused by the column; the old price stays.
        w->QXDBComboEdit_DETAIL_SELL_PRICE->setFocus();
        w->QXDBComboEdit_DETAIL_SELL_PRICE->setText(QStringLiteral("abc"));
        env->dialogs().expectError(QStringLiteral("is not a valid floating point value"));
        QTest::keyClick(w, Qt::Key_F8);
        QCOMPARE(w->Query->State(), TDataSetState::dsInsert);
        QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_DETAIL_TABLE"), QStringLiteral("0"));
        QTest::keyClick(w, Qt::Key_F9);
    });
    QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_TABLE"), QStringLiteral("0"));
}

void tst_PayMoneyFormUnit::quotedBillNumberIsStoredAndFound()
{
    // Automatic numbers are off, so the bill number is typed. O'1 must be stored with its quote as
    // typed, and the find must locate it again with 等于. The label then echoes the condition with
    // the quote intact.
    makeMainForm(true, false);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        QTest::keyClick(w, Qt::Key_F3);
        QXRetypeText(w->QXDBEdit_BILL_ID, QStringLiteral("O'1"));
        QXRetypeText(w->QXDBComboEdit_MONEY_ITEM_ID, QStringLiteral("A001"));
        expectItemPick(1, QStringLiteral("A001"));
        w->QXDBComboEdit_MONEY_ITEM_ID->Button()->click();
        QTest::keyClick(w, Qt::Key_F8);
        QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
        // Without automatic numbers no reservation row is written.
        QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_ID_TABLE"), QStringLiteral("0"));
    });
    QCOMPARE(sql("SELECT BILL_ID FROM QX_SELL_MASTER_TABLE"), QStringLiteral("O'1"));
    env->dialogs().expectDialog(QStringLiteral("QXFindForm"), [](QDialog *d) {
        auto *find = qobject_cast<TQXFindForm *>(d);
        find->show();
        find->ComboBox1->setCurrentIndex(find->ComboBox1->findText(QStringLiteral("单据编号")));
        find->ComboBox2->setCurrentIndex(find->ComboBox2->findText(QStringLiteral("等于")));
        find->TextEdit->setText(QStringLiteral("O'1"));
        QTest::mouseClick(find->DownButton, Qt::LeftButton);
        find->SureButton->click();
        return d->result();
    });
    if (!list->SortCaptions.isEmpty())
        env->dialogs().expectDialog(QStringLiteral("TSelectItemForm"), [](QDialog *) { return int(QDialog::Rejected); });
    list->button_find->click();
    QCOMPARE(list->Query->RecordCount(), 1);
    QCOMPARE(list->QX3DLabel1->text(), QStringLiteral("查找条件： 单据编号 等于 O'1"));
}

void tst_PayMoneyFormUnit::itemFilterIsLiteral()
{
    // ForEntry with both flags true and a text gives a name filter; with both flags false it gives
    // none. An item whose code is exactly the quoted text is added, so a literal match lists one
    // row and the saved line carries that code. The second text matches no code, so the picker
    // must list zero rows and is rejected. The line is left without an item name, and F9 drops it.
    const QString attack = QStringLiteral("x' OR '1'='1");
    QCOMPARE(TMoneyItemFilter::ForEntry(true, attack, true).By, TMoneyItemFilter::TBy::Name);
    QCOMPARE(TMoneyItemFilter::ForEntry(false, QStringLiteral("A1"), false).By, TMoneyItemFilter::TBy::None);

    makeMainForm();
    addItem(QStringLiteral("x' OR '1'='1"), QStringLiteral("x' OR '1'='1 名"), 1, 0);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        enterLine(w, true, false, attack, QStringLiteral("1"));
        QCOMPARE(text(w->Query, "MONEY_ITEM_ID"), attack);
        QTest::keyClick(w, Qt::Key_F5);
        QXRetypeText(w->QXDBComboEdit_MONEY_ITEM_ID, QStringLiteral("A' OR 'A'='A"));
        expectItemPick(0, QStringLiteral("A' OR 'A'='A"));
        w->QXDBComboEdit_MONEY_ITEM_ID->Button()->click();
        // Nothing matches the text literally: no item is taken.
        QCOMPARE(text(w->Query, "MONEY_ITEM_NAME"), QString());
        QTest::keyClick(w, Qt::Key_F9);
    });
}

void tst_PayMoneyFormUnit::rowColours()
{
    makeMainForm();
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS, BILL_SELL_SHOULD_MONEY, "
                    "BILL_SELL_PAY_MONEY) VALUES ('B1', '01', '收款单', '未结账', 10, 0), ('B2', '02', '退款单', '未结账', -5, 0), "
                    "('B3', '03', '收款单', '已结账', 10, 4), ('B4', '04', '收款单', '已结账', 10, 10), "
                    "('B5', '05', '退款单', '已结账', -5, -5)"));
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    // The window text colour is the default font colour. Backgrounds are TColor numbers compared
    // after conversion; -1 marks a row whose brush must stay at the value QColor(1,2,3) set before
    // each call. The rows are an open receipt, an open refund, a checked-out bill with 4 of 10
    // paid shown in red, one fully paid, and a refund paid in full.
    const QColor text = list->palette().color(QPalette::WindowText);
    struct Row
    {
        QString id;
        TColor background;
        QColor font;
    };
    const QList<Row> rows{{"01", 14483408, text}, {"02", 16765183, text}, {"03", 15654399, QColor(255, 0, 0)},
                          {"04", -1, text}, {"05", 15265791, text}};
    for (const Row &r : rows) {
        // Locate makes each bill current, and the call passes no cell, so the colours checked are
        // those the grid gives the current record.
        QVERIFY(list->Query->Locate(QStringLiteral("BILL_ID"), {r.id}));
        TQXCellCanvas canvas;
        canvas.BrushColor = QColor(1, 2, 3);
        list->DBGrid1ApplyCellAttr(nullptr, canvas, TGridDrawState{});
        QCOMPARE(canvas.BrushColor, r.background < 0 ? QColor(1, 2, 3) : QColorFromTColor(r.background));
        QCOMPARE(canvas.FontColor, r.font);
    }
    // The selected owing row shows yellow text on the highlight.
    QVERIFY(list->Query->Locate(QStringLiteral("BILL_ID"), {QStringLiteral("03")}));
    TQXCellCanvas selected;
    // A draw state of two trues draws the cell as selected. The partly paid row's text then turns
    // yellow instead of red.
    list->DBGrid1ApplyCellAttr(nullptr, selected, TGridDrawState{true, true});
    QCOMPARE(selected.FontColor, QColor(255, 255, 0));
}

void tst_PayMoneyFormUnit::duplicateNumberAndClosedChooser()
{
    makeMainForm(true, false);
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS, BILL_DATE) "
                                    "VALUES ('B1', '0001', '退款单', '未结账', '2024-03-01')"));
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        // A number that an open bill of another type carries is refused, typed with blanks around it too; both
        // stay in edit.
        QTest::keyClick(w, Qt::Key_F3);
        QXRetypeText(w->QXDBEdit_BILL_ID, QStringLiteral(" 0001 "));
        QXRetypeText(w->QXDBComboEdit_MONEY_ITEM_ID, QStringLiteral("A001"));
        expectItemPick(1, QStringLiteral("A001"));
        w->QXDBComboEdit_MONEY_ITEM_ID->Button()->click();
        env->dialogs().expectWarning(QStringLiteral("单据编号重复"));
        QTest::keyClick(w, Qt::Key_F8);
        QCOMPARE(w->Query->State(), TDataSetState::dsInsert);
        QVERIFY(w->MasterDataSet->IsEditing());
        QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_DETAIL_TABLE"), QStringLiteral("0"));
        // The trailing blank is dropped when the bill is saved: the table and the editor both show
        // 0002, and the saved line has record id 1.
        QXRetypeText(w->QXDBEdit_BILL_ID, QStringLiteral("0002 "));
        QTest::keyClick(w, Qt::Key_F8);
        QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
        QCOMPARE(sql("SELECT BILL_ID FROM QX_SELL_MASTER_TABLE WHERE BILL_TYPE <> '退款单'"), QStringLiteral("0002"));
        QCOMPARE(w->QXDBEdit_BILL_ID->text(), QStringLiteral("0002"));
        QCOMPARE(text(w->Query, "DETAIL_RECORD_ID").toDouble(), 1.0);
        // Closing the delete chooser deletes nothing; the totals are taken again.
        QVERIFY(ExecSql(QXDatabaseName, "UPDATE QX_SELL_MASTER_TABLE SET BILL_SELL_MONEY = 99 WHERE BILL_ID = '0002'"));
        // The amount is first set to 99, so that taking the totals again shows: after the rejected
        // chooser the stored amount is back to 5, the single A001 line.
        env->dialogs().expectDialog(QStringLiteral("TSelectItemQueryForm"), [](QDialog *) { return int(QDialog::Rejected); });
        QTest::keyClick(w, Qt::Key_F7);
        QCOMPARE(w->Query->RecordCount(), 1);
        QCOMPARE(sql("SELECT BILL_SELL_MONEY FROM QX_SELL_MASTER_TABLE WHERE BILL_ID = '0002'").toDouble(), 5.0);
        // 删除该单据 takes the bill with its lines.
        env->dialogs().expectDialog(QStringLiteral("TSelectItemQueryForm"), [](QDialog *d) {
            // SelectedItem 2 removes the whole bill. The list is afterwards left with the earlier
            // refund bill, 0001, alone.
            static_cast<TSelectItemForm *>(d)->SelectedItem = 2;
            return int(QDialog::Accepted);
        });
        QTest::keyClick(w, Qt::Key_F7);
        QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_MASTER_TABLE WHERE BILL_ID = '0002'"), QStringLiteral("0"));
        QCOMPARE(sql("SELECT COUNT(*) FROM QX_SELL_DETAIL_TABLE"), QStringLiteral("0"));
    });
    QCOMPARE(list->Query->RecordCount(), 1);
}

void tst_PayMoneyFormUnit::editorsKeepTheirColumnWidths()
{
    // Only editors that are linked to a field, take typed input, and are string-typed in both
    // field and edit type are checked. Each one's limit must equal its column's byte width, and
    // the five named columns must be among them.
    makeMainForm(true, false);
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        QTest::keyClick(w, Qt::Key_F3);
        QVERIFY(w->MasterDataSet->IsEditing());
        // Every data-aware text editor of the window takes at most its column's width (GBK bytes).
        QStringList limited;
        for (QWidget *e : w->findChildren<QWidget *>()) {
            const auto *link = dynamic_cast<TQXFieldLinkControl *>(e);
            const auto *typed = dynamic_cast<TQXTypedInput *>(e);
            const TQXField *f = link ? link->Field() : nullptr;
            if (!f || !typed || f->DataType() != TQXFieldType::ftString || typed->EditType() != TEditTypes::etString)
                continue;
            const int width = f->DataSet()->ColumnWidth(f->FieldName());
            QVERIFY2(width > 0, qPrintable(f->FieldName()));
            QCOMPARE(typed->MaxLength(), width);
            limited << f->FieldName();
        }
        for (const char *column : {"BILL_ID", "BILL_TEXT_NOTE", "MONEY_ITEM_ID", "MONEY_ITEM_UNIT", "SELL_NOTE"})
            QVERIFY2(limited.contains(QLatin1String(column)), column);

        // Typed or pasted, the text stops at the width and never splits a character.
        const struct
        {
            QLineEdit *editor;
            QString text;
            bool paste;
            QString kept;
        } cases[] = {
            {w->QXDBEdit_BILL_ID, QString(30, QLatin1Char('7')), false, QString(16, QLatin1Char('7'))},
            {w->QXDBEdit_BILL_TEXT_NOTE, QString(200, QLatin1Char('n')), true, QString(160, QLatin1Char('n'))},
            {w->QXDBComboEdit_MONEY_ITEM_ID, QString(70, QLatin1Char('c')), true, QString(50, QLatin1Char('c'))},
            {w->QXDBEdit_MONEY_ITEM_UNIT, QStringLiteral("a") + QString(20, QChar(0x76D2)), false,
             QStringLiteral("a") + QString(4, QChar(0x76D2))},
            {w->QXDBEdit_SELL_MONEY_ITEM_NOTE, QStringLiteral("a") + QString(300, QChar(0x6CE8)), true,
             QStringLiteral("a") + QString(79, QChar(0x6CE8))},
        };
        // The cases give the limits: 16 for the bill number, 160 for the note and 50 for the item
        // code in ASCII. For the unit, the letter a takes one GBK byte and each CJK character two,
        // so a plus four is 9 bytes and a fifth would need 11. No half character is kept. Typing
        // and Ctrl+V paste meet the same limit.
        for (const auto &c : cases) {
            c.editor->setFocus();
            c.editor->selectAll();
            if (c.paste) {
                QApplication::clipboard()->setText(c.text);
                QTest::keyClick(c.editor, Qt::Key_V, Qt::ControlModifier);
            } else {
                QXTypeText(c.editor, c.text);
            }
            QCOMPARE(c.editor->text(), c.kept);
        }

        // The pick lists of the spare texts change their values under the bill window's add right.
        for (const char *column : {"BILL_TEXT_FIELD1", "SELL_TEXT_FIELD1"}) {
            // changeable is captured by reference and set inside the handler. QX_VERIFY_DIALOGS
            // makes sure the handler ran before the flag is read, so an unopened pick list fails
            // instead of reading the initial false.
            bool changeable = false;
            env->dialogs().expectDialog(QStringLiteral("SelectEditForm"), [&](QDialog *d) {
                auto *pick = qobject_cast<TSelectEditForm *>(d);
                pick->show();
                changeable = pick->button_add->isEnabled() && pick->button_edit->isEnabled() && pick->button_delete->isEnabled();
                return int(QDialog::Rejected);
            });
            w->OpenPickList(QLatin1String(column), true);
            QX_VERIFY_DIALOGS(*env);
            QVERIFY2(changeable, column);
        }
        QTest::keyClick(w, Qt::Key_F9);
    });
}

void tst_PayMoneyFormUnit::walkingKeepsTheWording()
{
    makeMainForm();
    // Bill 01 has one line of 5; bill 02 is a refund with two negative lines. Moving to 02 keeps
    // the caption 收款单 the entry opened with, and shows its first line as 5, positive. Next at the
    // last bill warns, and first goes back to 01.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS) VALUES "
                    "('B1', '01', '收款单', '未结账'), ('B2', '02', '退款单', '未结账')"));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_SELL_DETAIL_TABLE (BILL_RECORD_ID, DETAIL_RECORD_ID, MONEY_ITEM_ID, DETAIL_SELL_MONEY) VALUES "
                    "('B1', 1, 'A001', 5), ('B2', 1, 'A001', -5), ('B2', 2, 'A002', -12.5)"));
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    list->Query->First();
    inEntry(list, list->button_edit, [&](TSelectPayDetailForm *w) {
        QCOMPARE(w->Label240->text(), QStringLiteral("收款单"));
        QCOMPARE(w->Query->RecordCount(), 1);
        w->button1_next->click();
        QCOMPARE(text(w->MasterDataSet, "BILL_ID"), QStringLiteral("02"));
        QCOMPARE(w->Query->RecordCount(), 2);
        QCOMPARE(text(w->Query, "NDETAIL_SELL_MONEY").toDouble(), 5.0);
        QCOMPARE(w->Label240->text(), QStringLiteral("收款单"));
        env->dialogs().expectWarning(QStringLiteral("已到最后一个纪录"));
        w->button1_next->click();
        w->button1_first->click();
        QCOMPARE(text(w->MasterDataSet, "BILL_ID"), QStringLiteral("01"));
        // A double click on the list while the entry is up opens nothing more.
        list->DBGrid1DblClick();
    });
    // The cost-price button warns on a bill without lines.
    inEntry(list, list->SpeedButton2, [&](TSelectPayDetailForm *w) {
        // Closing the line query makes a bill without lines. The cost-price handler then warns,
        // and ReloadLines opens the lines again before the entry closes. The list's button must
        // still be enabled afterwards.
        w->Query->CloseQuery();
        env->dialogs().expectWarning(QStringLiteral("没有费用纪录，不能显示成本价格"));
        w->CostPriceButtonClick();
        w->ReloadLines();
    });
    QVERIFY(list->SpeedButton2->isEnabled());
}

void tst_PayMoneyFormUnit::settingsAndSmallRefusals()
{
    makeMainForm();
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    // Button_Other is hidden from this user, and calling its handler directly warns that only an
    // administrator may set it. With IsAdministrator true, item 1 opens the header designer;
    // closing it without touching a slot is the case with nothing to rebuild.
    QVERIFY(!list->Button_Other->isVisibleTo(list));
    env->dialogs().expectWarning(QStringLiteral("只有系统管理员才能设置"));
    list->Button_OtherClick();
    IsAdministrator = true;
    env->dialogs().expectDialog(QStringLiteral("TSelectItemQueryForm"), [](QDialog *d) {
        static_cast<TSelectItemForm *>(d)->SelectedItem = 1;
        return int(QDialog::Accepted);
    });
    // The header designer opened and closed without a slot: nothing to rebuild.
    env->dialogs().expectDialog(QStringLiteral("SetSellMasterFieldForm"), [](QDialog *d) {
        d->show();
        QTest::mouseClick(static_cast<TFieldDesignerForm *>(d)->Button_Close, Qt::LeftButton);
        return d->result();
    });
    list->Button_OtherClick();
    QX_VERIFY_DIALOGS(*env);
    IsAdministrator = false;
    // F11 prints the list through the template chooser, with its Excel export.
    env->dialogs().expectDialog(QStringLiteral("TSelectPrintTableForm"), [](QDialog *d) {
        auto *chooser = static_cast<TSelectPrintTableForm *>(d);
        // As in expectItemPick, the checks sit in a lambda called at once, so a failed one still
        // lets the handler answer Rejected.
        [&] {
            QCOMPARE(chooser->PrintIndex, QStringLiteral("PayMoneyForm"));
            QCOMPARE(chooser->ListTitle, QStringLiteral("设置费用单据(报表模版)"));
            QVERIFY(chooser->Button_Excel->isEnabled());
            QVERIFY(!chooser->ExcelFields.isEmpty());
        }();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(list->DBGrid1, Qt::Key_F11);
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        // 增行 without a bill, and a date typed wrong in the bill date.
        env->dialogs().expectWarning(QStringLiteral("请按[新单F3]按钮增加一个新"));
        QTest::keyClick(w, Qt::Key_F5);
        QTest::keyClick(w, Qt::Key_F3);
        QVERIFY(w->QXDBComboEdit_BILL_DATE->isVisible());
        // A month without its leading zero is refused. DateEditorSelect warns about the format and
        // then opens the date picker, which is rejected, and it still returns true. F9 afterwards
        // must leave the header out of edit.
        w->QXDBComboEdit_BILL_DATE->setText(QStringLiteral("2024-3-05"));
        env->dialogs().expectWarning(QStringLiteral("错误的日期格式"));
        env->dialogs().expectDialog(QStringLiteral("TDateForm"), [](QDialog *) { return int(QDialog::Rejected); });
        QVERIFY(w->DateEditorSelect(w->QXDBComboEdit_BILL_DATE, QStringLiteral("BILL_DATE"), true));
        QTest::keyClick(w, Qt::Key_F9);
        QVERIFY(!w->MasterDataSet->IsEditing());
    });
}

void tst_PayMoneyFormUnit::designerChangeRebuildsTheList()
{
    makeMainForm();
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID, BILL_TYPE, STATUS, "
                                    "BILL_TEXT_FIELD1) VALUES ('B1', '01', '收款单', '未结账', '甲')"));
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    // Saved grid layouts are planted for another user: in the list's own table under PayMoneyForm,
    // and in the sum and item-detail tables under X. After the header change the first two are
    // emptied while the item-detail table keeps its row; the line designer change below clears
    // that one as well.
    for (const char *table : {"SYS_SELL_PAY_MONEY_TABLE", "SYS_SELL_SUM_PAY_MONEY_TABLE", "SYS_SELL_MONEY_ITEM_DETAIL_TABLE"})
        QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH) "
                                                       "VALUES ('OTHER', '%2', 'DBGrid1', 'BILL_ID', 80)")
                                            .arg(QLatin1String(table), table == QLatin1String("SYS_SELL_PAY_MONEY_TABLE")
                                                                           ? QStringLiteral("PayMoneyForm")
                                                                           : QStringLiteral("X"))));
    const auto shown = [list] {
        const int column = list->DBGrid1->ColumnOfField("BILL_TEXT_FIELD1");
        return column >= 0 && list->DBGrid1->ColumnVisible(column);
    };
    QVERIFY(!shown());
    // 设置 -> the header designer: slot 5 gets text field 1 as 科室.
    IsAdministrator = true;
    const auto chooseSettings = [this](int item) {
        env->dialogs().expectDialog(QStringLiteral("TSelectItemQueryForm"), [item](QDialog *d) {
            static_cast<TSelectItemForm *>(d)->SelectedItem = item;
            return int(QDialog::Accepted);
        });
    };
    chooseSettings(1);
    env->dialogs().expectDialog(QStringLiteral("SetSellMasterFieldForm"), [this](QDialog *d) {
        auto *designer = static_cast<TFieldDesignerForm *>(d);
        designer->show();
        env->dialogs().expectDialog(QStringLiteral("SelectSellMasterFieldForm"), [](QDialog *c) {
            auto *chooser = static_cast<TColumnChooserForm *>(c);
            chooser->show();
            QXTypeText(chooser->QXEdit1, QStringLiteral("科室"));
            // The item is chosen by index, and activated is emitted by hand because
            // setCurrentIndex alone does not emit it. The chooser's reaction to the activation is
            // what takes the choice.
            const int item = chooser->QXComboBox1->findText(QStringLiteral("1附加字符字段"));
            chooser->QXComboBox1->setCurrentIndex(item);
            emit chooser->QXComboBox1->activated(item);
            QTest::mouseClick(chooser->Button_ok, Qt::LeftButton);
            return chooser->result();
        });
        // The designer's slot 5 button opens the chooser scripted above; the SQL then reads the
        // text field back as 科室/5. The list rebuilds with the column shown and its bill still
        // there.
        QTest::mouseClick(designer->SpeedButton[5], Qt::LeftButton);
        QTest::mouseClick(designer->Button_Close, Qt::LeftButton);
        return designer->result();
    });
    list->Button_OtherClick();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(sql("SELECT FIELD_DISPLAY_NAME || '/' || FIELD_ORDER FROM SYS_SELL_MASTER_FIELD_TABLE "
                 "WHERE FIELD_NAME = 'BILL_TEXT_FIELD1'"),
             QStringLiteral("科室/5"));
    QVERIFY(shown());
    QCOMPARE(list->Query->RecordCount(), 1);
    QCOMPARE(sql("SELECT COUNT(*) FROM SYS_SELL_PAY_MONEY_TABLE WHERE FORM_NAME = 'PayMoneyForm'"), QStringLiteral("0"));
    QCOMPARE(sql("SELECT COUNT(*) FROM SYS_SELL_SUM_PAY_MONEY_TABLE"), QStringLiteral("0"));
    QCOMPARE(sql("SELECT COUNT(*) FROM SYS_SELL_MONEY_ITEM_DETAIL_TABLE"), QStringLiteral("1"));
    // The line designer: a slot opened and its chooser closed still counts as a change.
    chooseSettings(2);
    env->dialogs().expectDialog(QStringLiteral("SetSellDetailFieldForm"), [this](QDialog *d) {
        auto *designer = static_cast<TFieldDesignerForm *>(d);
        designer->show();
        env->dialogs().expectDialog(QStringLiteral("SelectSellDetailFieldForm"), [](QDialog *c) {
            c->show();
            QTest::mouseClick(static_cast<TColumnChooserForm *>(c)->Button_Close, Qt::LeftButton);
            return c->result();
        });
        // Slot 4's chooser is opened and closed without a choice, and this still empties the
        // item-detail layout table.
        QTest::mouseClick(designer->SpeedButton[4], Qt::LeftButton);
        QTest::mouseClick(designer->Button_Close, Qt::LeftButton);
        return designer->result();
    });
    list->Button_OtherClick();
    QX_VERIFY_DIALOGS(*env);
    IsAdministrator = false;
    QCOMPARE(sql("SELECT COUNT(*) FROM SYS_SELL_MONEY_ITEM_DETAIL_TABLE"), QStringLiteral("0"));
}

void tst_PayMoneyFormUnit::payModeTwin()
{
    makeMainForm();
    // The pay-mode names, as the first-run enrolment writes them.
    QVERIFY(WriteSysId(QStringLiteral("收费管理"), QStringLiteral("否")));
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE SYS_COMPOSE_TABLE SET COMPOSE_NAME = '付费管理' WHERE COMPOSE_ID = 1"));
    QVERIFY(ExecSql(QXDatabaseName,
                    "UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = '付费单据录入编辑' WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 1"));
    // With 收费管理 at 否 and the compose and program renamed, the titles read 付费, the bill type is
    // 付款单, and its line is stored as a positive 10 (5 × 2), unlike a refund's -10.
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QStringLiteral("付费单据录入编辑窗口"));
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("付费单据录入编辑窗口"));
        enterLine(w, true, false, QStringLiteral("A001"), QStringLiteral("2"));
        QCOMPARE(w->Label240->text(), QStringLiteral("付款单"));
        QCOMPARE(w->LineName, QStringLiteral("付款明细"));
    });
    QCOMPARE(text(list->Query, "BILL_TYPE"), QStringLiteral("付款单"));
    QCOMPARE(sql("SELECT DETAIL_SELL_MONEY FROM QX_SELL_DETAIL_TABLE").toDouble(), 10.0);
}

void tst_PayMoneyFormUnit::billTemplateMadeThroughTheChooser()
{
    // The printed PDF is read back as text later; without pdftotext installed, the test is
    // skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    makeMainForm();
    // The item name as a line column, as the line designer adds it.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_SELL_DETAIL_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                    "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES "
                    "('MONEY_ITEM_NAME', '项目名称', 'String', 50, 20, 'T', '否', 3)"));
    CompanyName = QStringLiteral("启晓医院");
    const QString pdf = env->root() + QStringLiteral("/bill.pdf");
    // Printing goes to bill.pdf under the environment root. The scope guard removes the printer
    // service on every exit from the test, a failed check included.
    TPdfReportPrinters printers(pdf);
    SetReportPrinterService(&printers);
    const auto noPrinters = qScopeGuard([] { SetReportPrinterService(nullptr); });

    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        // Two lines: A002 ×2 = 25 and A001 ×3 = 15. The bill amount is 40, under the day's first
        // number.
        enterLine(w, true, false, QStringLiteral("A002"), QStringLiteral("2"));
        enterLine(w, false, false, QStringLiteral("A001"), QStringLiteral("3"));
    });
    const QString billId = text(list->Query, "BILL_ID");
    QCOMPARE(billId, QStringLiteral("202403050001"));
    QCOMPARE(text(list->Query, "BILL_SELL_MONEY").toDouble(), 40.0);

    // The designer as 新增报表 opens it: a bill template built with its own commands and saved to the
    // catalogue under a title.
    QString printId;
    // Builds a 3 by 2 table. The checks show the cell syntax: header fields in braces, line fields
    // in brackets, functions in angle brackets. The 0.00 format makes the total print as 40.00.
    // Saving switches the designer to catalogue mode and clears the modified flag, and PrintId is
    // kept for the checks that follow.
    const auto designBill = [&](QDialog *d) {
        auto *f = qobject_cast<TCreportForm *>(d);
        f->resize(1200, 1300);
        f->show();
        f->SetZoom(100);
        [&] {
            QVERIFY(!f->CatalogueMode());
            QCOMPARE(f->PrintType, QStringLiteral("MD"));
            QCOMPARE(f->PrintIndex, QStringLiteral("SelectPayDetailForm"));
            TReportEditControl *c = f->ReportControl1;
            QXExpectNewTable(env->dialogs(), QStringLiteral("3"), QStringLiteral("2"));
            triggerTool(f, "tbNewTable");
            QCOMPARE(c->LineCount(), 3);
            QCOMPARE(c->Line(0)->CellCount(), 2);
            f->SetZoom(100);
            // Line 1: a caption and the bill number of the header.
            QXTypeIntoCell(c, c->Line(0)->Cell(0), QStringLiteral("No."), c->Line(0)->Cell(1));
            QXInsertField(f->MasterFieldList, f->MasterFieldButton, QStringLiteral("单据编号"));
            // Line 2, repeated per bill line: the serial and the item's name.
            QXClickCell(c, c->Line(1)->Cell(0));
            walkTo(f->FunctionBox, QStringLiteral("序号"));
            QXClickCell(c, c->Line(1)->Cell(1));
            QXInsertField(f->DetailFieldList, f->DetailFieldButton, QStringLiteral("项目名称"));
            // Line 3: the bill's amount with two decimals.
            QXTypeIntoCell(c, c->Line(2)->Cell(0), QStringLiteral("Total"), c->Line(2)->Cell(1));
            QXInsertField(f->MasterFieldList, f->MasterFieldButton, QStringLiteral("单据金额"));
            walkTo(f->DispFormatBox, QStringLiteral("0.00"));
            QCOMPARE(c->Line(0)->Cell(0)->CellText(), QStringLiteral("No."));
            QCOMPARE(c->Line(0)->Cell(1)->CellText(), QStringLiteral("{单据编号}"));
            QCOMPARE(c->Line(1)->Cell(0)->CellText(), QStringLiteral("<序号>"));
            QCOMPARE(c->Line(1)->Cell(1)->CellText(), QStringLiteral("[项目名称]"));
            QCOMPARE(c->Line(2)->Cell(1)->CellText(), QStringLiteral("{单据金额}"));
            QCOMPARE(c->Line(2)->Cell(1)->DisplayFormat(), QStringLiteral("0.00"));
            QVERIFY(f->Modified());
            // 保存 of a new sheet asks where; the catalogue, under the title typed.
            expectCatalogueSave(env->dialogs(), QStringLiteral("收款单"));
            triggerTool(f, "tbSave");
            QVERIFY(f->CatalogueMode());
            QVERIFY(!f->Modified());
            printId = f->PrintId;
        }();
        triggerTool(f, "tbExit");
        return f->result();
    };
    // A second template of the same title, from a second 新增报表.
    QString otherId;
    // A one-line template saved under the same title, so two catalogue rows share 收款单 and differ
    // only by their PrintId.
    const auto designOther = [&](QDialog *d) {
        auto *f = qobject_cast<TCreportForm *>(d);
        f->resize(1200, 1300);
        f->show();
        f->SetZoom(100);
        [&] {
            QXExpectNewTable(env->dialogs(), QStringLiteral("1"), QStringLiteral("2"));
            triggerTool(f, "tbNewTable");
            f->SetZoom(100);
            TReportEditControl *c = f->ReportControl1;
            QXTypeIntoCell(c, c->Line(0)->Cell(0), QStringLiteral("Other"), c->Line(0)->Cell(1));
            expectCatalogueSave(env->dialogs(), QStringLiteral("收款单"));
            triggerTool(f, "tbSave");
            otherId = f->PrintId;
        }();
        triggerTool(f, "tbExit");
        return f->result();
    };
    // Maps a template id to its file under DatabaseDir; the checks use it to see whether each
    // template's file exists.
    const auto fileOf = [](const QString &id) { return PrintTemplatePath(DatabaseDir, id); };

    int previewPages = 0;
    QStringList previewTexts;
    QString otherPreview;
    inEntry(list, list->button_edit, [&](TSelectPayDetailForm *w) {
        QCOMPARE(text(w->MasterDataSet, "BILL_ID"), billId);
        QCOMPARE(w->Query->RecordCount(), 2);
        // The chooser starts with no titles. Each Button_Add opens the designer scripted above,
        // and afterwards both files must exist with distinct ids.
        env->dialogs().expectDialog(QStringLiteral("SelectPrintTableForm"), [&](QDialog *d) {
            auto *chooser = qobject_cast<TSelectPrintTableForm *>(d);
            chooser->show();
            [&] {
                QCOMPARE(chooser->Titles(), QStringList());
                QCOMPARE(chooser->MasterDetailTitle, QStringLiteral("设置收款单报表(主从表报表模版)"));
                env->dialogs().expectDialog(QStringLiteral("CreportForm"), designBill);
                QTest::mouseClick(chooser->Button_Add, Qt::LeftButton);
                QX_VERIFY_DIALOGS(*env);
                QCOMPARE(chooser->Titles(), QStringList{QStringLiteral("收款单")});
                env->dialogs().expectDialog(QStringLiteral("CreportForm"), designOther);
                QTest::mouseClick(chooser->Button_Add, Qt::LeftButton);
                QX_VERIFY_DIALOGS(*env);
                QCOMPARE(chooser->Titles(), QStringList({QStringLiteral("收款单"), QStringLiteral("收款单")}));
                QVERIFY(QFile::exists(fileOf(printId)));
                QVERIFY(QFile::exists(fileOf(otherId)));
                QVERIFY(printId != otherId);

                // The first template of the title prints the bill and previews it.
                clickTitle(chooser, 0);
                QTest::keyClick(chooser, Qt::Key_F11);
                env->dialogs().expectDialog(QStringLiteral("TPreviewForm"), [&](QDialog *p) {
                    auto *preview = qobject_cast<TPreviewForm *>(p);
                    previewPages = preview->PageCount();
                    const TReportControl &page = *preview->ReportControl();
                    for (int i = 0; i < page.LineCount(); ++i)
                        for (int j = 0; j < page.Line(i)->CellCount(); ++j)
                            previewTexts << page.Line(i)->Cell(j)->CellText();
                    return int(QDialog::Rejected);
                });
                QTest::mouseClick(chooser->Button_Preview, Qt::LeftButton);
                QX_VERIFY_DIALOGS(*env);
                // The second line of the same title is the other template.
                clickTitle(chooser, 1);
                env->dialogs().expectDialog(QStringLiteral("TPreviewForm"), [&](QDialog *p) {
                    const TReportControl &page = *qobject_cast<TPreviewForm *>(p)->ReportControl();
                    otherPreview = page.LineCount() > 0 ? page.Line(0)->Cell(0)->CellText() : QString();
                    return int(QDialog::Rejected);
                });
                QTest::mouseClick(chooser->Button_Preview, Qt::LeftButton);
                QX_VERIFY_DIALOGS(*env);
            }();
            // F12 closes the chooser, and the handler returns its result to the print button that
            // opened it.
            QTest::keyClick(chooser, Qt::Key_F12);
            return chooser->result();
        });
        QTest::mouseClick(w->Button_Print, Qt::LeftButton);
        QX_VERIFY_DIALOGS(*env);
    });

    // The PDF must hold the caption, the number, both item names, Total and 40.00, and not the
    // other template's text. That shows row 0 printed the first template.
    const QString printed = QXPdfText(pdf);
    for (const QString &expected : {QStringLiteral("No."), billId, QStringLiteral("血常规化验"), QStringLiteral("门诊挂号费"),
                                    QStringLiteral("Total"), QStringLiteral("40.00")})
        QVERIFY2(printed.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + printed));
    QVERIFY(!printed.contains(QStringLiteral("Other")));
    QCOMPARE(previewPages, 1);
    QCOMPARE(otherPreview, QStringLiteral("Other"));
    for (const QString &expected : {billId, QStringLiteral("血常规化验"), QStringLiteral("门诊挂号费"), QStringLiteral("40.00")})
        QVERIFY2(previewTexts.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + previewTexts.join('|')));

    // The catalogue window, reached from the designer's 打开: the template renamed, then deleted with
    // its file; the other template of the old title keeps its row, title and file.
    const auto titleOf = [](const QString &id) {
        return GetSqlText(QXDatabaseName, "SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = ?", {id});
    };
    inEntry(list, list->button_edit, [&](TSelectPayDetailForm *w) {
        env->dialogs().expectDialog(QStringLiteral("SelectPrintTableForm"), [&](QDialog *d) {
            auto *chooser = qobject_cast<TSelectPrintTableForm *>(d);
            chooser->show();
            env->dialogs().expectDialog(QStringLiteral("CreportForm"), [&](QDialog *dd) {
                auto *f = qobject_cast<TCreportForm *>(dd);
                f->show();
                [&] {
                    // Button_Edit on row 0 opens the designer in catalogue mode on printId, and
                    // tbOpen with choice 1 leads to the catalogue window.
                    QVERIFY(f->CatalogueMode());
                    QCOMPARE(f->PrintId, printId);
                    QXExpectChoice(env->dialogs(), 1);
                    env->dialogs().expectDialog(QStringLiteral("SavePrintTableEditForm"), [&](QDialog *c) {
                        auto *window = qobject_cast<TSavePrintTableEditForm *>(c);
                        window->show();
                        [&] {
                            // F6 and F8 rename only printId's title. A trigger that aborts deletes
                            // makes the first delete fail: the error is shown, and the row and
                            // file stay. Once the trigger is dropped, the delete removes the row
                            // and its file and leaves the other template untouched.
                            QCOMPARE(window->DBGrid1->rowCount(), 2);
                            QCOMPARE(window->DBGrid1->currentRow(), 0);
                            QTest::keyClick(window, Qt::Key_F6);
                            window->QXDBEdit1->selectAll();
                            QXTypeText(window->QXDBEdit1, QStringLiteral("收款单旧"));
                            QTest::keyClick(window, Qt::Key_F8);
                            QCOMPARE(titleOf(printId), QStringLiteral("收款单旧"));
                            QCOMPARE(titleOf(otherId), QStringLiteral("收款单"));
                            QCOMPARE(window->DBGrid1->item(0, 0)->text(), QStringLiteral("收款单旧"));
                            // A delete that the database refuses keeps the file with its row.
                            QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER KEEP_PRINT BEFORE DELETE ON SYS_PRINT_NAME_TABLE "
                                                            "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
                            env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
                            env->dialogs().expectError(QStringLiteral("kept"));
                            QTest::keyClick(window, Qt::Key_F7);
                            QCOMPARE(titleOf(printId), QStringLiteral("收款单旧"));
                            QVERIFY(QFile::exists(fileOf(printId)));
                            QVERIFY(ExecSql(QXDatabaseName, "DROP TRIGGER KEEP_PRINT"));
                            env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
                            QTest::keyClick(window, Qt::Key_F7);
                            QCOMPARE(titleOf(printId), QString());
                            QVERIFY(!QFile::exists(fileOf(printId)));
                            QCOMPARE(titleOf(otherId), QStringLiteral("收款单"));
                            QVERIFY(QFile::exists(fileOf(otherId)));
                            QCOMPARE(window->DBGrid1->rowCount(), 1);
                        }();
                        QTest::keyClick(window, Qt::Key_F12);
                        return window->result();
                    });
                    triggerTool(f, "tbOpen");
                }();
                triggerTool(f, "tbExit");
                return f->result();
            });
            clickTitle(chooser, 0);
            QTest::mouseClick(chooser->Button_Edit, Qt::LeftButton);
            // After the catalogue window closes, the chooser lists only the remaining 收款单.
            [&] { QCOMPARE(chooser->Titles(), QStringList{QStringLiteral("收款单")}); }();
            QTest::keyClick(chooser, Qt::Key_F12);
            return chooser->result();
        });
        QTest::mouseClick(w->Button_Print, Qt::LeftButton);
        QX_VERIFY_DIALOGS(*env);
    });
    // One catalogue row remains: the other template's.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"), QStringLiteral("1"));
}

void tst_PayMoneyFormUnit::amountsFollowNoCLocale_data()
{
    // The helper supplies the rows with the locale and decimalPoint columns fetched below.
    QXAddForeignNumericLocaleRows();
}

void tst_PayMoneyFormUnit::amountsFollowNoCLocale()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, decimalPoint);
    // The C locale chosen is held for the rest of the function. The decimal point check shows that
    // the switch took effect before any bill is entered.
    const TQXCLocale inUse(locale);
    QVERIFY2(inUse.isValid(), qPrintable(inUse.error()));
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), decimalPoint);

    makeMainForm();
    TPayMoneyForm *list = openFromMenu();
    QVERIFY(list);
    QString billRecord;
    QStringList lineAmounts;
    inEntry(list, list->button_add, [&](TSelectPayDetailForm *w) {
        // A002 ×2 = 25, less 1.5 gives 23.5; A001 ×7 = 35. The bill then holds 60 amount, 1.5
        // discount, 58.5 payable and cost 2×4 + 7×1 = 15. The discount is typed with '.', and the
        // stored values must also use '.' under each locale.
        enterLine(w, true, false, QStringLiteral("A002"), QStringLiteral("2"), QStringLiteral("1.5"));
        lineAmounts << w->QXEdit_DETAIL_SELL_MONEY->text() << w->QXEdit_DETAIL_SELL_SHOULD_MONEY->text();
        enterLine(w, false, true, QStringLiteral("挂号"), QStringLiteral("7"));
        lineAmounts << w->QXEdit_DETAIL_SELL_MONEY->text() << w->QXEdit_DETAIL_SELL_SHOULD_MONEY->text();
        billRecord = text(w->MasterDataSet, "BILL_RECORD_ID");
    });
    QCOMPARE(sql("SELECT group_concat(DETAIL_SELL_MONEY || '/' || DETAIL_SELL_SHOULD_MONEY, ' ') FROM (SELECT * FROM "
                 "QX_SELL_DETAIL_TABLE WHERE BILL_RECORD_ID = ? ORDER BY DETAIL_RECORD_ID)", {billRecord}),
             QStringLiteral("25.0/23.5 35.0/35.0"));
    QCOMPARE(sql("SELECT BILL_SELL_MONEY || '/' || BILL_SELL_KICKBACK_MONEY || '/' || BILL_SELL_SHOULD_MONEY || '/' || "
                 "BILL_SELL_COST_MONEY FROM QX_SELL_MASTER_TABLE WHERE BILL_RECORD_ID = ?", {billRecord}),
             QStringLiteral("60.0/1.5/58.5/15.0"));
    // The entry's amount editors showed each saved line's amounts.
    QCOMPARE(lineAmounts, (QStringList{"25.00", "23.50", "35.00", "35.00"}));
    // The list's money cells draw the digits of the rounded amounts.
    const TQXGridSeen seen = QXGridSeen(list->DBGrid1);
    // 60 and 58.5 with two decimals give the digits 6000 and 5850 in the first row; the footer
    // also sums to 6000.
    QCOMPARE((QStringList{seen.cell(0, QStringLiteral("单据金额")), seen.cell(0, QStringLiteral("未付金额")),
                          seen.footer(QStringLiteral("单据金额"))}),
             (QStringList{"6000", "5850", "6000"}));
}

QTEST_MAIN(tst_PayMoneyFormUnit)
#include "tst_PayMoneyFormUnit.moc"
