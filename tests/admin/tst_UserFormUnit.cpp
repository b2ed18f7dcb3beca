// The users window reached from the main window: a user added with the defaults, rights granted and revoked
// box by box, the refusals for an administrator, the delete with the user's rights, the layout clean-up, and a
// login as the new user that gets exactly the granted commands.
#include "AdminTestSupport.h"
#include "DMUnit.h"
#include "LogonFormUnit.h"
#include "MainFormUnit.h"
#include "PrevFormUnit.h"
#include "QXExcelUnit.h"
#include "QXClockUnit.h"
#include "QXDataSourceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "MainCommandUnit.h"
#include "QXMainUnit.h"
#include "QXNDBGridUnit.h"
#include "QXPageControlUnit.h"
#include "QXPasswordUnit.h"
#include "QXQueryUnit.h"
#include "QXAppTestSupport.h"
#include "QXTestSupport.h"
#include "QXWindowTestSupport.h"
#include "UserFormUnit.h"
#include "UserRightsUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// User number of the administrator row; administratorsAreKept locates it, expects its delete and
// its stop to be refused, and expects it to be the only row in SYS_USER_TABLE.
const QString Admin = QStringLiteral("A01");

// Reads one stored rights row as five characters in the order add, browse, print, verify,
// currency. Each character is the stored value, or '-' where the column is NULL, so "-是是--" means
// browse and print were written as 是 and the other three never written. The row is keyed by user,
// group (COMPOSE_ID) and program. Where no row exists, the tests compare the result with an empty
// QString.
QString rights(const QString &user, int compose, int program)
{
    return GetSqlText(QXDatabaseName,
                      "SELECT IFNULL(ADD_RIGHT,'-') || IFNULL(BROWSE_RIGHT,'-') || IFNULL(PRINT_RIGHT,'-') || "
                      "IFNULL(VERIFY_RIGHT,'-') || IFNULL(CURRENCY_RIGHT,'-') FROM SYS_RIGHT_TABLE "
                      "WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?",
                      {user, compose, program});
}

// Reads CB1 to CB5 in the same order as rights(): 'x' for a disabled box, otherwise '1' when
// ticked and '0' when clear. The disabled test comes first, so a disabled box reads 'x' whatever
// its tick. For example, "x00xx" means only the second and third boxes are offered and both are
// clear.
QString ticks(TUserForm *w)
{
    QString s;
    for (QCheckBox *cb : {w->CB1, w->CB2, w->CB3, w->CB4, w->CB5})
        s += !cb->isEnabled() ? QLatin1Char('x') : cb->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Picks a group by its shown text. setCurrentIndex alone does not emit QComboBox::activated, which
// Qt sends only for a user's choice, so the signal is emitted by hand to run what the form
// connects to it, as a real pick would.
void chooseGroup(QComboBox *box, const QString &name)
{
    const int i = box->findText(name);
    QVERIFY(i >= 0);
    box->setCurrentIndex(i);
    emit box->activated(i);
}

} // namespace

// Each window test builds the main window through the fixture, opens the users window from its
// menu entry, and checks the window, the rows in the database and the dialogs that came; the
// fixture's env and form are shared by all members.
class tst_UserFormUnit : public QObject, private TAdminFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void browseFollowsTheOtherBoxes_data();
    void browseFollowsTheOtherBoxes();
    void addUserGrantRightsAndLogIn();
    void checksSeeTheWrittenValues();
    void administratorsAreKept();
    void deleteTakesTheRightsAndCloseTheLayouts();
    void failedRightWriteIsReported();

private:
    void makeMainForm();
    TUserForm *openFromMenu();
    /// Rights page: the user, the group and the program chosen by clicks.
    void choose(TUserForm *w, const QString &user, const QString &group, const QString &program);

};

// A failed fixture setup fails the test before its body runs.
void tst_UserFormUnit::init()
{
    QVERIFY(TAdminFixture::init());
}

// Child windows of the main window are deleted here, before the fixture's own cleanup. The fixture
// returns its failures, such as dialogs expected and never shown, and any of them fail the test.
void tst_UserFormUnit::cleanup()
{
    if (form)
        for (QWidget *w : form->findChildren<TQXForm *>())
            delete w;
    const QStringList failures = TAdminFixture::cleanup();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

// The fixture builds the main window, then the 收费管理 setting is written as 是; a failed write fails
// the test.
void tst_UserFormUnit::makeMainForm()
{
    TAdminFixture::makeMainForm();
    QVERIFY(WriteSysId(QStringLiteral("收费管理"), QStringLiteral("是")));
}

// Shows the main window and triggers its users menu entry. The result is the active child named
// "UserForm", which callers check for null before use.
TUserForm *tst_UserFormUnit::openFromMenu()
{
    form->show();
    form->USERMENU->trigger();
    return QXActiveChild<TUserForm>(form.get(), QStringLiteral("UserForm"));
}

// The rights boxes are enabled only once a user and a program are chosen, so the clicks go user,
// then group, then a program from that group's list.
void tst_UserFormUnit::choose(TUserForm *w, const QString &user, const QString &group, const QString &program)
{
    w->PageControl1->setCurrentWidget(w->SheetUserRight);
    QXClickListItem(w->QXDBListBoxUser, user);
    chooseGroup(w->QXDBComboBoxCompose, group);
    QXClickListItem(w->QXDBListBoxProgram, program);
}

// before and applies hold the boxes as five characters in the order add, browse, print, verify,
// currency; clicked is the 0-based index of the clicked box and ticked is its new state. In "print
// ticks browse", ticking print (index 2) on 00000 gives 01100. In "browse not offered", applies
// 10111 leaves browse out, so ticking add gives 10000 with browse untouched. In "box not offered"
// the clicked add box is itself not offered, so nothing changes.
void tst_UserFormUnit::browseFollowsTheOtherBoxes_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("applies");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("after");
    QTest::newRow("print ticks browse") << "00000" << "11111" << 2 << true << "01100";
    QTest::newRow("browse stays while print") << "01100" << "11111" << 1 << false << "01100";
    QTest::newRow("browse alone goes") << "01000" << "11111" << 1 << false << "00000";
    QTest::newRow("print cleared keeps browse") << "01100" << "11111" << 2 << false << "01000";
    QTest::newRow("browse not offered") << "00000" << "10111" << 0 << true << "10000";
    QTest::newRow("box not offered") << "00000" << "01011" << 0 << true << "00000";
}

// Tests the box rule alone, with no window. Any character other than '1' counts as false, and the
// result is turned back into '1' and '0' characters for the comparison.
void tst_UserFormUnit::browseFollowsTheOtherBoxes()
{
    QFETCH(QString, before);
    QFETCH(QString, applies);
    QFETCH(int, clicked);
    QFETCH(bool, ticked);
    QFETCH(QString, after);
    std::array<bool, 5> b{}, a{};
    for (int i = 0; i < 5; ++i) {
        b[size_t(i)] = before.at(i) == '1';
        a[size_t(i)] = applies.at(i) == '1';
    }
    const std::array<bool, 5> r = RightBoxesAfterClick(b, a, clicked, ticked);
    QString s;
    for (bool v : r)
        s += v ? '1' : '0';
    QCOMPARE(s, after);
}

void tst_UserFormUnit::addUserGrantRightsAndLogIn()
{
    makeMainForm();
    TUserForm *w = openFromMenu();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("用户管理"));
    // Only the users window is open among the main window's children.
    QCOMPARE(form->QXMain->ChildNames(), QStringList{QStringLiteral("UserForm")});
    QVERIFY(w->button_add->isEnabled());

    // A new user with the defaults; the notice names the default password.
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
    QCOMPARE(w->Query->State(), TDataSetState::dsInsert);
    // The number is typed in lower case; the row is found afterwards as 'U02', so it is stored in
    // upper case.
    QXTypeText(w->QXDBEdit1, QStringLiteral("u02"));
    QXTypeText(w->QXDBEdit2, QStringLiteral("李四"));
    // The expected dialog is queued before the key that raises it; QX_VERIFY_DIALOGS then checks
    // that the queued dialog was shown with that text.
    env->dialogs().expectWarning(QStringLiteral("新用户的口令是: 947 "));
    QTest::keyClick(w->QXDBEdit2, Qt::Key_F8);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    // Pins the values a new user is saved with: 否 in SYS_USER, 有效 in STOP_RIGHT, plus the
    // creator's name and the date.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT USE_NAME || '/' || SYS_USER || '/' || STOP_RIGHT || '/' || CREATE_NAME || '/' || "
                                        "CREATE_DATE FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"),
             QStringLiteral("李四/否/有效/管理员/2024-05-01"));
    // The password column holds a hash rather than the plain text, and the default password checks
    // against it.
    const QString stored = GetSqlText(QXDatabaseName, "SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'U02'");
    QVERIFY(IsPasswordHash(stored));
    QVERIFY(CheckPassword(QStringLiteral("947"), stored));

    // The same number or name again is refused.
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
    QXTypeText(w->QXDBEdit1, QStringLiteral("U02"));
    QXTypeText(w->QXDBEdit2, QStringLiteral("王五"));
    env->dialogs().expectWarning(QStringLiteral("用户编号重复"));
    QTest::keyClick(w->QXDBEdit2, Qt::Key_F8);
    QX_VERIFY_DIALOGS(*env);
    // F9 drops the refused insert before the rights page is opened.
    QTest::keyClick(w->QXDBEdit2, Qt::Key_F9);

    // The rights page locks every tool button; the boxes stay locked until a user and a program are chosen.
    w->PageControl1->setCurrentWidget(w->SheetUserRight);
    for (QToolButton *b : {w->button_add, w->button_edit, w->button_delete, w->button_find, w->button_print})
        QVERIFY(!b->isEnabled());
    QXClickListItem(w->QXDBListBoxUser, QStringLiteral("李四"));
    // Panel6 holds the five boxes; it stays disabled with only a user chosen, and with a user and
    // a group.
    QVERIFY(!w->Panel6->isEnabled());
    chooseGroup(w->QXDBComboBoxCompose, QStringLiteral("基本数据录入编辑"));
    QVERIFY(!w->Panel6->isEnabled());
    QXClickListItem(w->QXDBListBoxProgram, QStringLiteral("金额小数位数及进位方式设置"));
    QVERIFY(w->Panel6->isEnabled());
    QCOMPARE(ticks(w), QStringLiteral("00000"));

    // 打印 ticks 浏览 as well; 浏览 cannot go while 打印 is held; without 打印 it can.
    w->CB3->click();
    QCOMPARE(ticks(w), QStringLiteral("01100"));
    // The click wrote only browse and print; add, verify and currency are still NULL.
    QCOMPARE(rights("U02", 2, 3), QStringLiteral("-是是--"));
    // With print held, clicking browse changes neither the tick nor the stored row.
    w->CB2->click();
    QCOMPARE(ticks(w), QStringLiteral("01100"));
    QCOMPARE(rights("U02", 2, 3), QStringLiteral("-是是--"));
    w->CB3->click();
    // Clearing print writes 否 to it and leaves browse as 是.
    QCOMPARE(rights("U02", 2, 3), QStringLiteral("-是否--"));

    // 全选 then 反选 on the categories: 管理 keeps 浏览 while it is toggled, then goes itself.
    QXClickListItem(w->QXDBListBoxProgram, QStringLiteral("收费类别资料录入编辑"));
    // Another program of the same group reads its own row, of which nothing is written yet.
    QCOMPARE(ticks(w), QStringLiteral("00000"));
    // SpeedButton3 ticks every offered box and writes 是 to all five columns.
    w->SpeedButton3->click();
    QCOMPARE(ticks(w), QStringLiteral("11111"));
    QCOMPARE(rights("U02", 2, 1), QStringLiteral("是是是是是"));
    w->SpeedButton4->click();
    QCOMPARE(ticks(w), QStringLiteral("01000"));
    // A plain inversion of 11111 would give 00000; the stored 否是否否否 shows browse kept as 是 and the
    // four others written as 否.
    QCOMPARE(rights("U02", 2, 1), QStringLiteral("否是否否否"));

    // A program that offers only browse and print: 全选 writes exactly those two.
    QVERIFY(ExecSql(QXDatabaseName, "UPDATE SYS_PROGRAM_TABLE SET ADD_RIGHT = '否', VERIFY_RIGHT = '否', CURRENCY_RIGHT = '否' "
                                    "WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 4"));
    chooseGroup(w->QXDBComboBoxCompose, QStringLiteral("基本数据录入编辑"));
    QXClickListItem(w->QXDBListBoxProgram, QStringLiteral("单位部门资料录入编辑"));
    QCOMPARE(ticks(w), QStringLiteral("x00xx"));
    w->SpeedButton3->click();
    QCOMPARE(ticks(w), QStringLiteral("x11xx"));
    // Only the two offered columns are written; the disabled ones stay NULL.
    QCOMPARE(rights("U02", 2, 4), QStringLiteral("-是是--"));
    // Revoked again: the department list is not the new user's.
    w->SpeedButton4->click();
    // The inversion clears both offered columns, print together with browse. U02 is left without
    // browse on this program, which the refusal of N26 after the login relies on.
    QCOMPARE(rights("U02", 2, 4), QStringLiteral("-否否--"));

    // Back on the list page the buttons follow the window's rights again.
    w->PageControl1->setCurrentWidget(w->SheetUser);
    // Save stays disabled because no row is being edited.
    QVERIFY(w->button_add->isEnabled());
    QVERIFY(!w->button_save->isEnabled());
    QTest::keyClick(w->DBGrid1, Qt::Key_F12);
    // QTRY_VERIFY polls, letting events run, until the users window is gone.
    QTRY_VERIFY(!form->findChild<TUserForm *>());

    // A login as the new user with the default password gets the decimals and categories, nothing else.
    TLogonForm logon;
    logon.show();
    logon.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&logon));
    // FormShow is called directly, once the window is shown and active.
    logon.FormShow();
    logon.UserIDBox->setEditText(QStringLiteral("U02"));
    logon.PasswordEdit->setText(QStringLiteral("947"));
    // F3 in the password edit submits the login; the dialog's result must be Accepted, and the
    // session user must be U02 and not an administrator.
    QTest::keyClick(logon.PasswordEdit, Qt::Key_F3);
    QCOMPARE(logon.result(), int(QDialog::Accepted));
    QCOMPARE(CurrentUserID, QStringLiteral("U02"));
    QVERIFY(!IsAdministrator);
    logon.close();

    // Set before N14 is triggered; 收费类别资料录入编辑 is the program on which U02 kept browse above.
    MoneyTypeWindowCaption = QStringLiteral("收费类别资料录入编辑");
    form->N27->trigger();
    // The decimals window opens because U02 holds browse on group 2, program 3.
    QVERIFY(form->QXMain->ChildNames().contains(QStringLiteral("DecimalForm")));
    form->N14->trigger();
    QVERIFY(form->QXMain->ChildNames().contains(QStringLiteral("MoneyTypeForm")));
    // Each of these entries leads either to a program on which U02 holds no browse, or to the
    // users window, which needs an administrator. Each is expected to show the refusal text built
    // for its program.
    for (const auto &[entry, program] : {std::pair{form->N26, QStringLiteral("单位部门资料录入编辑")},
                                         std::pair{form->N11, QStringLiteral("单位员工资料录入编辑")},
                                         std::pair{form->N13, QStringLiteral("收费单据录入编辑")},
                                         std::pair{form->USERMENU, QStringLiteral("用户管理")}}) {
        env->dialogs().expectWarning(RightsRefusalText(program));
        entry->trigger();
        QX_VERIFY_DIALOGS(*env);
    }
    // Only the decimals and categories windows opened.
    QCOMPARE(form->QXMain->ChildCount(), 2);
}

void tst_UserFormUnit::checksSeeTheWrittenValues()
{
    makeMainForm();
    TUserForm *w = openFromMenu();
    QVERIFY(w);
    QTest::keyClick(w->DBGrid1, Qt::Key_F5);
    QXTypeText(w->QXDBEdit1, QStringLiteral("u02"));
    QXTypeText(w->QXDBEdit2, QStringLiteral("李四"));
    env->dialogs().expectWarning(QStringLiteral("新用户的口令是: 947 "));
    QTest::keyClick(w->QXDBEdit2, Qt::Key_F8);
    QX_VERIFY_DIALOGS(*env);

    // The checks see what the editors hold, focused or not, without the blanks that are not written.
    const struct
    {
        QString number;
        QString name;
        QString message;
    } refused[] = {
        {QStringLiteral("U03"), QStringLiteral("李四"), QStringLiteral("用户名称重复")},
        {QStringLiteral(" u02 "), QStringLiteral("赵六"), QStringLiteral("用户编号重复")},
        {QStringLiteral("U04"), QStringLiteral(" 李四"), QStringLiteral("用户名称重复")},
    };
    // Each refused case hits a duplicate of U02 or 李四. " u02 " matches once its blanks are dropped
    // and it is upper-cased to U02, and " 李四" matches once its leading blank is dropped.
    for (const auto &r : refused) {
        QTest::keyClick(w->DBGrid1, Qt::Key_F5);
        // F5 puts the focus in the number edit.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->QXDBEdit1));
        // The name is typed first and the number last, so the save key comes from the number edit
        // while the name edit, which has lost the focus, must still be checked.
        QXTypeText(w->QXDBEdit2, r.name);
        QXTypeText(w->QXDBEdit1, r.number);
        env->dialogs().expectWarning(r.message);
        QTest::keyClick(w->QXDBEdit1, Qt::Key_F8);
        QX_VERIFY_DIALOGS(*env);
        // A refusal leaves the row in insert; F9 drops it before the next case.
        QCOMPARE(w->Query->State(), TDataSetState::dsInsert);
        QTest::keyClick(w->QXDBEdit1, Qt::Key_F9);
    }
    // None of the refused numbers was stored: U02 is the only user whose number starts with U.
    QCOMPARE(GetSqlNumber(QXDatabaseName, "SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID LIKE 'U%'"), 1.0);

    // After the refused new users, saving an edit of a kept user brings no new-user notice.
    QVERIFY(w->Query->Locate(QStringLiteral("USE_ID"), {QStringLiteral("U02")}));
    QTest::keyClick(w->DBGrid1, Qt::Key_F6);
    QCOMPARE(w->Query->State(), TDataSetState::dsEdit);
    QXTypeText(w->QXDBEdit3, QStringLiteral("备注"));
    QTest::keyClick(w->QXDBEdit3, Qt::Key_F8);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT NOTE FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"), QStringLiteral("备注"));
    // No dialog is queued, so this check passes only if the edit's save showed none.
    QX_VERIFY_DIALOGS(*env);
}

void tst_UserFormUnit::administratorsAreKept()
{
    makeMainForm();
    TUserForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(w->Query->Locate(QStringLiteral("USE_ID"), {Admin}));
    env->dialogs().expectWarning(QStringLiteral("该用户是系统管理员，不能被删除"));
    // F7 on the administrator row is refused with the queued warning and deletes nothing.
    QTest::keyClick(w->DBGrid1, Qt::Key_F7);
    QX_VERIFY_DIALOGS(*env);
    QTest::keyClick(w->DBGrid1, Qt::Key_F6);
    // The number edit is read-only while the row is edited.
    QVERIFY(w->QXDBEdit1->isReadOnly());
    // The focus is put on the state box so that F8 is sent from it.
    w->QXDBComboBox1->setFocus();
    w->QXDBComboBox1->setCurrentIndex(w->QXDBComboBox1->findText(QStringLiteral("停用")));
    env->dialogs().expectWarning(QStringLiteral("该用户是系统管理员,不能被停用"));
    QTest::keyClick(w->QXDBComboBox1, Qt::Key_F8);
    QX_VERIFY_DIALOGS(*env);
    // After the refusal the box is back to 有效, so the second F8 saves the row with its state
    // unchanged.
    QCOMPARE(w->QXDBComboBox1->currentText(), QStringLiteral("有效"));
    QTest::keyClick(w->QXDBComboBox1, Qt::Key_F8);
    QCOMPARE(w->Query->State(), TDataSetState::dsBrowse);
    // EDIT_NAME holds the editor's name after the save.
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT STOP_RIGHT || '/' || EDIT_NAME FROM SYS_USER_TABLE WHERE USE_ID = ?", {Admin}),
             QStringLiteral("有效/管理员"));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COUNT(*) FROM SYS_USER_TABLE"), QStringLiteral("1"));
    // The users list prints through the list preview: 38 rows a page, ruled to the bottom, and its Excel
    // export numbers the rows.
    const TQXUrlOpener oldOpener = TQXExcel::SetOpener([](const QUrl &) { return true; });
    QTest::keyClick(w->DBGrid1, Qt::Key_F11);
    // PrevForm is the preview that F11 opened. The QPointer becomes null once the preview is
    // deleted, which QTRY_VERIFY waits for after the close.
    QPointer<TPrevForm> preview = PrevForm;
    QVERIFY(preview);
    const TListReportLayout &layout = preview->Report().Layout();
    QCOMPARE(layout.Title, QStringLiteral("用户列表"));
    QCOMPARE(layout.RowsPerPage, 38);
    QVERIFY(layout.FillLastPage);
    QStringList heads;
    for (const TListReportColumn &c : layout.Columns)
        heads << c.FieldName + QLatin1Char('/') + c.Caption;
    QCOMPARE(heads, QStringList({"USE_ID/用户编号", "USE_NAME/用户姓名", "STOP_RIGHT/用户状态", "NOTE/备注", "CREATE_DATE/注册日期"}));
    // The first report row is the administrator, with state 有效.
    QCOMPARE(preview->Report().CellText(0, 0), Admin);
    QCOMPARE(preview->Report().CellText(0, 2), QStringLiteral("有效"));
    QVERIFY(preview->ExcelID);
    // The export's caption for the fifth field (index 4) differs from the printed column's 注册日期.
    // QList::value gives a default-built entry if there are fewer fields.
    QCOMPARE(preview->ExcelFields.value(4).FieldCaption, QStringLiteral("建档日期"));
    QVERIFY(preview->Button_Excel->isVisible());
    preview->Button_Excel->click();
    QVERIFY(QFileInfo(preview->QXExcel->WorkbookFileName()).isFile());
    preview->close();
    QTRY_VERIFY(preview.isNull());
    TQXExcel::SetOpener(oldOpener);
    QX_VERIFY_DIALOGS(*env);
}

void tst_UserFormUnit::deleteTakesTheRightsAndCloseTheLayouts()
{
    makeMainForm();
    // Two users with identical rights and layout rows; B02 is never deleted and must keep all its
    // rows.
    for (const QString &u : {QStringLiteral("B01"), QStringLiteral("B02")}) {
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES (?, ?, '否', '有效')",
                        {u, u + QStringLiteral("名")}));
        QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES (?, 2, 3, '是')", {u}));
        // One row goes into each table returned by UserLayoutTables.
        for (const QString &table : UserLayoutTables())
            QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO " + table + " (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES (?, 'F', 'G', 'X')", {u}));
    }
    TUserForm *w = openFromMenu();
    QVERIFY(w);
    QVERIFY(w->Query->Locate(QStringLiteral("USE_ID"), {QStringLiteral("B01")}));
    // Answered No: nothing is deleted, and B01 keeps its rights row.
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), false);
    QTest::keyClick(w->DBGrid1, Qt::Key_F7);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'B01'"), QStringLiteral("1"));
    // Answered Yes: the user row and its rights go, while B02's rights stay.
    env->dialogs().expectQuestion(QStringLiteral("请确认是否删除"), true);
    QTest::keyClick(w->DBGrid1, Qt::Key_F7);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = 'B01'"), QStringLiteral("0"));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'B01'"), QStringLiteral("0"));
    QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'B02'"), QStringLiteral("1"));
    QTest::keyClick(w->DBGrid1, Qt::Key_F12);
    QTRY_VERIFY(!form->findChild<TUserForm *>());
    // The layout rows are checked only after the window has closed: B01's are expected gone and
    // B02's kept.
    for (const QString &table : UserLayoutTables()) {
        QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COUNT(*) FROM " + table + " WHERE USE_ID = 'B01'"), QStringLiteral("0"));
        QCOMPARE(GetSqlText(QXDatabaseName, "SELECT COUNT(*) FROM " + table + " WHERE USE_ID = 'B02'"), QStringLiteral("1"));
    }
}

void tst_UserFormUnit::failedRightWriteIsReported()
{
    makeMainForm();
    // C01 has no rights row, so a tick must insert one.
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER, STOP_RIGHT) VALUES ('C01', '王五', '否', '有效')"));
    // The trigger makes every insert into SYS_RIGHT_TABLE abort with an error.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER NO_RIGHTS BEFORE INSERT ON SYS_RIGHT_TABLE BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    TUserForm *w = openFromMenu();
    QVERIFY(w);
    // The rights() check below reads this group and program as group 3, program 1.
    choose(w, QStringLiteral("王五"), QStringLiteral("系统管理"), QStringLiteral("数据备份"));
    QCOMPARE(ticks(w), QStringLiteral("00000"));
    env->dialogs().expectWarning(QStringLiteral("用户权限不能保存"));
    // Ticking add tries the insert. The failure shows the queued warning, the tick is undone and
    // no row exists afterwards.
    w->CB1->click();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(ticks(w), QStringLiteral("00000"));
    QCOMPARE(rights("C01", 3, 1), QString());
}

QTEST_MAIN(tst_UserFormUnit)
#include "tst_UserFormUnit.moc"
