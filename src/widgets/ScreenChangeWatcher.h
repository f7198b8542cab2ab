#pragma once

#include <QObject>

class QScreen;

// Tells, once the desktop has settled, that the screens changed: one came or went, or one's size, place, free area
// or scale changed. Changes that come together are told once.
class ScreenChangeWatcher final : public QObject {
    Q_OBJECT
public:
    explicit ScreenChangeWatcher(QObject* parent = nullptr);

signals:
    void screensChanged();

private:
    void watch(QScreen* screen);
    void tellSoon();

    bool m_pending = false;
};
