#pragma once

#include "alarm/AlarmTimer.h"
#include "platform/ShellOpener.h"

#include <QStringList>

// An alarm timer that ticks only when the test fires it, and only when a real one would.
class ManualAlarmTimer final : public AlarmTimer {
    Q_OBJECT
public:
    using AlarmTimer::AlarmTimer;
    void setInterval(int msecs) override { m_interval = msecs; }
    int interval() const override { return m_interval; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool isEnabled() const override { return m_enabled; }

    bool fire()
    {
        if (!m_enabled || m_interval <= 0)
            return false;
        emit timeout();
        return true;
    }

private:
    int m_interval = 0;
    bool m_enabled = false;
};

// Records what would have been opened.
class RecordingShellOpener final : public ShellOpener {
public:
    QStringList opened;
    bool open(const QString& target) override
    {
        opened.append(target);
        return false;
    }
};
