/*
 * Adapts QSystemTrayIcon to the TrayIcon interface. Every setter and query passes straight to the
 * owned m_icon, and the constructor relays each activation as a TrayIcon action that actionFor
 * maps from Qt's reason.
 */
#include "widgets/QtTrayIcon.h"

QtTrayIcon::QtTrayIcon(QObject* parent)
    : TrayIcon(parent)
    , m_icon(this)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { emit activated(actionFor(reason)); });
}

// Only Trigger, DoubleClick and Context get their own actions. Qt gives no right double click, so
// RightDoubleClick never comes from here.
TrayIcon::Action QtTrayIcon::actionFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return Action::LeftClick;
    case QSystemTrayIcon::DoubleClick:
        return Action::DoubleClick;
    case QSystemTrayIcon::Context:
        return Action::RightClick;
    // Middle clicks and unknown reasons become Other, which the tray component ignores.
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
    return Action::Other;
}

bool QtTrayIcon::isSystemTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::setIcon(const QIcon& icon)
{
    m_icon.setIcon(icon);
}

void QtTrayIcon::setToolTip(const QString& tip)
{
    m_icon.setToolTip(tip);
}

void QtTrayIcon::setVisible(bool visible)
{
    m_icon.setVisible(visible);
}

bool QtTrayIcon::isVisible() const
{
    return m_icon.isVisible();
}
