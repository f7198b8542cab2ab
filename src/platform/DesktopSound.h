#pragma once

#include "platform/SoundPlayer.h"

#include <QObject>

class QSoundEffect;

// Plays WAV files through Qt Multimedia, one at a time.
class DesktopSound final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit DesktopSound(QObject* parent = nullptr);
    void play(const QString& path) override;
    void stop() override;

private:
    QSoundEffect* m_effect = nullptr;
};
