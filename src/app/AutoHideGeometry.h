#pragma once

#include <QList>
#include <QRect>

// Where the note list's left edge goes while it slides off its screen edge and back. Positions are
// in desktop coordinates; the screen is the one the list is docked on.
namespace AutoHideGeometry {

struct Frame {
    bool anchorLeft = true;
    int windowWidth = 0;
    int screenLeft = 0;
    int screenWidth = 0;
};

// The pixels that stay on the screen once the list has slid out, so the mouse can find it again.
constexpr int kStripLeftAnchor = 2;
constexpr int kStripRightAnchor = 1;
constexpr int kStep = 15;

// Fully on the screen against its edge.
int dockedLeft(const Frame& frame);
// Off the screen but for the strip.
int slidOutLeft(const Frame& frame);
// The left edges of a slide out, starting from where the window is; the last one is slidOutLeft.
QList<int> slideOutSteps(const Frame& frame, int currentLeft);
// The left edges of a slide back; the last one is dockedLeft.
QList<int> slideInSteps(const Frame& frame);
// The strip left on the screen by a window that has slid out, across its height.
QRect stripRect(const Frame& frame, int top, int height);

} // namespace AutoHideGeometry
