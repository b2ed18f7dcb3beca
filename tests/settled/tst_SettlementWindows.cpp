// 日结 through its entry point (date dialog, question, note, sheet, the empty run, a failure), and the
// settlement list reached from the main window with its find, sort and the sheet of a row.
#include "../bills/SettlementTestSupport.h"
#include "../catalogue/CatalogueTestSupport.h"
#include "AppFormsUnit.h"
#include "BillFieldUnit.h"
#include "BillSettlementUnit.h"
#include "DMUnit.h"
#include "DateFormUnit.h"
#include "DaySettlementFormUnit.h"
#include "MainFormUnit.h"
#include "PayMoneyFormUnit.h"
#include "QXClockUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFindFormUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXTestSupport.h"
#include "SelectItemFormUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "ShowSumPayMoneyFormUnit.h"
#include "QXExcelUnit.h"
#include "QXNewFun.h"
#include "SumPayMoneyQueryFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace QXSettlementTest;

namespace {

// The same id is written to SYS_USER_TABLE and SYS_RIGHT_TABLE and set as CurrentUserID, so the
// rights the forms look up belong to the logged-in user.
const QString User = QStringLiteral("A01");

// Collects the display labels of the visible columns in grid order and skips hidden ones, so a
// hidden column such as the sheet's record id never appears.
QStringList gridColumns(TQXNDBGrid *grid)
{
    QStringList captions;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        if (grid->ColumnVisible(c))
            captions << grid->ColumnField(c)->DisplayLabel();
    return captions;
}

/// What a shown sheet holds: top bar, amounts, note, then one line per item row.
QStringList sheetContents(TShowSumPayMoneyForm *sheet)
{
    // The first line is "record id/date" and the second is "should/pay/owe/note", matching the
    // first two entries of ExpectedSheet.
    QStringList out{sheet->LabelSumRecordID->text() + QLatin1Char('/') + sheet->LabelSumDate->text(),
                    sheet->EditShouldMoney->text() + QLatin1Char('/') + sheet->EditPayMoney->text() + QLatin1Char('/')
                        + sheet->EditOweMoney->text() + QLatin1Char('/') + sheet->EditSumNote->text()};
    TQXQuery *q = sheet->QyDetail;
    // Adds one line per detail row, made of seven fields in a fixed order joined by '|'.
    for (int row = 0; row < q->RecordCount(); ++row) {
        QStringList values;
        for (const char *f : {"MONEY_ITEM_ID", "NDETAIL_SELL_NUMBER", "NDETAIL_SELL_MONEY", "NDETAIL_SEKICKBACK_MONEY",
                              "NDETAIL_SELL_SHOULD_MONEY", "DETAIL_SELL_COST_MONEY", "DETAIL_SELL_GAIN_MONEY"})
            values << q->TextAt(row, q->FieldByName(QLatin1String(f)));
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// Every flow that settles the sample bills expects this sheet: the id is 20090105 followed by
// serial 01, and each item line gives should = money − discount and gain = should − cost, so A001
// gives 5−1=4 and 4−3=1, A002 gives 20−0=20 and 20−8=12, and the header 24 is 4+20.
const QStringList ExpectedSheet = {"2009010501/2008-06-13", "24/24/0.00/第一次", "A001|2|5|1|4|3|1", "A002|2|20|0|20|8|12"};

} // namespace

class tst_SettlementWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void settleFromTheEntryPoint();
    void dateDialogRefusals();
    void nothingToSettleKeepsTheYear();
    void failedRunIsReported();
    void fullSerialRefusedBeforeTheYear();
    void settleFromTheBillList();
    void listFromTheMainMenu();
    void listCancelledFindShowsNothing();

private:
    /// Scripts the date dialog: types the text and presses 确定.
    void expectDate(const QString &text);
    void makeMainForm();
    TSumPayMoneyQueryForm *openFromMenu();
    TDaySettlementContext context();

    // Owned per test: init creates env, makeMainForm creates dm and form, and cleanup destroys
    // them in a set order.
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMainForm> form;
    // The dialog handlers write what they saw on each sheet here, and the test compares it after
    // the run returns.
    QStringList sheets;
};

// A fresh environment for every test, with the clock fixed at 2009-01-05 10:20:30 so that offered
// dates and new settlement ids come out the same on every run.
void tst_SettlementWindows::init()
{
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    TQXClock::setFixed(QDateTime(QDate(2009, 1, 5), QTime(10, 20, 30)));
    sheets.clear();
}

// The query windows found as children of the main form are deleted before the main form, and the
// global DM is cleared before dm is destroyed, so no pointer to a freed module is left behind.
void tst_SettlementWindows::cleanup()
{
    if (form) {
        for (QWidget *w : form->findChildren<TSumPayMoneyQueryForm *>())
            delete w;
    }
    form.reset();
    DM = nullptr;
    dm.reset();
    SetSettlementSheetOpener(nullptr);
    TQXClock::reset();
    // The dialog failures are read before the environment is reset and checked only afterwards, so
    // teardown finishes even when the check fails.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

// DM must point to the module before DataModuleCreate runs. The rest sets two decimals for fee
// bills, turns on fee management and adds a user with browse and print rights on program 2, which
// the main-menu list tests rely on.
void tst_SettlementWindows::makeMainForm()
{
    dm = std::make_unique<TDM>();
    DM = dm.get();
    dm->DataModuleCreate();
    form = std::make_unique<TMainForm>();
    QVERIFY(IsQXDatabaseOpen());
    QVERIFY(WriteSysId(QStringLiteral("不自动数据备份"), QStringLiteral("是")));
    QVERIFY(WriteSysId(QStringLiteral("收费管理"), QStringLiteral("是")));
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE QX_DECIMAL_TABLE SET DECIMAL_NUMBER = 2 WHERE FORM_NAME = '费用单据'"));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, '张三', '否', '有效')", {User}));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT, PRINT_RIGHT) VALUES (?, 1, 2, '是', '是')",
                    {User}));
    CurrentUserID = User;
    CurrentUserName = QStringLiteral("张三");
    WorkDate = QStringLiteral("2009-01-05");
}

// Returns null when triggering N17 leaves no visible query window, so callers can QVERIFY that the
// list actually opened.
TSumPayMoneyQueryForm *tst_SettlementWindows::openFromMenu()
{
    form->show();
    form->N17->trigger();
    auto *w = form->findChild<TSumPayMoneyQueryForm *>(QStringLiteral("SumPayMoneyQueryForm"));
    if (!w || !w->isVisible())
        return nullptr;
    return w;
}

// The date key matches the fixed clock date; two decimals and rounding set the amount format, and
// the print right enables printing from the sheet.
TDaySettlementContext tst_SettlementWindows::context()
{
    TDaySettlementContext c;
    c.DateKey = QStringLiteral("20090105");
    c.Bill.Decimals = 2;
    c.Bill.RoundMode = QStringLiteral("四舍五入");
    c.Rights.PrintRight = true;
    return c;
}

// If the dialog does not offer the fixed clock date, the handler returns 0 and the settlement
// stops with no result, which makes the caller's comparison fail.
void tst_SettlementWindows::expectDate(const QString &text)
{
    env->dialogs().expectDialog("SelectDateForm", [text](QDialog *d) {
        auto *dialog = static_cast<TSelectDateForm *>(d);
        dialog->show();
        // The computer's date is offered.
        if (dialog->QXComboEdit1->text() != QLatin1String("2009-01-05"))
            return 0;
        dialog->QXComboEdit1->setText(text);
        dialog->Button_ok->click();
        return d->result();
    });
}

// Runs the whole settlement through RunDaySettlement with every dialog scripted in the order it
// appears: date, confirmation, note, then sheet.
void tst_SettlementWindows::settleFromTheEntryPoint()
{
    makeMainForm();
    RegisterSettledForms();
    // The bill list writes the default definitions when it is made.
    SeedBillFieldDefinitions();
    QVERIFY(insertXYZ());
    bool refreshed = false;
    TDaySettlementContext c = context();
    // The callback only records that it ran; the test then checks that a successful settlement
    // calls it.
    c.RefreshList = [&] { refreshed = true; };

    // A date typed without leading zeros is read as 2008-06-13.
    expectDate(QStringLiteral("2008-6-13"));
    env->dialogs().expectQuestion(QStringLiteral("日结日期:2008-06-13,状态不是:\"已结账\"的单据将保留不做日结,日结前请先做个数据备份再日结,是否开始日结"),
                                  true);
    env->dialogs().expectDialog("SumDayNoteForm", [](QDialog *d) {
        auto *note = static_cast<TSumDayNoteForm *>(d);
        note->show();
        typeText(note->QXEdit1, QStringLiteral("第一次"));
        // Esc confirms.
        QTest::keyClick(note->QXEdit1, Qt::Key_Escape);
        return d->result();
    });
    // The sheet handler records the contents and the visible column captions, then closes the
    // sheet with its own button.
    env->dialogs().expectDialog("ShowSumPayMoneyForm", [&](QDialog *d) {
        auto *sheet = static_cast<TShowSumPayMoneyForm *>(d);
        sheet->show();
        sheets << sheetContents(sheet);
        sheets << gridColumns(sheet->DBGrid).join(QLatin1Char(','));
        sheet->button_close->click();
        return 0;
    });
    // On success the call returns the new settlement id.
    QCOMPARE(RunDaySettlement(nullptr, c), QStringLiteral("2009010501"));
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(refreshed);
    QStringList expected = ExpectedSheet;
    // Only these six captions are visible on this sheet, so the record id, price, discount and
    // note columns are not shown here.
    expected << QStringLiteral("收费项目,单位,数量,金额,成本金额,利润金额");
    QCOMPARE(sheets, expected);
    QCOMPARE(rows(QStringLiteral("QX_SELL_SUM_MASTER_TABLE")),
             QStringList({"2009010501|2008-06-13|11|25|1|24|24|第一次|张三|2008-06-13"}));
    // Only the bill that was not settled stays in the live master table.
    QCOMPARE(rows(QStringLiteral("QX_SELL_MASTER_TABLE")).size(), 1);
}

// Checks the picker opened from the date edit, then two refused inputs, a blank date and month 13;
// each must show a warning and keep the dialog open.
void tst_SettlementWindows::dateDialogRefusals()
{
    makeMainForm();
    env->dialogs().expectDialog("SelectDateForm", [this](QDialog *d) {
        auto *dialog = static_cast<TSelectDateForm *>(d);
        dialog->show();
        // Enter in the edit opens the picker, which starts at the edit's date.
        QDate offered;
        env->dialogs().expectDialog("TDateForm", [&offered](QDialog *p) {
            auto *picker = static_cast<TDateForm *>(p);
            offered = picker->CalendarDate();
            picker->SetCalendarDate(QDate(2008, 6, 13));
            picker->button_ok->click();
            return p->result();
        });
        QApplication::setActiveWindow(dialog);
        dialog->QXComboEdit1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Returning 1 accepts the dialog, so the settlement goes on into unscripted dialogs and
        // the test fails; mismatches are caught that way.
        if (offered != QDate(2009, 1, 5) || dialog->QXComboEdit1->text() != QLatin1String("2008-06-13"))
            return 1;
        env->dialogs().expectWarning(QStringLiteral("必须选择日期"));
        dialog->QXComboEdit1->setText(QStringLiteral("  "));
        dialog->Button_ok->click();
        env->dialogs().expectWarning(QStringLiteral("错误的日期格式"));
        dialog->QXComboEdit1->setText(QStringLiteral("2008-13-01"));
        dialog->Button_ok->click();
        // After both refusals the dialog must still be shown and must not have been accepted.
        if (dialog->isHidden() || d->result() == 1)
            return 1;
        dialog->Button_Close->click();
        return d->result();
    });
    // Closing the date dialog ends the run with an empty result.
    QCOMPARE(RunDaySettlement(nullptr, context()), QString());
    QX_VERIFY_DIALOGS(*env);
    // Answering No ends it too, before any table is made.
    expectDate(QStringLiteral("2008-06-13"));
    env->dialogs().expectQuestion(QStringLiteral("是否开始日结"), false);
    QCOMPARE(RunDaySettlement(nullptr, context()), QString());
    QVERIFY(!QXTableExists(QStringLiteral("QX_2008_SELL_MASTER_TABLE")));
}

// The only bill is 未结账, so nothing qualifies; the 2008 year tables and the year row are still
// created, but no settlement row is written.
void tst_SettlementWindows::nothingToSettleKeepsTheYear()
{
    makeMainForm();
    QVERIFY(insertBill(QStringLiteral("BZ"), QStringLiteral("1"), QStringLiteral("收款单"), QStringLiteral("未结账"), {0, 1, 0, 1, 0}));
    // An id reservation dated in 2008 stays, which shows that the purge runs only after a
    // settlement.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_MASTER_ID_TABLE (BILL_RECORD_ID, BILL_ID, CREATE_DATE) VALUES ('R', 'X', '2008-01-01')"));
    expectDate(QStringLiteral("2008-06-13"));
    env->dialogs().expectQuestion(QStringLiteral("是否开始日结"), true);
    env->dialogs().expectWarning(SettlementNoBillText);
    QCOMPARE(RunDaySettlement(nullptr, context()), QString());
    QVERIFY(QXTableExists(QStringLiteral("QX_2008_SELL_MASTER_TABLE")));
    QVERIFY(QXTableExists(QStringLiteral("QX_2008_SELL_DETAIL_TABLE")));
    QCOMPARE(rows(QStringLiteral("QX_SUM_YEAR_TABLE")), QStringList({"2008"}));
    QVERIFY(rows(QStringLiteral("QX_SELL_SUM_MASTER_TABLE")).isEmpty());
    // No purge without a settlement.
    QCOMPARE(rows(QStringLiteral("QX_SELL_MASTER_ID_TABLE")).size(), 1);
}

// The trigger aborts every delete from the live master table, so the run fails partway; an
// unchanged snapshot shows that the earlier steps were rolled back.
void tst_SettlementWindows::failedRunIsReported()
{
    makeMainForm();
    QVERIFY(insertXYZ());
    // The 2008 year tables are made before the snapshot, so any table the run would create does
    // not count as a change.
    TBillSettlement::PrepareYear(QStringLiteral("2008"));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER QX_TEST_FAIL BEFORE DELETE ON QX_SELL_MASTER_TABLE BEGIN SELECT RAISE(ABORT, 'x'); END"));
    const QStringList before = snapshot();
    expectDate(QStringLiteral("2008-06-13"));
    env->dialogs().expectQuestion(QStringLiteral("是否开始日结"), true);
    env->dialogs().expectDialog("SumDayNoteForm", [](QDialog *d) {
        // Confirms without typing a note.
        static_cast<TSumDayNoteForm *>(d)->Button_ok->click();
        return d->result();
    });
    env->dialogs().expectError(SettlementErrorText);
    QCOMPARE(RunDaySettlement(nullptr, context()), QString());
    QCOMPARE(snapshot(), before);
}

// A settlement already numbered 2009010599 uses the last two-digit serial for the day, and the run
// must refuse before it creates any year table or year row.
void tst_SettlementWindows::fullSerialRefusedBeforeTheYear()
{
    makeMainForm();
    QVERIFY(insertXYZ());
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_SUM_MASTER_TABLE (SUM_RECORD_ID) VALUES ('2009010599')"));
    expectDate(QStringLiteral("2008-06-13"));
    env->dialogs().expectQuestion(QStringLiteral("是否开始日结"), true);
    env->dialogs().expectWarning(SettlementSerialFullText);
    QCOMPARE(RunDaySettlement(nullptr, context()), QString());
    QVERIFY(!QXTableExists(QStringLiteral("QX_2008_SELL_MASTER_TABLE")));
    QVERIFY(rows(QStringLiteral("QX_SUM_YEAR_TABLE")).isEmpty());
}

// Adds rights on program 1, including add and verify, so the bill list opens and its 日结 button is
// enabled.
void tst_SettlementWindows::settleFromTheBillList()
{
    makeMainForm();
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) "
                    "VALUES (?, 1, 1, '是', '是', '是', '是')",
                    {User}));
    QVERIFY(insertXYZ());
    // A reservation made on the last day the purge reaches, and one the day after.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_MASTER_ID_TABLE (BILL_RECORD_ID, BILL_ID, CREATE_DATE) VALUES "
                                    "('R1', 'X1', '2008-07-29'), ('R2', 'X2', '2008-07-30')"));
    form->show();
    env->dialogs().expectDialog("QXFindForm", [](QDialog *d) {
        static_cast<TQXFindForm *>(d)->AllDataButton->click();
        return d->result();
    });
    // The default header rows offer no sort key, so no sort question.
    form->N13->trigger();
    auto *list = form->findChild<TPayMoneyForm *>(QStringLiteral("PayMoneyForm"));
    QVERIFY(list && list->isVisible());
    QX_VERIFY_DIALOGS(*env);
    // The three sample bills are listed before settling.
    QCOMPARE(list->Query->RecordCount(), 3);
    QVERIFY(list->button_close->isEnabled());
    QCOMPARE(list->button_close->text(), QStringLiteral("日结"));

    expectDate(QStringLiteral("2008-06-13"));
    env->dialogs().expectQuestion(QStringLiteral("是否开始日结"), true);
    env->dialogs().expectDialog("SumDayNoteForm", [](QDialog *d) {
        auto *note = static_cast<TSumDayNoteForm *>(d);
        typeText(note->QXEdit1, QStringLiteral("第一次"));
        note->Button_ok->click();
        return d->result();
    });
    // -1 shows whether the sheet handler ever ran.
    int listedWhileSheetShown = -1;
    env->dialogs().expectDialog("ShowSumPayMoneyForm", [&](QDialog *d) {
        auto *sheet = static_cast<TShowSumPayMoneyForm *>(d);
        sheet->show();
        sheets << sheetContents(sheet);
        listedWhileSheetShown = list->Query->RecordCount();
        return 0;
    });
    // The list's close button, labelled 日结 here, starts the same settlement flow as the entry
    // point.
    list->button_close->click();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(sheets, ExpectedSheet);
    // The list was refreshed before the sheet: only Z is left.
    QCOMPARE(listedWhileSheetShown, 1);
    QCOMPARE(list->Query->FieldByName(QStringLiteral("BILL_RECORD_ID"))->AsString(), QStringLiteral("BZ"));
    QCOMPARE(rows(QStringLiteral("QX_SELL_SUM_MASTER_TABLE")),
             QStringList({"2009010501|2008-06-13|11|25|1|24|24|第一次|张三|2008-06-13"}));
    // Two master rows and three item rows were moved into the 2008 archive tables.
    QCOMPARE(rows(QStringLiteral("QX_2008_SELL_MASTER_TABLE")).size(), 2);
    QCOMPARE(rows(QStringLiteral("QX_2008_SELL_DETAIL_TABLE")).size(), 3);
    QCOMPARE(rows(QStringLiteral("QX_SUM_YEAR_TABLE")), QStringList({"2008"}));
    QCOMPARE(rows(QStringLiteral("QX_SELL_MASTER_ID_TABLE")), QStringList({"R2|X2|NULL|2008-07-30"}));
    // The list's other close button actually closes the window.
    list->button_close_new->click();
}

// Opens the settlement list from the main menu, then checks its columns, its order, the sheet of a
// row, both print paths and a find with a chosen sort.
void tst_SettlementWindows::listFromTheMainMenu()
{
    makeMainForm();
    QVERIFY(settleXYInto2008());
    // An older settlement without items, to see the order.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_SUM_MASTER_TABLE (SUM_RECORD_ID, SUM_DATE, BILL_SELL_MONEY, "
                                    "BILL_SELL_SHOULD_MONEY, BILL_SELL_PAY_MONEY) VALUES ('2008010101', '2008-01-01', 100.5, 100.5, 50.25)"));

    env->dialogs().expectDialog("QXFindForm", [](QDialog *d) {
        static_cast<TQXFindForm *>(d)->AllDataButton->click();
        return d->result();
    });
    QStringList offered;
    env->dialogs().expectDialog("SelectItemForm", [&](QDialog *d) {
        offered = static_cast<TSelectItemForm *>(d)->RadioGroup->Items();
        return 0; // cancelled: the default order
    });
    TSumPayMoneyQueryForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->windowTitle(), QStringLiteral("收费日结资料查询窗口"));
    QCOMPARE(offered, QStringList({"按日结日期排序", "按单据金额排序"}));
    // Eight visible captions; the hidden computed owe column used for finding is not among them.
    QCOMPARE(gridColumns(w->DBGrid1), QStringList({"日结编号", "日结日期", "单据金额", "已付金额", "未付金额", "备注", "建档人员", "建档日期"}));
    QCOMPARE(w->Query->RecordCount(), 2);
    // The sort question cancelled: newest first with DateDescending, else by id.
    QCOMPARE(w->Query->FieldByName("SUM_RECORD_ID")->AsString(), DateDescending ? QStringLiteral("2009010501") : QStringLiteral("2008010101"));
    QVERIFY(w->Query->Locate(QStringLiteral("SUM_RECORD_ID"), {QStringLiteral("2008010101")}));
    QCOMPARE(w->Query->FieldByName("BILL_SELL_OWE_MONEY")->AsString(), QStringLiteral("50.25"));
    // The list only queries: it has no add button, and its close button stays enabled.
    QVERIFY(!w->button_add->isVisible());
    QVERIFY(w->button_close->isEnabled());

    // The sheet of the current row: an empty one, then the settlement made above.
    env->dialogs().expectDialog("ShowSumPayMoneyForm", [&](QDialog *d) {
        auto *sheet = static_cast<TShowSumPayMoneyForm *>(d);
        sheet->show();
        sheets << sheet->EditOweMoney->text() << QString::number(sheet->QyDetail->RecordCount());
        return 0;
    });
    // The sheet opens for the row located above, which has no items, so it shows 50.25 owing and 0
    // detail rows.
    w->SpeedButton1->click();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(sheets, QStringList({"50.25", "0"}));
    sheets.clear();
    QStringList printed;
    QVERIFY(w->Query->Locate(QStringLiteral("SUM_RECORD_ID"), {QStringLiteral("2009010501")}));
    env->dialogs().expectDialog("ShowSumPayMoneyForm", [&](QDialog *d) {
        auto *sheet = static_cast<TShowSumPayMoneyForm *>(d);
        sheet->show();
        sheets << sheetContents(sheet);
        // Print opens the template chooser over the sheet's master and item rows.
        env->dialogs().expectDialog("SelectPrintTableForm", [&](QDialog *c) {
            auto *chooser = static_cast<TSelectPrintTableForm *>(c);
            chooser->show();
            printed << chooser->PrintIndex << QString::number(chooser->PrintKind) << chooser->ListTitle
                    << chooser->MasterDataSetName << chooser->DetailDataSetName << chooser->QXExcel->ReportName()
                    << QString::number(chooser->MasterDetailPrintFields.size() == sheet->Columns.PrintFields.size())
                    << QString::number(chooser->Button_Excel->isVisible());
            for (int i = 0; i < chooser->ExcelFields.size(); ++i)
                if (!chooser->ExcelTotals.value(i).FieldName.isEmpty())
                    printed << chooser->ExcelFields.at(i).FieldName + QLatin1Char('=') + chooser->ExcelTotals.at(i).FieldName;
            return 0;
        });
        // F12 is the key that opens the print chooser on the sheet's grid.
        QTest::keyClick(sheet->DBGrid, Qt::Key_F11);
        QTest::keyClick(sheet->DBGrid, Qt::Key_F12);
        return 0;
    });
    w->SpeedButton1->click();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(sheets, ExpectedSheet);
    // A master-detail print of kind 2 over the sheet's Query and QyDetail, with the same number of
    // fields as the sheet's own print fields, and the Excel button shown.
    QCOMPARE(printed.mid(0, 8), QStringList({"ShowSumPayMoneyForm", "2", "设置费用日结单(主从报表模版)", "M,ShowSumPayMoneyForm.Query",
                                             "D,ShowSumPayMoneyForm.QyDetail", "费用日结单", "1", "1"}));
    // At least one footed item column must reach the chooser as an Excel total.
    QVERIFY2(printed.size() > 8, qPrintable(printed.join('|')));

    // The list's print: its query, its fields, the footers as totals.
    printed.clear();
    env->dialogs().expectDialog("SelectPrintTableForm", [&](QDialog *c) {
        auto *chooser = static_cast<TSelectPrintTableForm *>(c);
        chooser->show();
        printed << chooser->PrintIndex << QString::number(chooser->PrintKind) << chooser->ListTitle
                << QString::number(chooser->PrintDataSet == w->Query) << chooser->QXExcel->ReportName()
                << QString::number(chooser->Button_Excel->isVisible()) << chooser->TemplateDir;
        for (const TPrintFields &f : chooser->ListPrintFields)
            printed << f.FieldCaption;
        for (int i = 0; i < chooser->ExcelFields.size(); ++i)
            if (!chooser->ExcelTotals.value(i).FieldName.isEmpty())
                printed << chooser->ExcelFields.at(i).FieldName + QLatin1Char('=') + chooser->ExcelTotals.at(i).FieldName;
        return 0;
    });
    w->button_print->click();
    QX_VERIFY_DIALOGS(*env);
    // The list prints as kind 1 over its own query, with its templates taken from DatabaseDir.
    QCOMPARE(printed.mid(0, 7), QStringList({"SumPayMoneyQueryForm", "1", "设置费用日结报表(报表模版)", "1", "费用日结报表", "1", DatabaseDir}));
    QVERIFY2(printed.contains(QStringLiteral("单据金额")), qPrintable(printed.join('|')));
    // The pay total passed to Excel must equal the footer sum shown in the grid.
    QVERIFY2(printed.contains(QStringLiteral("BILL_SELL_PAY_MONEY=") + GetFooterSum(w->DBGrid1, QStringLiteral("BILL_SELL_PAY_MONEY"))),
             qPrintable(printed.join('|')));

    // A find for one settlement, the sort question answered with 日结日期.
    env->dialogs().expectDialog("QXFindForm", [](QDialog *d) {
        auto *find = static_cast<TQXFindForm *>(d);
        find->show();
        find->ComboBox1->setCurrentIndex(find->ComboBox1->findText(QStringLiteral("日结编号")));
        find->ComboBox2->setCurrentIndex(find->ComboBox2->findText(QStringLiteral("等于")));
        find->TextEdit->clear();
        QTest::keyClicks(find->TextEdit, QStringLiteral("2009010501"));
        QTest::mouseClick(find->DownButton, Qt::LeftButton);
        find->SureButton->click();
        return d->result();
    });
    env->dialogs().expectDialog("SelectItemForm", [](QDialog *d) {
        auto *choose = static_cast<TSelectItemForm *>(d);
        choose->RadioGroup->SetItemIndex(0);
        choose->Button_ok->click();
        return d->result();
    });
    w->button_find->click();
    QX_VERIFY_DIALOGS(*env);
    // The find leaves one row, the label shows the condition, and the query ends with the date
    // sort chosen in the dialog, descending or not according to DateDescending.
    QCOMPARE(w->Query->RecordCount(), 1);
    QVERIFY(w->Label1->text().startsWith(QStringLiteral("查找条件：")));
    QVERIFY2(w->Query->SQL().endsWith(DateDescending ? QStringLiteral(" ORDER BY SUM_DATE DESC,SUM_RECORD_ID")
                                                     : QStringLiteral(" ORDER BY SUM_DATE,SUM_RECORD_ID")),
             qPrintable(w->Query->SQL()));
}

// A cancelled find opens the list empty, and the label says that no data is shown.
void tst_SettlementWindows::listCancelledFindShowsNothing()
{
    makeMainForm();
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_SUM_MASTER_TABLE (SUM_RECORD_ID, SUM_DATE) VALUES ('2008010101', '2008-01-01')"));
    env->dialogs().expectDialog("QXFindForm", [](QDialog *) { return 0; });
    TSumPayMoneyQueryForm *w = openFromMenu();
    QVERIFY(w);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Label1->text(), QStringLiteral("查找条件：不显示资料"));
    QCOMPARE(w->Query->RecordCount(), 0);
    // 日结明细资料 on an empty list does nothing.
    w->SpeedButton1->click();
}

// Each private slot runs between init and cleanup.
QTEST_MAIN(tst_SettlementWindows)
#include "tst_SettlementWindows.moc"
