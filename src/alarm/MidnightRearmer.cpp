/*
 * Signals the note list to re-arm alarms around midnight. Each timer tick asks AlarmRules whether
 * the clock's time is a re-arm time. checkAll then calls CheckAlarm on the given alarms in order,
 * skipping null ones.
 */
#include "alarm/MidnightRearmer.h"

#include "alarm/AlarmRules.h"
#include "alarm/NoteAlarm.h"
#include "platform/Clock.h"

MidnightRearmer::MidnightRearmer(const Clock& clock, AlarmTimer* timer, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_timer(timer ? timer : new QtAlarmTimer)
{
    m_timer->setParent(this);
    connect(m_timer, &AlarmTimer::timeout, this, &MidnightRearmer::LocalTimerTimer);
    m_timer->setInterval(intervalMsecs);
    m_timer->setEnabled(true);
}

void MidnightRearmer::LocalTimerTimer()
{
    if (AlarmRules::isRearmTime(m_clock.now().time()))
        emit rearmDue();
}

void MidnightRearmer::checkAll(const QList<NoteAlarm*>& alarmsInSlotOrder)
{
    for (NoteAlarm* alarm : alarmsInSlotOrder) {
        if (alarm)
            alarm->CheckAlarm();
    }
}
