#pragma once

#include <QList>
#include <QRect>

// Where a window may stand whose place and size were read from a file or kept from another set of screens: no
// larger than the screen it goes to, and with its title bar where the user can take hold of it. A window wholly
// on the screens keeps its place and size, and so does one hanging over an edge while enough of its title bar
// shows; any other goes to the nearest place wholly on the screen it is nearest to.
class OnScreenPlacement final {
public:
    struct Screen {
        QRect geometry;  // the whole screen
        QRect available; // less the desktop's panels
    };

    // How much of a title bar must show for the user to take hold of it, unless the window is narrower.
    static constexpr int kGrip = 40;

    // `window` may hold any values a file had, however far off the screens or large; titleBarHeight counts from
    // the window's top edge.
    static QRect place(const QRect& window, const QList<Screen>& screens, int titleBarHeight);

    // The application's screens as they are now.
    static QList<Screen> currentScreens();
};
