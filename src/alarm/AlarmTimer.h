#pragma once

#include <QObject>
#include <QTimer>

// A periodic timer the way the alarms use one: an interval and an enabled flag, set
// independently; enabling or changing the interval starts a fresh period. It never ticks with an
// interval of 0. Tests put in one that they fire by hand.
class AlarmTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setInterval(int msecs) = 0;
    virtual int interval() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;

signals:
    void timeout();
};

// The event-loop timer.
class QtAlarmTimer final : public AlarmTimer {
    Q_OBJECT
public:
    explicit QtAlarmTimer(QObject* parent = nullptr);
    void setInterval(int msecs) override;
    int interval() const override { return m_interval; }
    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return m_enabled; }

private:
    void restart();

    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = false;
};
