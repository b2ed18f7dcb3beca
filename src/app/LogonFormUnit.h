// The login window: a user id or name with the password; three wrong attempts are allowed.
#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class TQXComboBox;
class TQXEdit;

struct TLogonUser
{
    QString id;
    QString name;
    bool administrator = false;
};

/// The first active user (in id order) whose id or name is IdOrName and whose stored password hash
/// matches Password. A stopped user, or one whose password is not a hash, never matches.
std::optional<TLogonUser> FindLogonUser(const QString &idOrName, const QString &password);

class TLogonForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLogonForm(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *LongNameLabel = nullptr;
    QLabel *LongPasswordLabel = nullptr;
    TQXComboBox *UserIDBox = nullptr;
    TQXEdit *PasswordEdit = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;

    /// Wrong attempts so far.
    int FailCount() const { return m_failures; }

    void FormShow();
    void ButtonOKClick();
    void ButtonCancelClick();

private:
    void createComponents();
    void FormCreate();

    int m_failures = 0;
};

/// Shows the login modally; 1 when a user is logged in (the identity of the process is then set).
int RunLogonForm();
