// Stand-ins for the login and enrolment windows until they are built.
#include "EnrolFormUnit.h"
#include "LogonFormUnit.h"

#include "QXDialogServiceUnit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace {

// Shows a dialog holding only OK and Cancel, with the given object name and caption. It returns 1
// when OK accepts it and 2 otherwise, the same codes RunLogonForm and RunEnrolForm give their
// callers.
int runStandIn(const QString &name, const QString &caption)
{
    QDialog dialog;
    dialog.setObjectName(name);
    dialog.setWindowTitle(caption);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    (new QVBoxLayout(&dialog))->addWidget(buttons);
    return QXExecDialog(&dialog) == QDialog::Accepted ? 1 : 2;
}

} // namespace

int RunLogonForm()
{
    return runStandIn(QStringLiteral("LogonForm"), QStringLiteral("用户登陆窗口"));
}

int RunEnrolForm()
{
    return runStandIn(QStringLiteral("EnrolForm"), QStringLiteral("注册窗口"));
}
