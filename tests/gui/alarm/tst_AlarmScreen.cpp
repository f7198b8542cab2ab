/*
 * GUI tests for the alarm editor window. Each test builds a Rig: a note alarm over a fake clock,
 * prompter, sound player, shell opener, dialog count and a hand-fired timer, checked once against
 * the clock. `open()` then builds the editor over that alarm and records its signals by name.
 * Tests find controls by object name, click and type into them, and then check four things: the
 * alarm's fields, its timer, its display and the captions the prompter was asked to show. `open()`
 * can be called again on the same Rig to reopen the editor on what was just saved.
 */
#include "alarm/AlarmScreen.h"
#include "support/FakeClock.h"
#include "support/FakePrompter.h"
#include "support/FakeSoundPlayer.h"
#include "unit/alarm/AlarmTestDoubles.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

namespace {

// 2026-12-08 is a Tuesday.
const QDate tuesday(2026, 12, 8);

// Builds a one-time alarm (AlType 1) at `day` and `time`, with check frequency 60, sound frequency
// 7 and a sound file; the opening test reads these three values back from the editor's fields.
AlarmFields oneTime(const QDate& day, const QTime& time)
{
    AlarmFields f;
    f.AlType = 1;
    f.AlDate = DayCounts::fromDate(day);
    f.AlTime = DayCounts::fromTime(time);
    // The combined moment is the sum of the day count and the time count that DayCounts gives, so
    // the three date fields agree.
    f.AlDateTime = f.AlDate + f.AlTime;
    f.AlChkFreq = 60;
    f.AlSndFreq = 7;
    f.AlSoundFile = QStringLiteral("/wav/bell.wav");
    return f;
}

// A note's alarm with fake surroundings, and the editor opened on it.
struct Rig {
    AlarmFields fields;
    FakeClock clock;
    FakePrompter prompter;
    FakeSoundPlayer sound;
    RecordingShellOpener shell;
    OpenDialogCount dialogs;
    // The test keeps this pointer so it can fire the alarm and read the timer's state and interval
    // by hand.
    ManualAlarmTimer* timer = new ManualAlarmTimer;
    NoteAlarm alarm;
    // Declared after `alarm`, so it is destroyed before the alarm it edits.
    std::unique_ptr<TAlarmScreen> screen;
    // Names of the editor's signals in the order they came: "saved", "cancelled" or "off".
    QStringList emitted;

    // Members start in declaration order, so `fields` and `clock` exist before `alarm` takes them.
    // An empty `alarmSoundPreference` means no preferred sound is offered.
    Rig(const AlarmFields& f, const QDateTime& now, const QString& alarmSoundPreference = {})
        : fields(f)
        , clock(now)
        , alarm(fields, clock, sound, shell, dialogs, timer)
    {
        DateFormatSettings s;
        // The long time format yields texts such as "3:05:00 PM", which the clock-panel checks
        // compare against.
        s.longTimeFormat = QStringLiteral("h:nn:ss AM/PM");
        alarm.setFormatter(DateFormatter(s));
        // Checked once here, so the alarm starts from the fake clock's moment; after this, tests
        // move it only through `timer->fire()` or the editor.
        alarm.CheckAlarm();
        alarmSound = alarmSoundPreference;
    }
    QString alarmSound;

    // Each call builds a new editor and replaces any earlier one. The program directory here is
    // where a bare sound name is looked for, as `choosingFiles` shows with
    // "/opt/plim/WAV/ALARM.WAV".
    TAlarmScreen& open()
    {
        AlarmEditorServices services;
        services.clock = &clock;
        services.prompter = &prompter;
        services.sound = &sound;
        services.dialogs = &dialogs;
        services.programDirectory = QStringLiteral("/opt/plim");
        services.alarmSound = alarmSound;
        screen = std::make_unique<TAlarmScreen>(alarm, services);
        QObject::connect(screen.get(), &TAlarmScreen::saved, [this] { emitted << QStringLiteral("saved"); });
        QObject::connect(screen.get(), &TAlarmScreen::cancelled, [this] { emitted << QStringLiteral("cancelled"); });
        QObject::connect(screen.get(), &TAlarmScreen::turnedOffForToday, [this] { emitted << QStringLiteral("off"); });
        // Shown so that visibility, focus and key presses act on a real window.
        screen->show();
        return *screen;
    }

    template <typename T>
    T* find(const char* name)
    {
        // A missing control stops the run with its name, instead of failing later on a null
        // pointer.
        T* w = screen->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    // Visibility relative to the editor, so a panel counts as shown when the editor would show it.
    bool shown(const char* name) { return find<QWidget>(name)->isVisibleTo(screen.get()); }
    void click(const char* name) { find<QAbstractButton>(name)->click(); }
    // Radio buttons under TypeList in the order `findChildren` gives them; the tests read index 0
    // as No alarm, 1 as One time, 2 to 5 as the countdowns, and 6 as Daily.
    QRadioButton* item(int index) { return find<QWidget>("TypeList")->findChildren<QRadioButton*>().at(index); }
    bool itemChecked(int index) { return item(index)->isChecked(); }
    void chooseItem(int index) { item(index)->click(); }
    void type(const char* name, const QString& text)
    {
        QLineEdit* e = edit(name);
        e->setText(text);
        // Setting the text alone does not signal editing; `editingFinished` is emitted by hand, as
        // leaving the field would, so the editor's corrections run.
        emit e->editingFinished();
    }
};

// AlForToday is left out; the tests that care about it check it separately.
bool sameFields(const AlarmFields& a, const AlarmFields& b)
{
    return a.AlType == b.AlType && a.AlDate == b.AlDate && a.AlTime == b.AlTime && a.AlDateTime == b.AlDateTime &&
           a.AlDays == b.AlDays && a.AlChkFreq == b.AlChkFreq && a.AlSndFreq == b.AlSndFreq &&
           a.AlSoundFile == b.AlSoundFile && a.AlEXEfile == b.AlEXEfile && a.AlEXEonly == b.AlEXEonly;
}

} // namespace

class TestAlarmScreen : public QObject {
    Q_OBJECT
private slots:
    // The alarm is due at the clock's moment, so firing rings it before the editor opens.
    void openingHoldsTheAlarmBackAndShowsIt()
    {
        AlarmFields f = oneTime(tuesday, QTime(15, 5));
        Rig r(f, QDateTime(tuesday, QTime(15, 5)));
        QVERIFY(r.timer->fire()); // ringing
        TAlarmScreen& s = r.open();

        // Opening raises the dialog count, stops the sound once, hides the alarm panel and stops
        // the timer; the Off-today button shows because the alarm is armed for today.
        QCOMPARE(r.dialogs.value(), 1);
        QCOMPARE(r.sound.stops, 1);
        QVERIFY(!r.alarm.display().panelVisible);
        QVERIFY(!r.timer->isEnabled());
        QVERIFY(r.shown("OffTodayBut"));
        QCOMPARE(s.windowTitle(), QStringLiteral("Alarm Screen"));
        QCOMPARE(r.find<QLabel>("TitleBar")->text(), QStringLiteral("  Plim Notes Alarm"));
        QCOMPARE(r.find<QLabel>("CurrDTpanel")->text(), QStringLiteral("Tue, December 8, 2026,   3:05:00 PM"));
        QVERIFY(r.itemChecked(1));
        QCOMPARE(r.find<QTimeEdit>("MyTime")->time(), QTime(15, 5));
        QCOMPARE(r.find<QCalendarWidget>("MyDate")->selectedDate(), tuesday);
        // The calendar cannot go back before today.
        QCOMPARE(r.find<QCalendarWidget>("MyDate")->minimumDate(), tuesday);
        QCOMPARE(r.edit("txtAlCheckFreq")->text(), QStringLiteral("60"));
        QCOMPARE(r.edit("txtAlSoundFreq")->text(), QStringLiteral("7"));
        QCOMPARE(r.edit("txtSoundFile")->text(), QStringLiteral("/wav/bell.wav"));

        // Two seconds later, one tick of the editor's timer refreshes the clock panel from 3:05:00
        // to 3:05:02.
        r.clock.advanceSeconds(2);
        s.LocalTimerTimer();
        QCOMPARE(r.find<QLabel>("CurrDTpanel")->text(), QStringLiteral("Tue, December 8, 2026,   3:05:02 PM"));

        // Cancel gives the ringing back; it sounds again at its next repetition.
        r.click("BitBtn2");
        QCOMPARE(r.emitted, QStringList{QStringLiteral("cancelled")});
        QCOMPARE(r.dialogs.value(), 0);
        QCOMPARE(s.result(), int(QDialog::Rejected));
        QVERIFY(r.alarm.isRinging());
        QVERIFY(r.alarm.display().panelVisible);
        // One more fire plays exactly one more sound.
        const int played = r.sound.played.size();
        QVERIFY(r.timer->fire());
        QCOMPARE(r.sound.played.size(), played + 1);
    }

    void opensOnTheSavedKindOfAlarm()
    {
        AlarmFields f;
        // AlType 3 with AlDays set opens on item 6, Daily; the seven characters map to CheckBox1
        // through CheckBox7 in order.
        f.AlType = 3;
        f.AlDays = QStringLiteral("0100010");
        f.AlTime = DayCounts::fromTime(QTime(7, 45));
        Rig r(f, QDateTime(tuesday, QTime(9, 0)), QStringLiteral("/opt/plim/WAV/ALARM.WAV"));
        r.open();
        QVERIFY(!r.shown("OffTodayBut"));
        QVERIFY(r.itemChecked(6));
        QCOMPARE(r.find<QTimeEdit>("MyTime")->time(), QTime(7, 45));
        QString days;
        for (int i = 1; i <= 7; ++i)
            days += r.find<QCheckBox>(qPrintable(QStringLiteral("CheckBox%1").arg(i)))->isChecked() ? u'1' : u'0';
        // "0100010" reads back unchanged, one box per character.
        QCOMPARE(days, f.AlDays);
        // No sound of its own: the preferred alarm sound is offered, and the default frequencies.
        QCOMPARE(r.edit("txtSoundFile")->text(), QStringLiteral("/opt/plim/WAV/ALARM.WAV"));
        QCOMPARE(r.edit("txtAlCheckFreq")->text(), QStringLiteral("30"));
        QCOMPARE(r.edit("txtAlSoundFreq")->text(), QStringLiteral("5"));
    }

    // Each row gives the item to choose, the panels expected to be shown as four 0/1 flags, and
    // the countdown preset as "hour:minute", left empty where there is none.
    void panelsFollowTheChosenItem_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("panels"); // Time, Date, CD, WeekDay
        QTest::addColumn<QString>("countdown");
        QTest::addRow("No alarm") << 0 << "0000"
                                  << "";
        QTest::addRow("One time") << 1 << "1100"
                                  << "";
        QTest::addRow("Countdown") << 2 << "0010"
                                   << "00:00";
        QTest::addRow("One hour") << 3 << "0010"
                                  << "1:00";
        QTest::addRow("30 minute") << 4 << "0010"
                                   << "0:30";
        QTest::addRow("15 minute") << 5 << "0010"
                                   << "0:15";
        QTest::addRow("Daily") << 6 << "1001"
                               << "";
    }
    void panelsFollowTheChosenItem()
    {
        QFETCH(int, item);
        QFETCH(QString, panels);
        QFETCH(QString, countdown);
        // Empty fields open with no alarm set, so the Off-today button stays hidden.
        Rig r(AlarmFields{}, QDateTime(tuesday, QTime(9, 0)));
        r.open();
        QVERIFY(!r.shown("OffTodayBut"));
        r.chooseItem(item);
        QString seen;
        for (const char* name : {"TimePanel", "DatePanel", "CDpanel", "WeekDayPanel"})
            seen += r.shown(name) ? u'1' : u'0';
        QCOMPARE(seen, panels);
        if (!countdown.isEmpty())
            QCOMPARE(r.edit("cdHour")->text() + u':' + r.edit("cdMin")->text(), countdown);
    }

    // At 23:30, choosing One hour saves a countdown (AlType 2) due at 0:30 the next day, so it is
    // not for today and no column text shows.
    void countdownReopenedShowsWhatIsLeft()
    {
        Rig r(AlarmFields{}, QDateTime(tuesday, QTime(23, 30)));
        r.open();
        r.chooseItem(3);
        r.click("CommitBut");
        QCOMPARE(r.fields.AlType, 2);
        QVERIFY(!r.fields.AlForToday);
        QCOMPARE(r.alarm.display().columnText, QString());

        // Reopened at 23:50, 40 minutes remain before 0:30, so the countdown shows 0 hours and 40
        // minutes.
        r.clock.set(QDateTime(tuesday, QTime(23, 50)));
        r.open();
        QVERIFY(r.itemChecked(2));
        QCOMPARE(r.edit("cdHour")->text(), QStringLiteral("0"));
        QCOMPARE(r.edit("cdMin")->text(), QStringLiteral("40"));
    }

    // At 10:20, choosing One hour saves a countdown due at 11:20.
    void savingArmsForToday()
    {
        Rig r(AlarmFields{}, QDateTime(tuesday, QTime(10, 20)));
        r.open();
        r.chooseItem(3);
        r.type("txtAlCheckFreq", QStringLiteral("45"));
        r.click("CommitBut");
        QCOMPARE(r.emitted, QStringList{QStringLiteral("saved")});
        QCOMPARE(r.screen->result(), int(QDialog::Accepted));
        QCOMPARE(r.dialogs.value(), 0);
        QCOMPARE(r.fields.AlType, 2);
        QCOMPARE(DayCounts::toDateTime(r.fields.AlDateTime), QDateTime(tuesday, QTime(11, 20)));
        QCOMPARE(r.fields.AlChkFreq, 45);
        QVERIFY(r.fields.AlForToday);
        QVERIFY(r.timer->isEnabled());
        // The check frequency of 45 seconds becomes a timer interval of 45000 ms.
        QCOMPARE(r.timer->interval(), 45000);
        QCOMPARE(r.alarm.display().caption, QStringLiteral("11:20 AM"));
        QVERIFY(r.prompter.shown.isEmpty());
    }

    // Each row gives the item to choose, an optional control and value to enter, the caption the
    // refusal must show, and the control that must hold focus afterwards.
    void refusalsLeaveTheAlarmAndTheWindowAsTheyWere_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("focus");
        QTest::addRow("time gone by") << 1 << ""
                                      << ""
                                      << "Cannot set time"
                                      << "MyTime";
        QTest::addRow("no weekday") << 6 << ""
                                    << ""
                                    << "No days selected"
                                    << "CheckBox1";
        QTest::addRow("countdown hours") << 2 << "cdHour"
                                         << "xx"
                                         << "Invalid countdown"
                                         << "cdHour";
        QTest::addRow("countdown minutes") << 2 << "cdMin"
                                           << "75"
                                           << "Invalid countdown"
                                           << "cdMin";
        QTest::addRow("check frequency") << 0 << "txtAlCheckFreq"
                                         << "9999"
                                         << "Invalid frequency"
                                         << "txtAlCheckFreq";
        QTest::addRow("sound frequency") << 0 << "txtAlSoundFreq"
                                         << "1"
                                         << "Invalid frequency"
                                         << "txtAlSoundFreq";
    }
    void refusalsLeaveTheAlarmAndTheWindowAsTheyWere()
    {
        QFETCH(int, item);
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, caption);
        QFETCH(QString, focus);

        // A tripped one-time alarm saved unchanged is refused: its time has passed.
        Rig r(oneTime(tuesday, QTime(9, 0)), QDateTime(tuesday, QTime(9, 0)));
        QVERIFY(r.timer->fire());
        r.clock.advanceSeconds(30);
        const AlarmFields before = r.fields;
        TAlarmScreen& s = r.open();
        // The test ends by checking the focus widget, so the window must be active first.
        QApplication::setActiveWindow(&s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        r.chooseItem(item);
        if (!control.isEmpty())
            r.edit(qPrintable(control))->setText(value); // confirmed with Enter: never left
        r.click("CommitBut");

        QCOMPARE(r.prompter.lastCaption(), caption);
        // A refusal leaves the fields, the signals, the open window and the dialog count as they
        // were.
        QVERIFY(sameFields(r.fields, before));
        QVERIFY(r.emitted.isEmpty());
        QVERIFY(s.isVisible());
        QCOMPARE(r.dialogs.value(), 1);
        QCOMPARE(s.focusWidget()->objectName(), focus);
    }

    // The alarm is due at 15:05 and it is now 9:00, so it is armed for today and the Off-today
    // button is shown.
    void turningOffForToday()
    {
        Rig r(oneTime(tuesday, QTime(15, 5)), QDateTime(tuesday, QTime(9, 0)));
        r.open();
        r.click("OffTodayBut");
        QCOMPARE(r.emitted, QStringList{QStringLiteral("off")});
        QCOMPARE(r.dialogs.value(), 0);
        QVERIFY(!r.fields.AlForToday);
        QVERIFY(!r.timer->isEnabled());
        QVERIFY(!r.alarm.display().panelVisible);
        // Turned off, the alarm keeps its time only as text in parentheses.
        QCOMPARE(r.alarm.display().columnText, QStringLiteral("(3:05 PM)"));
    }

    // Leaving a field corrects its value. Sound frequency 0 becomes 10, check frequency 5000
    // becomes 5, an empty check frequency becomes 2, and empty countdown minutes become "00".
    void fieldsAreCorrectedWhenLeft()
    {
        Rig r(AlarmFields{}, QDateTime(tuesday, QTime(9, 0)));
        r.open();
        r.type("txtAlSoundFreq", QStringLiteral("0"));
        QCOMPARE(r.edit("txtAlSoundFreq")->text(), QStringLiteral("10"));
        r.type("txtAlCheckFreq", QStringLiteral("5000"));
        QCOMPARE(r.edit("txtAlCheckFreq")->text(), QStringLiteral("5"));
        r.type("txtAlCheckFreq", QString());
        QCOMPARE(r.edit("txtAlCheckFreq")->text(), QStringLiteral("2"));
        r.type("cdMin", QString());
        QCOMPARE(r.edit("cdMin")->text(), QStringLiteral("00"));
        // Only digits can be typed into the frequencies.
        QTest::keyClicks(r.edit("txtAlSoundFreq"), QStringLiteral("a7"));
        QCOMPARE(r.edit("txtAlSoundFreq")->text(), QStringLiteral("107"));
    }

    // Listen plays the sound path from the field and shows ListenStop. ListenStop stops the sound
    // once and hides itself again.
    void soundPreviewAndBeepWithoutSound()
    {
        Rig r(AlarmFields{}, QDateTime(tuesday, QTime(9, 0)), QStringLiteral("/opt/plim/WAV/ALARM.WAV"));
        r.open();
        QVERIFY(!r.shown("ListenStop"));
        r.click("Listen");
        QCOMPARE(r.sound.played, QStringList{QStringLiteral("/opt/plim/WAV/ALARM.WAV")});
        QVERIFY(r.shown("ListenStop"));
        r.click("ListenStop");
        QCOMPARE(r.sound.stops, 1);
        QVERIFY(!r.shown("ListenStop"));

        // A cleared sound field is saved as an empty sound file.
        r.edit("txtSoundFile")->clear();
        r.click("CommitBut");
        QCOMPARE(r.fields.AlSoundFile, QString());
    }

    void choosingFiles()
    {
        Rig r(AlarmFields{}, QDateTime(tuesday, QTime(9, 0)));
        r.open();
        // The prompter answers from a queue, so the second click, with the queue empty, acts as a
        // cancelled dialog.
        r.prompter.answers.enqueue(QStringLiteral("/home/me/ring.wav"));
        r.click("FileBut");
        QCOMPARE(r.prompter.lastCaption(), QStringLiteral("Select an alarm WAV sound"));
        QCOMPARE(r.edit("txtSoundFile")->text(), QStringLiteral("/home/me/ring.wav"));
        r.click("FileBut"); // cancelled: the field stays
        QCOMPARE(r.edit("txtSoundFile")->text(), QStringLiteral("/home/me/ring.wav"));
        // The dialog starts at the file currently in the field.
        QCOMPARE(r.prompter.lastText(), QStringLiteral("/home/me/ring.wav"));
        // A bare name, as the default sound is, is looked for in the program's sound folder.
        r.edit("txtSoundFile")->setText(QStringLiteral("ALARM.WAV"));
        r.prompter.answers.enqueue(QStringLiteral("/home/me/ring.wav"));
        r.click("FileBut");
        QCOMPARE(r.prompter.lastText(), QStringLiteral("/opt/plim/WAV/ALARM.WAV"));

        QVERIFY(r.shown("SoundFilePanel"));
        QVERIFY(!r.edit("EXEfileTxt")->isEnabled());
        // EXEonly hides the sound panel and enables the program field. The sound file already
        // chosen is still saved with the program.
        r.click("EXEonly");
        QVERIFY(!r.shown("SoundFilePanel"));
        QVERIFY(r.edit("EXEfileTxt")->isEnabled());
        r.prompter.answers.enqueue(QStringLiteral("/usr/bin/xmessage"));
        r.click("ChooseEXEbut");
        QCOMPARE(r.prompter.lastCaption(), QStringLiteral("Select a program to run for this alarm"));
        r.click("CommitBut");
        QCOMPARE(r.fields.AlEXEfile, QStringLiteral("/usr/bin/xmessage"));
        QVERIFY(r.fields.AlEXEonly);
        QCOMPARE(r.fields.AlSoundFile, QStringLiteral("/home/me/ring.wav"));
    }

    // Switching to No alarm and then pressing Escape changes nothing. The alarm stays armed for
    // today, with its timer running and its panel visible.
    void escapeActsAsCancel()
    {
        Rig r(oneTime(tuesday, QTime(15, 5)), QDateTime(tuesday, QTime(9, 0)));
        const AlarmFields before = r.fields;
        TAlarmScreen& s = r.open();
        r.chooseItem(0);
        QTest::keyClick(&s, Qt::Key_Escape);
        QCOMPARE(r.emitted, QStringList{QStringLiteral("cancelled")});
        QVERIFY(sameFields(r.fields, before));
        QVERIFY(r.fields.AlForToday);
        QVERIFY(r.timer->isEnabled());
        QVERIFY(r.alarm.display().panelVisible);
        QCOMPARE(r.dialogs.value(), 0);
    }
};

QTEST_MAIN(TestAlarmScreen)
#include "tst_AlarmScreen.moc"
