// The system clock, fixable for tests.
#include "QXClockUnit.h"

#include "QXGuardUnit.h"

namespace {
// An invalid moment means the clock is not fixed; reset() restores that state, and so does
// setFixed() with an invalid moment.
QDateTime fixedMoment;
}

QDateTime TQXClock::now()
{
    return fixedMoment.isValid() ? fixedMoment : QDateTime::currentDateTime();
}

QDate TQXClock::today()
{
    return now().date();
}

void TQXClock::setFixed(const QDateTime &moment)
{
    fixedMoment = moment;
}

void TQXClock::advanceSeconds(qint64 seconds)
{
    // Only a fixed clock moves; on the live clock this does nothing.
    if (fixedMoment.isValid())
        fixedMoment = fixedMoment.addSecs(seconds);
}

void TQXClock::reset()
{
    fixedMoment = QDateTime();
}

bool TQXClock::isFixed()
{
    return fixedMoment.isValid();
}

QString FreeTimeStampId(const QString &prefix, const std::function<bool(const QString &)> &taken)
{
    QDateTime moment = TQXClock::now();
    // The first candidate is the current moment. For example, prefix "F" at 061203101500 gives
    // "F061203101500"; if taken accepts it, "F061203101501" is tried next. A null taken accepts
    // the first id.
    for (int attempt = 0; attempt < 100000; ++attempt, moment = moment.addSecs(1)) {
        const QString id = prefix + moment.toString(QStringLiteral("yyMMddhhmmss"));
        if (!taken || !taken(id))
            return id;
    }
    throw EQXDatabaseError(QStringLiteral("no free time stamp after \"%1\"").arg(prefix), 0);
}
