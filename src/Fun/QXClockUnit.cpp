// The system clock, fixable for tests.
#include "QXClockUnit.h"

namespace {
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
