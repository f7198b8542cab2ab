/*
 * Window-free rules behind TMagneticForm. hitTest classifies a client point, and snap moves a
 * rectangle onto the screen edges. resized grows or shrinks the dragged edges within the size
 * limits, and applyAspectRatio then makes the width follow the height on corner drags. TRatio
 * keeps its sides and its ratio in step.
 */
#include "widgets/MagneticRules.h"

#include <algorithm>

void TRatio::setWidth(int width) {
    m_width = width;
    recomputeRatio();
}

void TRatio::setHeight(int height) {
    m_height = height;
    recomputeRatio();
}

void TRatio::setAspectRatio(float ratio) {
    m_aspectRatio = ratio;
    m_width = 100;
    // The ratio is kept as given and the sides are only derived from it: 1.5 gives 100 by 66,
    // truncated from 66.67.
    m_height = ratio == 0.0f ? 0 : static_cast<int>(100.0f / ratio);
}

void TRatio::recomputeRatio() {
    m_aspectRatio = m_height == 0 ? 0.0f : static_cast<float>(m_width) / static_cast<float>(m_height);
}

HitZone MagneticRules::hitTest(QPoint clientPos, QSize clientSize, const TResize& resize, bool alwaysMoveable,
                               HitZone base) {
    HitZone result = base;
    if (resize.Enabled) {
        const int bw = resize.BorderWidth;
        // With width 200 and BorderWidth 3, x below 3 is left and x from 197 up is right; frame
        // points, being negative or past the size, fall in the strips too.
        const bool left = clientPos.x() < bw;
        const bool top = clientPos.y() < bw;
        const bool right = clientPos.x() >= clientSize.width() - bw;
        const bool bottom = clientPos.y() >= clientSize.height() - bw;
        // Left is tested first, so a point lying in both strips of a client narrower than two
        // strips counts as left.
        if (left)
            result = top ? HitZone::TopLeft : bottom ? HitZone::BottomLeft : HitZone::Left;
        else if (!right)
            result = top ? HitZone::Top : bottom ? HitZone::Bottom : result;
        else
            result = top ? HitZone::TopRight : bottom ? HitZone::BottomRight : HitZone::Right;
    }
    if (result == HitZone::Client && alwaysMoveable)
        result = HitZone::Caption;
    return result;
}

bool MagneticRules::isResizeZone(HitZone zone) {
    return zone != HitZone::Client && zone != HitZone::Caption && zone != HitZone::Border;
}

Qt::CursorShape MagneticRules::cursorFor(HitZone zone) {
    switch (zone) {
    case HitZone::Left:
    case HitZone::Right:
        return Qt::SizeHorCursor;
    case HitZone::Top:
    case HitZone::Bottom:
        return Qt::SizeVerCursor;
    case HitZone::TopLeft:
    case HitZone::BottomRight:
        return Qt::SizeFDiagCursor;
    case HitZone::TopRight:
    case HitZone::BottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

QRect MagneticRules::snap(const QRect& proposed, const QRect& screen, const TMargin& margin, bool alwaysOnScreen) {
    QRect r = proposed;
    const auto within = [&margin](int d, int min, int max) { return margin.Enabled && min < d && d < max; };

    // d is how far the edge lies inside the screen; with the defaults -2 and 4, d from -1 to 3
    // snaps, so an edge 3 pixels in snaps and one 4 pixels in does not.
    int d = r.left() - screen.left();
    if (within(d, margin.LeftMin, margin.LeftMax) || (alwaysOnScreen && d < 0))
        r.moveLeft(screen.left());

    d = r.top() - screen.top();
    if (within(d, margin.TopMin, margin.TopMax) || (alwaysOnScreen && d < 0))
        r.moveTop(screen.top());

    // Bottom and right are measured as the first pixel past the rectangle on both sides.
    const int screenBottom = screen.top() + screen.height();
    // Bottom comes after top and right after left, so with alwaysOnScreen a window taller than the
    // screen ends with its bottom on the screen bottom and its top above the screen.
    d = screenBottom - (r.top() + r.height());
    if (within(d, margin.BottomMin, margin.BottomMax) || (alwaysOnScreen && d < 0))
        r.moveTop(screenBottom - r.height());

    const int screenRight = screen.left() + screen.width();
    d = screenRight - (r.left() + r.width());
    if (within(d, margin.RightMin, margin.RightMax) || (alwaysOnScreen && d < 0))
        r.moveLeft(screenRight - r.width());

    return r;
}

QRect MagneticRules::resized(const QRect& start, HitZone zone, QPoint delta, QSize minSize, QSize maxSize) {
    const bool left = zone == HitZone::Left || zone == HitZone::TopLeft || zone == HitZone::BottomLeft;
    const bool right = zone == HitZone::Right || zone == HitZone::TopRight || zone == HitZone::BottomRight;
    const bool top = zone == HitZone::Top || zone == HitZone::TopLeft || zone == HitZone::TopRight;
    const bool bottom = zone == HitZone::Bottom || zone == HitZone::BottomLeft || zone == HitZone::BottomRight;

    // Minimums are at least 1 and maximums at least the minimums, which keeps std::clamp's lower
    // bound from exceeding its upper one.
    const int minW = std::max(1, minSize.width());
    const int minH = std::max(1, minSize.height());
    const int maxW = std::max(minW, maxSize.width());
    const int maxH = std::max(minH, maxSize.height());

    int x = start.x();
    int y = start.y();
    int w = start.width();
    int h = start.height();
    if (left || right) {
        // Start (100, 100, 400, 300) dragged left by delta x 50 gives width 350 at x 150, so the
        // right edge stays at 500; with a minimum width of 380 it is 380 at x 120.
        w = std::clamp(left ? w - delta.x() : w + delta.x(), minW, maxW);
        if (left)
            x = start.x() + start.width() - w;
    }
    if (top || bottom) {
        h = std::clamp(top ? h - delta.y() : h + delta.y(), minH, maxH);
        if (top)
            y = start.y() + start.height() - h;
    }
    return QRect(x, y, w, h);
}

QRect MagneticRules::applyAspectRatio(const QRect& proposed, HitZone zone, const TRatio& ratio) {
    if (!ratio.Enabled || ratio.AspectRatio() == 0.0f)
        return proposed;
    // Truncated toward zero: the width never overshoots the ratio.
    const int width =
        static_cast<int>(static_cast<double>(proposed.height()) * static_cast<double>(ratio.AspectRatio()));
    QRect r = proposed;
    switch (zone) {
    case HitZone::TopRight:
    case HitZone::BottomRight:
        r.setWidth(width);
        break;
    case HitZone::TopLeft:
    case HitZone::BottomLeft:
        // Left corners keep the right edge: (150, 100, 350, 200) with width 300 gives left 200,
        // with the right edge still at 500.
        r.setLeft(proposed.left() + proposed.width() - width);
        break;
    default:
        break;
    }
    return r;
}
