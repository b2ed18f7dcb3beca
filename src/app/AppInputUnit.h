// Input helpers of the login and enrolment dialogs, which carry no form framework: the process's input
// colours, and Enter to the next control.
#pragma once

#include <QObject>

class TQXInputControl;

/// The input colours of the process settings: DefaultEditColor, and DefaultColorOnFocus while focused.
void UseProcessInputColours(TQXInputControl *input);

/// Moves the focus to the next control when Enter is pressed in a watched control.
class TEnterMovesFocus : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
