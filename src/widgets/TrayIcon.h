#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

// The desktop's notification-area icon as the tray component sees it: a picture, a tip, shown or
// not, and the mouse actions on it. The desktop implementation wraps QSystemTrayIcon; tests use a
// fake that records what was shown and raises actions on demand.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    enum class Action { LeftClick, DoubleClick, RightClick, RightDoubleClick, Other };
    Q_ENUM(Action)

    using QObject::QObject;
    ~TrayIcon() override = default;

    // False when the desktop has no notification area to put the icon in.
    virtual bool isSystemTrayAvailable() const = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& tip) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;

signals:
    void activated(TrayIcon::Action action);
};
