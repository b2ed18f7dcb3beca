// The logged-in user's password change: the old password, the new one and its confirmation; the new one is
// stored as a salted hash.
#pragma once

#include "QXBaseFormUnit.h"

class QFrame;
class QLabel;
class QPushButton;
class TQXEdit;

/// The first check of a password change that fails, in the order the checks run.
enum class TPasswordChangeFault { None, OldEmpty, OldWrong, NewEmpty, ConfirmationEmpty, Differ };

/// Runs the checks on trimmed texts: old password given, old password right for the user, new password and
/// confirmation given, both equal. Database errors go to the caller.
TPasswordChangeFault CheckPasswordChange(const QString &userId, const QString &oldPassword, const QString &newPassword,
                                         const QString &confirmation);
/// The warning of a failed check ('' for None).
QString PasswordChangeFaultText(TPasswordChangeFault fault);
/// Stores the hash of the user's new password; false when the user's row could not be written.
bool StoreUserPassword(const QString &userId, const QString &newPassword);

class TPasswordChangeForm : public TQXBaseForm
{
    Q_OBJECT
public:
    explicit TPasswordChangeForm(QWidget *owner = nullptr);
    ~TPasswordChangeForm() override;

    QFrame *Panel1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    /// Old password.
    TQXEdit *QXEdit3 = nullptr;
    /// New password.
    TQXEdit *QXEdit1 = nullptr;
    /// Confirmation of the new password.
    TQXEdit *QXEdit2 = nullptr;
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;

    virtual void Button_okClick();
    virtual void Button_CloseClick();
    /// Enter on OK presses it (elsewhere Enter moves on); true when the key was used.
    bool Button_okKeyDown(QKeyEvent *key);

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_saving = false;
};
