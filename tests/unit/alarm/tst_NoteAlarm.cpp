/*
 * Tests the alarm rules and NoteAlarm's behaviour over a note's day. The pure rules (arming for a
 * date, the midnight re-arm window, hint wording) are checked from data tables. The behaviour
 * tests build a Rig, which wraps one NoteAlarm with a fake clock, sound player, shell opener,
 * dialog counter and a hand-fired timer. They call CheckAlarm to arm it, then tick() to move the
 * clock by the timer's interval and fire it, and compare the fields, the display and the recorded
 * signal order. One last test runs on the system clock and real timers.
 */
#include "AlarmTestDoubles.h"
#include "alarm/MidnightRearmer.h"
#include "alarm/NoteAlarm.h"
#include "support/FakeClock.h"
#include "support/FakeSoundPlayer.h"

#include <QTest>

using namespace AlarmRules;

namespace {

// A fixed long-time format keeps the expected hints independent of local settings; with it
// 15:05:09 reads "3:05:09 PM".
DateFormatter fixedFormatter()
{
    DateFormatSettings s;
    s.longTimeFormat = QStringLiteral("h:nn:ss AM/PM");
    return DateFormatter(s);
}

// 2026-12-07 is a Monday.
const QDate monday(2026, 12, 7);

// Splits the expected event order on commas without trimming, so callers must write the names with
// no spaces.
QStringList names(const char* commaSeparated)
{
    return QString::fromLatin1(commaSeparated).split(QLatin1Char(','));
}

QDateTime on(const QDate& day, int h, int m, int s = 0)
{
    return QDateTime(day, QTime(h, m, s));
}

// AlDateTime is the sum of the date and time day counts, as the alarm expects. chk is the checking
// interval in seconds (30 gives a 30000 ms timer) and snd the repeat interval once ringing (5
// gives 5000 ms). A sound file is set so that tripping plays it rather than beeping.
AlarmFields oneTime(const QDate& day, const QTime& time, int chk = 30, int snd = 5)
{
    AlarmFields f;
    f.AlType = OneTime;
    f.AlDate = DayCounts::fromDate(day);
    f.AlTime = DayCounts::fromTime(time);
    f.AlDateTime = f.AlDate + f.AlTime;
    f.AlChkFreq = chk;
    f.AlSndFreq = snd;
    f.AlSoundFile = QStringLiteral("/sounds/ALARM.WAV");
    return f;
}

// Leaves AlDate unset; arming on a chosen day fills AlDate and AlDateTime for that day.
AlarmFields weekdays(const QString& days, const QTime& time)
{
    AlarmFields f;
    f.AlType = Weekdays;
    f.AlDays = days;
    f.AlTime = DayCounts::fromTime(time);
    f.AlChkFreq = 30;
    f.AlSndFreq = 5;
    return f;
}

// One note's alarm with fake surroundings; `events` lists the window-facing signals in order.
struct Rig {
    AlarmFields fields;
    FakeClock clock;
    FakeSoundPlayer sound;
    RecordingShellOpener shell;
    OpenDialogCount dialogs;
    ManualAlarmTimer* timer = new ManualAlarmTimer;
    // Declared after everything it is given, because members are built in declaration order and
    // the alarm takes them by reference in the constructor.
    NoteAlarm alarm;
    QStringList events;

    Rig(const AlarmFields& f, const QDateTime& start)
        : fields(f)
        , clock(start)
        , alarm(fields, clock, sound, shell, dialogs, timer)
    {
        alarm.setFormatter(fixedFormatter());
        // Each connected slot appends its fixed name, so events records the window-facing signals
        // in the order they were emitted.
        const auto log = [this](const char* name) { return [this, name] { events.append(QLatin1String(name)); }; };
        QObject::connect(&alarm, &NoteAlarm::revealProgram, log("reveal"));
        QObject::connect(&alarm, &NoteAlarm::showNote, log("show"));
        QObject::connect(&alarm, &NoteAlarm::raiseNote, log("raise"));
        QObject::connect(&alarm, &NoteAlarm::unplimIfAllowed, log("unplim"));
        QObject::connect(&alarm, &NoteAlarm::beepRequested, log("beep"));
        QObject::connect(&alarm, &NoteAlarm::focusCurrentEditor, log("focus"));
        QObject::connect(&alarm, &NoteAlarm::pastDue, log("pastDue"));
        QObject::connect(&alarm, &NoteAlarm::tripped, log("tripped"));
        QObject::connect(&alarm, &NoteAlarm::stoppedForToday, log("stopped"));
    }

    // Lets the timer's interval pass and fires it when it would fire.
    bool tick()
    {
        // Integer division turns the interval into whole seconds, e.g. 30000 ms becomes 30 s.
        // fire() reports false once the timer is disabled, which the tests use to show that
        // checking has stopped.
        clock.advanceSeconds(timer->interval() / 1000);
        return timer->fire();
    }
    const AlarmDisplay& shown() const { return alarm.display(); }
};

} // namespace

class TestNoteAlarm : public QObject {
    Q_OBJECT
private slots:
    // The type column uses 0 for no alarm, 1 for one time, 2 for countdown, 3 for weekdays, and 7
    // for a value no rule knows. Day strings index Sunday first, so "0101000" chooses Monday and
    // Wednesday.
    void armForToday_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QDate>("alDate");
        QTest::addColumn<QString>("alDays");
        QTest::addColumn<bool>("wasForToday");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("result");
        QTest::addColumn<QDate>("alDateAfter");

        const int untouched = int(ArmResult::Untouched), armed = int(ArmResult::Armed),
                  notToday = int(ArmResult::NotToday);
        const QDate tue = monday.addDays(1), wed = monday.addDays(2), sun = monday.addDays(-1);
        // The epoch day count stands for a date never set.
        const QDate none = DayCounts::epoch();
        QTest::addRow("no alarm clears the flag") << 0 << monday << "" << true << monday << untouched << monday;
        QTest::addRow("one time today") << 1 << monday << "" << false << monday << armed << monday;
        QTest::addRow("one time tomorrow") << 1 << tue << "" << false << monday << notToday << tue;
        QTest::addRow("one time gone by") << 1 << sun << "" << false << monday << notToday << sun;
        // A flag still set from an earlier day, as left by a past-due alarm, arms that day's alarm
        // again.
        QTest::addRow("past-due flag arms again") << 1 << sun << "" << true << monday << armed << sun;
        QTest::addRow("countdown today") << 2 << monday << "" << false << monday << armed << monday;
        // A weekday alarm that arms moves AlDate to today, whatever it held before.
        QTest::addRow("weekday chosen") << 3 << none << "0101000" << false << monday << armed << monday;
        QTest::addRow("weekday chosen, Wednesday") << 3 << monday << "0101000" << false << wed << armed << wed;
        QTest::addRow("weekday not chosen") << 3 << monday << "0101000" << false << tue << notToday << monday;
        QTest::addRow("Sunday is the first") << 3 << none << "1000000" << false << sun << armed << sun;
        QTest::addRow("Saturday is the last")
            << 3 << none << "0000001" << false << monday.addDays(5) << armed << monday.addDays(5);
        // Saturday needs the seventh character; a two-character string lacks it, so nothing arms
        // and AlDate stays at the epoch.
        QTest::addRow("short day string") << 3 << none << "01" << false << monday.addDays(5) << notToday << none;
        QTest::addRow("unknown type") << 7 << monday << "" << false << monday << notToday << monday;
    }
    void armForToday()
    {
        QFETCH(int, type);
        QFETCH(QDate, alDate);
        QFETCH(QString, alDays);
        QFETCH(bool, wasForToday);
        QFETCH(QDate, today);
        QFETCH(int, result);
        QFETCH(QDate, alDateAfter);

        AlarmFields f;
        f.AlType = type;
        f.AlDate = DayCounts::fromDate(alDate);
        f.AlTime = DayCounts::fromTime(QTime(15, 5));
        f.AlDays = alDays;
        f.AlForToday = wasForToday;
        QCOMPARE(int(AlarmRules::armForToday(f, today)), result);
        // AlForToday ends true exactly when the result is Armed, which is why the first row's flag
        // is cleared.
        QCOMPARE(f.AlForToday, result == int(ArmResult::Armed));
        QCOMPARE(DayCounts::toDate(f.AlDate), alDateAfter);
        // Arming a weekday alarm also rebuilds AlDateTime as today plus AlTime, here 15:05.
        if (type == Weekdays && result == int(ArmResult::Armed))
            QCOMPARE(DayCounts::toDateTime(f.AlDateTime), QDateTime(today, QTime(15, 5)));
    }

    void rearmWindow_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("acts");
        // The window runs from midnight up to, but not including, 0:02:05; 0:02:04.999 still acts.
        QTest::addRow("midnight") << QTime(0, 0) << true;
        QTest::addRow("last moment") << QTime(0, 2, 4, 999) << true;
        QTest::addRow("2 min 5 s") << QTime(0, 2, 5) << false;
        QTest::addRow("evening") << QTime(23, 59, 59) << false;
    }
    void rearmWindow()
    {
        QFETCH(QTime, time);
        QFETCH(bool, acts);
        QCOMPARE(AlarmRules::isRearmTime(time), acts);
    }

    void hints_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("big");
        QTest::addColumn<QString>("hint");
        // Big hints are split over CRLF lines, and short ones fit on one line; both show the time
        // with seconds.
        QTest::addRow("armed big") << int(HintKind::Armed) << true
                                   << "This alarm is set for today \r\n3:05:09 PM\r\n\r\nClick here to change";
        QTest::addRow("armed short") << int(HintKind::Armed) << false
                                     << "Alarm set for today at 3:05:09 PM, click to change";
        QTest::addRow("past big") << int(HintKind::PastDue) << true
                                  << "Alarm is PAST DUE\r\nIt was set for 3:05:09 PM\r\n\r\nClick here to change";
        QTest::addRow("past short") << int(HintKind::PastDue) << false
                                    << "Alarm PAST DUE, was set for 3:05:09 PM, click to change";
        QTest::addRow("tripped big") << int(HintKind::Tripped) << true
                                     << "This alarm has tripped \r\nIt started at 3:05:09 PM\r\n\r\nClick here to stop";
        QTest::addRow("tripped short") << int(HintKind::Tripped) << false << "Alarm tripped 3:05:09 PM, click to stop";
    }
    void hints()
    {
        QFETCH(int, kind);
        QFETCH(bool, big);
        QFETCH(QString, hint);
        QCOMPARE(hintText(HintKind(kind), DayCounts::fromTime(QTime(15, 5, 9)), big, fixedFormatter()), hint);
    }

    void armingShowsTheTimeAndStartsChecking()
    {
        // At 9:00 an alarm at 15:05 today arms and starts checking every chk seconds. The caption
        // and column omit seconds, and the hint includes them.
        Rig r(oneTime(monday, QTime(15, 5)), on(monday, 9, 0));
        r.alarm.CheckAlarm();
        QVERIFY(r.fields.AlForToday);
        QVERIFY(r.timer->isEnabled());
        QCOMPARE(r.timer->interval(), 30000);
        QVERIFY(r.shown().panelVisible);
        QCOMPARE(r.shown().caption, QStringLiteral("3:05 PM"));
        QCOMPARE(r.shown().columnText, QStringLiteral("3:05 PM"));
        QCOMPARE(r.shown().hint,
                 QStringLiteral("This alarm is set for today \r\n3:05:00 PM\r\n\r\nClick here to change"));

        // Switching the hint style rewords the hint already shown.
        r.alarm.setBigHints(false);
        // Switching back restores the big wording for the remaining steps.
        QCOMPARE(r.shown().hint, QStringLiteral("Alarm set for today at 3:05:00 PM, click to change"));
        r.alarm.setBigHints(true);

        // A running timer is never touched by arming.
        r.fields.AlType = NoAlarm;
        r.alarm.CheckAlarm();
        QVERIFY(r.fields.AlForToday);
        QVERIFY(r.timer->isEnabled());
    }

    void notDueTodayEmptiesTheColumn()
    {
        // Due tomorrow, so nothing arms and nothing is shown in the column.
        Rig r(oneTime(monday.addDays(1), QTime(15, 5)), on(monday, 9, 0));
        r.alarm.CheckAlarm();
        QVERIFY(!r.fields.AlForToday);
        QVERIFY(!r.timer->isEnabled());
        QVERIFY(!r.shown().panelVisible);
        QCOMPARE(r.shown().columnText, QString());
    }

    void pastTimeTodayTripsAtTheFirstCheckNotAtLoad()
    {
        // Loaded at 9:00 for 8:00: arming alone neither trips nor plays. The first check, at
        // 9:00:30, finds the time passed and trips.
        Rig r(oneTime(monday, QTime(8, 0)), on(monday, 9, 0));
        r.alarm.CheckAlarm();
        QVERIFY(!r.fields.AlGo);
        QVERIFY(r.sound.played.isEmpty());
        QVERIFY(r.tick());
        QVERIFY(r.fields.AlGo);
        QCOMPARE(r.sound.played, QStringList{QStringLiteral("/sounds/ALARM.WAV")});
    }

    void waitsUntilItsTimeThenTripsAndRepeats()
    {
        // From 9:00 with 30 s checks, the first tick reaches 9:00:30 (not yet due) and the second
        // 9:01:00, which trips because a time equal to the alarm's counts as due.
        Rig r(oneTime(monday, QTime(9, 1), 30, 5), on(monday, 9, 0));
        r.alarm.CheckAlarm();
        QVERIFY(r.tick()); // 9:00:30
        QVERIFY(!r.fields.AlGo);
        QVERIFY(r.timer->isEnabled());
        QVERIFY(r.events.isEmpty());

        QVERIFY(r.tick()); // 9:01:00, exactly due
        QVERIFY(r.fields.AlGo);
        QCOMPARE(r.events, names("reveal,show,unplim,raise,tripped"));
        // After tripping, the timer switches to the 5 s repeat interval.
        QCOMPARE(r.timer->interval(), 5000);
        QVERIFY(r.timer->isEnabled());
        QVERIFY(r.shown().panelVisible);
        // The panel turns green when the alarm trips. Later repeats show yellow and emit their
        // signals in a different order, with focus added.
        QCOMPARE(r.shown().panelColor, 0x00FF00);
        QCOMPARE(r.shown().caption, QStringLiteral("9:01 AM"));
        QCOMPARE(r.shown().hint,
                 QStringLiteral("This alarm has tripped \r\nIt started at 9:01:00 AM\r\n\r\nClick here to stop"));
        QCOMPARE(r.sound.played.size(), 1);

        r.events.clear();
        QVERIFY(r.tick());
        QCOMPARE(r.events, names("reveal,show,raise,unplim,focus"));
        QCOMPARE(r.shown().panelColor, panelYellow);
        QCOMPARE(r.sound.played.size(), 2);
        QVERIFY(r.timer->isEnabled());

        // It keeps ringing across midnight.
        r.clock.set(on(monday.addDays(1), 0, 0, 3));
        QVERIFY(r.tick());
        QCOMPARE(r.sound.played.size(), 3);
    }

    void beepsWithoutASoundFile()
    {
        // With no sound file, the trip and the one repeat each emit beep and play nothing.
        AlarmFields f = oneTime(monday, QTime(9, 0));
        f.AlSoundFile.clear();
        Rig r(f, on(monday, 9, 0));
        r.alarm.CheckAlarm();
        QVERIFY(r.tick());
        QVERIFY(r.tick());
        QCOMPARE(r.events.count(QStringLiteral("beep")), 2);
        QVERIFY(r.sound.played.isEmpty());
    }

    void stoppingForToday()
    {
        // Started exactly at 15:05, the first tick at 15:05:30 trips.
        Rig r(oneTime(monday, QTime(15, 5)), on(monday, 15, 5));
        r.alarm.CheckAlarm();
        QVERIFY(r.tick());
        QVERIFY(r.alarm.isRinging());

        r.events.clear();
        r.alarm.StopAlmForToday();
        // Stopping halts the sound once, hides the panel, disables checking, clears both flags,
        // emits only stopped, and leaves the time in parentheses in the column.
        QCOMPARE(r.sound.stops, 1);
        QVERIFY(!r.shown().panelVisible);
        QVERIFY(!r.timer->isEnabled());
        QVERIFY(!r.fields.AlGo);
        QVERIFY(!r.fields.AlForToday);
        QCOMPARE(r.shown().columnText, QStringLiteral("(3:05 PM)"));
        QCOMPARE(r.events, names("stopped"));

        // Arming a note without an alarm leaves what it shows alone.
        r.fields.AlType = NoAlarm;
        // Arming a note with no alarm leaves the stopped text in place.
        r.alarm.CheckAlarm();
        QCOMPARE(r.shown().columnText, QStringLiteral("(3:05 PM)"));
    }

    void stillWaitingAtMidnightIsPastDue()
    {
        // From 23:59:30, one 30 s tick lands on Tuesday's midnight. The alarm was still waiting,
        // so it goes past due instead of tripping. Checking stops, the panel turns red with "
        // PAST" (leading space), and AlForToday stays set so the next arming re-arms it.
        Rig r(oneTime(monday, QTime(23, 59, 50), 30), on(monday, 23, 59, 30));
        r.alarm.CheckAlarm();
        QVERIFY(r.tick()); // 00:00:00 on Tuesday
        QCOMPARE(r.events, names("pastDue"));
        QVERIFY(!r.fields.AlGo);
        QVERIFY(r.fields.AlForToday);
        QVERIFY(!r.timer->isEnabled());
        QVERIFY(r.sound.played.isEmpty());
        QVERIFY(r.shown().panelVisible);
        QCOMPARE(r.shown().panelColor, panelRed);
        QCOMPARE(r.shown().caption, QStringLiteral(" PAST"));
        QCOMPARE(r.shown().columnText, QStringLiteral("11:59 PM"));
        QCOMPARE(r.shown().hint,
                 QStringLiteral("Alarm is PAST DUE\r\nIt was set for 11:59:50 PM\r\n\r\nClick here to change"));
    }

    void aLaterDayWaitsWithoutChecking()
    {
        // Only reachable by re-arming with a stale flag; the check then simply stops.
        AlarmFields f = oneTime(monday.addDays(1), QTime(9, 0));
        // A set flag on an alarm dated tomorrow arms it. Its first check then turns the timer off
        // and emits nothing.
        f.AlForToday = true;
        Rig r(f, on(monday, 9, 0));
        r.alarm.CheckAlarm();
        QVERIFY(r.tick());
        QVERIFY(!r.timer->isEnabled());
        QVERIFY(r.events.isEmpty());
    }

    void programOnlyAlarmOpensItsFileAndStops()
    {
        AlarmFields f = oneTime(monday, QTime(9, 0));
        // A program-only alarm opens its file through the shell instead of sounding. It then stops
        // for today, so a second tick does not fire and the file is opened only once.
        f.AlEXEfile = QStringLiteral("/home/me/report.html");
        f.AlEXEonly = true;
        Rig r(f, on(monday, 9, 0));
        r.alarm.CheckAlarm();
        QVERIFY(r.tick());
        QCOMPARE(r.shell.opened, QStringList{f.AlEXEfile});
        QVERIFY(r.sound.played.isEmpty());
        QVERIFY(!r.events.contains(QStringLiteral("beep")));
        QVERIFY(r.events.endsWith(QStringLiteral("stopped")));
        QVERIFY(!r.alarm.isRinging());
        QVERIFY(!r.timer->isEnabled());
        QCOMPARE(r.shown().columnText, QStringLiteral("(9:00 AM)"));
        QVERIFY(!r.tick());
        QCOMPARE(r.shell.opened.size(), 1);
    }

    void anOpenDialogHoldsTheAlarmBack()
    {
        // From 8:59:50, ticks reach 9:00:20 and 9:00:50. While a dialog is counted open, the due
        // alarm neither trips nor stops checking.
        Rig r(oneTime(monday, QTime(9, 0)), on(monday, 8, 59, 50));
        r.alarm.CheckAlarm();
        {
            OpenDialogCount::Guard preferencesOpen(r.dialogs);
            QVERIFY(r.tick());
            QVERIFY(r.tick());
            QVERIFY(!r.fields.AlGo);
            QVERIFY(r.timer->isEnabled());
        }
        QCOMPARE(r.dialogs.value(), 0);
        // Once the guard leaves scope the count is back to zero, and the next check, at 9:01:20,
        // trips.
        QVERIFY(r.tick());
        QVERIFY(r.fields.AlGo);
    }

    void guardLowersTheCountOnEveryWayOut()
    {
        OpenDialogCount count;
        {
            OpenDialogCount::Guard a(count);
            OpenDialogCount::Guard b(count);
            QCOMPARE(count.value(), 2);
            // A second release must not lower the count again, nor may the destructor after a
            // release.
            b.release();
            b.release();
            QCOMPARE(count.value(), 1);
        }
        QCOMPARE(count.value(), 0);
        // Unwinding from an exception runs the guard's destructor and lowers the count.
        try {
            OpenDialogCount::Guard c(count);
            throw 1;
        } catch (int) {
        }
        QCOMPARE(count.value(), 0);
    }

    void weekdayAlarmIsArmedOnChosenDaysAndAtMidnight()
    {
        const AlarmFields f = weekdays(QStringLiteral("0101000"), QTime(7, 30));
        // Monday is chosen in "0101000", so arming at 6:00 Monday starts checking.
        Rig onMonday(f, on(monday, 6, 0));
        onMonday.alarm.CheckAlarm();
        QVERIFY(onMonday.timer->isEnabled());

        const QDate tuesday = monday.addDays(1);
        Rig r(f, on(tuesday, 6, 0));
        auto* localTimer = new ManualAlarmTimer;
        MidnightRearmer rearmer(r.clock, localTimer);
        // The re-arm window lasts 2 min 5 s, longer than this 2 minute interval, so a tick every
        // two minutes cannot skip it.
        QCOMPARE(localTimer->interval(), 120000);
        QVERIFY(localTimer->isEnabled());
        // On each due tick, checkAll re-arms the alarms it is given, here just this note's.
        QObject::connect(&rearmer, &MidnightRearmer::rearmDue, [&] { MidnightRearmer::checkAll({&r.alarm}); });

        r.alarm.CheckAlarm();
        QVERIFY(!r.timer->isEnabled());
        QCOMPARE(r.shown().columnText, QString());

        // Ticks of the rest of Tuesday do nothing, nor does one just after the window.
        QVERIFY(localTimer->fire());
        r.clock.set(on(monday.addDays(2), 0, 2, 5));
        QVERIFY(localTimer->fire());
        QVERIFY(!r.timer->isEnabled());

        // 0:01:10 on Wednesday falls in the window, and Wednesday is chosen, so the alarm arms for
        // 7:30 that day.
        r.clock.set(on(monday.addDays(2), 0, 1, 10));
        QVERIFY(localTimer->fire());
        QVERIFY(r.timer->isEnabled());
        QCOMPARE(DayCounts::toDateTime(r.fields.AlDateTime), on(monday.addDays(2), 7, 30));
        QCOMPARE(r.shown().columnText, QStringLiteral("7:30 AM"));
    }

    void stoppedWeekdayAlarmWaitsForItsNextDay()
    {
        // The alarm trips at 7:30:30 Monday and is then stopped for the day.
        Rig r(weekdays(QStringLiteral("0101000"), QTime(7, 30)), on(monday, 7, 30));
        r.alarm.CheckAlarm();
        QVERIFY(r.tick());
        r.alarm.StopAlmForToday();

        // Tuesday is not chosen, so arming at 0:01 leaves it idle with an empty column.
        r.clock.set(on(monday.addDays(1), 0, 1));
        r.alarm.CheckAlarm();
        QVERIFY(!r.timer->isEnabled());
        QCOMPARE(r.shown().columnText, QString());

        r.clock.set(on(monday.addDays(2), 0, 1));
        r.alarm.CheckAlarm();
        // Armed on Wednesday, the tick at 0:01:30 is early; from 7:29:50 the next tick reaches
        // 7:30:20, past the time, and it rings.
        QVERIFY(r.tick());
        QVERIFY(!r.alarm.isRinging());
        r.clock.set(on(monday.addDays(2), 7, 29, 50));
        QVERIFY(r.tick());
        QVERIFY(r.alarm.isRinging());
    }

    void rearmingAfterPastDueShowsTheTimeAgain()
    {
        // After going past due at midnight, arming again succeeds because the flag is still set;
        // the time and yellow panel return. The next check, at 0:00:30 Tuesday, finds it past due
        // once more.
        Rig r(oneTime(monday, QTime(23, 59, 50), 30), on(monday, 23, 59, 30));
        r.alarm.CheckAlarm();
        QVERIFY(r.tick());
        QCOMPARE(r.shown().panelColor, panelRed);
        r.alarm.CheckAlarm(); // the midnight re-arming
        QCOMPARE(r.shown().caption, QStringLiteral("11:59 PM"));
        QCOMPARE(r.shown().panelColor, panelYellow);
        QVERIFY(r.tick());
        QCOMPARE(r.shown().caption, QStringLiteral(" PAST"));
    }

    void editorSuspendsAndRestores()
    {
        Rig r(oneTime(monday, QTime(9, 0)), on(monday, 9, 0));
        r.alarm.CheckAlarm();
        QVERIFY(r.tick());
        const int played = r.sound.played.size();

        // suspend stops the sound and clears the alarm's state, handing that state back. restore
        // brings back the ringing and the panel, and the next tick plays again.
        const NoteAlarm::Suspended kept = r.alarm.suspend();
        QCOMPARE(r.sound.stops, 1);
        QVERIFY(!r.shown().panelVisible);
        QVERIFY(!r.timer->isEnabled());
        QVERIFY(!r.fields.AlGo);
        QVERIFY(!r.fields.AlForToday);

        r.alarm.restore(kept);
        QVERIFY(r.shown().panelVisible);
        QVERIFY(r.alarm.isRinging());
        QVERIFY(r.tick());
        QCOMPARE(r.sound.played.size(), played + 1);
    }

    void applyingAnEditArmsOnlyForToday()
    {
        // A later one-time edit is stored in the note's fields and sets the interval from its chk
        // (60 gives 60000 ms). The timer stays off, and the column empties.
        Rig r(oneTime(monday, QTime(9, 0)), on(monday, 8, 0));
        r.alarm.CheckAlarm();
        r.alarm.suspend();

        AlarmFields later = oneTime(monday.addDays(3), QTime(10, 0), 60);
        r.alarm.applyEdit(later, false);
        QVERIFY(!r.timer->isEnabled());
        QCOMPARE(r.timer->interval(), 60000);
        QCOMPARE(r.shown().columnText, QString());
        QCOMPARE(DayCounts::toDate(r.fields.AlDate), monday.addDays(3));

        r.alarm.suspend();
        // An edit for today at 10:00 passed with true arms and shows its time.
        r.alarm.applyEdit(oneTime(monday, QTime(10, 0), 0), true);
        QVERIFY(r.timer->isEnabled());
        // A zero interval from a hand-edited file must not leave the alarm silent.
        QCOMPARE(r.timer->interval(), 1000);
        QCOMPARE(r.shown().caption, QStringLiteral("10:00 AM"));
    }

    void realClockTripsWithinItsInterval()
    {
        SystemClock clock;
        // Waits past midnight when close to it, so the alarm's date and its first check fall on
        // the same day.
        if (clock.now().time() > QTime(23, 59, 55))
            QTest::qWait(6000);
        AlarmFields f = oneTime(clock.today(), clock.now().time(), 1, 1);
        FakeSoundPlayer sound;
        RecordingShellOpener shell;
        OpenDialogCount dialogs;
        // Made without a timer, so the alarm runs its own; with 1 s intervals it must play within
        // 3 s of arming.
        NoteAlarm alarm(f, clock, sound, shell, dialogs);
        alarm.CheckAlarm();
        QVERIFY(sound.played.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(sound.played.size(), 1, 3000);
        QVERIFY(alarm.isRinging());
    }
};

// Runs the tests without a GUI application object, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestNoteAlarm)
#include "tst_NoteAlarm.moc"
