// The one screen cursor of the program: a single value, like the old Screen.Cursor, not a stack,
// so that setting it back to the default always clears whatever busy cursor was set before.
#pragma once

#include <Qt>

class TQXScreenCursor
{
public:
    /// Sets the application-wide cursor; Qt::ArrowCursor clears it.
    static void set(Qt::CursorShape shape);
    /// Back to the default cursor.
    static void reset() { set(Qt::ArrowCursor); }
    /// The cursor in force (Qt::ArrowCursor when none is set).
    static Qt::CursorShape current();
};

/// Sets a busy cursor for a scope and puts the default back on every way out.
class TQXBusyCursor
{
public:
    explicit TQXBusyCursor(Qt::CursorShape shape = Qt::WaitCursor) { TQXScreenCursor::set(shape); }
    ~TQXBusyCursor() { TQXScreenCursor::reset(); }
    TQXBusyCursor(const TQXBusyCursor &) = delete;
    TQXBusyCursor &operator=(const TQXBusyCursor &) = delete;
};
