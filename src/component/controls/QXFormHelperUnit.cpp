// Dialog font and key preview.
#include "QXFormHelperUnit.h"

#include "QXGuardUnit.h"
#include "QXTreeViewUnit.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

QPushButton *QXBitButton(QWidget *panel, const char *name, const QString &caption, int left, int top, int width,
                         int height)
{
    auto *b = new QPushButton(caption, panel);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, top, width, height);
    b->setCursor(Qt::PointingHandCursor);
    // In a dialog a push button is auto-default unless told otherwise, and would then become the
    // default button whenever it has focus, so Enter would click it.
    b->setAutoDefault(false);
    return b;
}

TQXEscOkDialog::TQXEscOkDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setFont(QXSongFont(9));
}

void TQXEscOkDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc with no modifier keys never reaches QDialog, which would reject the dialog. If OkButton
    // is unset, disabled or hidden, the key is swallowed and nothing happens.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (OkButton && OkButton->isEnabled() && OkButton->isVisible())
            OkButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQXEscOkDialog::reject()
{
    // The close box answers 2 instead of QDialog::Rejected (0).
    done(2);
}

QFont QXSongFont(int pointSize)
{
    QFont f;
    // The families are tried in this order, so the Latin name and then the last family take over
    // where the first one is not installed.
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPointSize(pointSize);
    return f;
}

TQXKeyPreview::TQXKeyPreview(QWidget *form, Handler handler) : QObject(form), m_form(form), m_handler(std::move(handler))
{
    watch(form);
}

void TQXKeyPreview::watch(QObject *object)
{
    // Only widgets are filtered. This recursion covers the tree as it is now, and ChildAdded in
    // eventFilter adds widgets that arrive later.
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

namespace {

bool isAncestor(const QObject *ancestor, const QObject *object)
{
    for (const QObject *o = object ? object->parent() : nullptr; o; o = o->parent()) {
        if (o == ancestor)
            return true;
    }
    return false;
}

} // namespace

bool TQXKeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child && child->isWidgetType() && child != this)
            watch(child);
        break;
    }
    case QEvent::KeyPress: {
        // A press in another top-level window (its window() is not m_form) is left alone.
        if (!m_handler || static_cast<QWidget *>(watched)->window() != m_form)
            break;
        // The same event passed on to a parent of the widget that already had it.
        if (event == m_lastPress && m_lastReceiver && isAncestor(watched, m_lastReceiver))
            break;
        // An unconsumed press is sent again, as the same event object, to the receiver's parents.
        // Keeping the pointer and the first receiver lets the ancestor check above skip those
        // repeats.
        m_lastPress = event;
        m_lastReceiver = watched;
        bool consumed = false;
        QXGuard([&] { consumed = m_handler(static_cast<QKeyEvent *>(event)); });
        // A consumed press goes no further, so nothing needs to match it later.
        if (consumed)
            m_lastPress = nullptr;
        return consumed;
    }
    case QEvent::KeyRelease:
        // Clearing on release keeps a later press, which could reuse the same address, from being
        // taken for a repeat.
        m_lastPress = nullptr;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

TQXTreePickerControls QXTreePickerControls(QDialog *dialog)
{
    TQXTreePickerControls c;
    // The 353-pixel tree leaves 52 pixels at the bottom, and the 25-pixel buttons sit at y 368
    // inside that space.
    dialog->setFixedSize(363, 405);
    c.Tree = new TQXTreeView(dialog);
    c.Tree->setObjectName(QStringLiteral("QXTreeView"));
    c.Tree->setGeometry(0, 0, 363, 353);
    QPalette p = c.Tree->palette();
    p.setColor(QPalette::Base, Qt::white);
    c.Tree->setPalette(p);
    c.Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.Ok = QXBitButton(dialog, "Button_ok", QStringLiteral("确定"), 101, 368, 75, 25);
    c.Close = QXBitButton(dialog, "Button_Close", QStringLiteral("关闭"), 187, 368, 75, 25);
    QPushButton *ok = c.Ok;
    // The button is the connection's context, so the connection ends when the button is destroyed.
    QObject::connect(c.Tree, &QTreeWidget::itemDoubleClicked, ok, [ok] { ok->click(); });
    return c;
}
