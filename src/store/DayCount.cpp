#include "store/DayCount.h"

#include <cmath>

namespace DayCounts {

namespace {
constexpr double kMillisecondsPerDay = 86400000.0;
}

QDate epoch() {
    return QDate(1899, 12, 30);
}

DayCount fromDate(const QDate& date) {
    return static_cast<DayCount>(epoch().daysTo(date));
}

DayCount fromTime(const QTime& time) {
    return time.msecsSinceStartOfDay() / kMillisecondsPerDay;
}

DayCount fromDateTime(const QDateTime& dateTime) {
    const DayCount days = fromDate(dateTime.date());
    const DayCount fraction = fromTime(dateTime.time());
    return days >= 0 ? days + fraction : days - fraction;
}

QDate toDate(DayCount days) {
    return epoch().addDays(static_cast<qint64>(std::trunc(days)));
}

QTime toTime(DayCount days) {
    const double fraction = std::fabs(days - std::trunc(days));
    const int msecs = static_cast<int>(std::llround(fraction * kMillisecondsPerDay));
    return QTime::fromMSecsSinceStartOfDay(std::min(msecs, 86399999));
}

QDateTime toDateTime(DayCount days) {
    return QDateTime(toDate(days), toTime(days));
}

} // namespace DayCounts
