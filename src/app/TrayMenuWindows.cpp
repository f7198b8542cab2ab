/*
 * Puts the program's windows away and brings them back for the tray menu. minimiseAll records, as
 * guarded pointers, each window it minimises, and restoreAll restores only those and clears the
 * record, so windows minimised by the user stay minimised. bringToFront raises the other visible
 * windows first and the front window last, so it ends on top and active.
 */
#include "app/TrayMenuWindows.h"

#include <QApplication>
#include <QMenu>

#include <utility>

DesktopProgramWindows::DesktopProgramWindows(QWidget* frontWindow)
    : m_frontWindow(frontWindow)
{}

void DesktopProgramWindows::minimiseAll()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Menus close on their own; the tray menu is open while this runs.
        if (!window->isVisible() || window->isMinimized() || qobject_cast<QMenu*>(window))
            continue;
        // Only windows minimised here are recorded; ones already minimised or hidden are left to
        // the user.
        m_minimised.append(window);
        window->showMinimized();
    }
}

void DesktopProgramWindows::restoreAll()
{
    // The record is taken and cleared first, so a second restoreAll does nothing; windows deleted
    // meanwhile are null and skipped.
    const QList<QPointer<QWidget>> minimised = std::exchange(m_minimised, {});
    for (const QPointer<QWidget>& window : minimised) {
        if (window && window->isVisible())
            window->showNormal();
    }
    bringToFront();
}

void DesktopProgramWindows::bringToFront()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // The front window is left out here and raised last so that it ends on top.
        if (window->isVisible() && window != m_frontWindow && !qobject_cast<QMenu*>(window))
            window->raise();
    }
    if (m_frontWindow && m_frontWindow->isVisible()) {
        m_frontWindow->raise();
        m_frontWindow->activateWindow();
    }
}
