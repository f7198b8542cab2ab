#pragma once

#include "alarm/AlarmTimer.h"

#include <QObject>

class Clock;
class NoteAlarm;

// The note list's two-minute timer that arms every alarm due on a new day. Its ticks act only in
// the first 2 minutes 5 seconds after midnight; the note list answers rearmDue by calling
// CheckAlarm on every open note in slot order (checkAll).
class MidnightRearmer final : public QObject {
    Q_OBJECT
public:
    static constexpr int intervalMsecs = 120000;

    // The rearmer owns `timer`; without one it makes an event-loop timer. It starts enabled.
    explicit MidnightRearmer(const Clock& clock, AlarmTimer* timer = nullptr, QObject* parent = nullptr);

    AlarmTimer& timer() { return *m_timer; }
    void LocalTimerTimer();

    static void checkAll(const QList<NoteAlarm*>& alarmsInSlotOrder);

signals:
    void rearmDue();

private:
    const Clock& m_clock;
    AlarmTimer* m_timer;
};
