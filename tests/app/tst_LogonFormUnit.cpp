// The login window: id or name, hashed passwords, stopped users, three wrong attempts.
#include "QXNewFun.h"
#include "LogonFormUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXPasswordUnit.h"
#include "QXTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Every test row gets its own environment and user table from init, and cleanup checks the
// environment's dialog record.
class tst_LogonFormUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void login_data();
    void login();
    void f4CancelsFromTheUserBox();
    void fourthWrongAttemptEnds();
    void listShowsActiveUsers();

private:
    // Made anew in init and dropped in cleanup; its dialog service holds the warnings each test
    // expects and records any that went wrong.
    std::unique_ptr<TQXTestEnvironment> env;
};

// Binds every value as a parameter, so the apostrophes in the ids, names and passwords go in
// unchanged. Administrators are stored as 是 and others as 否; active users are stored as 有效 and
// stopped ones as 停用. A failing QVERIFY here returns only from this helper, not from init.
static void addUser(const QString &id, const QString &name, const QString &storedPassword, bool admin, bool active)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) VALUES (?, ?, ?, ?, ?)",
                    {id, name, storedPassword, admin ? "是" : "否", active ? "有效" : "停用"}));
}

void tst_LogonFormUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // The four users are a hashed administrator, one with apostrophes in id, name and password, a
    // stopped user, and one whose stored password is the bare text "plain" rather than a hash.
    addUser("A01", "张三", HashPassword("pw1"), true, true);
    addUser("O'B", "欧'布", HashPassword("x'y"), false, true);
    addUser("S01", "停用者", HashPassword("pw3"), false, false);
    addUser("C01", "明文", "plain", false, true);
}

void tst_LogonFormUnit::cleanup()
{
    // Read before the reset, because the list lives in the environment that the reset destroys.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_LogonFormUnit::login_data()
{
    QTest::addColumn<QString>("typedUser");
    QTest::addColumn<QString>("typedPassword");
    // For the refused rows the form must also show the wrong id or password warning once.
    QTest::addColumn<QString>("userId"); // '' = refused
    QTest::addColumn<bool>("administrator");
    QTest::newRow("by id") << "A01" << "pw1" << "A01" << true;
    QTest::newRow("by name") << "张三" << "pw1" << "A01" << true;
    // The number is stored in upper case: typed in lower case it is read the same way.
    QTest::newRow("id in lower case") << "a01" << "pw1" << "A01" << true;
    // A leading blank and lower case together still find O'B.
    QTest::newRow("id in mixed case") << " o'b" << "x'y" << "O'B" << false;
    QTest::newRow("blanks around both") << "  A01 " << " pw1  " << "A01" << true;
    QTest::newRow("apostrophes") << "O'B" << "x'y" << "O'B" << false;
    QTest::newRow("apostrophe name") << "欧'布" << "x'y" << "O'B" << false;
    QTest::newRow("wrong password") << "A01" << "pw2" << "" << false;
    QTest::newRow("injection in user box") << "x' OR '1'='1" << "x' OR '1'='1" << "" << false;
    QTest::newRow("stopped user") << "S01" << "pw3" << "" << false;
    // The stored "plain" is not a hash of the typed "plain", so the login is refused.
    QTest::newRow("password kept in the clear") << "C01" << "plain" << "" << false;
}

void tst_LogonFormUnit::login()
{
    QFETCH(QString, typedUser);
    QFETCH(QString, typedPassword);
    QFETCH(QString, userId);
    QFETCH(bool, administrator);
    // The stored input method name is expected to become CurrentImeName after a successful login.
    WriteRegString("QXCheageImes", "拼音");
    // Registered before the form exists, so the warning raised by F3 is matched.
    if (userId.isEmpty())
        env->dialogs().expectWarning("错误的用户编号或错误的口令");
    TLogonForm form;
    form.show();
    form.activateWindow();
    // Waiting for activation makes the focus checks below meaningful.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Called directly; it must leave focus in the user box, painted in the focus colour.
    form.FormShow();
    QCOMPARE(QApplication::focusWidget(), form.UserIDBox);
    QCOMPARE(form.UserIDBox->Color(), QColorFromTColor(DefaultColorOnFocus));
    form.UserIDBox->setEditText(typedUser);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter moves on to the password
    QCOMPARE(QApplication::focusWidget(), form.PasswordEdit);
    // Leaving the box gives it back the plain edit colour.
    QCOMPARE(form.UserIDBox->Color(), QColorFromTColor(DefaultEditColor));
    QCOMPARE(form.PasswordEdit->echoMode(), QLineEdit::Password);
    form.PasswordEdit->setText(typedPassword);
    // F3 in the password box submits the login.
    QTest::keyClick(form.PasswordEdit, Qt::Key_F3);
    QX_VERIFY_DIALOGS(*env);
    if (userId.isEmpty()) {
        QVERIFY(form.isVisible());
        // A refusal keeps the form open, counts one failure and leaves no user name set.
        QCOMPARE(form.FailCount(), 1);
        QCOMPARE(CurrentUserName, QString());
        return;
    }
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(CurrentUserID, userId);
    QCOMPARE(IsAdministrator, administrator);
    QCOMPARE(CurrentImeName, QStringLiteral("拼音"));
}

void tst_LogonFormUnit::f4CancelsFromTheUserBox()
{
    TLogonForm form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.FormShow();
    QCOMPARE(QApplication::focusWidget(), form.UserIDBox);
    // F4 pressed while focus is in the user box closes the form as rejected.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

void tst_LogonFormUnit::fourthWrongAttemptEnds()
{
    // Runs when RunLogonForm opens the dialog. Four OK clicks with a wrong password give three
    // identical warnings and then the final one, matched in the order registered below.
    env->dialogs().expectDialog("LogonForm", [](QDialog *d) {
        auto *form = static_cast<TLogonForm *>(d);
        form->UserIDBox->setEditText("A01");
        form->PasswordEdit->setText("wrong");
        for (int i = 0; i < 4; ++i)
            form->ButtonOK->click();
        return form->result();
    });
    for (int i = 0; i < 3; ++i)
        env->dialogs().expectWarning("错误的用户编号或错误的口令");
    env->dialogs().expectWarning("您可能是非法的用户,不能登陆系统");
    // After the fourth failure RunLogonForm returns 2, and no user is set.
    QCOMPARE(RunLogonForm(), 2);
    QCOMPARE(CurrentUserName, QString());
}

void tst_LogonFormUnit::listShowsActiveUsers()
{
    // The form is never shown: the list is filled when it is built. The stopped user S01 is left
    // out, and the three active users come in the order of their ids A01, C01, O'B. Nothing is
    // preselected.
    TLogonForm form;
    QStringList names;
    for (int i = 0; i < form.UserIDBox->count(); ++i)
        names << form.UserIDBox->itemText(i);
    QCOMPARE(names, QStringList({"张三", "明文", "欧'布"}));
    QCOMPARE(form.UserIDBox->currentText(), QString());
}

QTEST_MAIN(tst_LogonFormUnit)
#include "tst_LogonFormUnit.moc"
