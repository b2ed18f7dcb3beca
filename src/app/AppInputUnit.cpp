// Plain input widgets.
#include "AppInputUnit.h"

#include "QXDialogServiceUnit.h"
#include "QXFileUnit.h"
#include "QXFun.h"
#include "QXGbkUnit.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QLineEdit *MakeInputEdit(QWidget *parent, const QString &name, int maxBytes, bool upperCase, bool password)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    if (maxBytes > 0 || upperCase) {
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, maxBytes, upperCase](const QString &typed) {
            QString text = upperCase ? typed.toUpper() : typed;
            if (maxBytes > 0 && GbkLength(text) > maxBytes)
                text = GbkLeft(text, maxBytes);
            if (text != typed) {
                const int pos = qMin(edit->cursorPosition(), int(text.size()));
                edit->setText(text);
                edit->setCursorPosition(pos);
            }
        });
    }
    ApplyFocusColours(edit);
    return edit;
}

void ApplyFocusColours(QWidget *input)
{
    const QString cls = QString::fromLatin1(input->metaObject()->className());
    input->setStyleSheet(QStringLiteral("%1 { background: %2; } %1:focus { background: %3; }")
                             .arg(cls, QColorFromTColor(DefaultEditColor).name(), QColorFromTColor(DefaultColorOnFocus).name()));
}

bool TEnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (auto *w = qobject_cast<QWidget *>(watched)) {
                // The editor inside a combo box moves on as its box does.
                QWidget *control = qobject_cast<QComboBox *>(w->parentWidget()) ? w->parentWidget() : w;
                QWidget *next = control->nextInFocusChain();
                while (next != control
                       && (control->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()))
                    next = next->nextInFocusChain();
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

