#pragma once

#include "app/AutoHide.h"

#include <functional>

// A mouse-watch timer the test ticks by hand.
class FakePollTimer final : public AutoHidePollTimer {
    Q_OBJECT
public:
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool isEnabled() const override { return m_enabled; }
    // A tick as the real timer would give it: only while enabled.
    void tick()
    {
        if (m_enabled)
            emit timeout();
    }
    // A tick that was already queued when the timer was stopped.
    void lateTick() { emit timeout(); }

private:
    bool m_enabled = false;
};

// A window that records where its left edge was put, and the strip it left when it slid out.
class FakeSlidingWindow final : public AutoHideWindow {
public:
    QRect rect{0, 100, 312, 500};
    QRect screenRect{0, 0, 1280, 800};
    QList<int> moves;
    std::function<void()> onMove;
    bool parked = false;
    QRect strip;
    bool stripShown = false;

    void park(const QRect& place) override
    {
        parked = true;
        strip = place;
        stripShown = true;
    }
    void unpark() override
    {
        parked = false;
        stripShown = false;
    }
    void setStripShown(bool shown) override { stripShown = shown; }

    QRect frame() const override { return rect; }
    QRect screen() const override { return screenRect; }
    void moveLeftEdge(int left) override
    {
        moves.append(left);
        rect.moveLeft(left);
        if (onMove)
            onMove();
    }
};
