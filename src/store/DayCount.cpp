/*
 * Converts between Qt dates and times and day counts since 1899-12-30. toDate, toTime, toDateTime,
 * wholeDays and timeOfDayMsecs all go through split(), which turns a count into whole days and
 * milliseconds after midnight, so they agree on rounding.
 */
#include "store/DayCount.h"

#include <cmath>

namespace DayCounts {

namespace {

constexpr qint64 msecsPerDay = 86400000;

struct Split {
    qint64 days;
    qint64 msecs;
};

Split split(DayCount value)
{
    // NaN and infinities read as the epoch at midnight.
    if (!std::isfinite(value))
        return {0, 0};
    if (value >= 0) {
        // A positive count rounds once to total milliseconds, so a time that rounds up to midnight
        // carries into the day: 1.9999999999 gives day 2 at 0 ms.
        const qint64 total = std::llround(value * msecsPerDay);
        return {total / msecsPerDay, total % msecsPerDay};
    }
    // A negative count truncates towards zero, and the fraction's size is the time: -1.25 gives
    // day -1 at 06:00.
    qint64 days = static_cast<qint64>(std::trunc(value));
    qint64 msecs = std::llround(std::fabs(value - static_cast<double>(days)) * msecsPerDay);
    if (msecs >= msecsPerDay) {
        // The time rounded up to the next midnight, which is the following day.
        ++days;
        msecs = 0;
    }
    return {days, msecs};
}

} // namespace

QDate epoch()
{
    return QDate(1899, 12, 30);
}

DayCount fromDate(const QDate& date)
{
    // An invalid date counts as the epoch itself.
    return date.isValid() ? static_cast<DayCount>(epoch().daysTo(date)) : 0;
}

DayCount fromTime(const QTime& time)
{
    return time.isValid() ? static_cast<DayCount>(time.msecsSinceStartOfDay()) / msecsPerDay : 0;
}

DayCount fromDateTime(const QDateTime& when)
{
    const DayCount days = fromDate(when.date());
    const DayCount time = fromTime(when.time());
    // Before the epoch the time is subtracted, mirroring split(): day -1 at 06:00 gives -1.25.
    return days >= 0 ? days + time : days - time;
}

QDate toDate(DayCount value)
{
    return epoch().addDays(split(value).days);
}

QTime toTime(DayCount value)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(split(value).msecs));
}

QDateTime toDateTime(DayCount value)
{
    const Split s = split(value);
    return QDateTime(epoch().addDays(s.days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(s.msecs)));
}

qint64 wholeDays(DayCount value)
{
    return split(value).days;
}

int timeOfDayMsecs(DayCount value)
{
    return static_cast<int>(split(value).msecs);
}

} // namespace DayCounts
