// The login window.
#include "LogonFormUnit.h"

#include "AppInputUnit.h"
#include "QXNewFun.h"
#include "QXDialogServiceUnit.h"
#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXPasswordUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QShortcut>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

// Active users whose stored number equals the upper-cased input or whose name equals the input as
// typed are read in USE_ID order, and the first whose stored hash accepts the password is
// returned. A stopped user is already excluded by the query, so it never reaches the hash check.
// No matching row, an empty result included, gives nullopt.
std::optional<TLogonUser> FindLogonUser(const QString &idOrName, const QString &password)
{
    // The password is checked here against each candidate's hash, never compared in SQL.
    QSqlQuery q = OpenSql(QXDatabaseName,
                          QStringLiteral("SELECT USE_ID, USE_NAME, SYS_USER, USE_PASSWORD FROM SYS_USER_TABLE "
                                         "WHERE (USE_ID = ? OR USE_NAME = ?) AND STOP_RIGHT = '有效' ORDER BY USE_ID"),
                          // The user number is stored in upper case, as enrolment and the users window keep it.
                          {idOrName.toUpper(), idOrName});
    // Each candidate is tried in turn, and a hash mismatch moves on instead of failing. So when
    // two active users share a name, the first in id order has its hash checked first, and the
    // second can still log in with its own password.
    while (q.next()) {
        if (!CheckPassword(password, q.value(3).toString()))
            continue;
        TLogonUser user;
        user.id = q.value(0).toString();
        user.name = q.value(1).toString();
        // Only the exact stored text 是 makes the user an administrator; any other value, an empty
        // one included, leaves the flag false.
        user.administrator = q.value(2).toString() == QStringLiteral("是");
        return user;
    }
    return std::nullopt;
}

TLogonForm::TLogonForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LogonForm"));
    setWindowTitle(QStringLiteral("用户登陆窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    createComponents();
    // FormCreate runs only after createComponents, because it fills UserIDBox and sets
    // LongPasswordLabel's text. QXGuard handles a failure of its query instead of letting it leave
    // the constructor.
    QXGuard([this] { FormCreate(); });
}

void TLogonForm::createComponents()
{
    // The window has a fixed size, and every child is placed by absolute geometry inside it, so
    // moving or widening one widget means adjusting its neighbours' coordinates by hand.
    setFixedSize(247, 121);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(4, 4, 239, 80);

    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
    Image1->setGeometry(6, 22, 32, 32);

    LongNameLabel = new QLabel(QStringLiteral("用户名称"), panel);
    LongNameLabel->setObjectName(QStringLiteral("LongNameLabel"));
    LongNameLabel->setGeometry(44, 12, 56, 22);
    // Typed text or a choice from the list.
    UserIDBox = new TQXComboBox(panel);
    UserIDBox->setObjectName(QStringLiteral("UserIDBox"));
    UserIDBox->setGeometry(104, 12, 128, 22);
    UseProcessInputColours(UserIDBox);

    LongPasswordLabel = new QLabel(panel);
    LongPasswordLabel->setObjectName(QStringLiteral("LongPasswordLabel"));
    LongPasswordLabel->setGeometry(44, 44, 56, 22);
    PasswordEdit = new TQXEdit(panel);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setGeometry(104, 44, 128, 22);
    UseProcessInputColours(PasswordEdit);

    ButtonOK = new QPushButton(QStringLiteral("确定[F3]"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(40, 90, 75, 25);
    // Auto-default is off on both buttons, so Enter in a field is left to the focus filter below
    // instead of pressing a button. OK and Cancel are reached by click or by F3 and F4.
    ButtonOK->setAutoDefault(false);
    ButtonCancel = new QPushButton(QStringLiteral("取消[F4]"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(132, 90, 75, 25);
    ButtonCancel->setAutoDefault(false);
    // Both handlers run under QXGuard, so a failure in the database lookup or in a message box is
    // handled there instead of escaping the slot.
    connect(ButtonOK, &QPushButton::clicked, this, [this] { QXGuard([this] { ButtonOKClick(); }); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { QXGuard([this] { ButtonCancelClick(); }); });

    auto *enter = new TEnterMovesFocus(this);
    // The filter goes on the combo box and on its inner line edit as well, because keys typed into
    // an editable combo box are delivered to the line edit.
    UserIDBox->installEventFilter(enter);
    UserIDBox->lineEdit()->installEventFilter(enter);
    PasswordEdit->installEventFilter(enter);
    setTabOrder(UserIDBox, PasswordEdit);
    setTabOrder(PasswordEdit, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);
    // Window-wide keys: the user box would otherwise take F4 to open its list.
    auto *okKey = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(okKey, &QShortcut::activated, ButtonOK, &QPushButton::click);
    auto *cancelKey = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(cancelKey, &QShortcut::activated, ButtonCancel, &QPushButton::click);
}

void TLogonForm::FormCreate()
{
    LongPasswordLabel->setText(QStringLiteral("用户口令"));
    // The list offers only active users, in id order, which is the same filter FindLogonUser
    // applies, so every name offered can match.
    QSqlQuery q = OpenSql(QXDatabaseName,
                          QStringLiteral("SELECT  USE_NAME from SYS_USER_TABLE WHERE STOP_RIGHT ='有效' ORDER BY USE_ID"));
    FillComboBoxItems(UserIDBox, q, QStringLiteral("USE_NAME"));
    // After filling, both the index and the edit text are cleared, so no user is preselected and
    // the field starts empty.
    UserIDBox->setCurrentIndex(-1);
    UserIDBox->setEditText(QString());
}

void TLogonForm::FormShow()
{
    UserIDBox->setFocus();
}

void TLogonForm::ButtonOKClick()
{
    const QString id = UserIDBox->currentText().trimmed();
    // Both inputs are trimmed, so leading or trailing spaces are never part of the password that
    // is checked.
    const QString password = PasswordEdit->text().trimmed();
    const std::optional<TLogonUser> user = FindLogonUser(id, password);
    if (user) {
        // The process-wide identity is set only on success and before accept, so the caller of
        // RunLogonForm finds it filled as soon as 1 is returned.
        CurrentUserName = user->name;
        CurrentUserID = user->id;
        IsAdministrator = user->administrator;
        // The input method stored under QXCheageImes is read at login. SetInputMethod in the main
        // window writes the same key.
        CurrentImeName = ReadRegString(QStringLiteral("QXCheageImes"));
        accept();
        return;
    }
    // m_failures counts the earlier wrong attempts. Failures one to three each warn and put the
    // focus back in the user box. The fourth wrong attempt finds the count at 3, shows the final
    // warning and rejects the dialog.
    if (m_failures < 3) {
        ++m_failures;
        WarningBox(QStringLiteral("错误的用户编号或错误的口令"));
        UserIDBox->setFocus();
        return;
    }
    WarningBox(QStringLiteral("您可能是非法的用户,不能登陆系统"));
    reject();
}

void TLogonForm::ButtonCancelClick()
{
    reject();
}

int RunLogonForm()
{
    TLogonForm form;
    form.FormShow();
    // Accepted maps to 1. Any other result gives 2: Cancel, closing the window, or the rejection
    // after too many failures.
    return QXExecDialog(&form) == QDialog::Accepted ? 1 : 2;
}
