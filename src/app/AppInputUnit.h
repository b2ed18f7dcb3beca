// Plain input widgets for the login, enrolment and option dialogs: GBK byte limits, upper case,
// focus colours, Enter to the next control, and the choice of one option out of two.
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

/// A line edit limited to maxBytes GBK bytes (0: no limit), optionally upper case or a password field.
QLineEdit *MakeInputEdit(QWidget *parent, const QString &name, int maxBytes, bool upperCase = false, bool password = false);
/// The input colours of the process settings: DefaultEditColor, DefaultColorOnFocus while focused.
void ApplyFocusColours(QWidget *input);

/// Moves the focus to the next control when Enter is pressed in a watched control.
class TEnterMovesFocus : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

