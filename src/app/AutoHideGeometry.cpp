/*
 * Computes the note list's left-edge positions for sliding as plain arithmetic on a Frame, with no
 * window access.
 */
#include "app/AutoHideGeometry.h"

namespace AutoHideGeometry {

int dockedLeft(const Frame& frame)
{
    return frame.anchorLeft ? frame.screenLeft : frame.screenLeft + frame.screenWidth - frame.windowWidth;
}

int slidOutLeft(const Frame& frame)
{
    // With screenLeft 0, screenWidth 1920 and windowWidth 300, a left dock gives 0+2-300 = -298
    // and a right dock 1920-1 = 1919.
    return frame.anchorLeft ? frame.screenLeft + kStripLeftAnchor - frame.windowWidth
                            : frame.screenLeft + frame.screenWidth - kStripRightAnchor;
}

QList<int> slideOutSteps(const Frame& frame, int currentLeft)
{
    QList<int> steps;
    int left = currentLeft;
    // The loop runs once per 15 px of window width: for width 300, x goes 1620, 1635 … 1905,
    // twenty steps.
    for (int x = frame.screenWidth - frame.windowWidth; x < frame.screenWidth; x += kStep) {
        if (frame.anchorLeft) {
            left -= kStep;
            steps.append(left);
        } else {
            steps.append(frame.screenLeft + x);
        }
    }
    steps.append(slidOutLeft(frame));
    return steps;
}

QList<int> slideInSteps(const Frame& frame)
{
    QList<int> steps;
    // For width 300, i runs 1, 16 … 286, twenty steps, before the final docked position.
    for (int i = 1; i <= frame.windowWidth; i += kStep)
        steps.append(frame.anchorLeft ? frame.screenLeft + i - frame.windowWidth
                                      : frame.screenLeft + frame.screenWidth - i);
    steps.append(dockedLeft(frame));
    return steps;
}

QRect stripRect(const Frame& frame, int top, int height)
{
    if (frame.anchorLeft)
        return QRect(frame.screenLeft, top, kStripLeftAnchor, height);
    return QRect(frame.screenLeft + frame.screenWidth - kStripRightAnchor, top, kStripRightAnchor, height);
}

} // namespace AutoHideGeometry
