/*
 * Watches each screen for geometry, free-area and scale changes, and the application for screens
 * coming and going. All of these notices go through tellSoon, which posts one queued
 * screensChanged for a burst of them.
 */
#include "widgets/ScreenChangeWatcher.h"

#include <QGuiApplication>
#include <QScreen>

ScreenChangeWatcher::ScreenChangeWatcher(QObject* parent)
    : QObject(parent)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application there are no screens to watch, so the watcher stays silent.
    if (!app)
        return;
    // A new screen is watched before it is told of, so its later changes also reach tellSoon.
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        tellSoon();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenChangeWatcher::tellSoon);
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        watch(screen);
}

void ScreenChangeWatcher::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenChangeWatcher::tellSoon);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenChangeWatcher::tellSoon);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &ScreenChangeWatcher::tellSoon);
}

void ScreenChangeWatcher::tellSoon()
{
    // Qt moves the windows of a screen that goes away only after telling of it.
    if (m_pending)
        return;
    // m_pending stays true until the queued call runs, which folds the notices in between into
    // that one emission.
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            emit screensChanged();
        },
        Qt::QueuedConnection);
}
