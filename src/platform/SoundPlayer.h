#pragma once

#include <QString>

// Plays one WAV file at a time, without waiting for it. A missing or empty path plays nothing.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& path) = 0;
    virtual void stop() = 0;
};
