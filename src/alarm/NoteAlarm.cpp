/*
 * Runs one note's alarm on the note's own fields. CheckAlarm or applyEdit arms it for the day, and
 * each tick of Timer1Timer waits for the alarm time, trips it, then rings again at the sound
 * interval until StopAlmForToday. The timer's enabled flag serves as the armed state that
 * CheckAlarm tests, while AlGo marks a ringing alarm. Visible changes go into m_display and are
 * announced by displayChanged. suspend and restore let the editor pause all of this and bring it
 * back.
 */
#include "alarm/NoteAlarm.h"

#include "platform/Clock.h"
#include "platform/ShellOpener.h"
#include "platform/SoundPlayer.h"

using namespace AlarmRules;

NoteAlarm::NoteAlarm(AlarmFields& fields, const Clock& clock, SoundPlayer& sound, ShellOpener& shell,
                     OpenDialogCount& dialogs, AlarmTimer* timer, QObject* parent)
    : QObject(parent)
    , m_fields(fields)
    , m_clock(clock)
    , m_sound(sound)
    , m_shell(shell)
    , m_dialogs(dialogs)
    , m_timer(timer ? timer : new QtAlarmTimer)
{
    // Takes ownership of a timer passed in. The timer stays disabled until the alarm is armed.
    m_timer->setParent(this);
    m_timer->setEnabled(false);
    connect(m_timer, &AlarmTimer::timeout, this, &NoteAlarm::Timer1Timer);
}

int NoteAlarm::intervalMsecs(int seconds)
{
    // 0 seconds gives 1000 ms, and 90000 seconds is held to one day, 86400000 ms.
    return qBound(1, seconds, 24 * 3600) * 1000;
}

void NoteAlarm::CheckAlarm()
{
    // A running timer means the alarm is armed or ringing already, so the check leaves its state
    // alone.
    if (m_timer->isEnabled())
        return;
    switch (armForToday(m_fields, m_clock.today())) {
    case ArmResult::Untouched:
        return;
    case ArmResult::Armed:
        arm();
        return;
    case ArmResult::NotToday:
        m_display.columnText.clear();
        changeDisplay();
        return;
    }
}

void NoteAlarm::arm()
{
    m_fields.AlForToday = true;
    m_timer->setInterval(intervalMsecs(m_fields.AlChkFreq));
    m_timer->setEnabled(true);
    const QString time = timeText(m_fields.AlTime, m_formatter);
    m_display.columnText = time;
    m_display.caption = time;
    m_display.panelVisible = true;
    // A panel left red by an earlier past due would read as past due again.
    m_display.panelColor = panelYellow;
    setHint(HintKind::Armed);
    changeDisplay();
}

void NoteAlarm::Timer1Timer()
{
    // Returns with the timer still enabled, so ticks that come while a dialog is open are skipped
    // and the alarm goes on after the dialogs close.
    if (m_dialogs.anyOpen())
        return;
    m_timer->setEnabled(false);

    // A ringing alarm shows, flashes and rings the note again on each tick, now spaced at the
    // sound interval.
    if (m_fields.AlGo) {
        emit revealProgram();
        emit showNote();
        emit raiseNote();
        flash();
        changeDisplay();
        emit unplimIfAllowed();
        ring();
        emit focusCurrentEditor();
        m_timer->setEnabled(true);
        return;
    }

    const QDateTime now = m_clock.now();
    switch (compareDay(now.date(), m_fields.AlDate)) {
    case DayOrder::Before:
        return;
    case DayOrder::After:
        // The timer stays disabled from the start of this tick, so the red past-due panel stays
        // until the alarm is armed again or edited.
        m_display.panelVisible = true;
        m_display.panelColor = panelRed;
        m_display.caption = pastDueCaption();
        setHint(HintKind::PastDue);
        changeDisplay();
        emit pastDue();
        return;
    case DayOrder::Same:
        break;
    }

    // Not yet due: the timer is enabled again, so checking goes on at the check interval.
    if (!isDue(m_fields.AlTime, now.time())) {
        m_timer->setEnabled(true);
        return;
    }

    emit revealProgram();
    emit showNote();
    // From here on, ticks come at AlSndFreq and take the AlGo branch above.
    m_timer->setInterval(intervalMsecs(m_fields.AlSndFreq));
    emit unplimIfAllowed();
    emit raiseNote();
    flash();
    m_display.panelVisible = true;
    setHint(HintKind::Tripped);
    m_fields.AlGo = true;
    changeDisplay();
    emit tripped();

    // With EXE only and a file set, the file is opened instead of ringing, and the AlGo set above
    // is cleared at once by StopAlmForToday.
    if (m_fields.AlEXEonly && !m_fields.AlEXEfile.isEmpty()) {
        // Failing to open it is not reported; the alarm stops all the same.
        m_shell.open(m_fields.AlEXEfile);
        StopAlmForToday();
        return;
    }
    ring();
    m_timer->setEnabled(true);
}

void NoteAlarm::StopAlmForToday()
{
    m_sound.stop();
    m_display.panelVisible = false;
    m_timer->setEnabled(false);
    m_fields.AlForToday = false;
    m_fields.AlGo = false;
    m_display.columnText = stoppedColumnText(m_display.columnText);
    changeDisplay();
    emit stoppedForToday();
}

NoteAlarm::Suspended NoteAlarm::suspend()
{
    if (m_fields.AlGo)
        m_sound.stop();
    m_display.panelVisible = false;
    // Keeps the three flags as they were, then clears them so nothing trips or rings while the
    // editor is open.
    const Suspended kept{m_fields.AlGo, m_fields.AlForToday, m_timer->isEnabled()};
    m_fields.AlGo = false;
    m_fields.AlForToday = false;
    m_timer->setEnabled(false);
    changeDisplay();
    return kept;
}

void NoteAlarm::restore(const Suspended& kept)
{
    m_fields.AlGo = kept.alGo;
    m_fields.AlForToday = kept.alForToday;
    m_timer->setEnabled(kept.timerEnabled);
    // The panel comes back only for an alarm armed for today; otherwise it stays hidden, as
    // suspend left it.
    if (m_fields.AlForToday) {
        m_display.panelVisible = true;
        changeDisplay();
    }
}

void NoteAlarm::applyEdit(const AlarmFields& edited, bool forToday)
{
    // Stopped first so no tick runs on half-changed fields. AlGo and AlForToday from the edited
    // copy are cleared so arm starts fresh.
    m_timer->setEnabled(false);
    m_fields = edited;
    m_fields.AlGo = false;
    m_fields.AlForToday = false;
    m_timer->setInterval(intervalMsecs(m_fields.AlChkFreq));
    if (forToday) {
        arm();
    } else {
        m_display.columnText.clear();
        changeDisplay();
    }
}

void NoteAlarm::flash()
{
    // XOR toggles the colour, so successive ticks of a ringing alarm switch between two colours.
    m_display.panelColor ^= flashMask;
}

void NoteAlarm::ring()
{
    if (m_fields.AlSoundFile.isEmpty())
        emit beepRequested();
    else
        m_sound.play(m_fields.AlSoundFile);
}

void NoteAlarm::changeDisplay()
{
    emit displayChanged();
}

void NoteAlarm::setHint(HintKind kind)
{
    m_hintKind = kind;
    m_display.hint = hintText(kind, m_fields.AlTime, m_bigHints, m_formatter);
}

void NoteAlarm::setBigHints(bool on)
{
    if (on == m_bigHints)
        return;
    m_bigHints = on;
    // Until some hint has been set there is nothing to reword.
    if (m_hintKind) {
        setHint(*m_hintKind);
        changeDisplay();
    }
}
