#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

// Snapping margins of a borderless window. For each edge, d is how far the window edge lies inside the
// screen edge; the edge snaps when Min < d < Max (both bounds exclusive).
struct TMargin {
    bool Enabled = true;
    int LeftMin = -2;
    int LeftMax = 4;
    int TopMin = -2;
    int TopMax = 4;
    int RightMin = -2;
    int RightMax = 4;
    int BottomMin = -2;
    int BottomMax = 4;

    void setAll(int min, int max) {
        LeftMin = TopMin = RightMin = BottomMin = min;
        LeftMax = TopMax = RightMax = BottomMax = max;
    }
};

// Aspect ratio kept while a window is resized from a corner. Width and Height and AspectRatio are two
// views of the same setting: changing one side recomputes the other.
class TRatio {
public:
    bool Enabled = false;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    float AspectRatio() const { return m_aspectRatio; }
    void setWidth(int width);
    void setHeight(int height);
    void setAspectRatio(float ratio);

private:
    void recomputeRatio();

    int m_width = 0;
    int m_height = 0;
    float m_aspectRatio = 0.0f;
};

// Border resizing of a borderless window: the grab zone is BorderWidth pixels wide along each edge,
// measured inward from the client edge.
struct TResize {
    bool Enabled = false;
    int BorderWidth = 3;
    TRatio Ratio;
};

// What a point of a borderless window does when pressed: nothing special (Client), drag the window
// (Caption), nothing but counts as frame (Border), or resize from an edge or corner.
enum class HitZone { Client, Caption, Border, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// The rules of magnetic borderless windows, free of any window: hit zones, snapping to the screen
// edges and the aspect ratio while resizing. Rectangles are window rectangles in screen coordinates.
class MagneticRules final {
public:
    // clientPos is relative to the client area's top-left (points in the frame are negative or beyond
    // the client size); base is what the point is without resizing (Client or Border).
    static HitZone hitTest(QPoint clientPos, QSize clientSize, const TResize& resize, bool alwaysMoveable,
                           HitZone base = HitZone::Client);

    static bool isResizeZone(HitZone zone);
    static Qt::CursorShape cursorFor(HitZone zone);

    // Snaps each edge in turn (left, top, bottom, right) on the progressively changed rectangle;
    // the size never changes.
    static QRect snap(const QRect& proposed, const QRect& screen, const TMargin& margin, bool alwaysOnScreen);

    // The rectangle a resize from zone gives when the pointer moved by delta since the press;
    // the edges opposite the dragged ones stay put, and the size stays within minSize..maxSize.
    static QRect resized(const QRect& start, HitZone zone, QPoint delta, QSize minSize, QSize maxSize);

    // Corner drags make the width follow the height; side drags are left as they are.
    static QRect applyAspectRatio(const QRect& proposed, HitZone zone, const TRatio& ratio);
};
