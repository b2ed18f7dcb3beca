// The charge-item list reached from the main window: items added under a category through the edit window,
// found, moved and deleted with their attachments, the columns following the definition rows.
#include "CatalogueShellSupport.h"
#include "CatalogueTestSupport.h"
#include "ColumnChooserFormUnit.h"
#include "CostPriceFormUnit.h"
#include "DMUnit.h"
#include "DateFormUnit.h"
#include "EditMoneyItemFormUnit.h"
#include "ExceptUnit.h"
#include "FieldDesignerFormUnit.h"
#include "MainFormUnit.h"
#include "MoneyItemFieldUnit.h"
#include "MoneyItemFormUnit.h"
#include "QXAttachmentUnit.h"
#include "QXClockUnit.h"
#include "QXMainUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFindFormUnit.h"
#include "QXFun.h"
#include "QXNDBGridUnit.h"
#include "QXQueryUnit.h"
#include "QXAppTestSupport.h"
#include "QXTestSupport.h"
#include "QXWindowTestSupport.h"
#include "QXTreeViewUnit.h"
#include "QXExcelUnit.h"
#include "ReportCatalogueUnit.h"
#include "ReportControlUnit.h"
#include "ReportPrinterUnit.h"
#include "SelectPrintTableFormUnit.h"
#include "SelectItemQueryFormUnit.h"
#include "CreportFormUnit.h"
#include "SelectMoneyTypeFormUnit.h"
#include "SelectEditFormUnit.h"
#include "SetTitleNameFormUnit.h"
#include "QX3DLABELUnit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStandardPaths>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Drives the charge-item list window and its edit window through the main window's menu against a
// test database, then checks the stored rows, the grid and the files on disk. Before each test,
// init builds a fresh environment, the main window, three categories, one user with rights, and
// the field definitions. Modal dialogs are answered by callbacks queued on env->dialogs() under
// the dialog's object name. Each callback is queued before the key or click that opens its dialog,
// because that dialog runs inside the event. After each test, cleanup closes the list and fails
// the test with any dialog failures the environment recorded.
const QString User = QStringLiteral("A01");

/// Walks a list to an item with the arrow keys, as the user does.
void choose(QComboBox *combo, const QString &text)
{
    // findText gives -1 when the entry is missing; the QVERIFY2 stops with the missing text as its
    // message instead of walking forever.
    const int target = combo->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    // At most 50 arrow presses, so a combo that ignores a key cannot hang the test. The direction
    // is chosen on each pass: from index 1 to a target of 3, Down is pressed twice.
    for (int i = 0; i < 50 && combo->currentIndex() != target; ++i)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    // Confirms the walk reached the target, which also fails when the combo would not move at all.
    QCOMPARE(combo->currentIndex(), target);
}

// Collects the MONEY_ITEM_ID of every row of the list's query, in the query's order, so the tests
// compare both which items are shown and how they are sorted.
QStringList shownIds(TMoneyItemForm *w)
{
    QStringList l;
    // A closed query gives an empty list rather than reading fields of an inactive data set.
    if (!w->Query->Active())
        return l;
    for (int row = 0; row < w->Query->RecordCount(); ++row)
        l << w->Query->TextAt(row, w->Query->FieldByName(QStringLiteral("MONEY_ITEM_ID")));
    return l;
}

QString itemRow(const QString &itemId)
{
    return GetSqlText(QXDatabaseName,
                      "SELECT MONEY_TYPE_ID || '/' || IFNULL(MONEY_ITEM_NAME, '') || '/' || IFNULL(MONEY_ITEM_SELL_PRICE, '') || '/' "
                      "|| IFNULL(CREATE_NAME, '') || '/' || IFNULL(CREATE_DATE, '') FROM QX_MONEY_ITEM_TABLE WHERE MONEY_ITEM_ID = ?",
                      {itemId});
}

// Runs a single-value query such as a COUNT(*) and reads its text as an int.
int count(const QString &sql, const QVariantList &args = {})
{
    return GetSqlText(QXDatabaseName, sql, args).toInt();
}

} // namespace

// One QtTest case. Each private slot is a test function run between init and cleanup, and the
// _data slots supply rows for the functions of the same name.
class tst_MoneyItemFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addFindAndMoveItems();
    void editWindowRefusals();
    void deleteWithAttachments_data();
    void deleteWithAttachments();
    void definitionChangeRebuildsColumns();
    void editWindowCategoryCostAndPickers();
    void moveNeedsTheAddRight();
    void costPriceNeedsTheManagementRight();
    void unitListFollowsTheAddRight();
    void settingsForAnAdministrator();
    void fieldDesignerFromSettings();
    void printsThroughTheTemplateChooser_data();
    void printsThroughTheTemplateChooser();

private:
    void makeMainForm();
    /// Opens the list from its menu entry; the find window that comes at once is answered with 全部数据.
    TMoneyItemForm *openFromMenu();
    /// The next find window gets one condition and is confirmed.
    void expectFind(const QString &field, const QString &relation, const QString &value);
    TTreeNode *select(TMoneyItemForm *w, const QStringList &path);
    /// The edit window's next use: drive acts while it is shown, then the window is closed.
    void expectEditWindow(const std::function<void(TEditMoneyItemForm *)> &drive);
    /// Types an item in the edit window after 增加 and saves it.
    static void typeItem(TEditMoneyItemForm *e, const QString &id, const QString &name, const QString &price);

    // Owns the test database and the dialog expectations; it is rebuilt in init and released in
    // cleanup.
    std::unique_ptr<TQXTestEnvironment> env;
    // Builds the main window in makeMainForm and opens and closes the list window on it.
    TCatalogueShell shell;
    // The main window held by shell; the test only borrows it, and it gives the menu entry N24 and
    // the MDI child list.
    TMainForm *form = nullptr;
};

// Runs before every test function and every data row, so each starts from the same categories,
// user and definitions.
void tst_MoneyItemFormUnit::init()
{
    // Reset here because two tests set it to true and a failing test may stop before resetting it.
    IsAdministrator = false;
    env = std::make_unique<TQXTestEnvironment>(false);
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    makeMainForm();
    // 001 and 002 hang under G001 and 001001 under 001, giving the tree paths 门诊/挂号 and 住院 that
    // select() walks.
    addMoneyType("001", "G001", "门诊", 1);
    addMoneyType("001001", "001", "挂号", 1);
    addMoneyType("002", "G001", "住院", 2);
    // The logged-in user A01 named 张三. The creator and editor names checked later come from this
    // name.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, '张三', '否', '有效')", {User}));
    // ADD_RIGHT, BROWSE_RIGHT and PRINT_RIGHT are set and CURRENCY_RIGHT is left unset, so the
    // cost price stays closed unless a test grants it.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT, PRINT_RIGHT) "
                    "VALUES (?, 2, 2, '是', '是', '是')",
                    {User}));
    // The shipped rows and a column of the name, as the designer adds it.
    QVERIFY(TFieldDefinitionRepository(TFieldFamily::MoneyItem).SeedDefaults(MoneyItemDefaultDefinitions()));
    // Adds the name column; its last value, 2, is the slot the placement check in
    // fieldDesignerFromSettings calls slot 2.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_MONEY_ITEM_FIELD_TABLE VALUES ('MONEY_ITEM_NAME', '名称', 'String', 50, 20, 'T', NULL, 2)"));
    // Pins the clock so creation dates read 2024-03-05 and the date picker starts on that day.
    TQXClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
}

// Runs after every test function and data row.
void tst_MoneyItemFormUnit::cleanup()
{
    shell.reset<TMoneyItemForm>();
    // The failures are copied out before env is reset, because they belong to the environment that
    // the reset destroys.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    // Checked last, so a dialog that came unexpectedly or never came fails the test even when
    // every assertion passed.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_MoneyItemFormUnit::makeMainForm()
{
    // Logs in as A01 under the name 张三; the form pointer is read only after make.
    shell.make(User, QStringLiteral("张三"));
    form = shell.form();
    // Installed after the main window exists.
    InstallAppExceptionHandler();
}

void tst_MoneyItemFormUnit::expectFind(const QString &field, const QString &relation, const QString &value)
{
    // Registered before the F10 that opens the find window; the callback's return value is the
    // dialog's result code.
    env->dialogs().expectDialog(QStringLiteral("QXFindForm"), [=](QDialog *d) {
        auto *form = qobject_cast<TQXFindForm *>(d);
        form->show();
        // The window keeps the last conditions: each is clicked and removed.
        for (int i = 0; i < 5 && form->ListBox1->count() > 0; ++i) {
            // Always the first line, since the previous pass removed the line above it.
            QListWidgetItem *line = form->ListBox1->item(0);
            QTest::mouseClick(form->ListBox1->viewport(), Qt::LeftButton, {}, form->ListBox1->visualItemRect(line).center());
            QTest::mouseClick(form->ClearButton, Qt::LeftButton);
        }
        // Field and relation are chosen with arrow keys through choose(), as a user would.
        choose(form->ComboBox1, field);
        choose(form->ComboBox2, relation);
        form->TextEdit->clear();
        typeText(form->TextEdit, value);
        // The condition is entered with DownButton and then confirmed directly through
        // SureButtonClick, so the result is the window's own.
        QTest::mouseClick(form->DownButton, Qt::LeftButton);
        form->SureButtonClick();
        return form->result();
    });
}

TMoneyItemForm *tst_MoneyItemFormUnit::openFromMenu()
{
    // Queued before the menu click, because the find window opens during it.
    QXExpectAllData(env->dialogs());
    // Opens through the menu action N24 and returns the child window named MoneyItemForm.
    return shell.open<TMoneyItemForm>(form->N24, QStringLiteral("MoneyItemForm"));
}

TTreeNode *tst_MoneyItemFormUnit::select(TMoneyItemForm *w, const QStringList &path)
{
    // An empty path selects the tree's root, which shows every item.
    return selectPath(w->QXTreeView, path);
}

void tst_MoneyItemFormUnit::expectEditWindow(const std::function<void(TEditMoneyItemForm *)> &drive)
{
    // drive is captured by value, because the callback outlives the caller's argument.
    env->dialogs().expectDialog(QStringLiteral("EditMoneyItemForm"), [drive](QDialog *d) {
        auto *e = qobject_cast<TEditMoneyItemForm *>(d);
        e->show();
        // The edit window handles the function keys itself, so it must be active before drive
        // sends them. If it never becomes active, the callback gives up and rejects.
        QApplication::setActiveWindow(e);
        if (!QTest::qWaitForWindowActive(e))
            return QDialog::Rejected;
        drive(e);
        // F12 closes the window unless drive already closed it. Both paths return Rejected; the
        // tests read results from the database, not from the result code.
        if (e->isVisible())
            QTest::keyClick(e, Qt::Key_F12);
        return QDialog::Rejected;
    });
}

void tst_MoneyItemFormUnit::typeItem(TEditMoneyItemForm *e, const QString &id, const QString &name, const QString &price)
{
    // F5 is pressed only when no insert is pending, so a second item starts a new record and an
    // already inserting one is not started twice.
    if (e->EditDataSet->State() != TDataSetState::dsInsert)
        QTest::keyClick(e, Qt::Key_F5);
    QCOMPARE(e->EditDataSet->State(), TDataSetState::dsInsert);
    // Each editor gets focus before typing, because typeText sends keys to it.
    e->QXDBEdit_MONEY_ITEM_ID->setFocus();
    typeText(e->QXDBEdit_MONEY_ITEM_ID, id);
    e->QXDBEdit_MONEY_ITEM_NAME->setFocus();
    typeText(e->QXDBEdit_MONEY_ITEM_NAME, name);
    e->QXDBComboEdit_MONEY_ITEM_SELL_PRICE->setFocus();
    typeText(e->QXDBComboEdit_MONEY_ITEM_SELL_PRICE, price);
    // F8 saves; browse state afterwards shows the save was accepted and not refused with a
    // warning.
    QTest::keyClick(e, Qt::Key_F8);
    QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
}

void tst_MoneyItemFormUnit::addFindAndMoveItems()
{
    TMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("收费项目资料录入编辑窗口"));
    QCOMPARE(form->QXMain->ChildNames(), QStringList{QStringLiteral("MoneyItemForm")});
    QVERIFY(w->Query->IsEmpty());
    QVERIFY(w->button_check->isVisible());
    QVERIFY(w->button_check->isEnabled());
    QVERIFY(!w->Button_Other->isVisible());

    // Two items under 挂号, one with a quote in its code, added through the edit window.
    QVERIFY(select(w, {"门诊", "挂号"}));
    // Queued before the F5 on the grid that opens the edit window.
    expectEditWindow([](TEditMoneyItemForm *e) {
        QCOMPARE(e->windowTitle(), QStringLiteral("收费项目资料录入编辑窗口"));
        // The caption gives the selected category path, parent and child joined by '-'.
        QCOMPARE(e->Label240->Caption(), QStringLiteral("门诊-挂号"));
        // The code and the name editors share the first row: code at x 63, name at x 264.
        QCOMPARE(e->QXDBEdit_MONEY_ITEM_ID->geometry(), QRect(63, 10, 135, 20));
        QCOMPARE(e->QXDBEdit_MONEY_ITEM_NAME->geometry(), QRect(264, 10, 135, 20));
        QCOMPARE(e->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("名称"));
        QVERIFY(e->Button_Type->isEnabled());
        typeItem(e, QStringLiteral("G01"), QStringLiteral("普通挂号"), QStringLiteral("5.5"));
        typeItem(e, QStringLiteral("G'02"), QStringLiteral("专家挂号"), QStringLiteral("12"));
        // After both saves the record is in browse state, and the category button is off outside
        // editing.
        QVERIFY(!e->Button_Type->isEnabled());
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
    QX_VERIFY_DIALOGS(*env);
    // CREATE_NAME is the logged-in user's name, and CREATE_DATE is the pinned clock's day.
    QCOMPARE(itemRow("G01"), QStringLiteral("001001/普通挂号/5.5/张三/2024-03-05"));
    // Typed as 12, the price is stored and read back as 12.0.
    QCOMPARE(itemRow("G'02"), QStringLiteral("001001/专家挂号/12.0/张三/2024-03-05"));
    QCOMPARE(shownIds(w), QStringList({"G01", "G'02"}));
    // The current row carries its category's name, joined from the category table.
    QCOMPARE(w->Query->FieldByName(QStringLiteral("MONEY_TYPE_NAME"))->AsString(), QStringLiteral("挂号"));

    // An item under 住院; the root shows all three, a category only its own and those below.
    QVERIFY(select(w, {"住院"}));
    expectEditWindow([](TEditMoneyItemForm *e) { typeItem(e, QStringLiteral("Z01"), QStringLiteral("床位费"), QStringLiteral("80")); });
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
    QX_VERIFY_DIALOGS(*env);
    // Selecting 住院 shows only its own item, Z01.
    QCOMPARE(shownIds(w), QStringList{"Z01"});
    QVERIFY(select(w, {"门诊"}));
    // 门诊 includes the items of its child 挂号.
    QCOMPARE(shownIds(w), QStringList({"G'02", "G01"}));
    QVERIFY(select(w, {}));
    QCOMPARE(shownIds(w), QStringList({"G'02", "G01", "Z01"}));

    // Find by part of the name, then by the code with its quote.
    expectFind(QStringLiteral("名称"), QStringLiteral("相似"), QStringLiteral("挂号"));
    // F10 on the grid opens the find window that expectFind answers.
    QTest::keyClick(w->DBGrid1, Qt::Key_F10);
    QX_VERIFY_DIALOGS(*env);
    // The similar-to match on 挂号 keeps both 挂号 items and drops Z01.
    QCOMPARE(shownIds(w), QStringList({"G'02", "G01"}));
    // The label's first five characters announce the active conditions.
    QCOMPARE(w->QX3DLabel1->Caption().left(5), QStringLiteral("查找条件："));
    expectFind(QStringLiteral("收费项目"), QStringLiteral("等于"), QStringLiteral("G'02"));
    QTest::keyClick(w->DBGrid1, Qt::Key_F10);
    QX_VERIFY_DIALOGS(*env);
    // An equal match on G'02 finds exactly that row, so the quote reaches the query intact.
    QCOMPARE(shownIds(w), QStringList{"G'02"});

    // 移动 to 住院 through the category chooser.
    env->dialogs().expectDialog(QStringLiteral("SelectMoneyTypeForm"), [](QDialog *d) { return chooseTopCategory(d, QStringLiteral("住院")); });
    QTest::mouseClick(w->button_check, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    // Only the category changed; name, price, creator and date stay as they were.
    QCOMPARE(itemRow("G'02"), QStringLiteral("002/专家挂号/12.0/张三/2024-03-05"));
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    QCOMPARE(w->Query->FieldByName(QStringLiteral("MONEY_TYPE_NAME"))->AsString(), QStringLiteral("住院"));
    // F10 with the all-data answer drops the code condition, so the next selection is not still
    // filtered to G'02.
    QXExpectAllData(env->dialogs());
    QTest::keyClick(w->DBGrid1, Qt::Key_F10);
    QVERIFY(select(w, {"住院"}));
    QCOMPARE(shownIds(w), QStringList({"G'02", "Z01"}));
}

void tst_MoneyItemFormUnit::editWindowRefusals()
{
    // The arguments are a record id, a category, a code and a name; this item holds code A1 and
    // name 甲.
    addMoneyItem("E240101000001", "001", "A1", "甲");
    TMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    QCOMPARE(shownIds(w), QStringList{"A1"});
    // this is captured so the callback can queue warnings on env while the edit window is open.
    expectEditWindow([this](TEditMoneyItemForm *e) {
        // A duplicate code or name is refused and the record stays in edit.
        QTest::keyClick(e, Qt::Key_F5);
        e->QXDBEdit_MONEY_ITEM_ID->setFocus();
        typeText(e->QXDBEdit_MONEY_ITEM_ID, QStringLiteral("A1"));
        // Each warning is queued before the F8 that raises it.
        env->dialogs().expectWarning(QStringLiteral("收费项目重复,已有该收费项目记录"));
        QTest::keyClick(e, Qt::Key_F8);
        // After each refusal the record is still being inserted, so the next correction is made on
        // the same record.
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsInsert);
        e->QXDBEdit_MONEY_ITEM_ID->setFocus();
        // selectAll makes the typed text replace the refused code instead of being appended to it.
        e->QXDBEdit_MONEY_ITEM_ID->selectAll();
        typeText(e->QXDBEdit_MONEY_ITEM_ID, QStringLiteral("A2"));
        e->QXDBEdit_MONEY_ITEM_NAME->setFocus();
        typeText(e->QXDBEdit_MONEY_ITEM_NAME, QStringLiteral("甲"));
        env->dialogs().expectWarning(QStringLiteral("名称重复,已有该名称记录"));
        QTest::keyClick(e, Qt::Key_F8);
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsInsert);
        // A price that is no number.
        e->QXDBEdit_MONEY_ITEM_NAME->selectAll();
        typeText(e->QXDBEdit_MONEY_ITEM_NAME, QStringLiteral("乙"));
        e->QXDBComboEdit_MONEY_ITEM_SELL_PRICE->setFocus();
        // "-." is typed to reach the number conversion's own warning text.
        typeText(e->QXDBComboEdit_MONEY_ITEM_SELL_PRICE, QStringLiteral("-."));
        env->dialogs().expectWarning(QStringLiteral("'-.' is not a valid floating point value"));
        QTest::keyClick(e, Qt::Key_F8);
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsInsert);
        // Checks that the three warnings so far were all raised before going on.
        QX_VERIFY_DIALOGS(*env);
        // An empty code.
        QTRY_COMPARE(e->focusWidget(), e->QXDBComboEdit_MONEY_ITEM_SELL_PRICE);
        e->QXDBComboEdit_MONEY_ITEM_SELL_PRICE->selectAll();
        typeText(e->QXDBComboEdit_MONEY_ITEM_SELL_PRICE, QStringLiteral("3"));
        e->QXDBEdit_MONEY_ITEM_ID->setFocus();
        e->QXDBEdit_MONEY_ITEM_ID->selectAll();
        // Delete on the selected text leaves the code empty.
        QTest::keyClick(e->QXDBEdit_MONEY_ITEM_ID, Qt::Key_Delete);
        env->dialogs().expectWarning(QStringLiteral("必须输入收费项目"));
        QTest::keyClick(e, Qt::Key_F8);
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsInsert);
        // Closing while editing is refused (关闭 is off, the close box asks for a save or cancel first).
        QTest::keyClick(e, Qt::Key_F12);
        QVERIFY(e->isVisible());
        // Queued before close(): the close box raises this warning, while F12 above closes nothing
        // and raises none.
        env->dialogs().expectWarning(QStringLiteral("必须先按"));
        e->close();
        QVERIFY(e->isVisible());
        // F9 cancels the insert, which leaves browse state and lets expectEditWindow close the
        // window with F12.
        QTest::keyClick(e, Qt::Key_F9);
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
    QX_VERIFY_DIALOGS(*env);
    // None of the refused records was saved; only A1 is stored.
    QCOMPARE(count("SELECT COUNT(*) FROM QX_MONEY_ITEM_TABLE"), 1);

    // At the root a new item has no category.
    expectEditWindow([this](TEditMoneyItemForm *e) {
        QTest::keyClick(e, Qt::Key_F5);
        // The category is emptied directly on the record, so the save meets the missing-category
        // check whatever the tree selection is.
        e->EditDataSet->FieldByName(QStringLiteral("MONEY_TYPE_ID"))->SetAsString(QString());
        e->QXDBEdit_MONEY_ITEM_ID->setFocus();
        typeText(e->QXDBEdit_MONEY_ITEM_ID, QStringLiteral("B1"));
        env->dialogs().expectWarning(QStringLiteral("必须选择收费类别"));
        QTest::keyClick(e, Qt::Key_F8);
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsInsert);
        QTest::keyClick(e, Qt::Key_F9);
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
    QX_VERIFY_DIALOGS(*env);
}

void tst_MoneyItemFormUnit::deleteWithAttachments_data()
{
    // Each row runs deleteWithAttachments once, with init and cleanup around it.
    QTest::addColumn<bool>("forcedFailure");
    QTest::newRow("deleted") << false;
    QTest::newRow("forced failure") << true;
}

void tst_MoneyItemFormUnit::deleteWithAttachments()
{
    QFETCH(bool, forcedFailure);
    addMoneyItem("E240101000001", "001", "A1", "甲");
    addMoneyItem("E240101000002", "001", "A2", "乙");
    // A1 gets two file rows, one without a title, and A2 gets one, so the counts tell which item's
    // rows went.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_MONEY_ITEM_MASTER_FILE_TABLE (MONEY_ITEM_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME) VALUES "
                    "('E240101000001', 'F240101000001', '合同'), ('E240101000001', 'F240101000002', NULL), "
                    "('E240101000002', 'F240101000003', '其他')"));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO QX_MONEY_ITEM_MASTER_PICTURE_TABLE (MONEY_ITEM_RECORD_ID, PICTURE_RECORD_ID, PICTURE_TITLE_NAME) "
                    "VALUES ('E240101000001', 'P240101000001', '照片')"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_ITEM_NOTE_TABLE VALUES ('E240101000001', '说明')"));
    // The folder is made first so the attachment files can be written.
    QVERIFY(QDir().mkpath(QDir(InstallDir).filePath(QStringLiteral("DataFile"))));
    // Files exist for A1's first document, A1's picture and A2's document. A1's second document
    // row has no file on disk.
    for (const char *id : {"F240101000001", "P240101000001", "F240101000003"}) {
        QFile f(AttachmentFilePath(QLatin1String(id)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The trigger aborts every delete on the item table, so the item delete fails with the
    // database error.
    if (forcedFailure)
        QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER QX_FAIL BEFORE DELETE ON QX_MONEY_ITEM_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END"));

    TMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    // The current row must be A1 so F7 deletes it.
    QVERIFY(w->Query->Locate(QStringLiteral("MONEY_ITEM_ID"), {QStringLiteral("A1")}));
    // The confirmation is answered yes in both rows; only the forced failure also expects the
    // error warning.
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
    if (forcedFailure)
        env->dialogs().expectWarning(QStringLiteral("数据删除过程发生错误"));
    QTest::keyClick(w->DBGrid1, Qt::Key_F7);
    QX_VERIFY_DIALOGS(*env);

    // gone is how many of A1's own rows are expected to be removed: 1 when deleted, 0 on failure.
    const int gone = forcedFailure ? 0 : 1;
    QCOMPARE(shownIds(w), forcedFailure ? QStringList({"A1", "A2"}) : QStringList{"A2"});
    // Deleted: 2 items become 1, A1's pictures and notes drop from 1 to 0, and its two file rows
    // go while A2's stays, leaving 1 of 3. On failure every count is unchanged.
    QCOMPARE(count("SELECT COUNT(*) FROM QX_MONEY_ITEM_TABLE"), 2 - gone);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_MONEY_ITEM_MASTER_FILE_TABLE"), forcedFailure ? 3 : 1);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_MONEY_ITEM_MASTER_PICTURE_TABLE"), 1 - gone);
    QCOMPARE(count("SELECT COUNT(*) FROM QX_MONEY_ITEM_NOTE_TABLE"), 1 - gone);
    // Files are expected to survive a failed delete, so file removal must follow only a successful
    // database delete.
    QCOMPARE(QFile::exists(AttachmentFilePath(QStringLiteral("F240101000001"))), forcedFailure);
    QCOMPARE(QFile::exists(AttachmentFilePath(QStringLiteral("P240101000001"))), forcedFailure);
    // Another item's copy is never touched.
    QVERIFY(QFile::exists(AttachmentFilePath(QStringLiteral("F240101000003"))));
}

void tst_MoneyItemFormUnit::definitionChangeRebuildsColumns()
{
    addMoneyItem("E240101000001", "001", "A1", "甲");
    TMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    QCOMPARE(w->Query->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->DisplayLabel(), QStringLiteral("收费项目"));
    // Before the change this column has no definition row and is hidden.
    QVERIFY(!w->Query->FieldByName(QStringLiteral("MONEY_ITEM_TEXT_FIELD1"))->Visible());
    // Both definition changes are made while the window is open, so the open window's columns are
    // not yet the new ones.
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE SYS_MONEY_ITEM_FIELD_TABLE SET FIELD_DISPLAY_NAME = '编码' WHERE FIELD_NAME = 'MONEY_ITEM_ID'"));
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_MONEY_ITEM_FIELD_TABLE VALUES ('MONEY_ITEM_TEXT_FIELD1', '产地', 'String', 50, 12, 'T', NULL, 5)"));
    QTest::mouseClick(w->button_close, Qt::LeftButton);
    // Waits until the child window is gone, so the reopen builds a new window from the
    // definitions.
    QTRY_VERIFY(!form->findChild<TMoneyItemForm *>(QStringLiteral("MoneyItemForm")));
    w = openFromMenu();
    QVERIFY(w);
    QCOMPARE(w->Query->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->DisplayLabel(), QStringLiteral("编码"));
    QVERIFY(w->Query->FieldByName(QStringLiteral("MONEY_ITEM_TEXT_FIELD1"))->Visible());
    QCOMPARE(w->Query->FieldByName(QStringLiteral("MONEY_ITEM_TEXT_FIELD1"))->DisplayLabel(), QStringLiteral("产地"));
    // The global caption map is rebuilt too, not only the query's labels.
    QCOMPARE(FieldCaptions.value(QStringLiteral("MONEY_ITEM_TEXT_FIELD1")), QStringLiteral("产地"));
}

void tst_MoneyItemFormUnit::editWindowCategoryCostAndPickers()
{
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE SYS_RIGHT_TABLE SET CURRENCY_RIGHT = '是'"));
    addMoneyItem("E240101000001", "001001", "A1", "甲");
    // A date column in slot 5 gives the date editor that is checked later.
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_MONEY_ITEM_FIELD_TABLE VALUES ('MONEY_ITEM_DATE_FIELD1', '有效期', 'Date', 0, 10, 'D', NULL, 5)"));
    // The cost price needs the management right.
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE SYS_RIGHT_TABLE SET CURRENCY_RIGHT = '是' WHERE USE_ID = ?", {User}));
    TMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    expectEditWindow([this](TEditMoneyItemForm *e) {
        QCOMPARE(e->Label240->Caption(), QStringLiteral("门诊-挂号"));
        // The category button works only while the item is edited.
        QVERIFY(!e->Button_Type->isEnabled());
        // F6 switches the current record to edit.
        QTest::keyClick(e, Qt::Key_F6);
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsEdit);
        QVERIFY(e->Button_Type->isEnabled());
        // Queued inside the edit window's callback, before the button click that opens the
        // chooser.
        env->dialogs().expectDialog(QStringLiteral("SelectMoneyTypeForm"), [](QDialog *d) { return chooseTopCategory(d, QStringLiteral("住院")); });
        QTest::mouseClick(e->Button_Type, Qt::LeftButton);
        // The caption now shows 住院 alone, because the new category has no parent above it.
        QCOMPARE(e->Label240->Caption(), QStringLiteral("住院"));
        // The cost price through the sell price's button, writable while editing.
        env->dialogs().expectDialog(QStringLiteral("TCostPriceForm"), [](QDialog *d) {
            auto *cost = static_cast<TCostPriceForm *>(d);
            cost->show();
            // QVERIFY returns void on failure, so it sits in a lambda returning void inside this
            // callback, which must return an int.
            [&] { QVERIFY(!cost->QXEdit1->isReadOnly()); }();
            // 3.5 written here becomes the stored MONEY_ITEM_COST_PRICE checked at the end.
            cost->QXEdit1->setText(QStringLiteral("3.5"));
            cost->Button_ok->click();
            return cost->result();
        });
        e->QXDBComboEdit_MONEY_ITEM_SELL_PRICE->ButtonClick();
        // Enter in the empty unit editor opens the unit list; closed without a choice the focus stays.
        auto *unit = e->findChild<TQXDBComboEdit *>(QStringLiteral("QXDBComboEdit_MONEY_ITEM_UNIT"));
        unit->setFocus();
        // Rejecting the unit list models closing it without a choice.
        env->dialogs().expectDialog(QStringLiteral("SelectEditForm"), [](QDialog *) { return QDialog::Rejected; });
        QTest::keyClick(unit, Qt::Key_Return);
        QX_VERIFY_DIALOGS(*env);
        QCOMPARE(e->focusWidget(), unit);
        typeText(unit, QStringLiteral("次"));
        // With a unit typed, Enter opens no list; an unexpected dialog would fail at
        // QX_VERIFY_DIALOGS.
        QTest::keyClick(unit, Qt::Key_Return);
        QX_VERIFY_DIALOGS(*env);
        // Enter in the empty date editor opens the date picker; the chosen date is written and the focus moves on.
        auto *date = e->findChild<TQXDBComboEdit *>(QStringLiteral("QXDBComboEditMONEY_ITEM_DATE_FIELD1"));
        // Slot 5 sits at (63, 30), directly under the code editor at (63, 10).
        QCOMPARE(date->geometry(), QRect(63, 30, 135, 20));
        date->setFocus();
        env->dialogs().expectDialog(QStringLiteral("DateForm"), [](QDialog *d) {
            auto *picker = static_cast<TDateForm *>(d);
            // The picker starts on the pinned clock's day, 2024-03-05.
            [&] { QCOMPARE(picker->CalendarDate(), QDate(2024, 3, 5)); }();
            picker->SetCalendarDate(QDate(2025, 12, 31));
            return int(QDialog::Accepted);
        });
        QTest::keyClick(date, Qt::Key_Return);
        QX_VERIFY_DIALOGS(*env);
        // The picked day is written to the record as yyyy-MM-dd text.
        QCOMPARE(e->EditDataSet->FieldByName(QStringLiteral("MONEY_ITEM_DATE_FIELD1"))->AsString(), QStringLiteral("2025-12-31"));
        QTest::keyClick(e, Qt::Key_F8);
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
    });
    // F6 on the grid opens the edit window on the current item, A1.
    QTest::keyClick(w->DBGrid1, Qt::Key_F6);
    QX_VERIFY_DIALOGS(*env);
    // Category 002, cost 3.5, unit 次, and EDIT_NAME set to the logged-in user on saving.
    QCOMPARE(GetSqlText(QXDatabaseName,
                        "SELECT MONEY_TYPE_ID || '/' || MONEY_ITEM_COST_PRICE || '/' || MONEY_ITEM_UNIT || '/' || EDIT_NAME FROM "
                        "QX_MONEY_ITEM_TABLE"),
             QStringLiteral("002/3.5/次/张三"));
}

void tst_MoneyItemFormUnit::moveNeedsTheAddRight()
{
    // Takes away the add right for all users, A01 included.
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE SYS_RIGHT_TABLE SET ADD_RIGHT = '否', VERIFY_RIGHT = '是'"));
    addMoneyItem("E240101000001", "001", "A1", "甲");
    TMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    QCOMPARE(w->Query->RecordCount(), 1);
    QVERIFY(w->button_check->isVisible());
    // Moving stays visible but is disabled without the add right, like adding, while the notes
    // button still works.
    QVERIFY(!w->button_check->isEnabled());
    QVERIFY(!w->button_add->isEnabled());
    QVERIFY(w->SpeedButton2->isEnabled());
}

void tst_MoneyItemFormUnit::costPriceNeedsTheManagementRight()
{
    addMoneyItem("E240101000001", "001001", "A1", "甲");
    TMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    expectEditWindow([](TEditMoneyItemForm *e) {
        QTest::keyClick(e, Qt::Key_F6);
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsEdit);
        TQXDBComboEdit *price = e->QXDBComboEdit_MONEY_ITEM_SELL_PRICE;
        // No button to click, no key to open it, and the handler opens nothing (an unexpected dialog fails).
        QCOMPARE(price->ButtonWidth(), 0);
        QVERIFY(!price->holder()->isVisible());
        price->setFocus();
        // Alt+Down is tried as the keyboard way to open the dropdown. No dialog is queued, so any
        // window it opened would be recorded as a failure.
        QTest::keyClick(price, Qt::Key_Down, Qt::AltModifier);
        // Calls the click handler directly, to cover the case where the handler checks the right
        // itself.
        e->QXDBComboEdit_MONEY_ITEM_SELL_PRICEButtonClick();
        QTest::keyClick(e, Qt::Key_F9);
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F6);
    QX_VERIFY_DIALOGS(*env);
}

void tst_MoneyItemFormUnit::unitListFollowsTheAddRight()
{
    addMoneyItem("E240101000001", "001001", "A1", "甲");
    TMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    // Filled inside the nested callback through the reference captures and checked after the edit
    // window closes.
    QStringList offered;
    expectEditWindow([&](TEditMoneyItemForm *e) {
        QTest::keyClick(e, Qt::Key_F6);
        auto *unit = e->findChild<TQXDBComboEdit *>(QStringLiteral("QXDBComboEdit_MONEY_ITEM_UNIT"));
        // The unit list opened from the item window adds a unit under the item window's add right, and it is chosen.
        env->dialogs().expectDialog(QStringLiteral("SelectEditForm"), [](QDialog *d) {
            auto *list = qobject_cast<TSelectEditForm *>(d);
            list->show();
            // A void lambda, so the QVERIFYs can return inside a callback that returns an int.
            [&] {
                // With the ADD_RIGHT given in init, the unit list allows add, edit and delete.
                QVERIFY(list->button_add->isEnabled());
                QVERIFY(list->button_edit->isEnabled());
                QVERIFY(list->button_delete->isEnabled());
            }();
            QTest::mouseClick(list->button_add, Qt::LeftButton);
            typeText(list->QXDBEdit1, QStringLiteral("盒"));
            // Saves the new unit before OK, so OK chooses a stored unit.
            QTest::mouseClick(list->button_save, Qt::LeftButton);
            QTest::mouseClick(list->button_Ok, Qt::LeftButton);
            return list->result();
        });
        unit->ButtonClick();
        QX_VERIFY_DIALOGS(*env);
        // The chosen unit is written into the item's unit editor.
        QCOMPARE(unit->text(), QStringLiteral("盒"));
        QTest::keyClick(e, Qt::Key_F8);
        QCOMPARE(e->EditDataSet->State(), TDataSetState::dsBrowse);
        // The next time the unit is offered.
        QTest::keyClick(e, Qt::Key_F6);
        env->dialogs().expectDialog(QStringLiteral("SelectEditForm"), [&](QDialog *d) {
            auto *list = qobject_cast<TSelectEditForm *>(d);
            list->show();
            // Reads every unit the list offers, in its query's order.
            for (int row = 0; row < list->Query->RecordCount(); ++row)
                offered << list->Query->TextAt(row, list->Query->FieldByName(QStringLiteral("MONEY_ITEM_UNIT")));
            return int(QDialog::Rejected);
        });
        unit->ButtonClick();
        QTest::keyClick(e, Qt::Key_F9);
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F6);
    QX_VERIFY_DIALOGS(*env);
    // Only the unit added above is offered, so the list comes from units stored with items.
    QCOMPARE(offered, QStringList{QStringLiteral("盒")});
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT MONEY_ITEM_UNIT FROM QX_MONEY_ITEM_TABLE"), QStringLiteral("盒"));
}

void tst_MoneyItemFormUnit::settingsForAnAdministrator()
{
    // Makes the settings button Button_Other visible; init resets the flag for the next test.
    IsAdministrator = true;
    TMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(w->Button_Other->isVisible());
    // This lambda shadows the namespace choose. choice counts from 1 and Button takes an index
    // from 0, so choice 2 checks Button(1).
    auto choose = [this](int choice) {
        env->dialogs().expectDialog(QStringLiteral("SelectItemQueryForm"), [choice](QDialog *d) {
            auto *f = qobject_cast<TSelectItemQueryForm *>(d);
            f->show();
            f->RadioGroup->Button(choice - 1)->setChecked(true);
            QTest::mouseClick(f->Button_ok, Qt::LeftButton);
            return f->result();
        });
    };
    // The field designer opened and closed without a slot: nothing to rebuild.
    choose(1);
    env->dialogs().expectDialog(QStringLiteral("SetMoneyItemFieldForm"), [](QDialog *d) {
        d->show();
        QTest::mouseClick(static_cast<TFieldDesignerForm *>(d)->Button_Close, Qt::LeftButton);
        // The designer is closed without opening a slot.
        return d->result();
    });
    QTest::mouseClick(w->Button_Other, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    // The item term: the window's captions and the main window follow.
    choose(2);
    env->dialogs().expectDialog(QStringLiteral("SetTitleNameForm"), [](QDialog *d) {
        auto *dialog = static_cast<TSetTitleNameForm *>(d);
        dialog->show();
        dialog->QXEdit1->selectAll();
        typeText(dialog->QXEdit1, QStringLiteral("服务项目"));
        QTest::mouseClick(dialog->Button_ok, Qt::LeftButton);
        return dialog->result();
    });
    QTest::mouseClick(w->Button_Other, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    // Every caption's 收费项目 is replaced by the new term: 收费项目资料录入编辑窗口 becomes 服务项目资料录入编辑窗口.
    QCOMPARE(w->windowTitle(), QStringLiteral("服务项目资料录入编辑窗口"));
    QCOMPARE(w->SpeedButton2->text(), QStringLiteral("服务项目说明"));
    QCOMPARE(w->SpeedButton1->text(), QStringLiteral("服务项目图片资料"));
    QCOMPARE(w->SpeedButton4->text(), QStringLiteral("服务项目电子文档"));
    // The global note caption follows too, not only the window's buttons.
    QCOMPARE(MoneyItemNoteCaption, QStringLiteral("服务项目说明"));
    // The main window's menu entry is renamed as well.
    QCOMPARE(form->N24->text(), QStringLiteral("服务项目资料录入编辑"));
}

void tst_MoneyItemFormUnit::fieldDesignerFromSettings()
{
    addMoneyItem("E240101000001", "001", "A1", "甲");
    IsAdministrator = true;
    TMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(w->Button_Other->isVisible());
    // Before the designer runs, text field 2 is hidden.
    QVERIFY(!w->Query->FieldByName(QStringLiteral("MONEY_ITEM_TEXT_FIELD2"))->Visible());
    // A stored grid layout of another user, B02, which the designer change must remove.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_MONEY_ITEM_NAME_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
                                    "FIELD_WIDTH) VALUES ('B02', 'MoneyItemForm', 'DBGrid1', 'MONEY_ITEM_ID', 200)"));

    // 设置 -> 设置字段 -> slot 6 gets text field 2 as 规格, offered for sorting.
    env->dialogs().expectDialog(QStringLiteral("SelectItemQueryForm"), [](QDialog *d) {
        auto *f = qobject_cast<TSelectItemQueryForm *>(d);
        f->show();
        // Clicks at the left edge of the first button, on the button itself rather than beyond its
        // text.
        QTest::mouseClick(f->RadioGroup->Button(0), Qt::LeftButton, {}, QPoint(6, f->RadioGroup->Button(0)->height() / 2));
        QTest::mouseClick(f->Button_ok, Qt::LeftButton);
        return f->result();
    });
    // this is captured so the designer callback can queue the column chooser that opens from
    // inside it.
    env->dialogs().expectDialog(QStringLiteral("SetMoneyItemFieldForm"), [this](QDialog *d) {
        auto *f = qobject_cast<TFieldDesignerForm *>(d);
        f->show();
        // Queued inside the designer's callback, before the click on slot 6 that opens the
        // chooser.
        env->dialogs().expectDialog(QStringLiteral("SelectMoneyItemFieldForm"), [](QDialog *c) {
            auto *chooser = qobject_cast<TColumnChooserForm *>(c);
            chooser->show();
            typeText(chooser->QXEdit1, QStringLiteral("规格"));
            const int item = chooser->QXComboBox1->findText(QStringLiteral("2字符字段"));
            // setCurrentIndex does not emit activated, so the signal is emitted by hand as a
            // user's pick would.
            chooser->QXComboBox1->setCurrentIndex(item);
            emit chooser->QXComboBox1->activated(item);
            chooser->CheckBox1->setChecked(true);
            QTest::mouseClick(chooser->Button_ok, Qt::LeftButton);
            return chooser->result();
        });
        // SpeedButton[6] is the designer's button for slot 6.
        QTest::mouseClick(f->SpeedButton[6], Qt::LeftButton);
        QTest::mouseClick(f->Button_Close, Qt::LeftButton);
        return f->result();
    });
    QTest::mouseClick(w->Button_Other, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);

    // The grid, the find fields and the sort offers follow; every user's stored layout is gone.
    QVERIFY(w->Query->Active());
    QCOMPARE(shownIds(w), QStringList({"A1"}));
    TQXField *spare = w->Query->FieldByName(QStringLiteral("MONEY_ITEM_TEXT_FIELD2"));
    QVERIFY(spare->Visible());
    QCOMPARE(spare->DisplayLabel(), QStringLiteral("规格"));
    QVERIFY(w->DBGrid1->ColumnOfField(QStringLiteral("MONEY_ITEM_TEXT_FIELD2")) >= 0);
    bool findable = false;
    // FieldsData feeds the find window's field list; a match needs both the column and its
    // caption.
    for (const TFieldsData &c : w->FieldsData)
        findable = findable || (c.FieldName == QStringLiteral("MONEY_ITEM_TEXT_FIELD2") && c.Caption == QStringLiteral("规格"));
    QVERIFY(findable);
    QVERIFY(w->SortCaptions.contains(QStringLiteral("规格")));
    // The stored grid layouts were cleared for every user, B02 included.
    QCOMPARE(count("SELECT Count(*) FROM SYS_MONEY_ITEM_NAME_TABLE"), 0);

    // The edit window places the new column in its slot.
    expectEditWindow([](TEditMoneyItemForm *e) {
        auto *editor = e->findChild<QWidget *>(QStringLiteral("QXDBEdit_MONEY_ITEM_TEXT_FIELD2"));
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        // Slot 6: below the name of slot 2.
        QCOMPARE(editor->x(), e->QXDBEdit_MONEY_ITEM_NAME->x());
        QVERIFY(editor->y() > e->QXDBEdit_MONEY_ITEM_NAME->y());
    });
    // button_edit opens the edit window that the callback above inspects.
    QTest::mouseClick(w->button_edit, Qt::LeftButton);
    QX_VERIFY_DIALOGS(*env);
    // Cleared here as well as in init, so the flag does not outlast this test.
    IsAdministrator = false;
}

void tst_MoneyItemFormUnit::printsThroughTheTemplateChooser_data()
{
    // costRight grants CURRENCY_RIGHT; fields is the expected print field list, in order.
    QTest::addColumn<bool>("costRight");
    QTest::addColumn<QStringList>("fields");
    // Name, caption and where a template may use it: "M" a single value, "D" a repeated line.
    const QStringList head{"MONEY_TYPE_NAME:收费类别:MD", "MONEY_ITEM_ID:收费项目:MD", "MONEY_ITEM_NAME:名称:MD",
                           "MONEY_ITEM_UNIT:单位:MD"};
    const QStringList tail{"MONEY_ITEM_SELL_PRICE:价格:MD",   "MONEY_ITEM_TEXT_NOTE:备注:MD", "MONEY_ITEM_NOTE:收费项目说明:M",
                           "CREATE_NAME:建档人员:MD",          "CREATE_DATE:建档日期:MD",      "EDIT_NAME:修改人员:MD",
                           "EDIT_DATE:修改日期:MD"};
    // A plain user gets 11 fields; the management right adds the cost price after the unit, giving
    // 12.
    QTest::newRow("plain user") << false << head + tail;
    QTest::newRow("management right") << true << head + QStringList{"MONEY_ITEM_COST_PRICE:成本价格:MD"} + tail;
}

void tst_MoneyItemFormUnit::printsThroughTheTemplateChooser()
{
    QFETCH(bool, costRight);
    QFETCH(QStringList, fields);
    // Without pdftotext on the path the test is skipped instead of failing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    if (costRight)
        QVERIFY(ExecSql(QXDatabaseName, "UPDATE SYS_RIGHT_TABLE SET CURRENCY_RIGHT = '是' WHERE USE_ID = ?", {User}));
    addMoneyItem(QStringLiteral("R1"), QStringLiteral("001001"), QStringLiteral("G01"), QStringLiteral("普通挂号"));
    addMoneyItem(QStringLiteral("R2"), QStringLiteral("002"), QStringLiteral("Z01"), QStringLiteral("床位费"));
    // Both items get creator 李四, so the detail line's [建档人员] has a known name to find in the PDF.
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE QX_MONEY_ITEM_TABLE SET CREATE_NAME = '李四', MONEY_ITEM_COST_PRICE = 7.5"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO QX_MONEY_ITEM_NOTE_TABLE VALUES ('R1', '挂号须知'), ('R2', '住院须知')"));
    // Expected to fill the <单位名称> cell, since the PDF must contain this name.
    CompanyName = QStringLiteral("启晓医院");
    // A list template of the window: a title line, the current item's long note, one detail line per item.
    TReportControl control;
    control.SetPageSize(794, 1123);
    control.NewTable(2, 3);
    control.Line(0)->Cell(0)->SetCellText(QStringLiteral("项目清单"));
    control.Line(0)->Cell(1)->SetCellText(QStringLiteral("<单位名称>"));
    control.Line(1)->Cell(0)->SetCellText(QStringLiteral("{收费项目说明}"));
    control.Line(2)->Cell(0)->SetCellText(QStringLiteral("[名称]"));
    control.Line(2)->Cell(1)->SetCellText(QStringLiteral("[建档人员]"));
    control.UpdateLines();
    // The template row for the list window: id BX1, title 项目清单, type M.
    InsertPrintTemplate({QStringLiteral("MoneyItemForm"), QStringLiteral("BX1"), QStringLiteral("项目清单"), QStringLiteral("M")});
    // The template's bytes are written under DatabaseDir, where the chooser is checked to look.
    QFile file(PrintTemplatePath(DatabaseDir, QStringLiteral("BX1")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(control.SaveToBytes());
    file.close();
    const QString pdf = env->root() + QStringLiteral("/items.pdf");
    // Sends printing into the PDF file instead of a printer.
    TPdfReportPrinters printers(pdf);
    SetReportPrinterService(&printers);

    TMoneyItemForm *w = openFromMenu();
    QVERIFY(w);
    QCOMPARE(shownIds(w).size(), 2);
    // Moves to the last row; the {收费项目说明} cell prints the current item's note, so the expected
    // note follows whichever code ends up last.
    w->Query->Last();
    const QString currentNote = w->Query->FieldByName(QStringLiteral("MONEY_ITEM_ID"))->AsString() == QLatin1String("Z01")
                                    ? QStringLiteral("住院须知")
                                    : QStringLiteral("挂号须知");
    env->dialogs().expectDialog(QStringLiteral("SelectPrintTableForm"), [&](QDialog *d) {
        auto *chooser = qobject_cast<TSelectPrintTableForm *>(d);
        chooser->show();
        [&] {
            // 修改报表 opens the designer on the chosen template.
            bool designed = false;
            // The designer's callback records what it was opened with, and the test checks it
            // after Button_Edit returns.
            env->dialogs().expectDialog(QStringLiteral("CreportForm"), [&designed](QDialog *designer) {
                auto *f = qobject_cast<TCreportForm *>(designer);
                designed = f && f->CatalogueMode() && f->PrintId == QLatin1String("BX1") && f->PrintType == QLatin1String("M");
                return 0;
            });
            chooser->Button_Edit->click();
            QVERIFY(designed);
            QCOMPARE(chooser->PrintIndex, QStringLiteral("MoneyItemForm"));
            QCOMPARE(chooser->PrintKind, 1);
            QCOMPARE(chooser->ListTitle, QStringLiteral("设置收费项目资料报表(报表模版)"));
            // The master data set is named by the window's object name and its query.
            QCOMPARE(chooser->MasterDataSetName, QStringLiteral("D,MoneyItemForm.Query"));
            QCOMPARE(chooser->TemplateDir, DatabaseDir);
            QStringList names;
            // Each field is rebuilt as name:caption:marks for comparison: the cost price with both
            // marks reads MONEY_ITEM_COST_PRICE:成本价格:MD.
            for (const TPrintFields &f : chooser->ListPrintFields)
                names << f.FieldName + QLatin1Char(':') + f.FieldCaption + QLatin1Char(':') + (f.InMaster ? QStringLiteral("M") : QString())
                             + (f.InDetail ? QStringLiteral("D") : QString());
            QCOMPARE(names, fields);
            // The sheet takes every print field but the long note.
            QStringList excel;
            for (const TExcelFieldName &f : chooser->ExcelFields)
                excel << f.FieldName + QLatin1Char(':') + f.FieldCaption;
            QStringList expected;
            // section(':', 0, 1) keeps name and caption: MONEY_ITEM_ID:收费项目:MD becomes
            // MONEY_ITEM_ID:收费项目. The long note is left out, giving 10 or 11 sheet fields.
            for (const QString &f : fields)
                if (!f.startsWith(QLatin1String("MONEY_ITEM_NOTE:")))
                    expected << f.section(QLatin1Char(':'), 0, 1);
            QCOMPARE(excel, expected);
            QVERIFY(chooser->Button_Excel->isVisible());
            QCOMPARE(chooser->QXExcel->ReportName(), QStringLiteral("收费项目资料报表"));
            QCOMPARE(chooser->Titles(), QStringList{QStringLiteral("项目清单")});
            // Prints the chosen template through the PDF printers while the chooser is open.
            chooser->Button_Print->click();
        }();
        return int(QDialog::Rejected);
    });
    w->button_print->click();
    // Unset right after the print, because printers lives only in this function.
    SetReportPrinterService(nullptr);
    QX_VERIFY_DIALOGS(*env);
    // The PDF must hold the title, the company name, both items' names from the repeated line, the
    // creator and the current item's note.
    const QString text = QXPdfText(pdf);
    for (const QString &expected : {QStringLiteral("项目清单"), QStringLiteral("启晓医院"), QStringLiteral("普通挂号"), QStringLiteral("床位费"),
                                    QStringLiteral("李四"), currentNote})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
}

// Creates the application object the widgets need and runs each private slot as a test function.
QTEST_MAIN(tst_MoneyItemFormUnit)
#include "tst_MoneyItemFormUnit.moc"
