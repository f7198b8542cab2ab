#pragma once

#include "store/NoteRecord.h"

#include <QDateTime>
#include <QString>
#include <array>

// What the alarm editor's fields hold when Save is pressed.
struct AlarmEditInput {
    // The alarm kinds as the editor lists them.
    enum Item { NoAlarm = 0, OneTime, Countdown, OneHour, ThirtyMinutes, FifteenMinutes, Daily };

    int item = NoAlarm;
    QDate date; // the calendar's day
    QTime time; // the time picker
    QString countdownHours;
    QString countdownMinutes;
    std::array<bool, 7> days{}; // Sunday first
    QString soundFile;
    QString checkFrequency;
    QString soundFrequency;
    QString programFile;
    bool programOnly = false;
};

// The outcome of Save: either new alarm fields, complete, or a refusal naming the field at fault.
// A refusal leaves the note's fields untouched.
struct AlarmEditResult {
    enum Field { None, Time, Days, CountdownHours, CountdownMinutes, CheckFrequency, SoundFrequency };

    bool accepted = false;
    AlarmFields fields;
    bool forToday = false;
    QString caption;
    QString text;
    Field focus = None;
};

// The alarm editor's rules, free of widgets.
namespace AlarmEdit {

constexpr int minimumFrequency = 2;
constexpr int maximumFrequency = 3600;

// Save: the new fields from the current ones and the editor's input at `now`.
AlarmEditResult save(const AlarmFields& current, const AlarmEditInput& input, const QDateTime& now);

// Leaving a frequency field: empty becomes "2"; a value outside 2..3600 (or no number at all)
// becomes `replacement`.
QString correctFrequency(const QString& text, const QString& replacement);
// Leaving a countdown field: empty becomes "00".
QString correctCountdownField(const QString& text);

// The hours and minutes left until a countdown alarm, as plain numbers; none left gives 0 and 0.
std::pair<QString, QString> countdownRemaining(const AlarmFields& fields, const QDateTime& now);

// The editor's item for a saved alarm type.
int itemForType(int alType);

} // namespace AlarmEdit
