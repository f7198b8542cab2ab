#pragma once

#include "widgets/TrayIcon.h"

// A tray icon that remembers what it was told to show; tests raise mouse actions with click().
class FakeTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    explicit FakeTrayIcon(bool available = true)
        : m_available(available)
    {}

    bool isSystemTrayAvailable() const override { return m_available; }
    void setIcon(const QIcon& newIcon) override { icon = newIcon; }
    void setToolTip(const QString& tip) override { toolTip = tip; }
    void setVisible(bool visible) override { shown = visible; }
    bool isVisible() const override { return shown; }

    void click(Action action) { emit activated(action); }
    void setAvailable(bool available) { m_available = available; }

    QIcon icon;
    QString toolTip;
    bool shown = false;

private:
    bool m_available;
};
