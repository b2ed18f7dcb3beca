// The list window base: rights on the buttons and keys, navigation messages, the close guard, the first-show
// handler and the register of list windows.
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXTestListWindow.h"
#include "QXTestSupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// Tests the list window base through registered sample list windows: how rights rows enable the
// buttons and the F5, F6 and F9 keys, filling query values from the working date,
// first/prior/next/last navigation and its warnings, refusing to close while a record is edited,
// saving from a focused editor, and the create and show handlers. Windows are made with
// QXCreateForm, whose second argument decides whether the window names its program; rights and the
// item table are set up in the test database first. Registering both sample classes here puts them
// in the list window register that the last test reads back.
QX_REGISTER_LIST_WINDOW(TTestListForm)
QX_REGISTER_LIST_WINDOW(TNamelessListForm)

namespace {

// The window must be active before simulated keys reach its controls; the wait fails the test if
// activation does not happen.
void showActive(QWidget *form)
{
    form->show();
    QApplication::setActiveWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
}

// Runs pending deleteLater requests at once, so a test can check whether a closed window was
// really freed.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_QXDFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void rightsDriveButtonsAndKeys_data();
    void rightsDriveButtonsAndKeys();
    void failedRightsReadAllowsNothing();
    void prepareQueryUsesTheWorkingDate();
    void navigationMessages_data();
    void navigationMessages();
    void closeRefusedWhileEditing();
    void saveTakesTheEditorsTextWhateverTheFocus();
    void createAndShowHandlersRunOnce();
    void everyListWindowNamesItsProgram();
};

void tst_QXDFormUnit::rightsDriveButtonsAndKeys_data()
{
    // named decides whether the window is created with its program names; addRight and editRight
    // fill the rights row, and an empty addRight leaves the row out.
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("addRight");
    QTest::addColumn<QString>("editRight");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("mayAdd");
    QTest::newRow("no rights row") << true << QString() << QString() << 0 << false;
    QTest::newRow("ADD_RIGHT alone gives add, edit and delete") << true << "是" << "否" << 0 << true;
    QTest::newRow("EDIT_RIGHT alone gives nothing") << true << "否" << "是" << 0 << false;
    QTest::newRow("Ctrl+F5 acts like F5") << true << "是" << "否" << int(Qt::ControlModifier) << true;
    QTest::newRow("no program names: no rights") << false << "是" << "是" << 0 << false;
}

void tst_QXDFormUnit::rightsDriveButtonsAndKeys()
{
    QFETCH(bool, named);
    QFETCH(QString, addRight);
    QFETCH(QString, editRight);
    QFETCH(int, modifiers);
    QFETCH(bool, mayAdd);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(3));
    if (!addRight.isEmpty())
        QVERIFY(GrantTestRights(addRight, editRight));

    // Passing named as QXCreateForm's second argument is what gives the "no program names" row,
    // where even full rights enable nothing.
    std::unique_ptr<TTestListForm> form(QXCreateForm<TTestListForm>(nullptr, named));
    showActive(form.get());
    QCOMPARE(form->button_add->isEnabled(), mayAdd);
    QCOMPARE(form->button_edit->isEnabled(), mayAdd);
    QCOMPARE(form->button_delete->isEnabled(), mayAdd);
    // The rights row set up here has no PRINT_RIGHT, and save is enabled only while a record is
    // being added or edited.
    QVERIFY(!form->button_print->isEnabled()); // PRINT_RIGHT is never granted here
    QVERIFY(!form->button_save->isEnabled());
    QVERIFY(form->button_next->isEnabled());
    QCOMPARE(form->DS->RightAdd, mayAdd);

    const auto mods = Qt::KeyboardModifiers(modifiers);
    // F5 starts adding only when add is allowed; the Ctrl rows check that the modifier changes
    // nothing.
    QTest::keyClick(form->Edit1, Qt::Key_F5, mods);
    QCOMPARE(form->Query->State(), mayAdd ? TDataSetState::dsInsert : TDataSetState::dsBrowse);
    if (mayAdd) {
        QVERIFY(form->Adding);
        QVERIFY(form->button_save->isEnabled());
        QVERIFY(!form->button_add->isEnabled());
        // While a record is added, save is enabled, add is disabled and the grid is locked.
        QVERIFY(!form->DBGrid->isEnabled());
        // F9 cancels the insert and returns the query to browse, enabling add again.
        QTest::keyClick(form->Edit1, Qt::Key_F9, mods);
        QCOMPARE(form->Query->State(), TDataSetState::dsBrowse);
        QVERIFY(form->button_add->isEnabled());
    }
    // F6 starts editing under the same rights as adding, as the rows show.
    QTest::keyClick(form->Edit1, Qt::Key_F6, mods);
    QCOMPARE(form->Query->State(), mayAdd ? TDataSetState::dsEdit : TDataSetState::dsBrowse);
    if (mayAdd) {
        QVERIFY(form->Editing && !form->Adding);
        // The edit is cancelled so the window is destroyed with no record being edited.
        QTest::keyClick(form->Edit1, Qt::Key_F9);
    }
    QX_VERIFY_DIALOGS(env);
}

void tst_QXDFormUnit::failedRightsReadAllowsNothing()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(2));
    // With the rights table dropped, reading rights fails; the failure is expected as an error
    // dialog on show, and the window then allows nothing.
    QVERIFY(ExecSql(QXDatabaseName, QStringLiteral("DROP TABLE SYS_RIGHT_TABLE")));
    std::unique_ptr<TTestListForm> form(QXCreateForm<TTestListForm>());
    env.dialogs().expectError(QString());
    form->show();
    for (QToolButton *b : {form->button_add, form->button_edit, form->button_delete, form->button_print})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QVERIFY(!form->DS->RightAdd);
    // Both F5 and F6 must leave the query browsing, as if no rights were granted.
    QTest::keyClick(form->Edit1, Qt::Key_F5);
    QTest::keyClick(form->Edit1, Qt::Key_F6);
    QCOMPARE(form->Query->State(), TDataSetState::dsBrowse);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXDFormUnit::prepareQueryUsesTheWorkingDate()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(1));
    std::unique_ptr<TTestListForm> form(QXCreateForm<TTestListForm>());
    // WorkDate and CurrentUserName are globals read by PrepareQuery: the period is the working
    // date's year and month digits, the date key is the whole date without dashes, and the working
    // date and user name are copied as they are.
    WorkDate = QStringLiteral("2024-05-01");
    CurrentUserName = QStringLiteral("张三");
    form->PrepareQuery(form->Query);
    QCOMPARE(form->Query->PeriodText, QStringLiteral("202405"));
    QCOMPARE(form->Query->DateKey, QStringLiteral("20240501"));
    QCOMPARE(form->Query->OperatorName, QStringLiteral("张三"));
    QCOMPARE(form->Query->WorkDateText, QStringLiteral("2024-05-01"));
}

void tst_QXDFormUnit::navigationMessages_data()
{
    // rows is the table size, start and stop are 1-based record numbers (0 when the table is
    // empty), and message is the warning expected, if any.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("stop");
    QTest::addColumn<QString>("message");
    QTest::newRow("next on the last") << 3 << 3 << "button_next" << 3 << "已到最后一个纪录";
    QTest::newRow("next in the middle") << 3 << 1 << "button_next" << 2 << "";
    QTest::newRow("next onto the last") << 3 << 2 << "button_next" << 3 << "";
    QTest::newRow("prior on the first") << 3 << 1 << "button_Prior" << 1 << "已到第一个纪录";
    QTest::newRow("prior onto the first") << 3 << 2 << "button_Prior" << 1 << "";
    QTest::newRow("first") << 3 << 3 << "button_First" << 1 << "";
    QTest::newRow("last") << 3 << 1 << "button_Last" << 3 << "";
    // On an empty table every navigation button shows the same warning and leaves the record
    // number at 0.
    QTest::newRow("first when empty") << 0 << 0 << "button_First" << 0 << "没有数据记录";
    QTest::newRow("prior when empty") << 0 << 0 << "button_Prior" << 0 << "没有数据记录";
    QTest::newRow("next when empty") << 0 << 0 << "button_next" << 0 << "没有数据记录";
    QTest::newRow("last when empty") << 0 << 0 << "button_Last" << 0 << "没有数据记录";
}

void tst_QXDFormUnit::navigationMessages()
{
    QFETCH(int, rows);
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(int, stop);
    QFETCH(QString, message);
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(rows));
    std::unique_ptr<TTestListForm> form(QXCreateForm<TTestListForm>());
    form->show();
    form->Query->SetRecNo(start);
    // A warning is expected only when the move cannot happen; a move that lands on the first or
    // last record raises none.
    if (!message.isEmpty())
        env.dialogs().expectWarning(message);
    form->findChild<QToolButton *>(button)->click();
    QCOMPARE(form->Query->RecNo(), stop);
    QX_VERIFY_DIALOGS(env);
}

void tst_QXDFormUnit::closeRefusedWhileEditing()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(2));
    QVERIFY(GrantTestRights(QStringLiteral("是"), QStringLiteral("否")));
    // QPointer is used because a list window deletes itself after closing; the test must see when
    // that happens.
    QPointer<TTestListForm> form = QXCreateForm<TTestListForm>();
    QSignalSpy notices(form->QXChild, &TQXChild::CloseFormMessage);
    showActive(form);

    QTest::keyClick(form->Edit1, Qt::Key_F5);
    QCOMPARE(form->Query->State(), TDataSetState::dsInsert);
    env.dialogs().expectWarning(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
    // F12 asks to close while the insert is still open; the close guard refuses with the warning,
    // and the checks below show the window was not freed, stays visible, stays in insert state and
    // sent no notice.
    QTest::keyClick(form->Edit1, Qt::Key_F12); // the close button is enabled while editing
    flushDeletes();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->Query->State(), TDataSetState::dsInsert);
    QCOMPARE(notices.count(), 0);

    // After F9 cancels the insert, closing succeeds and sends one notice carrying the window
    // itself.
    QTest::keyClick(form->Edit1, Qt::Key_F9);
    QVERIFY(form->close());
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).value<QWidget *>(), static_cast<QWidget *>(form.data()));
    flushDeletes();
    QVERIFY(!form); // a list window frees itself when closed
    QX_VERIFY_DIALOGS(env);
}

void tst_QXDFormUnit::saveTakesTheEditorsTextWhateverTheFocus()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(1));
    QVERIFY(GrantTestRights(QStringLiteral("是"), QStringLiteral("否")));
    std::unique_ptr<TTestListForm> form(QXCreateForm<TTestListForm>());
    // A data-bound edit on the ITEM_ID field is added to the panel, so a save must take its typed
    // text.
    auto *edit = new TQXDBEdit(form->Panel1);
    edit->setDataSource(form->DS);
    edit->setDataField(QStringLiteral("ITEM_ID"));
    showActive(form.get());
    QTest::keyClick(form->Edit1, Qt::Key_F5);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("009"));
    // F8 saves while the editor still has focus; the new record must be stored with the typed id
    // and focus must stay on the editor.
    QTest::keyClick(edit, Qt::Key_F8);
    QCOMPARE(form->Query->State(), TDataSetState::dsBrowse);
    // The save moved no focus: the dataset asked the editor for its text.
    QCOMPARE(form->focusWidget(), static_cast<QWidget *>(edit));
    QCOMPARE(GetSqlText(QXDatabaseName, QStringLiteral("SELECT COUNT(*) FROM QX_TEST_ITEM WHERE ITEM_ID = '009'")),
             QStringLiteral("1"));
    QX_VERIFY_DIALOGS(env);
}

void tst_QXDFormUnit::createAndShowHandlersRunOnce()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(2));
    std::unique_ptr<TTestListForm> form(QXCreateForm<TTestListForm>());
    // QXCreateForm has already run the create handler once; the show handler waits for the first
    // show and does not run again on later shows.
    QCOMPARE(form->CreateCount, 1);
    QCOMPARE(form->ShowCount, 0);
    form->show();
    form->hide();
    form->show();
    QCOMPARE(form->CreateCount, 1);
    QCOMPARE(form->ShowCount, 1);
    QVERIFY(form->QXChild->FormShown);

    // Shown without QXCreateForm, the window runs its create handler first.
    std::unique_ptr<TTestListForm> plain(new TTestListForm);
    QCOMPARE(plain->CreateCount, 0);
    plain->show();
    QCOMPARE(plain->CreateCount, 1);
    QCOMPARE(plain->ShowCount, 1);
    QVERIFY(plain->Query->Active());
}

void tst_QXDFormUnit::everyListWindowNamesItsProgram()
{
    TQXTestEnvironment env;
    QVERIFY2(env.isValid(), qPrintable(env.error()));
    QVERIFY(CreateTestItemTable(1));
    // The register lists the registered list window classes by name; of the two, only
    // TNamelessListForm is reported as naming no program group or program.
    QCOMPARE(QXListWindowClasses(), QStringList({"TNamelessListForm", "TTestListForm"}));
    QCOMPARE(QXListWindowsWithoutProgram(), QStringList({"TNamelessListForm: no program group or program"}));
    QX_VERIFY_DIALOGS(env);
}

QTEST_MAIN(tst_QXDFormUnit)
#include "tst_QXDFormUnit.moc"
