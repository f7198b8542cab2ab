/*
 * Unit tests for HintGeometry, which lays out a hint balloon from its measured text and a
 * THintStyle, places the window by the cursor and builds the tail. calcHintRect gives the window
 * size, body rectangle, text rectangle and corner radius. place chooses a top-left point and a
 * quadrant, and tailOffset turns that quadrant into the shift the text needs to leave room for the
 * tail. tailTriangle then works on the shifted text rectangle, so the tests feed each step's
 * output into the next in that order.
 */
#include "widgets/HintGeometry.h"

#include <QTest>

Q_DECLARE_METATYPE(THintShape)
Q_DECLARE_METATYPE(THintAlignment)

namespace {

// Only the four settings the tests vary are set; other THintStyle fields keep their defaults.
THintStyle style(THintShape shape, int shadow, bool tail, THintAlignment alignment = THintAlignment::Left) {
    THintStyle s;
    s.shape = shape;
    s.shadowSize = static_cast<quint8>(shadow);
    s.tail = tail;
    s.alignment = alignment;
    return s;
}

// The program's own balloon: rounded, shadow 5, tail on, left aligned.
const THintStyle balloon = style(THintShape::RoundRect, 5, true);

} // namespace

class TestHintGeometry : public QObject {
    Q_OBJECT

private slots:
    void calcHintRect_data();
    void calcHintRect();
    void ellipsePassesThroughTextCorners();
    void placement_data();
    void placement();
    void tailPointsAtTheCursorSide_data();
    void tailPointsAtTheCursorSide();
    void hintPause();
};

// The text rectangle is the measured size plus 6 by 2, so 40 × 15 becomes 46 × 17. A rounded body
// adds 6 on each side (58 × 29) and a plain rectangle adds 1 (48 × 19). The window then adds the
// shadow size and, with a tail, 8 across and 18 down: 58 + 5 + 8 = 71 and 29 + 5 + 18 = 52.
void TestHintGeometry::calcHintRect_data() {
    QTest::addColumn<THintShape>("shape");
    QTest::addColumn<int>("shadow");
    QTest::addColumn<bool>("tail");
    QTest::addColumn<THintAlignment>("alignment");
    QTest::addColumn<QSize>("measured");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("body");
    QTest::addColumn<QRect>("text");
    QTest::addColumn<int>("radius");

    const auto L = THintAlignment::Left;
    QTest::addRow("one word, rounded balloon: the minimum radius")
        << THintShape::RoundRect << 5 << true << L << QSize(40, 15) << QSize(71, 52) << QRect(0, 0, 58, 29)
        << QRect(6, 6, 46, 17) << 15;
    QTest::addRow("big text: radius a quarter of the smaller side")
        << THintShape::RoundRect << 0 << false << L << QSize(400, 200) << QSize(442, 238) << QRect(0, 0, 442, 238)
        << QRect(18, 18, 406, 202) << 51;
    QTest::addRow("ellipse grows around the text")
        << THintShape::Ellipse << 0 << false << L << QSize(92, 16) << QSize(156, 26) << QRect(0, 0, 156, 26)
        << QRect(29, 4, 98, 18) << 15;
    QTest::addRow("plain rectangle") << THintShape::Rectangle << 0 << false << L << QSize(40, 15) << QSize(48, 19)
                                     << QRect(0, 0, 48, 19) << QRect(1, 1, 46, 17) << 15;
    // Alignment moves only the text rectangle, to x −3 for right and x 0 for centre from the
    // left-aligned x 1; the body stays put.
    QTest::addRow("right alignment moves the text 4 left")
        << THintShape::Rectangle << 0 << false << THintAlignment::Right << QSize(40, 15) << QSize(48, 19)
        << QRect(0, 0, 48, 19) << QRect(-3, 1, 46, 17) << 15;
    QTest::addRow("centred text moves 1 left")
        << THintShape::Rectangle << 3 << false << THintAlignment::Center << QSize(40, 15) << QSize(51, 22)
        << QRect(0, 0, 48, 19) << QRect(0, 1, 46, 17) << 15;
}

void TestHintGeometry::calcHintRect() {
    QFETCH(THintShape, shape);
    QFETCH(int, shadow);
    QFETCH(bool, tail);
    QFETCH(THintAlignment, alignment);
    QFETCH(QSize, measured);

    const HintLayout layout = HintGeometry::calcHintRect(measured, style(shape, shadow, tail, alignment));
    QTEST(layout.size, "size");
    QTEST(layout.body, "body");
    QTEST(layout.text, "text");
    QTEST(layout.radius, "radius");
}

void TestHintGeometry::ellipsePassesThroughTextCorners() {
    // The grown ellipse passes (up to rounding) through the corners of the measured text plus its padding.
    for (const QSize measured : {QSize(92, 16), QSize(300, 60), QSize(20, 45)}) {
        const HintLayout layout = HintGeometry::calcHintRect(measured, style(THintShape::Ellipse, 0, false));
        const double a = layout.body.width() / 2.0;
        const double b = layout.body.height() / 2.0;
        const QPointF centre = QRectF(layout.body).center();
        const QPointF corner = centre - QPointF((measured.width() + 8) / 2.0, (measured.height() + 4) / 2.0);
        const double dx = (corner.x() - centre.x()) / a;
        const double dy = (corner.y() - centre.y()) / b;
        const double onEllipse = dx * dx + dy * dy;
        QVERIFY2(onEllipse < 1.03 && onEllipse > 0.97, qPrintable(QString::number(onEllipse)));
    }
}

// Quadrant 0 is above right, 1 above left, 2 below right and 3 below left of the cursor. Above the
// cursor the window ends 3 pixels over it: 345 + 52 = 397 for cursor y 400. tailOffset gives 8
// across for the right-hand quadrants, 18 down for the lower ones, and 0,0 without a tail.
void TestHintGeometry::placement_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<bool>("tail");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<int>("quadrant");
    QTest::addColumn<QPoint>("offset");

    const QSize w(71, 52);
    QTest::addRow("mid screen: above and right")
        << w << QPoint(500, 400) << true << QPoint(501, 345) << 0 << QPoint(8, 0);
    QTest::addRow("near the top: below the cursor, tail on top")
        << w << QPoint(500, 10) << true << QPoint(501, 0) << 2 << QPoint(8, 18);
    QTest::addRow("near the right: left of the cursor")
        << w << QPoint(1000, 400) << true << QPoint(926, 345) << 1 << QPoint(0, 0);
    QTest::addRow("top right corner: below and left")
        << w << QPoint(1000, 10) << true << QPoint(926, 0) << 3 << QPoint(0, 18);
    // A window wider than the room on the left is not clamped to the screen: −951 + 1000 = 49, one
    // pixel left of cursor x 50.
    QTest::addRow("wider than the room left of the cursor ends 1 pixel left of it")
        << QSize(1000, 52) << QPoint(50, 400) << true << QPoint(-951, 345) << 1 << QPoint(0, 0);
    // Without a tail the window sits at the anchor, 20 pixels below the cursor, and moves above
    // only when the screen bottom is near.
    QTest::addRow("without tail at the anchor below the cursor")
        << w << QPoint(500, 400) << false << QPoint(500, 420) << 2 << QPoint(0, 0);
    QTest::addRow("without tail near the bottom: above the cursor")
        << w << QPoint(500, 740) << false << QPoint(500, 685) << 0 << QPoint(0, 0);
}

void TestHintGeometry::placement() {
    QFETCH(QSize, window);
    QFETCH(QPoint, cursor);
    QFETCH(bool, tail);

    const THintStyle s = style(THintShape::RoundRect, 5, tail);
    const HintPlacement p = HintGeometry::place(window, cursor + QPoint(0, 20), cursor, QRect(0, 0, 1024, 768), s);
    QTEST(p.topLeft, "topLeft");
    QTEST(p.quadrant, "quadrant");
    QTEST(HintGeometry::tailOffset(p.quadrant, s), "offset");
}

// The tip lies on the window corner on the cursor's side. The two base points sit 2 and 16 pixels
// in from the text's edge on that side, on its bottom edge above the cursor and its top edge below
// it. For quadrant 0 the text is at 14,6, so the base sits at x 16 and 30 on y 23. Shift moves the
// base points right and down but the tip only right.
void TestHintGeometry::tailPointsAtTheCursorSide_data() {
    QTest::addColumn<int>("quadrant");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QPolygon>("expected");

    // The one-word balloon (71 x 52, text 46 x 17 at 6,6) moved for its tail; s = 8.
    QTest::addRow("above right: tip bottom left")
        << 0 << 0 << QPolygon({QPoint(0, 47), QPoint(16, 23), QPoint(30, 23)});
    QTest::addRow("above left: tip bottom right")
        << 1 << 0 << QPolygon({QPoint(71, 47), QPoint(50, 23), QPoint(36, 23)});
    QTest::addRow("below right: tip top left") << 2 << 0 << QPolygon({QPoint(0, 0), QPoint(16, 24), QPoint(30, 24)});
    QTest::addRow("below left: tip top right") << 3 << 0 << QPolygon({QPoint(71, 0), QPoint(50, 24), QPoint(36, 24)});
    QTest::addRow("shadow of below right") << 2 << 5 << QPolygon({QPoint(5, 0), QPoint(21, 29), QPoint(35, 29)});
}

void TestHintGeometry::tailPointsAtTheCursorSide() {
    QFETCH(int, quadrant);
    QFETCH(int, shift);
    const HintLayout layout = HintGeometry::calcHintRect(QSize(40, 15), balloon);
    const QRect text = layout.text.translated(HintGeometry::tailOffset(quadrant, balloon));
    QTEST(HintGeometry::tailTriangle(quadrant, text, layout.size, balloon.shadowSize, shift), "expected");
}

void TestHintGeometry::hintPause() {
    // The pause is 750 when enabled and −1 when not.
    QCOMPARE(HintGeometry::hintPause(true), 750);
    QCOMPARE(HintGeometry::hintPause(false), -1);
}

QTEST_GUILESS_MAIN(TestHintGeometry)
#include "tst_hintgeometry.moc"
