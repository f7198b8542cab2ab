/*
 * Tests OnScreenPlacement::place against a table of window rectangles, screen lists and expected
 * results, calling place with a third argument of 20 for each row. The rows cover a single screen,
 * two side-by-side screens and an empty screen list. Each Screen is built from two rectangles, and
 * on the two-screen layout the first screen's second rectangle starts 30 pixels lower than its
 * first. QTest calls place_data to build the table, then calls place once per row.
 */
#include "widgets/OnScreenPlacement.h"

#include <QTest>

using Screens = QList<OnScreenPlacement::Screen>;

class TestOnScreenPlacement : public QObject {
    Q_OBJECT

private slots:
    void place_data();
    void place();
};

void TestOnScreenPlacement::place_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("expected");

    const QRect laptop(0, 0, 1280, 800);
    // Both rectangles are the same here, so the whole screen is usable.
    const Screens one{{laptop, laptop}};
    // A panel along the top of the first screen; the second, larger one stands to its right, lower down.
    const QRect wide(1280, 200, 1920, 1080);
    const Screens two{{laptop, laptop.adjusted(0, 30, 0, 0)}, {wide, wide}};

    QTest::addRow("wholly on the screen: left alone") << QRect(300, 200, 169, 187) << one << QRect(300, 200, 169, 187);
    QTest::addRow("exactly in the corner: left alone")
        << QRect(1111, 613, 169, 187) << one << QRect(1111, 613, 169, 187);
    QTest::addRow("as large as the screen: left alone") << laptop << one << laptop;
    QTest::addRow("over an edge with its title bar held: left alone")
        << QRect(1200, 700, 169, 187) << one << QRect(1200, 700, 169, 187);
    // 1280 - 169 = 1111, so the window moves left until its right edge meets the screen's.
    QTest::addRow("just past the right edge") << QRect(1280, 200, 169, 187) << one << QRect(1111, 200, 169, 187);
    QTest::addRow("too little title bar showing") << QRect(-140, 200, 169, 187) << one << QRect(0, 200, 169, 187);
    QTest::addRow("title bar above the screen") << QRect(300, -10, 169, 187) << one << QRect(300, 0, 169, 187);
    // x is clamped to 0 and y to 800 - 187 = 613, the lowest top that keeps the whole window on
    // the screen, even from a y near the int limit.
    QTest::addRow("far off") << QRect(-5000, 2000000000, 169, 187) << one << QRect(0, 613, 169, 187);
    QTest::addRow("huge, at the origin") << QRect(0, 0, 100000, 100000) << one << laptop;
    QTest::addRow("huge and far off") << QRect(-5000, 2000000000, 100000, 100000) << one << laptop;
    // The height is cut to the screen's 800 while the top stays at 50.
    QTest::addRow("taller than the screen, title bar shown")
        << QRect(100, 50, 169, 5000) << one << QRect(100, 50, 169, 800);

    QTest::addRow("across two screens: left alone") << QRect(1200, 300, 169, 187) << two << QRect(1200, 300, 169, 187);
    QTest::addRow("wholly on the first screen, partly under its panel: left alone")
        << QRect(300, 10, 169, 187) << two << QRect(300, 10, 169, 187);
    // The top moves to 30, the panel's lower edge, not to 0.
    QTest::addRow("title bar above the first screen and its panel")
        << QRect(300, -5, 169, 187) << two << QRect(300, 30, 169, 187);
    // The expected result is on the first screen, with y = 800 - 187 = 613 and x unchanged.
    QTest::addRow("below the first screen, beside the second")
        << QRect(100, 900, 169, 187) << two << QRect(100, 613, 169, 187);
    // 1280 + 1920 - 169 = 3031, the second screen's right edge minus the width.
    QTest::addRow("past the second screen's right edge")
        << QRect(3300, 400, 169, 187) << two << QRect(3031, 400, 169, 187);
    // The height is cut to the second screen's 1080 while the position is kept.
    QTest::addRow("larger than the first screen, on the second")
        << QRect(1400, 250, 1500, 1500) << two << QRect(1400, 250, 1500, 1080);
    // Saved at scale 1 on a 2560 x 1600 screen, reopened at scale 2 where it measures 1280 x 800.
    QTest::addRow("saved at a smaller scale") << QRect(2200, 1300, 300, 250) << one << QRect(980, 550, 300, 250);
    // With no screens, the rectangle comes back unchanged.
    QTest::addRow("no screens: as it was") << QRect(-5000, 20, 169, 187) << Screens{} << QRect(-5000, 20, 169, 187);
}

void TestOnScreenPlacement::place()
{
    QFETCH(QRect, window);
    QFETCH(Screens, screens);
    QFETCH(QRect, expected);
    // The whole rectangle is compared, so position and size must both match.
    QCOMPARE(OnScreenPlacement::place(window, screens, 20), expected);
}

// No display is needed because the test only does geometry.
QTEST_GUILESS_MAIN(TestOnScreenPlacement)
#include "tst_onscreenplacement.moc"
