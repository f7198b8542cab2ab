#pragma once

#include "store/NoteRecord.h"

#include <QDateTime>

// Conversions between day counts since 1899-12-30 (the fraction being the time of day) and Qt's
// date and time types. Negative counts follow the same rule as positive ones for the whole days,
// with the fraction always meaning the time after midnight.
namespace DayCounts {

QDate epoch();
DayCount fromDate(const QDate& date);
DayCount fromTime(const QTime& time);
DayCount fromDateTime(const QDateTime& dateTime);
QDate toDate(DayCount days);
QTime toTime(DayCount days);
QDateTime toDateTime(DayCount days);
// The whole-day part, truncated towards zero.
qint64 wholeDays(DayCount days);
// The time of day in milliseconds, rounded to the nearest one.
int timeOfDayMsecs(DayCount days);

} // namespace DayCounts
