/*
 * Unit tests for MagneticRules, the geometry behind moving and resizing notes. snap pulls a
 * proposed rectangle onto near screen edges under a TMargin and can keep it on screen. hitTest
 * maps a client point to a move or resize zone under a TResize, and applyAspectRatio holds a
 * corner drag to a TRatio. resized moves the dragged edges by a delta within minimum and maximum
 * sizes. Each rule takes plain values and returns a new rectangle or zone, so every test builds
 * settings, calls once and compares.
 */
#include "widgets/MagneticRules.h"

#include <QTest>

Q_DECLARE_METATYPE(HitZone)

class TestMagneticRules : public QObject {
    Q_OBJECT

private slots:
    void snapping_data();
    void snapping();
    void hitZones_data();
    void hitZones();
    void aspectRatio_data();
    void aspectRatio();
    void ratioSetting();
    void resizeKeepsOppositeEdges_data();
    void resizeKeepsOppositeEdges();
};

void TestMagneticRules::snapping_data() {
    QTest::addColumn<QRect>("proposed");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("alwaysOnScreen");
    QTest::addColumn<QRect>("expected");

    // A note: 165 x 183 with margins -2 / 3 on a 1024 x 768 screen.
    const QRect screen(0, 0, 1024, 768);
    const auto note = [](int x, int y) { return QRect(x, y, 165, 183); };
    // An edge snaps when its distance past the screen edge lies strictly between min and max. With
    // −2 and 3, left at 2 or −1 snaps to 0, while 3 and −2 stay.
    QTest::addRow("left at 2 snaps") << note(2, 100) << screen << -2 << 3 << true << false << note(0, 100);
    QTest::addRow("left at 3 stays") << note(3, 100) << screen << -2 << 3 << true << false << note(3, 100);
    QTest::addRow("left at -1 snaps") << note(-1, 100) << screen << -2 << 3 << true << false << note(0, 100);
    QTest::addRow("left at -2 stays") << note(-2, 100) << screen << -2 << 3 << true << false << note(-2, 100);
    // The right edge of note(857, …) is 857 + 165 = 1022, two short of 1024, so it moves to 859.
    // note(856, …) ends at 1021, a distance of 3, and stays.
    QTest::addRow("right edge 1022 snaps") << note(857, 100) << screen << -2 << 3 << true << false << note(859, 100);
    QTest::addRow("right edge 1021 stays") << note(856, 100) << screen << -2 << 3 << true << false << note(856, 100);
    QTest::addRow("top at 1 snaps") << note(200, 1) << screen << -2 << 3 << true << false << note(200, 0);
    // Bottom 583 + 183 = 766 snaps to top 585, putting the bottom at 768.
    QTest::addRow("bottom edge 766 snaps") << note(200, 583) << screen << -2 << 3 << true << false << note(200, 585);
    QTest::addRow("corner snaps on both edges") << note(858, 2) << screen << -2 << 3 << true << false << note(859, 0);
    // With margins disabled nothing snaps and nothing pulls the note back onto the screen.
    QTest::addRow("disabled margins leave the window partly off screen")
        << note(-50, -20) << screen << -2 << 3 << false << false << note(-50, -20);
    QTest::addRow("disabled margins do not snap near an edge")
        << note(2, 2) << screen << -2 << 3 << false << false << note(2, 2);
    // Keeping on screen clamps beyond the margin range: top −50 goes to 0 although it is far
    // outside −5..5. The next row shows it works with margins disabled too.
    QTest::addRow("always on screen holds top -50 at 0")
        << note(100, -50) << screen << -5 << 5 << true << true << note(100, 0);
    QTest::addRow("always on screen pulls back past the right edge without margins")
        << note(1000, 100) << screen << -5 << 5 << false << true << note(859, 100);
    // Bottom runs after top, so a window taller than the screen ends flush with the bottom.
    QTest::addRow("bottom wins over top for a window taller than the screen")
        << QRect(100, -10, 165, 800) << screen << -5 << 5 << true << true << QRect(100, -32, 165, 800);
    // Distances are measured from the screen's own edges: left 1922 is 2 from x 1920.
    QTest::addRow("screen not at the origin")
        << note(1922, 100) << QRect(1920, 0, 1024, 768) << -2 << 3 << true << false << note(1920, 100);
}

void TestMagneticRules::snapping() {
    QFETCH(QRect, proposed);
    QFETCH(QRect, screen);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, enabled);
    QFETCH(bool, alwaysOnScreen);
    QFETCH(QRect, expected);

    TMargin margin;
    margin.Enabled = enabled;
    margin.setAll(min, max);
    QCOMPARE(MagneticRules::snap(proposed, screen, margin, alwaysOnScreen), expected);
}

// The grab border of 4 covers x or y below 4 on the left and top, and x from 165 − 4 = 161 or y
// from 183 − 4 = 179 on the right and bottom. So 3 is inside a zone, while 4 and 160 are not.
void TestMagneticRules::hitZones_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("resizeEnabled");
    QTest::addColumn<bool>("alwaysMoveable");
    QTest::addColumn<HitZone>("base");
    QTest::addColumn<HitZone>("expected");

    // A note's client area, 165 x 183, with a 4-pixel grab border.
    QTest::addRow("within 4 of left and top") << QPoint(3, 3) << true << false << HitZone::Client << HitZone::TopLeft;
    QTest::addRow("just inside the zones") << QPoint(4, 4) << true << false << HitZone::Client << HitZone::Client;
    QTest::addRow("left edge") << QPoint(0, 90) << true << false << HitZone::Client << HitZone::Left;
    QTest::addRow("right edge") << QPoint(161, 90) << true << false << HitZone::Client << HitZone::Right;
    QTest::addRow("just left of the right zone")
        << QPoint(160, 90) << true << false << HitZone::Client << HitZone::Client;
    QTest::addRow("top edge") << QPoint(80, 0) << true << false << HitZone::Client << HitZone::Top;
    QTest::addRow("bottom edge") << QPoint(80, 179) << true << false << HitZone::Client << HitZone::Bottom;
    QTest::addRow("top right") << QPoint(164, 0) << true << false << HitZone::Client << HitZone::TopRight;
    QTest::addRow("bottom left") << QPoint(0, 182) << true << false << HitZone::Client << HitZone::BottomLeft;
    QTest::addRow("bottom right") << QPoint(164, 182) << true << false << HitZone::Client << HitZone::BottomRight;
    // A point left of the client, already marked Border, becomes the Left zone when resizing is
    // on.
    QTest::addRow("frame point left of the client")
        << QPoint(-2, 90) << true << false << HitZone::Border << HitZone::Left;
    // With resizing off the base zone comes back unchanged, whether Client or Border.
    QTest::addRow("no resizing leaves the edge alone")
        << QPoint(0, 0) << false << false << HitZone::Client << HitZone::Client;
    QTest::addRow("no resizing keeps the frame a frame")
        << QPoint(-1, 90) << false << true << HitZone::Border << HitZone::Border;
    // Always moveable turns the inner surface into Caption so the note drags from anywhere, while
    // the edge zones still take precedence.
    QTest::addRow("always moveable drags by the surface")
        << QPoint(80, 90) << true << true << HitZone::Client << HitZone::Caption;
    QTest::addRow("always moveable still resizes at the edge")
        << QPoint(80, 1) << true << true << HitZone::Client << HitZone::Top;
}

void TestMagneticRules::hitZones() {
    QFETCH(QPoint, pos);
    QFETCH(bool, resizeEnabled);
    QFETCH(bool, alwaysMoveable);
    QFETCH(HitZone, base);
    QFETCH(HitZone, expected);

    TResize resize;
    resize.Enabled = resizeEnabled;
    resize.BorderWidth = 4;
    QCOMPARE(MagneticRules::hitTest(pos, QSize(165, 183), resize, alwaysMoveable, base), expected);
}

void TestMagneticRules::aspectRatio_data() {
    QTest::addColumn<float>("ratio");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<HitZone>("zone");
    QTest::addColumn<QRect>("proposed");
    QTest::addColumn<QRect>("expected");

    QTest::addRow("bottom-right corner at height 101")
        << 1.5f << true << HitZone::BottomRight << QRect(10, 20, 120, 101) << QRect(10, 20, 151, 101);
    QTest::addRow("top-right corner keeps the left edge")
        << 1.5f << true << HitZone::TopRight << QRect(10, 20, 300, 101) << QRect(10, 20, 151, 101);
    QTest::addRow("left corners keep the right edge")
        << 1.5f << true << HitZone::BottomLeft << QRect(10, 20, 120, 101) << QRect(-21, 20, 151, 101);
    QTest::addRow("side drags are free") << 1.5f << true << HitZone::Bottom << QRect(10, 20, 120, 101)
                                         << QRect(10, 20, 120, 101);
    QTest::addRow("disabled ratio") << 1.5f << false << HitZone::BottomRight << QRect(10, 20, 120, 101)
                                    << QRect(10, 20, 120, 101);
    QTest::addRow("zero ratio") << 0.0f << true << HitZone::BottomRight << QRect(10, 20, 120, 101)
                                << QRect(10, 20, 120, 101);
}

void TestMagneticRules::aspectRatio() {
    QFETCH(float, ratio);
    QFETCH(bool, enabled);
    QFETCH(HitZone, zone);
    QFETCH(QRect, proposed);
    QFETCH(QRect, expected);

    TRatio r;
    r.setAspectRatio(ratio);
    r.Enabled = enabled;
    QCOMPARE(MagneticRules::applyAspectRatio(proposed, zone, r), expected);
}

// TRatio keeps the ratio as a width and height pair: 1.45 becomes 100 by 68. Reading it divides
// width by height in float, here 100 / 88. A zero height reads as ratio 0 rather than dividing,
// and setting ratio 0 gives height 0.
void TestMagneticRules::ratioSetting() {
    TRatio r;
    r.setAspectRatio(1.45f);
    QCOMPARE(r.Width(), 100);
    QCOMPARE(r.Height(), 68);

    r.setWidth(100);
    r.setHeight(88);
    QCOMPARE(r.AspectRatio(), 1.13636362552643f);

    r.setHeight(0);
    QCOMPARE(r.AspectRatio(), 0.0f);
    r.setAspectRatio(0.0f);
    QCOMPARE(r.Height(), 0);
}

// Dragged edges move by the delta and the others stay, and a side zone ignores the other axis, so
// Left with (−30, 7) keeps top 100. When the minimum stops a drag the opposite edge holds. Left by
// 500 gives width 50 with the right edge still at 300, so left is 250. Top by 500 gives height 40
// with bottom 250, so top is 210.
void TestMagneticRules::resizeKeepsOppositeEdges_data() {
    QTest::addColumn<HitZone>("zone");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");

    // Start 100,100 200x150; minimum 50x40.
    QTest::addRow("left edge outwards") << HitZone::Left << QPoint(-30, 7) << QRect(70, 100, 230, 150);
    QTest::addRow("top-left inwards") << HitZone::TopLeft << QPoint(20, 10) << QRect(120, 110, 180, 140);
    QTest::addRow("bottom-right outwards") << HitZone::BottomRight << QPoint(5, 6) << QRect(100, 100, 205, 156);
    QTest::addRow("left edge stops at the minimum, right edge stays")
        << HitZone::Left << QPoint(500, 0) << QRect(250, 100, 50, 150);
    QTest::addRow("top edge stops at the minimum, bottom edge stays")
        << HitZone::Top << QPoint(0, 500) << QRect(100, 210, 200, 40);
}

void TestMagneticRules::resizeKeepsOppositeEdges() {
    QFETCH(HitZone, zone);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);
    // A 10000 × 10000 maximum is large enough that no row reaches it.
    QCOMPARE(MagneticRules::resized(QRect(100, 100, 200, 150), zone, delta, QSize(50, 40), QSize(10000, 10000)),
             expected);
}

QTEST_GUILESS_MAIN(TestMagneticRules)
#include "tst_magneticrules.moc"
