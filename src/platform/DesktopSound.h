#pragma once

#include "platform/SoundPlayer.h"

#include <QObject>

class QSoundEffect;

// Plays WAV files through Qt Multimedia, one at a time.
class DesktopSound final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    // Relative names (an alarm's "ALARM.WAV") are looked up among the program's sounds.
    explicit DesktopSound(const QString& programDirectory, QObject* parent = nullptr);
    void play(const QString& path) override;
    void stop() override;

private:
    QString resolve(const QString& path) const;

    QString m_programDirectory;
    QSoundEffect* m_effect = nullptr;
};
