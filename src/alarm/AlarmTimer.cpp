#include "alarm/AlarmTimer.h"

QtAlarmTimer::QtAlarmTimer(QObject* parent)
    : AlarmTimer(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &AlarmTimer::timeout);
}

void QtAlarmTimer::setInterval(int msecs)
{
    m_interval = msecs;
    restart();
}

void QtAlarmTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    restart();
}

void QtAlarmTimer::restart()
{
    // A QTimer with interval 0 would fire on every pass of the event loop.
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}
