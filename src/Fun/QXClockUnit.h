// The one clock of the system: the working date and time stamps come from here so tests can set them.
#pragma once

#include <QDate>
#include <QDateTime>

class TQXClock
{
public:
    static QDateTime now();
    static QDate today();
    /// Fixes the clock at a moment (tests); it then stands still unless advanced.
    static void setFixed(const QDateTime &moment);
    static void advanceSeconds(qint64 seconds);
    /// Back to the computer's clock.
    static void reset();
    static bool isFixed();
};
