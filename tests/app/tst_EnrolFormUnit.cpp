// First-run enrolment: checks, the administrator with every right, charge or pay names both ways,
// the numbering defaults, the template catalogue, no password in the clear; and the program started on
// a fresh installation goes through it into the main window.
#include "EnrolFormUnit.h"
#include "MainFormUnit.h"
#include "QXFileUnit.h"
#include "QXEditUnit.h"
#include "QXFun.h"
#include "QXMainUnit.h"
#include "QXPasswordUnit.h"
#include "QXProgramUnit.h"
#include "QXAppTestSupport.h"
#include "QXTestSupport.h"
#include "SetAutoIDFormUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTimer>
#include <QtTest>

namespace {

// The apostrophe and digit make this a distinctive string; payModeEnrolment searches every column
// of every table, and every message box shown, for this exact text.
const QString Password = QStringLiteral("Se'cret9");

// Fills every edit with valid input. Blanks around the company name and a leading blank on the
// confirmation still let enrolment succeed, and the tests expect the name stored trimmed. The
// default id "ad'1" is read back as AD'1.
void fill(TEnrolForm *f, const QString &userId = QStringLiteral("ad'1"))
{
    f->QXEdit1->setText(QStringLiteral(" 启晓'公司 "));
    f->QXEdit6->setText(QStringLiteral("100000"));
    f->QXEdit8->setText(QStringLiteral("010-1234"));
    f->QXEdit9->setText(QStringLiteral("北京"));
    f->QXEdit4->setText(userId);
    f->QXEdit5->setText(QStringLiteral("管理员"));
    f->QXEdit2->setText(Password);
    f->QXEdit3->setText(QStringLiteral(" ") + Password);
}

// Unlike setText, this passes the text through QXTypeText; inputLimits relies on each edit's
// length and character limits applying to text entered this way.
void typeText(QWidget *target, const QString &text)
{
    QXTypeText(target, text);
}

// Reads one text value from the program's database, with optional bound arguments.
QString text(const QString &sql, const QVariantList &args = {})
{
    return GetSqlText(QXDatabaseName, sql, args);
}

// Reads a numeric value from the program's database and truncates it to int; callers use it only
// for COUNT(*) results.
int number(const QString &sql, const QVariantList &args = {})
{
    return int(GetSqlNumber(QXDatabaseName, sql, args));
}

} // namespace

// Each test gets its own environment from init, so database rows, dialog scripts and globals set
// by one test are not seen by the next.
class tst_EnrolFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requiredFields_data();
    void requiredFields();
    void inputLimits();
    void payModeEnrolment();
    void reEnrolmentInChargeModeRestoresNames();
    void existingOrganisationRowIsUpdated();
    void failedCommitKeepsTheSettings();
    void freshInstallationStartsIntoEnrolment();

private:
    // Created in init and destroyed in cleanup. Scripted dialogs and the database belong to it.
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_EnrolFormUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    // Stops the test before it runs if the environment could not be built, with the environment's
    // own error text.
    QVERIFY2(env->isValid(), qPrintable(env->error()));
}

void tst_EnrolFormUnit::cleanup()
{
    // The failures are read before env.reset(), because the dialog record is destroyed along with
    // the environment.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

// Each row blanks one field and names the warning and the edit that should get focus. The last row
// keeps every field filled and only changes the confirmation, so focus returns to the password
// edit.
void tst_EnrolFormUnit::requiredFields_data()
{
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("company") << "QXEdit1" << "必须输入企业名称" << "QXEdit1";
    QTest::newRow("phone") << "QXEdit8" << "必须输入电话" << "QXEdit8";
    QTest::newRow("address") << "QXEdit9" << "必须输入地址" << "QXEdit9";
    QTest::newRow("user id") << "QXEdit4" << "必须输入用户编号" << "QXEdit4";
    QTest::newRow("user name") << "QXEdit5" << "必须输入用户姓名" << "QXEdit5";
    QTest::newRow("password") << "QXEdit2" << "必须输入用户口令" << "QXEdit2";
    QTest::newRow("confirmation") << "QXEdit3" << "必须确认用户口令" << "QXEdit3";
    QTest::newRow("confirmation differs") << "" << "口令确认错误" << "QXEdit2";
}

// Blanked fields get three spaces, not an empty string, so a field counts as empty only after
// trimming. After the warning the form stays open and no user or company row is written.
void tst_EnrolFormUnit::requiredFields()
{
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TEnrolForm form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    fill(&form);
    // An empty emptied column marks the mismatch row: every field stays filled and only the
    // confirmation differs.
    if (emptied.isEmpty())
        form.QXEdit3->setText(QStringLiteral("other"));
    else
        form.findChild<QLineEdit *>(emptied)->setText(QStringLiteral("   "));
    env->dialogs().expectWarning(message);
    // F3 triggers the same save as the OK button.
    QTest::keyClick(&form, Qt::Key_F3);
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(form.isVisible());
    QCOMPARE(number("SELECT COUNT(*) FROM SYS_USER_TABLE"), 0);
    QCOMPARE(number("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"), 0);
}

// Typed text is cut by bytes. 25 copies of 中 are 50 GBK bytes, and QXEdit1 holds 40, so 20
// characters remain.
void tst_EnrolFormUnit::inputLimits()
{
    TEnrolForm form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // FormShow is called directly after show so that its first-field focus and focus colour can be
    // checked.
    form.FormShow();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.QXEdit1));
    QCOMPARE(form.QXEdit1->Color(), QColorFromTColor(DefaultColorOnFocus));
    QCOMPARE(form.QXEdit6->Color(), QColorFromTColor(DefaultEditColor));
    typeText(form.QXEdit1, QString(25, QChar(0x4E2D))); // 50 GBK bytes into 40
    QCOMPARE(form.QXEdit1->text(), QString(20, QChar(0x4E2D)));
    // Return moves focus to the next edit, and the edit it leaves goes back to the normal colour.
    QTest::keyClick(form.QXEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.QXEdit6));
    QCOMPARE(form.QXEdit1->Color(), QColorFromTColor(DefaultEditColor));
    typeText(form.QXEdit6, QStringLiteral("ab12cd3"));
    // Seven characters are typed into a six-character edit: letters come out in upper case, and
    // the trailing 3 is cut off.
    QCOMPARE(form.QXEdit6->text(), QStringLiteral("AB12CD"));
    typeText(form.QXEdit4, QStringLiteral("ad'1"));
    QCOMPARE(form.QXEdit4->text(), QStringLiteral("AD'1"));
    typeText(form.QXEdit2, QStringLiteral("a中中中中中")); // a double-byte character is never split
    // "a" plus four 中 is 1 + 8 = 9 bytes. The fifth 中 would cross the limit, so it is dropped
    // whole rather than half kept.
    QCOMPARE(form.QXEdit2->text(), QStringLiteral("a中中中中"));
    QCOMPARE(form.QXEdit2->echoMode(), QLineEdit::Password);
}

// Mode 2 in QXExpectEnrolment is pay mode, as the names checked below show. The other user u2 and
// his right exist beforehand, so the right count checked below also shows that enrolment removes
// them.
void tst_EnrolFormUnit::payModeEnrolment()
{
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER) VALUES ('u2', '别人', '否')"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('u2', 2, 1, '是')"));
    bool defaultsShown = false;
    env->dialogs().expectDialog(QStringLiteral("EnrolForm"), [&](QDialog *d) {
        auto *f = static_cast<TEnrolForm *>(d);
        fill(f);
        QXExpectEnrolment(env->dialogs(), 2, &defaultsShown);
        f->Button_Ok->click();
        return f->result();
    });
    // RunEnrolForm returns 1 when enrolment completes.
    QCOMPARE(RunEnrolForm(), 1);
    QVERIFY(defaultsShown);

    // The organisation, the administrator (apostrophes stored as typed), and the identity.
    QCOMPARE(text("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"), QStringLiteral("启晓'公司"));
    // The id is bound here but written with a doubled quote in the next query; both forms must
    // reach the same row.
    QCOMPARE(text("SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = ? AND SYS_USER = '是' AND STOP_RIGHT = '有效'", {"AD'1"}),
             QStringLiteral("管理员"));
    // The stored password is checked only through CheckPassword; the search through every table
    // below shows it is not kept in the clear.
    QVERIFY(CheckPassword(Password, text("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'AD''1'")));
    QCOMPARE(CurrentUserID, QStringLiteral("AD'1"));
    QVERIFY(IsAdministrator);
    QVERIFY(JustEnrolled);
    QCOMPARE(CompanyName, QStringLiteral("启晓'公司"));

    // Every right on the ten programs for him, none left for anybody else.
    QCOMPARE(number("SELECT COUNT(*) FROM SYS_RIGHT_TABLE"), 10);
    // Ten rows for the new administrator, each with all seven rights set. Together with the total
    // of 10, this leaves no right for u2.
    QCOMPARE(number("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'AD''1' AND ADD_RIGHT = '是' AND EDIT_RIGHT = '是' AND DELETE_RIGHT = '是' "
                    "AND BROWSE_RIGHT = '是' AND PRINT_RIGHT = '是' AND VERIFY_RIGHT = '是' AND CURRENCY_RIGHT = '是'"),
             10);

    // Pay names, and the rights resolve under them.
    QCOMPARE(text("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '收费管理'"), QStringLiteral("否"));
    // In pay mode the group, program and title names switch to 付费 wording.
    QCOMPARE(text("SELECT COMPOSE_NAME FROM SYS_COMPOSE_TABLE WHERE COMPOSE_ID = 1"), QStringLiteral("付费管理"));
    QCOMPARE(text("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 4"), QStringLiteral("已日结付费明细统计查询"));
    QCOMPARE(text("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 2"), QStringLiteral("付费项目资料录入编辑"));
    QCOMPARE(MoneyTypeTitle, QStringLiteral("付费类别"));
    QMainWindow w;
    TQXMain qxMain(&w);
    // The browse check goes through ChargeGroupName and BillEntryProgramName, which now hold the
    // pay names written above.
    QVERIFY(qxMain.CheckBrowseRight(ChargeGroupName, BillEntryProgramName, CurrentUserID));
    QVERIFY(qxMain.CheckBrowseRight(QStringLiteral("基本数据录入编辑"), QStringLiteral("付费类别资料录入编辑"), CurrentUserID));

    // The numbering defaults stored, and the catalogue in pay wording.
    QCOMPARE(text("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '不自动数据备份'"), QStringLiteral("否"));
    QCOMPARE(text("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '自动编号方式'"), QStringLiteral("0"));
    // Enrolment writes nine template catalogue rows, and the bill template takes the pay name.
    QCOMPARE(number("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"), 9);
    QCOMPARE(text("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '200700000008'"), QStringLiteral("付费单"));
    QCOMPARE(text("SELECT PRINT_TYPE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = 'SelectPayDetailForm'"), QStringLiteral("MD"));

    // No table holds the password, and no message showed it.
    const QStringList tables = QXDatabase().tables();
    // Every column of every row in every table is read as text and searched for the password.
    for (const QString &table : tables) {
        QSqlQuery q = OpenSql(QXDatabaseName, QStringLiteral("SELECT * FROM ") + table);
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                QVERIFY2(!q.value(c).toString().contains(Password), qPrintable(table));
    }
    // The message boxes recorded during enrolment are checked the same way.
    for (const TQXBoxRequest &box : env->dialogs().shown())
        QVERIFY(!box.text.contains(Password));
}

// Enrols in pay mode as P1, then in charge mode as C1. The charge names come back, and only C1
// keeps rights under them.
void tst_EnrolFormUnit::reEnrolmentInChargeModeRestoresNames()
{
    // The order matters: charge mode must run last so that the final state shows names restored
    // from pay wording.
    for (int mode : {2, 1}) {
        env->dialogs().expectDialog(QStringLiteral("EnrolForm"), [&](QDialog *d) {
            auto *f = static_cast<TEnrolForm *>(d);
            fill(f, mode == 2 ? QStringLiteral("P1") : QStringLiteral("C1"));
            QXExpectEnrolment(env->dialogs(), mode);
            f->Button_Ok->click();
            return f->result();
        });
        QCOMPARE(RunEnrolForm(), 1);
    }
    QCOMPARE(text("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '收费管理'"), QStringLiteral("是"));
    QCOMPARE(text("SELECT COMPOSE_NAME FROM SYS_COMPOSE_TABLE WHERE COMPOSE_ID = 1"), QStringLiteral("收费管理"));
    QCOMPARE(text("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1 AND PROGRAM_ID = 1"), QStringLiteral("收费单据录入编辑"));
    QCOMPARE(text("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 2 AND PROGRAM_ID = 1"), QStringLiteral("收费类别资料录入编辑"));
    QCOMPARE(MoneyItemTitle, QStringLiteral("收费项目"));
    QMainWindow w;
    TQXMain qxMain(&w);
    QVERIFY(qxMain.CheckBrowseRight(QStringLiteral("收费管理"), QStringLiteral("收费单据录入编辑"), QStringLiteral("C1")));
    // P1 loses browse rights under the charge names, although both administrators still exist, as
    // the count below shows.
    QVERIFY(!qxMain.CheckBrowseRight(QStringLiteral("收费管理"), QStringLiteral("收费单据录入编辑"), QStringLiteral("P1")));
    // The second run adds no catalogue rows: only missing ones are written.
    QCOMPARE(number("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"), 9);
    QCOMPARE(number("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE SYS_USER = '是'"), 2);
}

// A company row G001 and a non-administrator user with the typed id already exist. Enrolment
// updates them in place rather than adding rows.
void tst_EnrolFormUnit::existingOrganisationRowIsUpdated()
{
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, PRIOR_ID, ORDER_ID) VALUES ('G001', '旧名', 'X', 7)"));
    QVERIFY(ExecSql(QXDatabaseName, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, SYS_USER) VALUES ('AD''1', '旧用户', '否')"));
    // The form is never shown; clicking OK runs the whole enrolment, including the scripted
    // dialogs queued by QXExpectEnrolment.
    TEnrolForm form;
    fill(&form);
    QXExpectEnrolment(env->dialogs(), 1);
    form.Button_Ok->click();
    QX_VERIFY_DIALOGS(*env);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(number("SELECT COUNT(*) FROM SYS_COMPANY_TABLE"), 1);
    // The three columns are joined into one string. The old '旧名', 'X', 7 becomes the company name,
    // then G002, then 1, giving 启晓'公司G0021.
    QCOMPARE(text("SELECT COMPANY_NAME || PRIOR_ID || ORDER_ID FROM SYS_COMPANY_TABLE"), QStringLiteral("启晓'公司G0021"));
    // The user with the typed id is replaced by the administrator.
    QCOMPARE(text("SELECT USE_NAME || SYS_USER FROM SYS_USER_TABLE WHERE USE_ID = 'AD''1'"), QStringLiteral("管理员是"));
}

// A trigger on the catalogue table inserts a child row with no parent. Because the key is
// deferred, every statement succeeds and only the commit fails. The test then checks that no user
// row is left and that the globals are restored.
void tst_EnrolFormUnit::failedCommitKeepsTheSettings()
{
    // A deferred key is checked only at the commit: the last step of the enrolment fails there.
    QVERIFY(ExecSql(QXDatabaseName, "PRAGMA foreign_keys = ON"));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T_PARENT (ID TEXT PRIMARY KEY)"));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TABLE T_CHILD (P TEXT REFERENCES T_PARENT(ID) DEFERRABLE INITIALLY DEFERRED)"));
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER T_LATE AFTER INSERT ON SYS_PRINT_NAME_TABLE BEGIN "
                                    "INSERT INTO T_CHILD VALUES ('none'); END"));
    // These values are saved before the run so they can be compared after the failed commit.
    const bool chargeMode = ChargeMode;
    const QString itemTitle = MoneyItemTitle;
    const int period = BillNumberPeriod;
    TEnrolForm form;
    fill(&form);
    // Pay mode and yearly numbers are chosen; neither may stay in memory.
    TQXScriptedDialogs &d = env->dialogs();
    // The dialogs in order: the user name notice, the mode chooser (RadioItem1, pay), the
    // numbering chooser (yearly), then the registration error.
    d.expectWarning(QStringLiteral("您的用户名称是：管理员"));
    d.expectDialog(QStringLiteral("SelectItemForm"), [](QDialog *dlg) {
        dlg->findChild<QRadioButton *>(QStringLiteral("RadioItem1"))->setChecked(true);
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("Button_ok")), Qt::LeftButton);
        return dlg->result();
    });
    d.expectDialog(QStringLiteral("SetAutoIDForm"), [](QDialog *dlg) {
        auto *f = static_cast<TSetAutoIDForm *>(dlg);
        f->RadioYearly->setChecked(true);
        f->Button_ok->click();
        return f->result();
    });
    d.expectWarning(QStringLiteral("用户注册错误"));
    form.Button_Ok->click();
    QX_VERIFY_DIALOGS(*env);
    // A failed commit must not accept the form, and JustEnrolled must stay false.
    QVERIFY(form.result() != QDialog::Accepted);
    QCOMPARE(number("SELECT COUNT(*) FROM SYS_USER_TABLE"), 0);
    QCOMPARE(ChargeMode, chargeMode);
    QCOMPARE(MoneyItemTitle, itemTitle);
    QCOMPARE(BillNumberPeriod, period);
    QVERIFY(!JustEnrolled);
}

// Starts the whole program on a fresh installation. Enrolment runs first, and the main window then
// comes up in pay wording.
void tst_EnrolFormUnit::freshInstallationStartsIntoEnrolment()
{
    // RunQXProgram opens the database itself, so the environment's connection is closed first.
    CloseQXDatabase(); // the program opens it itself
    bool payMenu = false;
    bool rights = false;
    env->dialogs().expectDialog(QStringLiteral("EnrolForm"), [&](QDialog *d) {
        auto *f = static_cast<TEnrolForm *>(d);
        fill(f);
        QXExpectEnrolment(env->dialogs(), 2);
        f->Button_Ok->click();
        // The zero-delay timer runs only once the event loop takes over again after OK, so the
        // checks see the main window that the program opens after enrolment. Closing that window
        // lets RunQXProgram return.
        QTimer::singleShot(0, [&] {
            payMenu = MainForm->N13->text() == QStringLiteral("付费单据录入编辑") && MainForm->N23->title() == QStringLiteral("付费管理")
                && MainForm->Label27->text() == QStringLiteral("付费单据录入编辑")
                && MainForm->N14->text() == QStringLiteral("付费类别资料录入编辑")
                && MainForm->windowTitle() == QStringLiteral("启晓'公司zeroradu");
            // The captured locals stay valid because RunQXProgram runs the event loop to the end
            // before this test function returns.
            rights = MainForm->QXMain->CheckBrowseRight(ChargeGroupName, BillEntryProgramName, CurrentUserID);
            MainForm->close();
        });
        return f->result();
    });
    TQXProgramOptions options;
    // A zero splash interval avoids waiting on the splash screen before enrolment.
    options.splashInterval = 0;
    QCOMPARE(RunQXProgram(options), 0); // no backup question right after the enrolment
    QVERIFY(payMenu);
    QVERIFY(rights);
}

// QTEST_MAIN creates the application object that the widgets and the event loop above need, then
// runs every private slot as a test.
QTEST_MAIN(tst_EnrolFormUnit)
#include "tst_EnrolFormUnit.moc"
