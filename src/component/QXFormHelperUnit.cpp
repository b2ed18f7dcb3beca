// Dialog font and key preview.
#include "QXFormHelperUnit.h"

#include "QXGuardUnit.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

// The families are tried in list order, so the first one installed is used; the point size applies
// to whichever one matches.
QFont QXSongFont(int pointSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPointSize(pointSize);
    return f;
}

// The filter is parented to the form, so it is destroyed with it; every widget already under the
// form is hooked here.
TQXKeyPreview::TQXKeyPreview(QWidget *form, Handler handler) : QObject(form), m_handler(std::move(handler))
{
    watch(form);
}

void TQXKeyPreview::watch(QObject *object)
{
    // A non-widget object is skipped together with all of its children.
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

bool TQXKeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // Widgets added later are hooked when their parent receives ChildAdded, so their key
        // presses are previewed too.
        if (child && child->isWidgetType() && child != this)
            watch(child);
    } else if (event->type() == QEvent::KeyPress && m_handler) {
        bool consumed = false;
        // If the handler does not finish, consumed stays false and the key goes on to the widget.
        QXGuard([&] { consumed = m_handler(static_cast<QKeyEvent *>(event)); });
        return consumed;
    }
    return QObject::eventFilter(watched, event);
}
