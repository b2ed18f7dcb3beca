// The repair and old-data deletion windows reached from the main window: a damaged index rebuilt after the copy
// of the data folder, and each deletion option removing exactly its rows and tables.
#include "BillTablesUnit.h"
#include "AdminTestSupport.h"
#include "DMUnit.h"
#include "DataRebuildFormUnit.h"
#include "DateFormUnit.h"
#include "DeleteFormUnit.h"
#include "DirOpenFormUnit.h"
#include "ErrorMsgFormUnit.h"
#include "MainFormUnit.h"
#include "QXClockUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXMainUnit.h"
#include "QXPackTableUnit.h"
#include "QXTestSupport.h"
#include "QXWindowTestSupport.h"
#include "QXTreeViewUnit.h"
#include "SelectSumPayMoneyYearFormUnit.h"

#include <QButtonGroup>
#include <QProgressBar>
#include <QDir>
#include <QPushButton>
#include <QSqlDatabase>
#include <QtTest>

namespace {

// Checks inside dialog handlers, which return the dialog's result and so cannot use QVERIFY.
QStringList handlerProblems;
// Stores the failure text instead of stopping, so the handler still reaches its return; cleanup
// then reports every stored text against the test that ran.
void check(bool ok, const char *what)
{
    if (!ok)
        handlerProblems << QString::fromLatin1(what);
}

// Reads the first value of the query as text and converts it to int; text that is not a number,
// such as a concatenated id list, comes back as 0.
int count(const QString &sql, const QVariantList &args = {})
{
    return GetSqlText(QXDatabaseName, sql, args).toInt();
}

// Settlements S1 (2024-03-01) and S2 (2024-03-02) with a bill each in 2024, and a bill of 2023.
void settle()
{
    // Both sets of year tables must exist before the rows below go into them; 2024 is the working
    // year and 2023 an earlier one.
    PrepareDataYear(QStringLiteral("2023"));
    PrepareDataYear(QStringLiteral("2024"));
    const QList<std::tuple<QString, QString, QString, QString>> rows{
        {"2024030101", "2024-03-01", "2024", "B1"}, {"2024030201", "2024-03-02", "2024", "B2"}, {"2023050101", "2023-05-01", "2023", "B3"}};
    // Each settlement gets one summary row, one summary detail, one archived bill in its year's
    // master table and two lines in its year's detail table. Afterwards the summary tables hold 3
    // rows each, 2024 holds 2 bills and 4 lines, and 2023 holds 1 bill and 2 lines.
    for (const auto &[sum, date, year, bill] : rows) {
        // A failed insert is recorded as a test failure and returns from settle only; the calling
        // test goes on with fewer rows.
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_SUM_MASTER_TABLE (SUM_RECORD_ID, SUM_DATE) VALUES (?, ?)", {sum, date}));
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_SUM_DETAIL_TABLE (SUM_RECORD_ID, DETAIL_RECORD_ID) VALUES (?, '1')", {sum}));
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO " + YearMasterTableName(year) + " (SUM_RECORD_ID, BILL_RECORD_ID) VALUES (?, ?)", {sum, bill}));
        for (int line = 1; line <= 2; ++line)
            QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO " + YearDetailTableName(year) + " (BILL_RECORD_ID, DETAIL_RECORD_ID) VALUES (?, ?)", {bill, line}));
    }
    // An open bill that belongs to no settlement, which the deletions must leave alone.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_SELL_MASTER_TABLE (BILL_RECORD_ID, BILL_ID) VALUES ('OPEN1', 'N1')"));
}

} // namespace

// The fixture base supplies env, form and makeMainForm; each test creates the main window itself,
// after any setup that must happen before the program opens the database.
class tst_MaintenanceForms : public QObject, private TAdminFixture
{
    Q_OBJECT
private slots:
    // QtTest runs init before every test function and cleanup after it.
    void init();
    void cleanup();
    void repairRebuildsADamagedIndex();
    void repairStopsWithoutACopy();
    void deleteASettlementDate();
    void deleteASettlementOfAnEarlierYear();
    void deleteADataYear();
    void deleteEverything();
    void refusalsOfTheDeletionWindow();

private:
    /// Opens the deletion window from the menu; the handler runs while it is shown.
    void runDeletion(const std::function<void(TDeleteDataForm *)> &steps);
    void chooseOption(TDeleteDataForm *w, int option);

};

void tst_MaintenanceForms::init()
{
    QVERIFY(TAdminFixture::init());
}

void tst_MaintenanceForms::cleanup()
{
    QVERIFY2(handlerProblems.isEmpty(), qPrintable(handlerProblems.join('\n')));
    handlerProblems.clear();
    // The fixture's own teardown returns a list of problems; an empty list is the passing case.
    const QStringList failures = TAdminFixture::cleanup();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_MaintenanceForms::repairRebuildsADamagedIndex()
{
    // An index whose entries no longer match its definition, made before the program opens the database.
    {
        // A separate named connection edits the file directly, apart from the connection the
        // program will use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
        db.setDatabaseName(env->dataDir() + "/qxcharge.db");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE INDEX TEST_DECIMAL_INDEX ON QX_DECIMAL_TABLE (SET_ABANDON)"));
        // writable_schema lets the stored CREATE text be replaced, so the index keeps its
        // SET_ABANDON entries while its definition names FORM_NAME.
        QVERIFY(q.exec("PRAGMA writable_schema = ON"));
        QVERIFY(q.exec("UPDATE sqlite_master SET sql = 'CREATE INDEX TEST_DECIMAL_INDEX ON QX_DECIMAL_TABLE (FORM_NAME)' "
                       "WHERE name = 'TEST_DECIMAL_INDEX'"));
        // The query is finished and the connection closed inside the block, so that once db and q
        // are destroyed, removeDatabase finds no connection still in use.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("damage");
    makeMainForm();
    // Confirms that the program's own integrity check sees the damage before the repair runs.
    QVERIFY(!TableIsSound(QStringLiteral("QX_DECIMAL_TABLE")));

    const QString folder = env->root() + QStringLiteral("/copies");
    QVERIFY(QDir().mkpath(folder));
    // The expected copy name carries the date and minute of the working time, so it matches only
    // while the fixture's clock stays fixed.
    const QString copy = folder + QStringLiteral("/zeroradu数据修复前2024-05-01 12.30备份文件");
    // The handler runs while the modal repair window is shown; every box it expects is queued
    // before the OK click, because the click produces them in this order.
    env->dialogs().expectDialog(QStringLiteral("DataRebuildForm"), [&](QDialog *d) {
        auto *w = qobject_cast<TDataRebuildForm *>(d);
        w->show();
        // The progress bar stays hidden until a repair starts.
        check(!w->PBProgressBar->isVisible(), "!w->PBProgressBar->isVisible()");
        env->dialogs().expectWarning(QStringLiteral("修复前需要备份一下数据库文件"));
        // Answers the folder chooser with the folder made above.
        QXExpectFolderChooser(*env, folder);
        env->dialogs().expectWarning(QStringLiteral("数据库文件成功备份到：") + copy);
        env->dialogs().expectWarning(QStringLiteral("数据库文件修复完成"));
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
        QTest::mouseClick(w->Button_Close, Qt::LeftButton);
        return w->result();
    });
    // N15 is the menu action that opens the repair window.
    form->N15->trigger();
    // Fails if any queued box or dialog was not shown.
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(TableIsSound(QStringLiteral("QX_DECIMAL_TABLE")));
    // Both rows of QX_DECIMAL_TABLE survive the rebuild; only the index changed.
    QCOMPARE(count("SELECT COUNT(*) FROM QX_DECIMAL_TABLE"), 2);
    // The copy holds the data folder as it was before the repair.
    QVERIFY(QFileInfo(copy + QStringLiteral("/qxcharge.db")).isFile());
    // QTRY_VERIFY keeps the event loop running until the closed window is gone from the main
    // window's children.
    QTRY_VERIFY(!form->findChild<TDataRebuildForm *>());
}

void tst_MaintenanceForms::repairStopsWithoutACopy()
{
    makeMainForm();
    env->dialogs().expectDialog(QStringLiteral("DataRebuildForm"), [&](QDialog *d) {
        auto *w = qobject_cast<TDataRebuildForm *>(d);
        w->show();
        env->dialogs().expectWarning(QStringLiteral("修复前需要备份一下数据库文件"));
        // An empty answer to the folder chooser is a cancelled choice, so no copy is made and no
        // repair follows.
        QXExpectFolderChooser(*env, QString());
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
        // Still open after the cancelled choice.
        check(w->isVisible(), "w->isVisible()");
        QTest::mouseClick(w->Button_Close, Qt::LeftButton);
        return w->result();
    });
    form->N15->trigger();
    QX_VERIFY_DIALOGS(*env);
    // No folder matching the copy's name pattern appears under the root.
    QCOMPARE(QDir(env->root()).entryList(QStringList{"*zeroradu*"}, QDir::Dirs), QStringList());
}

void tst_MaintenanceForms::runDeletion(const std::function<void(TDeleteDataForm *)> &steps)
{
    // steps is captured by copy, so the handler holds its own function object when the dialog
    // service calls it during the menu trigger.
    env->dialogs().expectDialog(QStringLiteral("DeleteDataForm"), [steps](QDialog *d) {
        auto *w = qobject_cast<TDeleteDataForm *>(d);
        w->show();
        steps(w);
        // Closing here means every caller's steps end with the window closed and its result
        // returned.
        QTest::mouseClick(w->Button_Close, Qt::LeftButton);
        return w->result();
    });
    form->N6->trigger();
    QX_VERIFY_DIALOGS(*env);
    // The open-window flag must be cleared once the deletion window closes; while it is set, other
    // windows refuse to open, as refusalsOfTheDeletionWindow shows.
    QVERIFY(!form->QXMain->MaintenanceOpen);
}

void tst_MaintenanceForms::chooseOption(TDeleteDataForm *w, int option)
{
    // Option ids are the button group's ids: 0 deletes one settlement date, 1 one data year and 3
    // everything, as the tests below use them.
    w->RadioButtons->button(option)->click();
}

void tst_MaintenanceForms::deleteASettlementDate()
{
    makeMainForm();
    settle();
    runDeletion([this](TDeleteDataForm *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("数据删除选择窗口"));
        chooseOption(w, 0);
        // The date picker opens on the OK click below, so its expectation is queued first.
        env->dialogs().expectDialog(QStringLiteral("TDateForm"), [](QDialog *d) {
            auto *picker = static_cast<TDateForm *>(d);
            check(picker->CalendarDate() == QDate(2024, 5, 1), "the picker starts at the working date");
            picker->SetCalendarDate(QDate(2024, 3, 1));
            return int(QDialog::Accepted);
        });
        env->dialogs().expectQuestion(QStringLiteral("是否删除：2024-03-01日的日结收费数据"), true);
        env->dialogs().expectWarning(QStringLiteral("数据成功删除"));
        // Deletes settlement 2024030101 of 2024-03-01 together with its archived bill B1 and both
        // of its lines.
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
        // A date without settlement removes nothing and still succeeds.
        env->dialogs().expectDialog(QStringLiteral("TDateForm"), [](QDialog *d) {
            static_cast<TDateForm *>(d)->SetCalendarDate(QDate(2022, 1, 1));
            return int(QDialog::Accepted);
        });
        env->dialogs().expectQuestion(QStringLiteral("是否删除：2022-01-01日的日结收费数据"), true);
        env->dialogs().expectWarning(QStringLiteral("数据成功删除"));
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
    });
    // Of the three summary rows from settle, only 2024030101 is gone, leaving 2.
    QCOMPARE(count("SELECT COUNT(*) FROM QX_SELL_SUM_MASTER_TABLE"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_SELL_SUM_MASTER_TABLE WHERE SUM_RECORD_ID = '2024030101'"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_SELL_SUM_DETAIL_TABLE"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_SELL_SUM_DETAIL_TABLE WHERE SUM_RECORD_ID = '2024030101'"), 0);
    QCOMPARE(count("SELECT GROUP_CONCAT(BILL_RECORD_ID) FROM QX_2024_SELL_MASTER_TABLE"), 0);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT GROUP_CONCAT(BILL_RECORD_ID) FROM QX_2024_SELL_MASTER_TABLE"), QStringLiteral("B2"));
    // Only B2's lines remain in the 2024 detail table.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT GROUP_CONCAT(DISTINCT BILL_RECORD_ID) FROM QX_2024_SELL_DETAIL_TABLE"), QStringLiteral("B2"));
    // A 2024 date leaves the 2023 lines untouched.
    QCOMPARE(count("SELECT COUNT(*) FROM QX_2023_SELL_DETAIL_TABLE"), 2);
}

void tst_MaintenanceForms::deleteASettlementOfAnEarlierYear()
{
    // The working date is in 2024; the settlement of 2023 takes its archived bills from the 2023 tables.
    makeMainForm();
    settle();
    runDeletion([this](TDeleteDataForm *w) {
        chooseOption(w, 0);
        env->dialogs().expectDialog(QStringLiteral("TDateForm"), [](QDialog *d) {
            static_cast<TDateForm *>(d)->SetCalendarDate(QDate(2023, 5, 1));
            return int(QDialog::Accepted);
        });
        env->dialogs().expectQuestion(QStringLiteral("是否删除：2023-05-01日的日结收费数据"), true);
        env->dialogs().expectWarning(QStringLiteral("数据成功删除"));
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
    });
    // The 2023 bill B3 and its two lines go, while 2024 keeps its 2 bills and 4 lines.
    QCOMPARE(count("SELECT COUNT(*) FROM QX_SELL_SUM_MASTER_TABLE WHERE SUM_RECORD_ID = '2023050101'"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_2023_SELL_MASTER_TABLE"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_2023_SELL_DETAIL_TABLE"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_2024_SELL_MASTER_TABLE"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_2024_SELL_DETAIL_TABLE"), 4);
}

void tst_MaintenanceForms::deleteADataYear()
{
    makeMainForm();
    settle();
    runDeletion([this](TDeleteDataForm *w) {
        chooseOption(w, 1);
        env->dialogs().expectDialog(QStringLiteral("SelectSumPayMoneyYearForm"), [](QDialog *d) {
            auto *chooser = static_cast<TSelectSumPayMoneyYearForm *>(d);
            // Two years exist after settle, and the chooser starts on 2024.
            check((chooser->QXTreeView->topLevelItemCount()) == (2), "chooser->QXTreeView->topLevelItemCount()");
            check((chooser->QXTreeView->currentItem()->text(0)) == (QStringLiteral("2024")), "chooser->QXTreeView->currentItem()->text(0)");
            // The second top-level item is 2023.
            chooser->QXTreeView->setCurrentItem(chooser->QXTreeView->topLevelItem(1));
            QTest::mouseClick(chooser->Button_ok, Qt::LeftButton);
            return chooser->result();
        });
        // The question joins the year and the text with a CR LF pair.
        env->dialogs().expectQuestion(QStringLiteral("日结年份: 2023\r\n是否删除该日结年份的收费数据"), true);
        env->dialogs().expectWarning(QStringLiteral("数据成功删除"));
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
    });
    // Deleting a data year drops both of that year's tables rather than emptying them.
    QVERIFY(!QXTableExists(QStringLiteral("QX_2023_SELL_MASTER_TABLE")));
    QVERIFY(!QXTableExists(QStringLiteral("QX_2023_SELL_DETAIL_TABLE")));
    QVERIFY(QXTableExists(QStringLiteral("QX_2024_SELL_MASTER_TABLE")));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT GROUP_CONCAT(SUM_YEAR) FROM QX_SUM_YEAR_TABLE"), QStringLiteral("2024"));
    // The settlements stay.
    QCOMPARE(count("SELECT COUNT(*) FROM QX_SELL_SUM_MASTER_TABLE"), 3);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_2024_SELL_DETAIL_TABLE"), 4);
}

void tst_MaintenanceForms::deleteEverything()
{
    makeMainForm();
    settle();
    // A money item row, which the everything option must empty along with the settlement tables.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_ITEM_TABLE (MONEY_ITEM_RECORD_ID, MONEY_ITEM_ID, MONEY_TYPE_ID) VALUES ('R1', 'I1', '001')"));
    const QString documents = InstallDir + QStringLiteral("/DataFile");
    // A document folder with one subfolder, which the everything option must remove as a whole.
    QVERIFY(QDir().mkpath(documents + QStringLiteral("/E1")));
    runDeletion([this](TDeleteDataForm *w) {
        chooseOption(w, 3);
        // Answering no to the question leaves every row in place, as the count of 3 right after
        // checks.
        env->dialogs().expectQuestion(QStringLiteral("是否删除全部数据库资料"), false);
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
        QCOMPARE(count("SELECT COUNT(*) FROM QX_SELL_SUM_MASTER_TABLE"), 3);
        env->dialogs().expectQuestion(QStringLiteral("是否删除全部数据库资料"), true);
        env->dialogs().expectWarning(QStringLiteral("数据成功删除"));
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
    });
    for (const QString &table : {QStringLiteral("QX_SELL_SUM_MASTER_TABLE"), QStringLiteral("QX_SELL_SUM_DETAIL_TABLE"),
                                 QStringLiteral("QX_SUM_YEAR_TABLE"), QStringLiteral("QX_MONEY_ITEM_TABLE")})
        QCOMPARE(count("SELECT COUNT(*) FROM " + table), 0);
    for (const QString &year : {QStringLiteral("2023"), QStringLiteral("2024")})
        QVERIFY(!YearTablesExist(year));
    // The folder itself is gone, not just its contents.
    QVERIFY(!QDir(documents).exists());
    // Open bills, users' settings and the installation's rows stay.
    QCOMPARE(count("SELECT COUNT(*) FROM QX_SELL_MASTER_TABLE"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_DECIMAL_TABLE"), 2);
}

void tst_MaintenanceForms::refusalsOfTheDeletionWindow()
{
    makeMainForm();
    runDeletion([this](TDeleteDataForm *w) {
        // OK with no option chosen shows this warning and does nothing else.
        env->dialogs().expectWarning(QStringLiteral("必须选择一个删除选项"));
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
        // No data year: the chooser is empty and its OK says so.
        chooseOption(w, 1);
        env->dialogs().expectDialog(QStringLiteral("SelectSumPayMoneyYearForm"), [this](QDialog *d) {
            auto *chooser = static_cast<TSelectSumPayMoneyYearForm *>(d);
            check((chooser->QXTreeView->topLevelItemCount()) == (0), "chooser->QXTreeView->topLevelItemCount()");
            env->dialogs().expectWarning(QStringLiteral("必须选择一个日结年份节点"));
            QTest::mouseClick(chooser->Button_ok, Qt::LeftButton);
            // A rejected chooser ends the option without a question or success box.
            return int(QDialog::Rejected);
        });
        // With option 1 chosen, Button_ok opens the year chooser.
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
        // While the window is open no other window opens.
        env->dialogs().expectWarning(QStringLiteral("当数据备份与恢复窗口打开时,不能打开其它的窗口"));
        // N27 opens another window; the open deletion window blocks it with the queued warning.
        form->N27->trigger();
    });
    // A failure inside an option rolls all of it back and says so.
    settle();
    // The trigger makes every delete from QX_SELL_SUM_DETAIL_TABLE abort, so the date option meets
    // a failed statement.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER NO_DELETE BEFORE DELETE ON QX_SELL_SUM_DETAIL_TABLE BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    runDeletion([this](TDeleteDataForm *w) {
        chooseOption(w, 0);
        env->dialogs().expectDialog(QStringLiteral("TDateForm"), [](QDialog *d) {
            static_cast<TDateForm *>(d)->SetCalendarDate(QDate(2024, 3, 1));
            return int(QDialog::Accepted);
        });
        env->dialogs().expectQuestion(QStringLiteral("是否删除：2024-03-01日的日结收费数据"), true);
        // The failure shows an error box in place of the success warning.
        env->dialogs().expectError(QStringLiteral("数据删除过程发生错误"));
        QTest::mouseClick(w->Button_ok, Qt::LeftButton);
    });
    // All rows from settle remain: 3 summaries, and 2 bills and 4 lines of 2024.
    QCOMPARE(count("SELECT COUNT(*) FROM QX_SELL_SUM_MASTER_TABLE"), 3);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_2024_SELL_MASTER_TABLE"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_2024_SELL_DETAIL_TABLE"), 4);
}

QTEST_MAIN(tst_MaintenanceForms)
#include "tst_MaintenanceForms.moc"
