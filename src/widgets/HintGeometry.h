#pragma once

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>

enum class THintShape : quint8 { Rectangle = 0, RoundRect = 1, Ellipse = 2 };
enum class THintAlignment : quint8 { Left = 0, Right = 1, Center = 2 };

// How every balloon hint of the program looks; one set for the whole program.
struct THintStyle {
    THintShape shape = THintShape::Rectangle;
    quint8 shadowSize = 0;
    bool tail = false;
    THintAlignment alignment = THintAlignment::Left;
    QString sound; // empty: silent

    // A plain box: no capture of what lies around it, no quadrant, a raised edge.
    bool isPlain() const { return shape == THintShape::Rectangle && shadowSize == 0 && !tail; }
};

// The parts of a hint window: its size, the balloon body and the text inside it, both with the body
// at (0, 0) before the tail moves them, and the corner radius.
struct HintLayout {
    QSize size;
    QRect body;
    QRect text;
    int radius = 15;
};

// Where a hint window goes: its top-left on the screen, and where it lies relative to the cursor:
// 0 above and right, 1 above and left, 2 below and right, 3 below and left.
struct HintPlacement {
    QPoint topLeft;
    int quadrant = 2;
};

// The geometry of the balloon hint window, free of any window: sizes, radius, placement, quadrant
// and the tail that points at the cursor. Rectangles follow the usual screen convention that the right
// and bottom edges are the first pixels past the rectangle (QRect x + width, y + height).
class HintGeometry final {
public:
    static constexpr int TailWidth = 8;
    static constexpr int TailHeight = 18;
    // How long a hint stays, and the delay before it shows.
    static constexpr int HidePause = 7000;
    static constexpr int BigHintsPause = 750;

    // The delay before hints show: -1 (hints never pop up on their own) when big hints are off.
    static int hintPause(bool bigHints) { return bigHints ? BigHintsPause : -1; }

    // measuredText is the size the hint text takes when word-wrapped at the maximum width.
    static HintLayout calcHintRect(QSize measuredText, const THintStyle& style);

    // anchor is where the toolkit would put a plain hint (used without the tail); cursor is the pointer.
    static HintPlacement place(QSize windowSize, QPoint anchor, QPoint cursor, const QRect& screen,
                               const THintStyle& style);

    // How far the body and text move inside the window to leave room for the tail.
    static QPoint tailOffset(int quadrant, const THintStyle& style);

    // The tail triangle (tip first) for a text rectangle already moved by tailOffset(); shift is 0 for the
    // balloon and the shadow size for its shadow.
    static QPolygon tailTriangle(int quadrant, const QRect& text, QSize windowSize, int shadowSize, int shift);
};
