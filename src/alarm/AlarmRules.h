#pragma once

#include "alarm/DateFormatter.h"
#include "store/NoteRecord.h"

#include <QDate>
#include <QString>
#include <QTime>

// The decisions and texts of alarm checking, free of timers and windows.
namespace AlarmRules {

enum AlarmType { NoAlarm = 0, OneTime = 1, Countdown = 2, Weekdays = 3 };

// The alarm panel's resting colour and the colour of a past-due panel (0x00BBGGRR).
constexpr int panelYellow = 0x00FFFF;
constexpr int panelRed = 0x0000FF;
// Flashing flips the red component.
constexpr int flashMask = 0x0000FF;

// What arming for today decided.
enum class ArmResult {
    Untouched, // no alarm: the displays stay as they are
    Armed,     // due today: start checking and show the time
    NotToday,  // not due today: empty the alarm column
};

// Arms the fields for `today` as far as the fields themselves go: clears AlForToday for no alarm,
// sets it when a one-time or countdown alarm falls on today, and for a weekday alarm on a chosen
// day also moves AlDate and AlDateTime to today.
ArmResult armForToday(AlarmFields& fields, const QDate& today);

// 1 = Sunday ... 7 = Saturday.
int sundayFirstWeekday(const QDate& date);
bool isWeekdayChosen(const QString& alDays, const QDate& date);

enum class DayOrder { Before, Same, After };
// Where today lies relative to the whole day of AlDate.
DayOrder compareDay(const QDate& today, DayCount alDate);

// The alarm time of day has come (equal counts as come).
bool isDue(DayCount alTime, const QTime& now);

// Midnight re-arming only acts in the first 2 minutes 5 seconds of a day.
bool isRearmTime(const QTime& now);

// Button caption and alarm column: "3:05 PM".
QString timeText(DayCount alTime, const DateFormatter& formatter);
QString pastDueCaption();
// The alarm column of an alarm stopped for today.
QString stoppedColumnText(const QString& columnText);

enum class HintKind { Armed, PastDue, Tripped };
// The alarm button's hint, with the time in the long time format.
QString hintText(HintKind kind, DayCount alTime, bool bigHints, const DateFormatter& formatter);

} // namespace AlarmRules
