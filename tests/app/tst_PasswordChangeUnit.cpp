// The password change: its checks in their order with their focus, the new password stored as a hash for
// ids and passwords with apostrophes, a failing write, and the window's keys.
#include "PasswordChangeUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXPasswordUnit.h"
#include "QXTestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// Inserts a user row with the name id + "名", SYS_USER '否' and STOP_RIGHT '有效'; the password is
// bound through SqlTextValue. A failing QVERIFY here returns only from this helper, so the caller
// goes on with the test already marked failed.
void addUser(const QString &id, const QString &storedPassword)
{
    QVERIFY(ExecSql(QXDatabaseName,
                    "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) VALUES (?, ?, ?, '否', '有效')",
                    {id, id + QStringLiteral("名"), SqlTextValue(storedPassword)}));
}

// Reads the row by a bound parameter, so ids such as O'B are matched as plain data.
QString storedPassword(const QString &id)
{
    return GetSqlText(QXDatabaseName, "SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = ?", {id});
}

/// The window as the main window opens it: created, shown and active.
QPointer<TPasswordChangeForm> openForm()
{
    // Held in a QPointer so callers can tell when the window has freed itself.
    QPointer<TPasswordChangeForm> form = QXCreateForm<TPasswordChangeForm>(nullptr);
    form->show();
    QApplication::setActiveWindow(form);
    // Callers QVERIFY the result, so a window that never becomes active stops the test there.
    if (!QTest::qWaitForWindowActive(form))
        return nullptr;
    return form;
}

void flushDeletes()
{
    // Delivers pending deleteLater requests, so a window that closed and freed itself is really
    // gone and its QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_PasswordChangeUnit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void checksInOrder_data();
    void checksInOrder();
    void newPasswordIsStoredAsHash_data();
    void newPasswordIsStoredAsHash();
    void failingWriteKeepsTheWindow();
    void keys();

private:
    // Rebuilt in every init and dropped in every cleanup, so each test function starts from its
    // own environment.
    std::unique_ptr<TQXTestEnvironment> env;
};

void tst_PasswordChangeUnit::init()
{
    env = std::make_unique<TQXTestEnvironment>();
    QVERIFY2(env->isValid(), qPrintable(env->error()));
    // Three users: U1 with a real hash of "old1", E1 with an empty stored password, and C1 with
    // "plain" stored as is. U1 is the current user unless a test sets another.
    addUser(QStringLiteral("U1"), HashPassword(QStringLiteral("old1")));
    addUser(QStringLiteral("E1"), QString());
    addUser(QStringLiteral("C1"), QStringLiteral("plain"));
    CurrentUserID = QStringLiteral("U1");
}

void tst_PasswordChangeUnit::cleanup()
{
    // Deletes run first so windows freed on close are destroyed while the environment still
    // exists.
    flushDeletes();
    // The failures are taken before the environment is reset, and checked only after the reset, so
    // the environment is torn down even when the check fails.
    const QStringList failures = env->dialogs().failures();
    env.reset();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void tst_PasswordChangeUnit::checksInOrder_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // A blank-only old password counts as empty: "  " gets the same answer as "".
    QTest::newRow("old empty comes first") << "U1" << "  " << "" << "" << "必须输入新口令" << "QXEdit1";
    QTest::newRow("old wrong before the new ones") << "U1" << "old2" << "" << "" << "错误的老口令" << "QXEdit3";
    // " old1 " still passes the old-password check, so the typed old password is trimmed before it
    // is compared.
    QTest::newRow("new empty") << "U1" << " old1 " << "" << "x" << "必须输入新口令" << "QXEdit1";
    QTest::newRow("confirmation empty") << "U1" << "old1" << "new" << " " << "必须输入新口令" << "QXEdit2";
    QTest::newRow("new and confirmation differ") << "U1" << "old1" << "new" << "neW" << "新口令与确认的新口令不一致" << "QXEdit1";
    // E1 stores an empty password; even with matching new entries the change is refused with this
    // message.
    QTest::newRow("empty stored password cannot be changed") << "E1" << "" << "new" << "new" << "必须输入新口令" << "QXEdit1";
    // C1's stored "plain" is not a hash, so typing "plain" does not match it.
    QTest::newRow("password in the clear never matches") << "C1" << "plain" << "new" << "new" << "错误的老口令" << "QXEdit3";
    // Text that looks like SQL is compared as a password and simply fails.
    QTest::newRow("old password as SQL text") << "U1" << "x' OR '1'='1" << "new" << "new" << "错误的老口令" << "QXEdit3";
}

void tst_PasswordChangeUnit::checksInOrder()
{
    QFETCH(QString, user);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    CurrentUserID = user;
    // Read before the attempt so the final compare proves that no failed check wrote anything.
    const QString before = storedPassword(user);
    QPointer<TPasswordChangeForm> form = openForm();
    QVERIFY(form);
    form->QXEdit3->setText(oldPassword);
    form->QXEdit1->setText(newPassword);
    form->QXEdit2->setText(confirmation);
    env->dialogs().expectWarning(message);
    // Each row triggers exactly one warning, after which the window stays open with the focus on
    // the edit named in the row.
    form->Button_ok->click();
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(form->isVisible());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(storedPassword(user), before);
    // The window is still open after a refused change, so the test frees it here.
    delete form.data();
}

void tst_PasswordChangeUnit::newPasswordIsStoredAsHash_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "U1" << "old1" << "new1" << "new1" << "new1";
    // Blanks around the entries are trimmed: " new1 " and "new1  " agree, and "new1" is what gets
    // stored.
    QTest::newRow("blanks around the new ones") << "U1" << " old1" << " new1 " << "new1  " << "new1";
    QTest::newRow("apostrophes in id and passwords") << "O'B" << "x'y" << "n'w" << "n'w" << "n'w";
}

void tst_PasswordChangeUnit::newPasswordIsStoredAsHash()
{
    QFETCH(QString, user);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, stored);
    // Only U1 is made by init; any other row's user is added here with a hash of the trimmed old
    // password, so " old1"-style input would still match.
    if (user != QLatin1String("U1"))
        addUser(user, HashPassword(oldPassword.trimmed()));
    CurrentUserID = user;
    // Another user's row is read before and after, to show that the update touches only the
    // current user.
    const QString otherBefore = storedPassword(QStringLiteral("C1"));
    QPointer<TPasswordChangeForm> form = openForm();
    QVERIFY(form);
    form->QXEdit3->setText(oldPassword);
    form->QXEdit1->setText(newPassword);
    form->QXEdit2->setText(confirmation);
    env->dialogs().expectWarning(QStringLiteral("口令改变成功"));
    // F3 in the confirmation edit submits like OK; success is also reported through a warning
    // dialog.
    QTest::keyClick(form->QXEdit2, Qt::Key_F3);
    QX_VERIFY_DIALOGS(*env);

    // After success the window is either hidden or already deleted.
    QVERIFY(form.isNull() || !form->isVisible());
    flushDeletes();
    QVERIFY(form.isNull()); // the window frees itself when closed
    const QString hash = storedPassword(user);
    // The stored value must be a hash that verifies against the trimmed new password and does not
    // contain that password as text.
    QVERIFY(IsPasswordHash(hash));
    QVERIFY(CheckPassword(stored, hash));
    QVERIFY(!hash.contains(stored));
    QCOMPARE(storedPassword(QStringLiteral("C1")), otherBefore);
}

void tst_PasswordChangeUnit::failingWriteKeepsTheWindow()
{
    // The trigger aborts every UPDATE on SYS_USER_TABLE, so all the checks pass and only the write
    // fails.
    QVERIFY(ExecSql(QXDatabaseName, "CREATE TRIGGER NO_UPDATE BEFORE UPDATE ON SYS_USER_TABLE BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    const QString before = storedPassword(QStringLiteral("U1"));
    QPointer<TPasswordChangeForm> form = openForm();
    QVERIFY(form);
    form->QXEdit3->setText(QStringLiteral("old1"));
    form->QXEdit1->setText(QStringLiteral("new1"));
    form->QXEdit2->setText(QStringLiteral("new1"));
    env->dialogs().expectWarning(QStringLiteral("口令改变过程发生错误"));
    form->Button_ok->click();
    QX_VERIFY_DIALOGS(*env);
    QVERIFY(form->isVisible());
    // After the failed write the focus goes back to the new-password edit.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->QXEdit1));
    QCOMPARE(storedPassword(QStringLiteral("U1")), before);
    delete form.data();
}

void tst_PasswordChangeUnit::keys()
{
    QPointer<TPasswordChangeForm> form = openForm();
    QVERIFY(form);
    // The window is flagged to stay above the others.
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The edits take the input colours when the window shows; the old password has the focus.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->QXEdit3));
    // The edit holding the focus takes the focus colour and the others take the plain edit colour;
    // the entries are masked.
    QCOMPARE(form->QXEdit3->Color(), QColorFromTColor(DefaultColorOnFocus));
    QCOMPARE(form->QXEdit1->Color(), QColorFromTColor(DefaultEditColor));
    QCOMPARE(form->QXEdit1->echoMode(), QLineEdit::Password);

    // Enter moves through the edits to OK; at most 10 bytes are typed.
    QTest::keyClicks(form->QXEdit3, QStringLiteral("old1"));
    QTest::keyClick(form->QXEdit3, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->QXEdit1));
    QTest::keyClicks(form->QXEdit1, QStringLiteral("abcdefghijkl"));
    // Twelve ASCII characters are typed and ten are kept.
    QCOMPARE(form->QXEdit1->text(), QStringLiteral("abcdefghij"));
    QTest::keyClick(form->QXEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->QXEdit2));
    QTest::keyClicks(form->QXEdit2, QStringLiteral("abcdefghij"));
    QTest::keyClick(form->QXEdit2, Qt::Key_Return);
    // Enter in the confirmation edit only moves on to OK; it does not submit.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->Button_ok));

    // Enter on OK presses it.
    env->dialogs().expectWarning(QStringLiteral("口令改变成功"));
    QTest::keyClick(form->Button_ok, Qt::Key_Return);
    QX_VERIFY_DIALOGS(*env);
    // The ten kept characters became U1's new password.
    QVERIFY(CheckPassword(QStringLiteral("abcdefghij"), storedPassword(QStringLiteral("U1"))));
    QVERIFY(form.isNull() || !form->isVisible());
    flushDeletes();

    // F4 closes without a change; Enter on the close button only moves on.
    form = openForm();
    QVERIFY(form);
    form->QXEdit1->setText(QStringLiteral("typed"));
    form->Button_Close->setFocus();
    // Enter on the close button neither closes the window nor clears it.
    QTest::keyClick(form->Button_Close, Qt::Key_Return);
    QVERIFY(form->isVisible());
    // F4 closes from whichever widget has the focus, and the typed text is dropped.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QVERIFY(form.isNull() || !form->isVisible());
    QCOMPARE(form ? form->QXEdit1->text() : QString(), QString());
    flushDeletes();
    QVERIFY(form.isNull());
    // Closing with F4 wrote nothing: the password from the earlier step still verifies.
    QVERIFY(CheckPassword(QStringLiteral("abcdefghij"), storedPassword(QStringLiteral("U1"))));
}

QTEST_MAIN(tst_PasswordChangeUnit)
#include "tst_PasswordChangeUnit.moc"
