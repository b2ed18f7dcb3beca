// Input helpers of the login and enrolment dialogs.
#include "AppInputUnit.h"

#include "QXEditUnit.h"
#include "QXFileUnit.h"

#include <QComboBox>
#include <QKeyEvent>

void UseProcessInputColours(TQXInputControl *input)
{
    input->setColorOnFocus(QColorFromTColor(DefaultColorOnFocus));
    input->setColor(QColorFromTColor(DefaultEditColor));
}

bool TEnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Return or keypad Enter moves the focus on. With Shift, Ctrl or any other
        // modifier held, the key reaches the control as usual.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (auto *w = qobject_cast<QWidget *>(watched)) {
                // The editor inside a combo box moves on as its box does.
                QWidget *control = qobject_cast<QComboBox *>(w->parentWidget()) ? w->parentWidget() : w;
                QWidget *next = control->nextInFocusChain();
                // Walks the tab chain, skipping the control's own children and any widget that
                // takes no Tab focus, is hidden or is disabled. If it comes back round to the
                // control, the focus stays where it is.
                while (next != control
                       && (control->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()))
                    next = next->nextInFocusChain();
                next->setFocus(Qt::TabFocusReason);
                // Returning true consumes the key, so neither the control nor its dialog sees this
                // Enter.
                return true;
            }
        }
    }
    // Every other event, and Enter in a watched object that is not a widget, passes on unchanged.
    return QObject::eventFilter(watched, event);
}
