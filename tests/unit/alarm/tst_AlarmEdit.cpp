/*
 * Drives AlarmEdit::save, which turns the alarm dialog's typed input plus the current moment into
 * stored AlarmFields, or into a refusal with a caption, a message and the field to focus. It also
 * covers the helpers correctFrequency and countdownRemaining. Each case starts from inputFor(), a
 * valid input at noon on a fixed Tuesday, and from previous(), stored fields whose values all
 * differ from that input. This lets every test tell which fields save rewrote and which it kept.
 * Moments are compared through DayCounts, which maps day numbers and fractions of a day to dates
 * and times.
 */
#include "alarm/AlarmEdit.h"
#include "alarm/AlarmRules.h"
#include "alarm/DateFormatter.h"

#include <QTest>

namespace {

// 2026-12-08 is a Tuesday.
const QDate tuesday(2026, 12, 8);

// Only the alarm kind varies between callers. Every field set here is valid, so any refusal comes
// from what a test changes.
AlarmEditInput inputFor(int item) {
    AlarmEditInput in;
    in.item = item;
    in.date = tuesday;
    in.time = QTime(12, 0);
    in.checkFrequency = QStringLiteral("30");
    in.soundFrequency = QStringLiteral("5");
    in.soundFile = QStringLiteral("/wav/ALARM.WAV");
    return in;
}

// A one-time alarm on day 40000 at 0.25 of a day (06:00), with only Tuesday set in the day string,
// a check every 60 s and a sound every 9 s. None of these equal the input's values.
AlarmFields previous() {
    AlarmFields f;
    f.AlType = 1;
    f.AlDays = QStringLiteral("0010000");
    f.AlDate = 40000;
    f.AlTime = 0.25;
    f.AlDateTime = 40000.25;
    f.AlChkFreq = 60;
    f.AlSndFreq = 9;
    return f;
}

// The stored moment, read back from AlDate and AlTime rather than from AlDateTime.
QDateTime alarmMoment(const AlarmFields& f) {
    return QDateTime(DayCounts::toDate(f.AlDate), DayCounts::toTime(f.AlTime));
}

} // namespace

Q_DECLARE_METATYPE(AlarmEditInput)

class TestAlarmEdit : public QObject {
    Q_OBJECT
private slots:
    // Rows give the input, the current moment, and the expected type code: 0 none, 1 one time, 2
    // one hour or countdown, 3 daily. They also give the alarm moment and whether it is due today.
    void save_data() {
        QTest::addColumn<AlarmEditInput>("input");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("type");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<bool>("forToday");

        const QDateTime morning(tuesday, QTime(10, 20));
        AlarmEditInput in = inputFor(AlarmEditInput::OneTime);
        QTest::addRow("one time later today") << in << morning << 1 << QDateTime(tuesday, QTime(12, 0)) << true;
        in.date = tuesday.addDays(3);
        QTest::addRow("one time another day")
            << in << morning << 1 << QDateTime(tuesday.addDays(3), QTime(12, 0)) << false;
        in = inputFor(AlarmEditInput::OneTime);
        // The alarm second equals the current second although now is 900 ms later, and the alarm
        // is still accepted, so now's milliseconds do not make it count as past.
        in.time = QTime(10, 20, 7);
        QTest::addRow("one time this very second")
            << in << QDateTime(tuesday, QTime(10, 20, 7, 900)) << 1 << QDateTime(tuesday, QTime(10, 20, 7)) << true;

        in = inputFor(AlarmEditInput::OneHour);
        in.countdownHours = QStringLiteral("1");
        in.countdownMinutes = QStringLiteral("00");
        QTest::addRow("one hour") << in << morning << 2 << QDateTime(tuesday, QTime(11, 20)) << true;
        // 23:30 plus one hour wraps to 00:30 of the next day, which is no longer today.
        QTest::addRow("one hour past midnight")
            << in << QDateTime(tuesday, QTime(23, 30)) << 2 << QDateTime(tuesday.addDays(1), QTime(0, 30)) << false;
        in = inputFor(AlarmEditInput::Countdown);
        // A leading blank in the hours is accepted. From 10:20, adding 23 h 59 min gives 10:19 the
        // next day, the largest countdown allowed.
        in.countdownHours = QStringLiteral(" 23");
        in.countdownMinutes = QStringLiteral("59");
        QTest::addRow("longest countdown")
            << in << morning << 2 << QDateTime(tuesday.addDays(1), QTime(10, 19)) << false;
        in.countdownHours.clear();
        in.countdownMinutes.clear();
        // Empty hours and minutes count as zero, so the alarm is due at the current moment itself.
        QTest::addRow("empty countdown is now") << in << morning << 2 << morning << true;

        in = inputFor(AlarmEditInput::Daily);
        in.days[2] = true; // Tuesday
        // The alarm is due today because today is selected and its noon is still ahead of 10:20.
        QTest::addRow("daily on today") << in << morning << 3 << QDateTime(tuesday, QTime(12, 0)) << true;
        in = inputFor(AlarmEditInput::Daily);
        in.days[1] = true; // Monday only
        // With today not among the days, the date becomes the day-count epoch, day 0, while 12:00
        // is kept as the time.
        QTest::addRow("daily not today") << in << morning << 3 << QDateTime(DayCounts::epoch(), QTime(12, 0)) << false;

        // No alarm keeps the previous date and time untouched.
        QTest::addRow("no alarm") << inputFor(AlarmEditInput::NoAlarm) << morning << 0 << alarmMoment(previous())
                                  << false;
    }
    // Every accepted save must carry the moment in AlDate and AlTime. For one-time and countdown
    // alarms, and for anything due today, it must also carry it in AlDateTime.
    void save() {
        QFETCH(AlarmEditInput, input);
        QFETCH(QDateTime, now);
        QFETCH(int, type);
        QFETCH(QDateTime, moment);
        QFETCH(bool, forToday);

        const AlarmEditResult r = AlarmEdit::save(previous(), input, now);
        QVERIFY2(r.accepted, qPrintable(r.text));
        QCOMPARE(r.fields.AlType, type);
        QCOMPARE(alarmMoment(r.fields), moment);
        // A daily alarm keeps a date only once armed for a day.
        if (type == 1 || type == 2 || forToday)
            QCOMPARE(DayCounts::toDateTime(r.fields.AlDateTime), moment);
        else if (type == 3)
            QCOMPARE(r.fields.AlDateTime, 0.0);
        QCOMPARE(r.forToday, forToday);
        // A type other than daily keeps the previous day string.
        QCOMPARE(r.fields.AlDays, type == 3 ? r.fields.AlDays : previous().AlDays);
        // Sound, frequencies and program are stored whatever the type.
        QCOMPARE(r.fields.AlSoundFile, input.soundFile);
        // The typed "30" and "5" replace the previous 60 and 9 in every row, including no alarm.
        QCOMPARE(r.fields.AlChkFreq, 30);
        QCOMPARE(r.fields.AlSndFreq, 5);
    }

    // Days are indexed from Sunday at 0, so Sunday, Wednesday and Saturday give ones at positions
    // 0, 3 and 6.
    void dailyBuildsTheDayString() {
        AlarmEditInput in = inputFor(AlarmEditInput::Daily);
        in.days[0] = in.days[3] = in.days[6] = true;
        const AlarmEditResult r = AlarmEdit::save(previous(), in, QDateTime(tuesday, QTime(9, 0)));
        QCOMPARE(r.fields.AlDays, QStringLiteral("1001001"));
    }

    // Each row is checked against 10:20 on the Tuesday and gives the caption, the message and the
    // field that receives focus.
    void refusals_data() {
        QTest::addColumn<AlarmEditInput>("input");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("focus");

        AlarmEditInput in = inputFor(AlarmEditInput::OneTime);
        // One second before now is refused, unlike the equal second accepted in save.
        in.time = QTime(10, 19, 59);
        QTest::addRow("one time earlier today") << in << "Cannot set time"
                                                << "Invalid time" << int(AlarmEditResult::Time);
        in = inputFor(AlarmEditInput::OneTime);
        in.date = tuesday.addDays(-1);
        QTest::addRow("one time on a day gone by") << in << "Cannot set time"
                                                   << "Invalid time" << int(AlarmEditResult::Time);
        QTest::addRow("daily without days") << inputFor(AlarmEditInput::Daily) << "No days selected"
                                            << "Please choose day(s) of the week" << int(AlarmEditResult::Days);

        const QString hoursText = QStringLiteral("The countdown hours must be a whole number from 0 to 23");
        const QString minutesText = QStringLiteral("The countdown minutes must be a whole number from 0 to 59");
        const struct {
            const char* name;
            const char* hours;
            const char* minutes;
            bool hoursAtFault;
        } countdowns[] = {{"hours not a number", "a", "10", true},
                          {"24 hours", "24", "00", true},
                          {"negative hours", "-1", "00", true},
                          {"60 minutes", "1", "60", false},
                          {"minutes not a number", "1", "1x", false}};
        // Each countdown row keeps the other number valid, so only the named field is at fault.
        // The values 24 and -1 hours and 60 minutes sit just outside the ranges 0–23 and 0–59.
        for (const auto& c : countdowns) {
            in = inputFor(AlarmEditInput::Countdown);
            in.countdownHours = QLatin1String(c.hours);
            in.countdownMinutes = QLatin1String(c.minutes);
            QTest::addRow("%s", c.name) << in << "Invalid countdown" << (c.hoursAtFault ? hoursText : minutesText)
                                        << int(c.hoursAtFault ? AlarmEditResult::CountdownHours
                                                              : AlarmEditResult::CountdownMinutes);
        }

        const QString checkText =
            QStringLiteral("The timer frequency must be a whole number of seconds from 2 to 3600");
        const QString soundText = QStringLiteral("The sound repeat must be a whole number of seconds from 2 to 3600");
        in = inputFor(AlarmEditInput::NoAlarm);
        in.checkFrequency = QStringLiteral("0");
        QTest::addRow("check every 0 s") << in << "Invalid frequency" << checkText
                                         << int(AlarmEditResult::CheckFrequency);
        in.checkFrequency = QStringLiteral("3601");
        QTest::addRow("check too seldom")
            << in << "Invalid frequency" << checkText << int(AlarmEditResult::CheckFrequency);
        in.checkFrequency = QString();
        QTest::addRow("check empty") << in << "Invalid frequency" << checkText << int(AlarmEditResult::CheckFrequency);
        // The check frequency is made valid again, so only the sound repeat is at fault.
        in.checkFrequency = QStringLiteral("30");
        in.soundFrequency = QStringLiteral("1");
        QTest::addRow("sound every second")
            << in << "Invalid frequency" << soundText << int(AlarmEditResult::SoundFrequency);
    }
    void refusals() {
        QFETCH(AlarmEditInput, input);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(int, focus);
        const AlarmEditResult r = AlarmEdit::save(previous(), input, QDateTime(tuesday, QTime(10, 20)));
        QVERIFY(!r.accepted);
        QCOMPARE(r.caption, caption);
        QCOMPARE(r.text, text);
        QCOMPARE(int(r.focus), focus);
    }

    // Program-only needs a program file. With the flag set but no file, AlEXEonly stays false;
    // with a file, both the flag and the path are stored.
    void programOnlyNeedsAProgram() {
        AlarmEditInput in = inputFor(AlarmEditInput::NoAlarm);
        in.programOnly = true;
        QVERIFY(!AlarmEdit::save(previous(), in, QDateTime(tuesday, QTime(9, 0))).fields.AlEXEonly);
        in.programFile = QStringLiteral("/usr/bin/xmessage");
        const AlarmEditResult r = AlarmEdit::save(previous(), in, QDateTime(tuesday, QTime(9, 0)));
        QVERIFY(r.fields.AlEXEonly);
        QCOMPARE(r.fields.AlEXEfile, in.programFile);
    }

    // Rows give the typed text, the replacement offered, and the text correctFrequency must
    // return.
    void frequencyCorrection_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        // A blank entry becomes 2, the lowest allowed value, rather than the replacement.
        QTest::addRow("empty") << "  "
                               << "5"
                               << "2";
        // Out-of-range numbers (0, 3601 and 5000) give the replacement. The values 2 and 3600
        // pass, the latter after its blank is trimmed.
        QTest::addRow("zero") << "0"
                              << "10"
                              << "10";
        QTest::addRow("too large") << "5000"
                                   << "5"
                                   << "5";
        QTest::addRow("lowest") << "2"
                                << "5"
                                << "2";
        QTest::addRow("highest, blanks trimmed") << " 3600"
                                                 << "5"
                                                 << "3600";
        QTest::addRow("one too many") << "3601"
                                      << "10"
                                      << "10";
    }
    void frequencyCorrection() {
        QFETCH(QString, typed);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        QCOMPARE(AlarmEdit::correctFrequency(typed, replacement), result);
    }

    // countdownRemaining splits the time from now to the stored AlDate and AlTime into hours and
    // minutes, written without leading zeros.
    void countdownRemaining_data() {
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        // From 10:20:30 to 11:20 is 59 min 30 s; the seconds are dropped, giving 0 and 59.
        QTest::addRow("same day") << QDateTime(tuesday, QTime(11, 20)) << QDateTime(tuesday, QTime(10, 20, 30)) << "0"
                                  << "59";
        QTest::addRow("hours left") << QDateTime(tuesday, QTime(15, 5)) << QDateTime(tuesday, QTime(10, 0)) << "5"
                                    << "5";
        // From 23:50 to 00:30 the next day is 40 minutes, so the date counts as well as the time.
        QTest::addRow("across midnight") << QDateTime(tuesday.addDays(1), QTime(0, 30))
                                         << QDateTime(tuesday, QTime(23, 50)) << "0"
                                         << "40";
        // A moment already passed gives 0 and 0, not a negative count.
        QTest::addRow("already gone") << QDateTime(tuesday, QTime(9, 0)) << QDateTime(tuesday, QTime(10, 0)) << "0"
                                      << "0";
    }
    void countdownRemaining() {
        QFETCH(QDateTime, due);
        QFETCH(QDateTime, now);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        // Only the type, date and time are set; everything else keeps AlarmFields' defaults.
        AlarmFields f;
        f.AlType = 2;
        f.AlDate = DayCounts::fromDate(due.date());
        f.AlTime = DayCounts::fromTime(due.time());
        const auto [h, m] = AlarmEdit::countdownRemaining(f, now);
        QCOMPARE(h, hours);
        QCOMPARE(m, minutes);
    }
};

QTEST_GUILESS_MAIN(TestAlarmEdit)
#include "tst_AlarmEdit.moc"
