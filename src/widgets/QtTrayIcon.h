#pragma once

#include "widgets/TrayIcon.h"

#include <QSystemTrayIcon>

// The tray icon of the running desktop (a status-notifier item or an XEmbed tray icon), through
// QSystemTrayIcon. No context menu is handed to Qt: the tray component opens its own menu on a
// right click, so the menu behaves the same whichever tray protocol the desktop speaks.
class QtTrayIcon final : public TrayIcon {
    Q_OBJECT
public:
    explicit QtTrayIcon(QObject* parent = nullptr);

    static Action actionFor(QSystemTrayIcon::ActivationReason reason);

    bool isSystemTrayAvailable() const override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& tip) override;
    void setVisible(bool visible) override;
    bool isVisible() const override;

    QSystemTrayIcon* systemTrayIcon() { return &m_icon; }

private:
    QSystemTrayIcon m_icon;
};
