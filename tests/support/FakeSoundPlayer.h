/*
 * Records each non-empty path it is asked to play, in order, and counts calls to stop.
 */
#pragma once

#include "platform/SoundPlayer.h"

#include <QStringList>

// Records what would have played.
class FakeSoundPlayer final : public SoundPlayer {
public:
    QStringList played;
    int stops = 0;
    void play(const QString& path) override
    {
        if (!path.isEmpty())
            played.append(path);
    }
    void stop() override { ++stops; }
};
