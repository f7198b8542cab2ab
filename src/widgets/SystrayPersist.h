#pragma once

#include "widgets/TrayIcon.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

// One icon with a tip in the desktop's notification area, present while the component exists and is
// enabled, turning mouse actions on it into events. Right click opens the pop-up menu and double
// click restores the application unless those events are given other handlers. The desktop's tray
// is reached through a TrayIcon, so the component also runs (and does nothing visible) where the
// desktop has no tray.
class TSystrayPersist final : public QObject {
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(TSystrayPersist* sender)>;

    // The tip the tray shows holds at most this many characters.
    static constexpr int kMaxTipLength = 63;

    // Uses the desktop's tray icon.
    explicit TSystrayPersist(QObject* parent = nullptr);
    // Uses the given icon implementation (taken over).
    explicit TSystrayPersist(std::unique_ptr<TrayIcon> icon, QObject* parent = nullptr);
    ~TSystrayPersist() override;

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // An empty icon shows the application's icon.
    QIcon Icon() const { return m_icon; }
    void setIcon(const QIcon& icon);
    QString Hint() const { return m_hint; }
    void setHint(const QString& hint);
    // Not owned; forgotten when the menu is destroyed.
    QMenu* PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu* menu);

    NotifyEvent OnDblClick = &TSystrayPersist::restoreApplication;
    NotifyEvent OnRDblClick;
    NotifyEvent OnLeftClick;
    NotifyEvent OnRightClick = &TSystrayPersist::showPopupMenu;

    // What the tray shows as the tip for a hint: its first 63 characters, empty for no tip.
    static QString tipText(const QString& hint);

    // True while the icon has been handed to the tray.
    bool isAdded() const { return m_added; }
    // False when the desktop has no notification area: callers must keep their windows reachable
    // some other way.
    bool isTrayAvailable() const;
    TrayIcon* trayIcon() const { return m_trayIcon.get(); }

    void DblClick();
    void LeftClick();
    void RightClick();
    void RDblClick();

    // The default actions.
    static void restoreApplication(TSystrayPersist* sender);
    static void showPopupMenu(TSystrayPersist* sender);

private:
    void actionReceived(TrayIcon::Action action);
    void add();
    void update();
    void remove();
    QIcon shownIcon() const;

    std::unique_ptr<TrayIcon> m_trayIcon;
    bool m_enabled = true;
    bool m_added = false;
    QIcon m_icon;
    QString m_hint;
    QPointer<QMenu> m_popupMenu;
};
