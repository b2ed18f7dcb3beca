// The one clock of the system: the working date and time stamps come from here so tests can set them.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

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

/// A time-stamp id: the prefix and the clock's moment as yymmddhhnnss, moved on a second at a time
/// (same width) while taken(id) says the id is in use. Throws EQXDatabaseError when 100000 seconds on
/// are all taken.
QString FreeTimeStampId(const QString &prefix, const std::function<bool(const QString &)> &taken);
