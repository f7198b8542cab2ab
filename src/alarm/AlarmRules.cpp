/*
 * Decides when an alarm belongs to today and produces the texts shown for it, with no timer or
 * window involved. armForToday is the one function here that changes fields: it uses compareDay
 * and isWeekdayChosen, and its result tells the caller which display to update. isDue and
 * isRearmTime are plain comparisons on the time of day. The text functions format an alarm time
 * through the DateFormatter they are given.
 */
#include "alarm/AlarmRules.h"

namespace AlarmRules {

namespace {
const QString buttonTimePattern = QStringLiteral("h:nn AM/PM");
} // namespace

ArmResult armForToday(AlarmFields& fields, const QDate& today)
{
    switch (fields.AlType) {
    case NoAlarm:
        fields.AlForToday = false;
        return ArmResult::Untouched;
    case OneTime:
    case Countdown:
        // The comparison is by whole day only, so the alarm's time of day plays no part; the flag
        // is only set here, never cleared.
        if (compareDay(today, fields.AlDate) == DayOrder::Same)
            fields.AlForToday = true;
        break;
    case Weekdays:
        if (isWeekdayChosen(fields.AlDays, today)) {
            const DayCount day = DayCounts::fromDate(today);
            // The time of day is taken through toTime and back, so only that part of AlTime is
            // added to today's day count.
            fields.AlDateTime = day + DayCounts::fromTime(DayCounts::toTime(fields.AlTime));
            fields.AlDate = day;
            fields.AlForToday = true;
        }
        break;
    default:
        break;
    }
    // A flag left set by an earlier day (an alarm found past due) arms again; its first check
    // reports it past due once more.
    return fields.AlForToday ? ArmResult::Armed : ArmResult::NotToday;
}

int sundayFirstWeekday(const QDate& date)
{
    // Qt numbers Monday 1 to Sunday 7; % 7 turns Sunday into 0, so after + 1 Sunday is 1, Monday 2
    // and Saturday 7.
    return date.dayOfWeek() % 7 + 1;
}

bool isWeekdayChosen(const QString& alDays, const QDate& date)
{
    const int index = sundayFirstWeekday(date) - 1;
    // A string too short for the index reads as not chosen; Saturday, at index 6, needs all seven
    // characters.
    return index < alDays.size() && alDays.at(index) == QLatin1Char('1');
}

DayOrder compareDay(const QDate& today, DayCount alDate)
{
    // Today becomes a day count from the same epoch as DayCounts, so the two compare as whole
    // days.
    const qint64 day = DayCounts::epoch().daysTo(today);
    const qint64 alarmDay = DayCounts::wholeDays(alDate);
    if (day < alarmDay)
        return DayOrder::Before;
    if (day > alarmDay)
        return DayOrder::After;
    return DayOrder::Same;
}

bool isDue(DayCount alTime, const QTime& now)
{
    // Both sides are milliseconds since midnight.
    return DayCounts::timeOfDayMsecs(alTime) <= now.msecsSinceStartOfDay();
}

bool isRearmTime(const QTime& now)
{
    return now < QTime(0, 2, 5);
}

QString timeText(DayCount alTime, const DateFormatter& formatter)
{
    return formatter.format(buttonTimePattern, alTime);
}

QString pastDueCaption()
{
    return QStringLiteral(" PAST");
}

QString stoppedColumnText(const QString& columnText)
{
    // For example, "3:05 PM" becomes "(3:05 PM)".
    return QLatin1Char('(') + columnText + QLatin1Char(')');
}

QString hintText(HintKind kind, DayCount alTime, bool bigHints, const DateFormatter& formatter)
{
    const QString t = formatter.format(QStringLiteral("tt"), alTime);
    switch (kind) {
    case HintKind::Armed:
        return bigHints ? QStringLiteral("This alarm is set for today \r\n") + t +
                              QStringLiteral("\r\n\r\nClick here to change")
                        : QStringLiteral("Alarm set for today at ") + t + QStringLiteral(", click to change");
    case HintKind::PastDue:
        return bigHints ? QStringLiteral("Alarm is PAST DUE\r\nIt was set for ") + t +
                              QStringLiteral("\r\n\r\nClick here to change")
                        : QStringLiteral("Alarm PAST DUE, was set for ") + t + QStringLiteral(", click to change");
    case HintKind::Tripped:
        return bigHints ? QStringLiteral("This alarm has tripped \r\nIt started at ") + t +
                              QStringLiteral("\r\n\r\nClick here to stop")
                        : QStringLiteral("Alarm tripped ") + t + QStringLiteral(", click to stop");
    }
    // Reached only for a value outside the three kinds, giving an empty hint.
    return {};
}

} // namespace AlarmRules
