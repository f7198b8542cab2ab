/*
 * Turns the alarm editor's raw input into a new set of alarm fields or a refusal, without touching
 * any widget. save starts from a copy of the current fields and rewrites the ones that belong to
 * the chosen alarm kind. It then checks both frequency texts and fills in the sound, frequencies
 * and program. The first failing check returns a refusal carrying a caption, a message and the
 * field to focus. correctFrequency and correctCountdownField are the corrections applied when a
 * field is left, and save reuses the countdown one so an empty countdown field means zero;
 * countdownRemaining and itemForType map saved fields back onto the editor.
 */
#include "alarm/AlarmEdit.h"

#include "alarm/AlarmRules.h"
#include "alarm/DateFormatter.h"

#include <optional>

namespace AlarmEdit {

namespace {

// A whole number within [low, high], or nothing.
std::optional<int> wholeNumber(const QString& text, int low, int high) {
    bool ok = false;
    // toInt fails on empty text, decimals and anything beyond int, so each of these gives nothing.
    // For example, " 45 " trims to "45" and passes for 0..59, while "4.5" or "" set ok to false.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Only the message fields are set: accepted stays false and the fields are default-constructed, so
// callers must check accepted before reading fields.
AlarmEditResult refuse(const QString& caption, const QString& text, AlarmEditResult::Field focus) {
    AlarmEditResult r;
    r.caption = caption;
    r.text = text;
    r.focus = focus;
    return r;
}

} // namespace

AlarmEditResult save(const AlarmFields& current, const AlarmEditInput& input, const QDateTime& now) {
    AlarmEditResult result;
    AlarmFields& f = result.fields;
    // Copying first means fields that no branch touches, such as AlDays for a one-time alarm, keep
    // their saved values.
    f = current;
    const QDate today = now.date();
    // The time picker shows whole seconds, so "now" is compared to the second.
    const QTime nowTime = QTime(now.time().hour(), now.time().minute(), now.time().second());

    switch (input.item) {
    case AlarmEditInput::NoAlarm:
        f.AlType = AlarmRules::NoAlarm;
        break;
    case AlarmEditInput::OneTime: {
        // A day already gone (the editor left open past midnight) is as invalid as an earlier time.
        if (!input.date.isValid() || !input.time.isValid() || input.date < today ||
            (input.date == today && input.time < nowTime))
            return refuse(QStringLiteral("Cannot set time"), QStringLiteral("Invalid time"), AlarmEditResult::Time);
        f.AlType = AlarmRules::OneTime;
        f.AlDate = DayCounts::fromDate(input.date);
        f.AlTime = DayCounts::fromTime(input.time);
        // AlDateTime is the sum of the day and time-of-day counts, the same form the Daily branch
        // writes.
        f.AlDateTime = f.AlDate + f.AlTime;
        // forToday tells the caller whether checking should start today.
        result.forToday = input.date == today;
        break;
    }
    // The three preset kinds reach save with their values already in the countdown fields, so they
    // share this path and are all stored as AlarmRules::Countdown.
    case AlarmEditInput::Countdown:
    case AlarmEditInput::OneHour:
    case AlarmEditInput::ThirtyMinutes:
    case AlarmEditInput::FifteenMinutes: {
        // An empty field counts as 00, as it reads once left.
        const QString hoursText = correctCountdownField(input.countdownHours);
        const QString minutesText = correctCountdownField(input.countdownMinutes);
        const std::optional<int> hours = wholeNumber(hoursText, 0, 23);
        if (!hours)
            return refuse(QStringLiteral("Invalid countdown"),
                          QStringLiteral("The countdown hours must be a whole number from 0 to 23"),
                          AlarmEditResult::CountdownHours);
        const std::optional<int> minutes = wholeNumber(minutesText, 0, 59);
        if (!minutes)
            return refuse(QStringLiteral("Invalid countdown"),
                          QStringLiteral("The countdown minutes must be a whole number from 0 to 59"),
                          AlarmEditResult::CountdownMinutes);
        // The seconds of now are kept. For example, 1 hour 30 minutes from 23:00:10 gives 00:30:10
        // on the next day, so forToday becomes false.
        const QDateTime when = now.addSecs(qint64(*hours) * 3600 + qint64(*minutes) * 60);
        f.AlType = AlarmRules::Countdown;
        // All three fields derive from the same instant, so AlDate and AlTime split what
        // AlDateTime holds.
        f.AlDateTime = DayCounts::fromDateTime(when);
        f.AlDate = DayCounts::fromDate(when.date());
        f.AlTime = DayCounts::fromTime(when.time());
        result.forToday = when.date() == today;
        break;
    }
    case AlarmEditInput::Daily: {
        // Days are a seven-character string of '0' and '1', Sunday first; for example, Monday and
        // Friday give "0100010".
        QString days(7, QLatin1Char('0'));
        for (int i = 0; i < 7; ++i) {
            if (input.days[i])
                days[i] = QLatin1Char('1');
        }
        if (!days.contains(QLatin1Char('1')))
            return refuse(QStringLiteral("No days selected"), QStringLiteral("Please choose day(s) of the week"),
                          AlarmEditResult::Days);
        f.AlDays = days;
        f.AlType = AlarmRules::Weekdays;
        // A weekday alarm not due today carries no date; armForToday fills one in on a chosen day.
        f.AlDateTime = 0;
        f.AlDate = 0;
        f.AlTime = DayCounts::fromTime(input.time);
        // On a chosen day the alarm is armed for today even if its time has already passed, since
        // nothing here compares it with now.
        if (AlarmRules::isWeekdayChosen(days, today)) {
            result.forToday = true;
            f.AlDate = DayCounts::fromDate(today);
            f.AlDateTime = f.AlDate + f.AlTime;
        }
        break;
    }
    // An unknown item keeps the copied fields and still goes through the frequency checks.
    default:
        break;
    }

    // The frequencies are checked for every kind, No alarm included, and a refusal here drops the
    // branch's changes because refuse builds a fresh result.
    const std::optional<int> check = wholeNumber(input.checkFrequency, minimumFrequency, maximumFrequency);
    if (!check)
        return refuse(QStringLiteral("Invalid frequency"),
                      QStringLiteral("The timer frequency must be a whole number of seconds from 2 to 3600"),
                      AlarmEditResult::CheckFrequency);
    const std::optional<int> sound = wholeNumber(input.soundFrequency, minimumFrequency, maximumFrequency);
    if (!sound)
        return refuse(QStringLiteral("Invalid frequency"),
                      QStringLiteral("The sound repeat must be a whole number of seconds from 2 to 3600"),
                      AlarmEditResult::SoundFrequency);

    f.AlSoundFile = input.soundFile;
    f.AlChkFreq = *check;
    f.AlSndFreq = *sound;
    f.AlEXEfile = input.programFile;
    // Program-only is kept only when a program is named.
    f.AlEXEonly = input.programOnly && !input.programFile.isEmpty();
    result.accepted = true;
    return result;
}

QString correctFrequency(const QString& text, const QString& replacement) {
    const QString trimmed = text.trimmed();
    // Empty and invalid input are corrected differently: "" becomes "2", "1" or "abc" becomes the
    // replacement, and " 30 " comes back as "30".
    if (trimmed.isEmpty())
        return QString::number(minimumFrequency);
    if (!wholeNumber(trimmed, minimumFrequency, maximumFrequency))
        return replacement;
    return trimmed;
}

QString correctCountdownField(const QString& text) {
    // Non-empty text comes back untrimmed; save trims it when it parses the number.
    return text.trimmed().isEmpty() ? QStringLiteral("00") : text;
}

std::pair<QString, QString> countdownRemaining(const AlarmFields& fields, const QDateTime& now) {
    // The due moment is rebuilt from AlDate and AlTime rather than from AlDateTime.
    const QDateTime due(DayCounts::toDate(fields.AlDate), DayCounts::toTime(fields.AlTime));
    // A past-due alarm is clamped to 0. For example, 5430 seconds gives "1" and "30"; leftover
    // seconds are dropped, so 59 seconds shows 0 minutes.
    const qint64 seconds = qMax<qint64>(0, now.secsTo(due));
    return {QString::number(seconds / 3600), QString::number(seconds % 3600 / 60)};
}

// The saved Countdown type always reopens as the plain Countdown item, even when a preset made it,
// and unknown types open as no alarm.
int itemForType(int alType) {
    switch (alType) {
    case AlarmRules::OneTime:
        return AlarmEditInput::OneTime;
    case AlarmRules::Countdown:
        return AlarmEditInput::Countdown;
    case AlarmRules::Weekdays:
        return AlarmEditInput::Daily;
    default:
        return AlarmEditInput::NoAlarm;
    }
}

} // namespace AlarmEdit
