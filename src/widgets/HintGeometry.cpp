/*
 * Computes the geometry of a hint bubble. calcHintRect pads the measured text into a body, grows
 * it for the style's shape and adds room for the shadow and the tail. place puts a window of a
 * given size near the cursor on a screen and, for a styled hint, records the quadrant around the
 * cursor where it ended up. tailOffset and tailTriangle turn that quadrant into the body's offset
 * and the tail's points, and no function here keeps state.
 */
#include "widgets/HintGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Halves go to the even neighbour.
int roundEven(double value) {
    // nearbyint rounds in the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

HintLayout HintGeometry::calcHintRect(QSize measuredText, const THintStyle& style) {
    HintLayout layout;
    // For text measured 100 by 20, the body is 108 by 24 and the text rectangle is 106 by 22 at
    // (1, 1).
    const QRect result(0, 0, measuredText.width() + 8, measuredText.height() + 4);

    layout.body = result;
    layout.text = result.adjusted(1, 1, -1, -1);
    if (style.alignment == THintAlignment::Right)
        layout.text.translate(-4, 0);
    else if (style.alignment == THintAlignment::Center)
        layout.text.translate(-1, 0);

    layout.radius = std::max(15, std::min(result.width(), result.height()) / 4);

    switch (style.shape) {
    case THintShape::RoundRect: {
        const int grow = layout.radius / 3;
        layout.body.adjust(-grow, -grow, grow, grow);
        break;
    }
    case THintShape::Ellipse: {
        // Grow the ellipse so that it passes through the corners of the text rectangle.
        const double a = result.width() / 2.0;
        const double b = result.height() / 2.0;
        if (a != 0.0) {
            const int d = roundEven(b / 3.0);
            const double bigB = b + d;
            // Solves a²/A² + b²/B² = 1 at the corner (a, b). For the 108 by 24 body: a = 54, b =
            // 12, d = 4, B = 16 and A ≈ 81.6, so dx = 82 - 54 = 28 and the body grows to 164 by
            // 32.
            const double bigA = std::sqrt(bigB * bigB * a * a / (bigB * bigB - b * b));
            const int dx = roundEven(bigA) - roundEven(a);
            layout.body.adjust(-dx, -d, dx, d);
        }
        break;
    }
    case THintShape::Rectangle:
        break;
    }

    const QPoint origin = layout.body.topLeft();
    // Brings the grown body back to (0, 0) while the text keeps its place inside it; after a
    // round-rect growth of 5, the text starts at (6, 6).
    layout.body.translate(-origin);
    layout.text.translate(-origin);

    layout.size = layout.body.size() + QSize(style.shadowSize, style.shadowSize);
    if (style.tail)
        layout.size += QSize(TailWidth, TailHeight);
    return layout;
}

HintPlacement HintGeometry::place(QSize windowSize, QPoint anchor, QPoint cursor, const QRect& screen,
                                  const THintStyle& style) {
    const int w = windowSize.width();
    const int h = windowSize.height();
    const int screenLeft = screen.left();
    const int screenTop = screen.top();
    // One past the last pixel, unlike QRect::right(), so a window that ends exactly at the screen
    // edge counts as fitting.
    const int screenRight = screen.left() + screen.width();
    const int screenBottom = screen.top() + screen.height();

    int left = anchor.x();
    int top = anchor.y();
    if (style.tail) {
        // With a tail, the window's bottom starts 3 pixels above the cursor and its left 1 pixel
        // right of it, but never above or left of the screen.
        top = std::max(cursor.y() - h - 3, screenTop);
        left = std::max(cursor.x() + 1, screenLeft);
    }

    // Pushed back on screen, but not over the cursor.
    if (top + h > screenBottom) {
        top = screenBottom - h;
        if (top <= cursor.y())
            top = cursor.y() - h - 3;
    }
    if (left + w > screenRight) {
        left = screenRight - w;
        if (left <= cursor.x())
            left = cursor.x() - w - 3;
    }

    // Off the left or top: rather off screen than covering the cursor.
    if (left < screenLeft) {
        left = screenLeft;
        // cursor.x() - screenLeft is the room left of the cursor. With the screen starting at 0,
        // the cursor at 50 and a window 80 wide, left becomes 50 - 80 - 1 = -31.
        if (w >= cursor.x() - screenLeft)
            left = cursor.x() - w - 1;
    }
    if (top < screenTop) {
        top = screenTop;
        if (h >= cursor.y() - screenTop)
            top = cursor.y() - h - 1;
    }

    HintPlacement placement;
    placement.topLeft = QPoint(left, top);
    if (!style.isPlain()) {
        // 0 is wholly above the cursor and not wholly left of it, 1 is wholly above and wholly
        // left, 2 is neither, and 3 is wholly left only.
        int quadrant = top + h < cursor.y() ? 0 : 2;
        if (left + w < cursor.x())
            quadrant = quadrant == 2 ? 3 : 1;
        placement.quadrant = quadrant;
    }
    return placement;
}

QPoint HintGeometry::tailOffset(int quadrant, const THintStyle& style) {
    if (!style.tail)
        return QPoint();
    const bool below = quadrant == 2 || quadrant == 3;
    const bool right = quadrant == 0 || quadrant == 2;
    // Makes room for the tail on the side facing the cursor: quadrant 0 gives (TailWidth, 0).
    return QPoint(right ? TailWidth : 0, below ? TailHeight : 0);
}

QPolygon HintGeometry::tailTriangle(int quadrant, const QRect& text, QSize windowSize, int shadowSize, int shift) {
    const QRect t = text.translated(shift, shift);
    const int tLeft = t.left();
    const int tTop = t.top();
    const int tRight = t.left() + t.width();
    const int tBottom = t.top() + t.height();

    const bool tailLeft = quadrant == 0 || quadrant == 2;
    const bool tailBottom = quadrant == 0 || quadrant == 1;
    const int x = (tailLeft ? 0 : windowSize.width()) + shift;
    // The base measure lies between 8 and a quarter of the text's shorter side, and is at most
    // half its width. A 106 by 22 text gives 8, so the base runs from 2 to 16 pixels in from its
    // edge.
    const int s = std::min(std::max(8, std::min(t.width(), t.height()) / 4), t.width() / 2);

    // Only the tip's x carries `shift`; its y stays at the window's top, or just above the shadow
    // at the bottom.
    const QPoint tip(x, tailBottom ? windowSize.height() - shadowSize : 0);
    const int baseY = tailBottom ? tBottom : tTop;
    QPolygon triangle;
    if (tailLeft)
        triangle << tip << QPoint(tLeft + s / 4, baseY) << QPoint(tLeft + 2 * s, baseY);
    else
        triangle << tip << QPoint(tRight - s / 4, baseY) << QPoint(tRight - 2 * s, baseY);
    return triangle;
}
