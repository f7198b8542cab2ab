#pragma once

#include "alarm/AlarmRules.h"
#include "alarm/AlarmTimer.h"
#include "alarm/DateFormatter.h"
#include "alarm/OpenDialogCount.h"
#include "store/NoteRecord.h"

#include <QObject>

#include <optional>

class Clock;
class ShellOpener;
class SoundPlayer;

// What a note shows of its alarm: the panel at the end of its title bar with the button on it,
// and its line's alarm column in the note list.
struct AlarmDisplay {
    bool panelVisible = false;
    int panelColor = AlarmRules::panelYellow; // 0x00BBGGRR
    QString caption;                          // the alarm button's caption
    QString hint;                             // the alarm button's hint
    QString columnText;                       // the note list's alarm column
};

// The alarm of one note: arming for today, the periodic check, tripping and ringing, past due
// and stopping for today. It works on the note's own alarm fields and tells the note window what
// to show and do through signals; it needs no window itself.
class NoteAlarm final : public QObject {
    Q_OBJECT
public:
    // `fields` belongs to the note and must outlive this object. The alarm owns `timer`; without
    // one it makes an event-loop timer.
    NoteAlarm(AlarmFields& fields, const Clock& clock, SoundPlayer& sound, ShellOpener& shell,
              OpenDialogCount& dialogs = OpenDialogCount::program(), AlarmTimer* timer = nullptr,
              QObject* parent = nullptr);

    const AlarmFields& fields() const { return m_fields; }
    const AlarmDisplay& display() const { return m_display; }
    AlarmTimer& timer() { return *m_timer; }
    bool isRinging() const { return m_fields.AlGo; }

    void setFormatter(const DateFormatter& formatter) { m_formatter = formatter; }
    const DateFormatter& formatter() const { return m_formatter; }
    // The long or short wording of the button's hint; a hint already shown is worded anew.
    void setBigHints(bool on);

    // Arms the alarm for today when it is due today; leaves a running timer alone.
    void CheckAlarm();
    // One tick of the note's timer.
    void Timer1Timer();
    // Silences and disarms the alarm until the next arming.
    void StopAlmForToday();

    // The alarm editor holds the alarm back while it is open and then restores it or applies
    // the new settings.
    struct Suspended {
        bool alGo = false;
        bool alForToday = false;
        bool timerEnabled = false;
    };
    Suspended suspend();
    void restore(const Suspended& kept);
    // Takes the edited fields as a whole and arms them when they are due today.
    void applyEdit(const AlarmFields& edited, bool forToday);

    // The timer interval for a number of seconds. Hand-edited files can hold 0, which would
    // leave the alarm silent for ever, so it is at least one second.
    static int intervalMsecs(int seconds);

signals:
    void displayChanged();
    // Bring the whole program back when it is hidden from the tray.
    void revealProgram();
    // Show the note if hidden, bring it to the front and restyle its note list line as shown.
    void showNote();
    // Put the note at the top of the window order.
    void raiseNote();
    // Unplim the note when it is plimmed and not password-protected.
    void unplimIfAllowed();
    void beepRequested();
    // Give the keyboard focus to the current note's editor when that note is visible.
    void focusCurrentEditor();
    void pastDue();
    void tripped();
    // Take the note out of the topmost band unless it is a keep-on-top note.
    void stoppedForToday();

private:
    void arm();
    void flash();
    void ring();
    void changeDisplay();
    void setHint(AlarmRules::HintKind kind);

    AlarmFields& m_fields;
    const Clock& m_clock;
    SoundPlayer& m_sound;
    ShellOpener& m_shell;
    OpenDialogCount& m_dialogs;
    AlarmTimer* m_timer;
    DateFormatter m_formatter;
    bool m_bigHints = true;
    std::optional<AlarmRules::HintKind> m_hintKind;
    AlarmDisplay m_display;
};
