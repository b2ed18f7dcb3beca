// The one way the system shows a message box or runs a modal dialog, so that tests can script both.
#pragma once

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

enum class TQXBoxKind { Question, Warning, Error, Information };

/// One message box as the system asks for it.
struct TQXBoxRequest
{
    TQXBoxKind kind = TQXBoxKind::Warning;
    QString caption;
    QString text;
    QWidget *owner = nullptr;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    /// Plain boxes (registry failures) are not forced on top.
    bool topMost = true;
};

class TQXDialogService
{
public:
    virtual ~TQXDialogService() = default;
    /// Shows the box and returns the button the user pressed.
    virtual QMessageBox::StandardButton messageBox(const TQXBoxRequest &request) = 0;
    /// Runs the dialog modally and returns its result code.
    virtual int execDialog(QDialog *dialog) = 0;
};

/// The service in force: the screen one, unless a test installed its own.
TQXDialogService &QXDialogs();
/// The screen service, whichever is in force.
TQXDialogService &QXScreenDialogs();
/// Installs a service (not owned); nullptr restores the screen one.
void SetQXDialogService(TQXDialogService *service);

/// Runs a modal dialog through the service.
int QXExecDialog(QDialog *dialog);
