// The application-wide cursor kept as one override cursor of our own.
#include "QXScreenCursorUnit.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
// Arrow means none of our overrides is pushed; any other shape means exactly one.
Qt::CursorShape g_shape = Qt::ArrowCursor;
}

void TQXScreenCursor::set(Qt::CursorShape shape)
{
    if (shape == g_shape)
        return;
    // Arrow to shape pushes, shape to arrow pops, shape to shape replaces; so nested busy cursors
    // share one entry.
    if (g_shape == Qt::ArrowCursor)
        QGuiApplication::setOverrideCursor(QCursor(shape));
    else if (shape == Qt::ArrowCursor)
        QGuiApplication::restoreOverrideCursor();
    else
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    g_shape = shape;
}

Qt::CursorShape TQXScreenCursor::current()
{
    return g_shape;
}
