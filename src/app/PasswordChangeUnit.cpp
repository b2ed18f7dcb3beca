// The password change window.
#include "PasswordChangeUnit.h"

#include "QXEditUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXPasswordUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Checks run in a fixed order and the first failure is returned. For example, a right old
// password, new "x" and an empty confirmation give ConfirmationEmpty, and a wrong old password is
// reported even when the new fields are empty.
TPasswordChangeFault CheckPasswordChange(const QString &userId, const QString &oldPassword, const QString &newPassword,
                                         const QString &confirmation)
{
    // An empty old password returns before any database query is made.
    if (oldPassword.isEmpty())
        return TPasswordChangeFault::OldEmpty;
    // The old password is checked against the stored hash here, never compared in SQL.
    const QString stored =
        GetSqlText(QXDatabaseName, QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = ?"), {userId});
    if (!CheckPassword(oldPassword, stored))
        return TPasswordChangeFault::OldWrong;
    if (newPassword.isEmpty())
        return TPasswordChangeFault::NewEmpty;
    if (confirmation.isEmpty())
        return TPasswordChangeFault::ConfirmationEmpty;
    if (newPassword != confirmation)
        return TPasswordChangeFault::Differ;
    return TPasswordChangeFault::None;
}

// The three "empty" faults share one warning text, so the caller tells them apart only by where it
// puts the focus.
QString PasswordChangeFaultText(TPasswordChangeFault fault)
{
    switch (fault) {
    case TPasswordChangeFault::None:
        return QString();
    case TPasswordChangeFault::OldEmpty:
    case TPasswordChangeFault::NewEmpty:
    case TPasswordChangeFault::ConfirmationEmpty:
        return QStringLiteral("必须输入新口令");
    case TPasswordChangeFault::OldWrong:
        return QStringLiteral("错误的老口令");
    case TPasswordChangeFault::Differ:
        return QStringLiteral("新口令与确认的新口令不一致");
    }
    // Reached only for a value outside the enumerators; it gives the same empty text as None.
    return QString();
}

bool StoreUserPassword(const QString &userId, const QString &newPassword)
{
    // The hash of the new password is written, never the typed text, and the result is ExecSql's
    // success flag.
    return ExecSql(QXDatabaseName, QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = ? WHERE USE_ID = ?"),
                   {HashPassword(newPassword), userId});
}

TPasswordChangeForm::TPasswordChangeForm(QWidget *owner) : TQXBaseForm(owner)
{
    setObjectName(QStringLiteral("PasswordChangeForm"));
    setWindowTitle(QStringLiteral("用户口令修改窗口"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumSize(194, 129);
    setMaximumSize(286, 185);
    resize(278, 158);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(4, 4, 270, 106);

    // Builds one label and password edit pair on a row at the given top, with label left and edit
    // right. The label is returned through the reference so the member is set, and each edit takes
    // at most 10 characters.
    auto field = [this](const char *labelName, const QString &caption, const char *editName, int top, QLabel *&label) {
        label = new QLabel(caption, Panel1);
        label->setObjectName(QLatin1String(labelName));
        label->setGeometry(10, top, 80, 22);
        auto *edit = new TQXEdit(Panel1);
        edit->setObjectName(QLatin1String(editName));
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(10);
        edit->setGeometry(94, top, 164, 22);
        return edit;
    };
    QXEdit3 = field("Label3", QStringLiteral("老口令"), "QXEdit3", 10, Label3);
    QXEdit1 = field("Label1", QStringLiteral("新口令"), "QXEdit1", 42, Label1);
    QXEdit2 = field("Label2", QStringLiteral("确认新口令"), "QXEdit2", 74, Label2);

    Button_ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(50, 122, 80, 26);
    // Auto-default is off so Enter is not taken as a default-button press. Enter on OK is handled
    // by the event filter instead.
    Button_ok->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭[F4]"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(148, 122, 80, 26);
    Button_Close->setAutoDefault(false);
    // Tab runs old, new, confirmation, OK, Close, matching the top-to-bottom layout.
    setTabOrder(QXEdit3, QXEdit1);
    setTabOrder(QXEdit1, QXEdit2);
    setTabOrder(QXEdit2, Button_ok);
    setTabOrder(Button_ok, Button_Close);

    bindClick(Button_ok, &TPasswordChangeForm::Button_okClick);
    bindClick(Button_Close, &TPasswordChangeForm::Button_CloseClick);
}

TPasswordChangeForm::~TPasswordChangeForm() = default;

void TPasswordChangeForm::FormCreate()
{
    TQXBaseForm::FormCreate();
    // Installed after the framework's key preview, so it sees the key first: Enter on OK presses it
    // instead of moving on.
    Button_ok->installEventFilter(this);
}

void TPasswordChangeForm::FormShow()
{
    TQXBaseForm::FormShow();
    // The focus and normal colours are reset on every show, not only at creation.
    for (TQXEdit *edit : {QXEdit3, QXEdit1, QXEdit2}) {
        edit->setColorOnFocus(QColorFromTColor(DefaultColorOnFocus));
        edit->setColor(QColorFromTColor(DefaultEditColor));
    }
    QXEdit3->setFocus();
}

bool TPasswordChangeForm::FormKeyDown(QKeyEvent *key)
{
    // F3 and F4 act as the OK and Close buttons; the result says whether the key was used.
    if (key->key() == Qt::Key_F3)
        return ClickFunctionKey(Button_ok);
    if (key->key() == Qt::Key_F4)
        return ClickFunctionKey(Button_Close);
    return false;
}

bool TPasswordChangeForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on OK that Button_okKeyDown uses are swallowed. Everything else still
    // reaches the base filter.
    if (watched == Button_ok && event->type() == QEvent::KeyPress && Button_okKeyDown(static_cast<QKeyEvent *>(event)))
        return true;
    return TQXBaseForm::eventFilter(watched, event);
}

bool TPasswordChangeForm::Button_okKeyDown(QKeyEvent *key)
{
    // Other keys return false so the framework's own key handling still applies to them.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    Button_ok->click();
    return true;
}

void TPasswordChangeForm::Button_okClick()
{
    // A second call made while one is still running, such as a click during the warning box,
    // returns at once.
    const TQXReentryGuard guard(m_saving);
    if (!guard.entered())
        return;
    // Texts are trimmed before checking, so the stored password is the trimmed new text.
    const QString newPassword = QXEdit1->text().trimmed();
    const TPasswordChangeFault fault =
        CheckPasswordChange(CurrentUserID, QXEdit3->text().trimmed(), newPassword, QXEdit2->text().trimmed());
    if (fault != TPasswordChangeFault::None) {
        WarningBox(PasswordChangeFaultText(fault));
        // Focus goes to the field to correct. OldWrong goes to the old password and
        // ConfirmationEmpty to the confirmation. OldEmpty, NewEmpty and Differ go to the new
        // password.
        switch (fault) {
        case TPasswordChangeFault::OldWrong:
            QXEdit3->setFocus();
            break;
        case TPasswordChangeFault::ConfirmationEmpty:
            QXEdit2->setFocus();
            break;
        default:
            QXEdit1->setFocus();
            break;
        }
        return;
    }
    // A failed write keeps the window open with the new password focused.
    if (!StoreUserPassword(CurrentUserID, newPassword)) {
        WarningBox(QStringLiteral("口令改变过程发生错误"));
        QXEdit1->setFocus();
        return;
    }
    WarningBox(QStringLiteral("口令改变成功"));
    QXEdit1->clear();
    QXEdit2->clear();
    close();
}

void TPasswordChangeForm::Button_CloseClick()
{
    QXEdit1->clear();
    QXEdit2->clear();
    close();
}
