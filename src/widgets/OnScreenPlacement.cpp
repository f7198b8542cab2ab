/*
 * Finds where a window rectangle read from a file may stand on the current screens. place keeps a
 * window that the union of the screens wholly covers. Otherwise it picks a target screen by
 * title-bar overlap, then window overlap, then distance, and shrinks the window to that screen's
 * available area. It moves the window inside that area only when its title bar cannot then be
 * grabbed on any screen. Span carries every edge in 64 bits between the QRect in and the QRect
 * out.
 */
#include "widgets/OnScreenPlacement.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace {

// A rectangle in 64 bits, the right and bottom edges being the first positions past it: a file's values may add
// up beyond an int.
struct Span {
    qint64 left = 0;
    qint64 top = 0;
    qint64 right = 0;
    qint64 bottom = 0;

    static Span of(const QRect& rect)
    {
        // The width is widened before the sum: a left of 2,000,000,000 plus a width of 500,000,000
        // would pass the range of an int.
        return {rect.left(), rect.top(), rect.left() + qint64(rect.width()), rect.top() + qint64(rect.height())};
    }
    qint64 width() const { return right - left; }
    qint64 height() const { return bottom - top; }
    bool contains(const Span& other) const
    {
        return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
    }
    qint64 overlapWidth(const Span& other) const
    {
        return std::max<qint64>(0, std::min(right, other.right) - std::max(left, other.left));
    }
    qint64 overlapHeight(const Span& other) const
    {
        return std::max<qint64>(0, std::min(bottom, other.bottom) - std::max(top, other.top));
    }
    qint64 overlapArea(const Span& other) const { return overlapWidth(other) * overlapHeight(other); }
    // How far a point lies outside, along both axes added up.
    qint64 distanceTo(qint64 x, qint64 y) const
    {
        // Right and bottom are exclusive, so x equal to right is already 1 outside: for a span of
        // 0..100, x 99 gives 0 and x 100 gives 1.
        const qint64 dx = x < left ? left - x : (x >= right ? x - right + 1 : 0);
        const qint64 dy = y < top ? top - y : (y >= bottom ? y - bottom + 1 : 0);
        return dx + dy;
    }
};

bool whollyOnScreens(const Span& window, const QList<OnScreenPlacement::Screen>& screens)
{
    // Needs at least one screen; place returns early on an empty list.
    Span bounds = Span::of(screens.first().geometry);
    QRegion covered;
    for (const OnScreenPlacement::Screen& screen : screens) {
        const Span s = Span::of(screen.geometry);
        bounds = {std::min(bounds.left, s.left), std::min(bounds.top, s.top), std::max(bounds.right, s.right),
                  std::max(bounds.bottom, s.bottom)};
        covered += screen.geometry;
    }
    // Only a window within the screens' bounds fits in an int rectangle for the finer test.
    if (!bounds.contains(window))
        return false;
    const QRect rect(int(window.left), int(window.top), int(window.width()), int(window.height()));
    // This tests exact coverage by the union: a window that reaches into a gap between monitors of
    // different sizes fails, although it lies within the bounds.
    return covered.intersected(rect) == QRegion(rect);
}

// The title bar lies on one screen from top to bottom, and enough of its width shows there.
bool titleBarReachable(const Span& titleBar, const QList<OnScreenPlacement::Screen>& screens)
{
    // A window 30 pixels wide needs all 30 to show; a wider one needs 40.
    const qint64 grip = std::min<qint64>(titleBar.width(), OnScreenPlacement::kGrip);
    return std::any_of(screens.begin(), screens.end(), [&](const OnScreenPlacement::Screen& screen) {
        const Span s = Span::of(screen.available);
        // Available areas are used, not whole screens, so a title bar under a desktop panel does
        // not count.
        return titleBar.top >= s.top && titleBar.bottom <= s.bottom && s.overlapWidth(titleBar) >= grip;
    });
}

// The screen the title bar is most on, else the one the window is most on, else the one nearest its title bar.
const OnScreenPlacement::Screen& targetScreen(const Span& window, const Span& titleBar,
                                              const QList<OnScreenPlacement::Screen>& screens)
{
    const auto mostOf = [&screens](const Span& part) {
        auto best = screens.end();
        qint64 bestArea = 0;
        for (auto screen = screens.begin(); screen != screens.end(); ++screen) {
            const qint64 area = Span::of(screen->available).overlapArea(part);
            // The comparison is strict: no overlap anywhere leaves end(), and on equal areas the
            // earlier screen wins.
            if (area > bestArea) {
                bestArea = area;
                best = screen;
            }
        }
        return best;
    };
    if (auto screen = mostOf(titleBar); screen != screens.end())
        return *screen;
    if (auto screen = mostOf(window); screen != screens.end())
        return *screen;
    // Distance is measured from the top centre of the title bar; min_element keeps the first
    // screen on ties.
    const qint64 x = titleBar.left + titleBar.width() / 2;
    const qint64 y = titleBar.top;
    return *std::min_element(screens.begin(), screens.end(), [x, y](const auto& a, const auto& b) {
        return Span::of(a.available).distanceTo(x, y) < Span::of(b.available).distanceTo(x, y);
    });
}

} // namespace

QRect OnScreenPlacement::place(const QRect& window, const QList<Screen>& screens, int titleBarHeight)
{
    if (screens.isEmpty())
        return window;
    Span wanted = Span::of(window);
    // A width or height of 0 or less becomes 1 for the tests, while a window that passes them
    // comes back unchanged.
    wanted.right = wanted.left + std::max<qint64>(1, wanted.width());
    wanted.bottom = wanted.top + std::max<qint64>(1, wanted.height());
    if (whollyOnScreens(wanted, screens))
        return window;

    const auto titleBarOf = [titleBarHeight](const Span& w) {
        return Span{w.left, w.top, w.right, w.top + std::min<qint64>(titleBarHeight, w.height())};
    };
    const Span area = Span::of(targetScreen(wanted, titleBarOf(wanted), screens).available);
    Span placed = wanted;
    // Only the size shrinks here: a 3000-wide window on a 1920-wide area becomes 1920 wide at its
    // old left.
    placed.right = placed.left + std::min(wanted.width(), area.width());
    placed.bottom = placed.top + std::min(wanted.height(), area.height());
    if (!titleBarReachable(titleBarOf(placed), screens)) {
        // The lower bound is never above the upper one, since the size now fits the area: with an
        // area of 0..1920, a left of 2500 and a width of 800, the left becomes 1120.
        const qint64 left = std::clamp(placed.left, area.left, area.right - placed.width());
        const qint64 top = std::clamp(placed.top, area.top, area.bottom - placed.height());
        placed = {left, top, left + placed.width(), top + placed.height()};
    }
    return QRect(int(placed.left), int(placed.top), int(placed.width()), int(placed.height()));
}

QList<OnScreenPlacement::Screen> OnScreenPlacement::currentScreens()
{
    QList<Screen> screens;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (const QScreen* screen : all)
        screens.append({screen->geometry(), screen->availableGeometry()});
    return screens;
}
