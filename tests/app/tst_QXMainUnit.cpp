// The window manager: window list and menu, notices, browse right, exit guard, single instance.
#include "QXConfigUnit.h"
#include "QXFun.h"
#include "QXMainUnit.h"
#include "QXSingleInstanceUnit.h"
#include "QXTestSupport.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

class tst_QXMainUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowListAndMenu();
    void goneWindowIsDroppedOnRequest();
    void exitRefusedWhileAWindowIsOpen();
    void browseRight_data();
    void browseRight();
    void secondInstanceIsRefusedAndRaisesFirst();
    void onlyOneManagerPerMainWindow();

private:
    // The environment, the main window and its manager are all rebuilt for each test.
    std::unique_ptr<TQXTestEnvironment> env;
    std::unique_ptr<QMainWindow> main;
    // Constructed with main as its argument; the test never deletes it itself.
    TQXMain *qxMain = nullptr;
};

void tst_QXMainUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    main = std::make_unique<QMainWindow>();
    qxMain = new TQXMain(main.get());
    // A placeholder title; registering children renames this menu, and removing the last child
    // clears the title again.
    qxMain->WindowMenu = main->menuBar()->addMenu(QStringLiteral(" "));
}

void tst_QXMainUnit::cleanup()
{
    // The main window goes first, so its manager and children are gone before the environment is.
    main.reset();
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void tst_QXMainUnit::windowListAndMenu()
{
    QWidget a, b;
    int clicked = 0;
    qxMain->RegisterChild(QStringLiteral("PayMoneyForm"), &a, [&] { ++clicked; }, QStringLiteral("收费单据录入编辑"));
    qxMain->RegisterChild(QStringLiteral("DeptForm"), &b, nullptr, QStringLiteral("单位部门资料录入编辑"));
    // The names come back sorted, not in registration order.
    QCOMPARE(qxMain->ChildNames(), QStringList({"DeptForm", "PayMoneyForm"}));
    QCOMPARE(qxMain->WindowMenu->menuAction()->text(), QStringLiteral("打开的窗口"));
    QVERIFY(qxMain->WindowMenu->menuAction()->isVisible());
    QCOMPARE(qxMain->WindowMenu->actions().size(), 2);
    // The first menu action runs PayMoneyForm's callback, so the menu keeps registration order
    // while the names are sorted.
    qxMain->WindowMenu->actions().first()->trigger();
    QCOMPARE(clicked, 1);

    qxMain->HideFormMessage(&a);
    QVERIFY(!qxMain->IsChildVisible(QStringLiteral("PayMoneyForm")));
    qxMain->ShowFormMessage(&a);
    QVERIFY(qxMain->IsChildVisible(QStringLiteral("PayMoneyForm")));

    qxMain->CloseFormMessage(&a);
    // A repeated close notice and a null one are ignored: only DeptForm remains.
    qxMain->CloseFormMessage(&a); // a second notice changes nothing
    qxMain->CloseFormMessage(nullptr);
    QCOMPARE(qxMain->ChildCount(), 1);
    qxMain->CloseFormMessage(&b);
    QCOMPARE(qxMain->ChildCount(), 0);
    // With no children left, the menu is hidden and its title is cleared.
    QVERIFY(!qxMain->WindowMenu->menuAction()->isVisible());
    QCOMPARE(qxMain->WindowMenu->menuAction()->text(), QString());
}

void tst_QXMainUnit::goneWindowIsDroppedOnRequest()
{
    auto *w = new QWidget;
    qxMain->RegisterChild(QStringLiteral("EmployeeForm"), w, nullptr, QStringLiteral("员工"));
    QVERIFY(qxMain->ActivateChild(QStringLiteral("EmployeeForm")));
    // Deleted without a close notice, so the entry is still in the list at this point.
    delete w; // gone without its close notice
    // Activation finds the window gone, returns false and drops the entry; an unknown name also
    // returns false.
    QVERIFY(!qxMain->ActivateChild(QStringLiteral("EmployeeForm")));
    QCOMPARE(qxMain->ChildCount(), 0);
    QVERIFY(!qxMain->ActivateChild(QStringLiteral("NoSuchForm")));
}

void tst_QXMainUnit::exitRefusedWhileAWindowIsOpen()
{
    QWidget a;
    qxMain->RegisterChild(QStringLiteral("PayMoneyForm"), &a, nullptr, QStringLiteral("x"));
    // A hidden window still blocks the exit; the refusal shows one warning.
    qxMain->HideFormMessage(&a); // merely minimised still counts
    env->dialogs().expectWarning(QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
    QVERIFY(!qxMain->CanCloseMain());
    qxMain->CloseFormMessage(&a);
    QVERIFY(qxMain->CanCloseMain());
}

void tst_QXMainUnit::browseRight_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("right");
    QTest::newRow("granted") << "A01" << "数据备份" << true;
    QTest::newRow("apostrophe in user id") << "B'02" << "数据备份" << true;
    QTest::newRow("no row") << "C03" << "数据备份" << false;
    QTest::newRow("unknown program") << "A01" << "没有的程序" << false;
    QTest::newRow("apostrophe in program") << "A01" << "x' OR '1'='1" << false;
}

void tst_QXMainUnit::browseRight()
{
    QFETCH(QString, user);
    QFETCH(QString, program);
    QFETCH(bool, right);
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('A01', 3, 1, '是')"));
    // The doubled apostrophe in the SQL literal stores the id B'02.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('B''02', 3, 1, '是')"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('C03', 3, 1, '否')"));
    // C03's row has '否', so it has no right. The test expects 数据备份 under 系统管理 to resolve to the
    // ids inserted above; other program names match no row.
    QCOMPARE(qxMain->CheckBrowseRight(QStringLiteral("系统管理"), program, user), right);
}

void tst_QXMainUnit::secondInstanceIsRefusedAndRaisesFirst()
{
    QVERIFY(qxMain->StartUp(QStringLiteral("启晓收费管理系统")));
    QSignalSpy raised(qxMain, &TQXMain::RaiseRequested);
    QMainWindow second;
    auto *other = new TQXMain(&second);
    env->dialogs().expectWarning(QStringLiteral("程序已经运行"));
    // A second manager started under the same name is refused with a warning, and the first one is
    // asked to raise itself.
    QVERIFY(!other->StartUp(QStringLiteral("启晓收费管理系统")));
    // Waits up to 3000 ms for the raise request from the refused start.
    QVERIFY(raised.wait(3000));
    // Lock and socket sit in the user's own folder, which nobody else may enter.
    const QString dir = QXPrivateRuntimeDir();
    QVERIFY(!dir.isEmpty());
    QVERIFY(!dir.startsWith(QDir::tempPath() + QStringLiteral("/QX")));
    // The folder grants group and others no read or enter permission, and it lies outside the temp
    // folder's QX prefix.
    QCOMPARE(QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
             QFile::Permissions());
    const QStringList inside = QDir(dir).entryList({QStringLiteral("QX*")}, QDir::Files | QDir::System);
    // Exactly two QX entries, the lock and the socket; QDir::System is needed to list the socket.
    QCOMPARE(inside.size(), 2);
}

void tst_QXMainUnit::onlyOneManagerPerMainWindow()
{
    bool thrown = false;
    try {
        new TQXMain(main.get());
    } catch (const EQXException &e) {
        // A second manager on the same main window throws, with the message "TQXMain".
        thrown = e.message() == QStringLiteral("TQXMain");
    }
    QVERIFY(thrown);
}

QTEST_MAIN(tst_QXMainUnit)
#include "tst_QXMainUnit.moc"
