#pragma once

// Where the note list's left edge goes at a screen edge. With auto-hide on it sits slid out, a
// 2-pixel strip left on the screen; otherwise fully on the screen against the edge.
namespace Docking {

inline int leftEdge(bool anchorLeft, bool autoHide, int windowWidth, int screenWidth) {
    if (anchorLeft)
        return autoHide ? 2 - windowWidth : 0;
    return autoHide ? screenWidth - 2 : screenWidth - windowWidth;
}

} // namespace Docking
