/*
 * Drives TMagneticForm with simulated mouse input on a small frameless tool window and checks
 * where the window ends, what size it has and which cursor it shows. NoteWindow builds the window,
 * a TitleLabel whose press hands the global point to startMove, and the form with snapping
 * margins, a 4-pixel resize border and surface dragging off. Each test then adjusts those settings
 * before it acts. drag() presses, moves and releases through the window handle using global
 * points, so the form sees the sequence a real pointer gives. Expected numbers start from a window
 * at 200,200 sized 165 by 183.
 */
#include "widgets/MagneticForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// A title label that starts the window drag from its own press, as a note's title bar does.
class TitleLabel final : public QLabel {
public:
    using QLabel::QLabel;
    // Set by NoteWindow once the form exists; while it is null a press does nothing.
    TMagneticForm* magnetic = nullptr;

protected:
    // Only left presses start a move, and the point goes over in global coordinates, so startMove
    // does not depend on where the label sits inside the window.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && magnetic)
            magnetic->startMove(this, event->globalPosition().toPoint());
    }
};

// A note-sized frameless window with a title label and the note's magnetic settings.
struct NoteWindow {
    std::unique_ptr<QWidget> window;
    TitleLabel* title = nullptr;
    TMagneticForm* magnetic = nullptr;

    NoteWindow(QPoint pos = QPoint(200, 200))
        : window(std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint)) {
        // Every expected rectangle in the tests is worked out from this geometry: 165 by 183 at
        // 200,200.
        window->setGeometry(QRect(pos, QSize(165, 183)));
        // The floor that the top-left corner drag runs into: 40 by 30.
        window->setMinimumSize(40, 30);
        title = new TitleLabel(QStringLiteral(" Note"), window.get());
        title->setGeometry(0, 0, 165, 18);
        title->setCursor(Qt::SizeAllCursor);
        magnetic = new TMagneticForm(window.get());
        title->magnetic = magnetic;
        // Attaching the label lets the form handle pointer movement over it, so border zones and
        // resize cursors still work above the title (see cursorFollowsZones).
        magnetic->attachChild(title);
        // With these margins a left edge 2 pixels inside the screen or 1 outside snaps to it,
        // while 3 inside stays, as the drag test rows show.
        magnetic->Margin.setAll(-2, 3);
        // Off, so only the title starts a move; a press on the bare surface leaves the window
        // where it is (alwaysMoveableDragsBySurface).
        magnetic->AlwaysMoveable = false;
        magnetic->Resize.Enabled = true;
        // The tests press at points such as x 162 to 164 on the 165-wide window to hit the right
        // border.
        magnetic->Resize.BorderWidth = 4;
        // Shown here so that windowHandle() exists for the mouse helpers, which send events to the
        // QWindow.
        window->show();
    }
};

QScreen* screen() {
    return QGuiApplication::primaryScreen();
}

QPoint local(QWidget* window, QPoint global) {
    return window->windowHandle()->mapFromGlobal(global);
}

// Presses at a point of the window, moves the pointer in steps to the target and releases there.
void drag(QWidget* window, QPoint fromGlobal, QPoint toGlobal, int steps = 4) {
    QWindow* handle = window->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, local(window, fromGlobal));
    for (int i = 1; i <= steps; ++i) {
        // The QPoint is divided as a real number, so intermediate points are rounded, but at i ==
        // steps the point is exactly the target and the last move matches the release; with steps
        // 2 and an offset of -198 the moves go to -99 and -198.
        const QPoint at = fromGlobal + (toGlobal - fromGlobal) * i / steps;
        QTest::mouseMove(handle, local(window, at));
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, local(window, toGlobal));
}

// Moves with no button held, in window coordinates; used to read cursor shapes and the form's move
// events.
void hover(QWidget* window, QPoint windowPos) {
    QTest::mouseMove(window->windowHandle(), windowPos);
}

} // namespace

class TestMagneticForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultsFollowTheOwner();
    void titleDragSnapsToScreenEdges_data();
    void titleDragSnapsToScreenEdges();
    void snappingOffLetsWindowLeaveScreen();
    void onMovingReplacesSnapping();
    void borderDragResizes_data();
    void borderDragResizes();
    void cornerDragKeepsAspectRatio();
    void cursorFollowsZones();
    void mouseEventsReportFramePointsOnly();
    void alwaysMoveableDragsBySurface();
};

void TestMagneticForm::initTestCase() {
    QVERIFY(screen());
    // The right-edge rows and the 300-pixel drags need room; on a narrower screen their expected
    // positions could not be reached.
    QVERIFY(screen()->geometry().width() >= 600);
}

// Frameless owner: movable by the surface, snapping on, resizing off, aspect ratio from the
// owner's 100 by 88. Framed owner: surface dragging stays off.
void TestMagneticForm::defaultsFollowTheOwner() {
    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    frameless.resize(100, 88);
    TMagneticForm onFrameless(&frameless);
    QVERIFY(onFrameless.AlwaysMoveable);
    QCOMPARE(onFrameless.Resize.Ratio.AspectRatio(), 100.0f / 88.0f);
    QVERIFY(onFrameless.Margin.Enabled);
    QVERIFY(!onFrameless.Resize.Enabled);

    QWidget framed;
    TMagneticForm onFramed(&framed);
    QVERIFY(!onFramed.AlwaysMoveable);
}

void TestMagneticForm::titleDragSnapsToScreenEdges_data() {
    QTest::addColumn<QPoint>("target");   // where the drag alone would put the window
    QTest::addColumn<QPoint>("expected"); // where it ends

    const QRect s = screen()->geometry();
    // The x at which the window's right edge meets the screen's; QRect::right() is left plus width
    // minus one, hence the +1.
    const int rightX = s.right() + 1 - 165;
    QTest::addRow("left at 2 snaps") << QPoint(2, 150) << QPoint(0, 150);
    QTest::addRow("left at 3 stays") << QPoint(3, 150) << QPoint(3, 150);
    QTest::addRow("left at -1 snaps") << QPoint(-1, 150) << QPoint(0, 150);
    QTest::addRow("right edge 2 inside snaps") << QPoint(rightX - 2, 150) << QPoint(rightX, 150);
    QTest::addRow("right edge 3 inside stays") << QPoint(rightX - 3, 150) << QPoint(rightX - 3, 150);
    QTest::addRow("top-left corner") << QPoint(1, 2) << QPoint(0, 0);
}

void TestMagneticForm::titleDragSnapsToScreenEdges() {
    QFETCH(QPoint, target);
    QFETCH(QPoint, expected);

    NoteWindow note;
    int downs = 0;
    note.magnetic->OnMouseDown = [&](TMagneticForm* sender, QPoint&) {
        QCOMPARE(sender, note.magnetic);
        ++downs;
    };
    // A point in the middle of the title, away from the border, so the press starts a move rather
    // than a resize.
    const QPoint grab = note.title->mapToGlobal(QPoint(60, 9));
    // Offsetting the grab by the wanted change in position makes the window land on target unless
    // it snaps.
    drag(note.window.get(), grab, grab + (target - note.window->pos()));

    QCOMPARE(note.window->pos(), expected);
    QCOMPARE(note.window->size(), QSize(165, 183));
    QCOMPARE(downs, 1);
    QVERIFY(!note.magnetic->isDragging());

    // A snap does not stick: the next drag moves the window freely again.
    const QPoint grab2 = note.title->mapToGlobal(QPoint(60, 9));
    drag(note.window.get(), grab2, grab2 + QPoint(40, 40));
    QCOMPARE(note.window->pos(), expected + QPoint(40, 40));
}

void TestMagneticForm::snappingOffLetsWindowLeaveScreen() {
    NoteWindow note(QPoint(50, 50));
    note.magnetic->Margin.Enabled = false;
    const QPoint grab = note.title->mapToGlobal(QPoint(100, 9));
    // From 50,50 the window moves to 2,40; with Margin off, 2 pixels from the left edge no longer
    // snaps.
    drag(note.window.get(), grab, grab + QPoint(-48, -10));
    QCOMPARE(note.window->pos(), QPoint(2, 40));

    note.magnetic->AlwaysOnScreen = true;
    const QPoint grab2 = note.title->mapToGlobal(QPoint(100, 9));
    // This move would take the window to -58,-50; AlwaysOnScreen keeps it on the screen, at 0,0.
    drag(note.window.get(), grab2, grab2 + QPoint(-60, -90));
    QCOMPARE(note.window->pos(), QPoint(0, 0));
}

void TestMagneticForm::onMovingReplacesSnapping() {
    NoteWindow note;
    QList<QRect> proposed;
    // The handler sees each proposed rectangle and what it leaves there is applied with no
    // snapping of its own, so x 2 is kept though it lies within the snap distance.
    note.magnetic->OnMoving = [&](TMagneticForm*, QRect& rect) {
        proposed.append(rect);
        rect.moveTop(rect.top() + 1);
    };
    const QPoint grab = note.title->mapToGlobal(QPoint(60, 9));
    // Two steps of -99 give two proposals, at x 101 and then x 2.
    drag(note.window.get(), grab, grab + QPoint(-198, 0), 2);
    QCOMPARE(proposed.size(), 2);
    // The second proposal still has top 200 although the first handler moved the window to 201, so
    // each proposal follows the pointer from the press, not the last result; the final top is 201.
    QCOMPARE(proposed.last(), QRect(2, 200, 165, 183));
    QCOMPARE(note.window->pos(), QPoint(2, 201));
}

void TestMagneticForm::borderDragResizes_data() {
    QTest::addColumn<QPoint>("pressAt"); // window coordinates
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");

    // Bottom-right: +30,+20 makes the window 165+30 by 183+20 with the top-left fixed.
    QTest::addRow("bottom-right corner") << QPoint(163, 181) << QPoint(30, 20) << QRect(200, 200, 195, 203);
    // The left edge moves by -20 and the width grows by 20, so the right edge stays at 365; the
    // vertical part of the delta is ignored.
    QTest::addRow("left edge keeps the right edge") << QPoint(1, 90) << QPoint(-20, 15) << QRect(180, 200, 185, 183);
    // At y 2 the press is on the title label, yet the border wins over the move: top goes from 200
    // to 225 and height from 183 to 158.
    QTest::addRow("top edge over the title inwards") << QPoint(80, 2) << QPoint(5, 25) << QRect(200, 225, 165, 158);
    // Pulling far inward stops at 40 by 30 with the bottom-right fixed at 365,383, which puts the
    // top-left at 325,353.
    QTest::addRow("top-left corner stops at the minimum size")
        << QPoint(2, 2) << QPoint(300, 300) << QRect(325, 353, 40, 30);
}

void TestMagneticForm::borderDragResizes() {
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);

    NoteWindow note;
    // Press points are given in window coordinates and turned into global ones for drag().
    const QPoint from = note.window->mapToGlobal(pressAt);
    drag(note.window.get(), from, from + delta);
    QCOMPARE(note.window->geometry(), expected);
}

void TestMagneticForm::cornerDragKeepsAspectRatio() {
    NoteWindow note;
    // With ratio 1.5, dragging the corner to a height of 101 yields width 151, which is 101 × 1.5
    // = 151.5 without its fraction; the 10 extra pixels of pointer width play no part.
    note.magnetic->Resize.Ratio.setAspectRatio(1.5f);
    note.magnetic->Resize.Ratio.Enabled = true;
    const QPoint from = note.window->mapToGlobal(QPoint(163, 181));
    drag(note.window.get(), from, from + QPoint(10, 101 - 183));
    QCOMPARE(note.window->geometry(), QRect(200, 200, 151, 101));
}

void TestMagneticForm::cursorFollowsZones() {
    NoteWindow note;
    QWidget* window = note.window.get();

    // Left border gives a horizontal resize cursor, bottom-right corner a diagonal one, right
    // border horizontal again, the middle the plain arrow.
    hover(window, QPoint(1, 90));
    QCOMPARE(window->cursor().shape(), Qt::SizeHorCursor);
    hover(window, QPoint(162, 181));
    QCOMPARE(window->cursor().shape(), Qt::SizeFDiagCursor);
    hover(window, QPoint(162, 90));
    QCOMPARE(window->cursor().shape(), Qt::SizeHorCursor);
    hover(window, QPoint(80, 90));
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);

    // Over the attached title label the zones still hold, and the label's own cursor comes back inside.
    hover(window, QPoint(80, 1));
    // Above the label the cursor is read from title, not window, as the shape is set on the label
    // itself.
    QCOMPARE(note.title->cursor().shape(), Qt::SizeVerCursor);
    hover(window, QPoint(1, 1));
    QCOMPARE(note.title->cursor().shape(), Qt::SizeFDiagCursor);
    hover(window, QPoint(80, 10));
    QCOMPARE(note.title->cursor().shape(), Qt::SizeAllCursor);

    note.magnetic->Resize.Enabled = false;
    hover(window, QPoint(1, 90));
    // With resizing off the border zones no longer change the cursor.
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
}

void TestMagneticForm::mouseEventsReportFramePointsOnly() {
    NoteWindow note;
    QWidget* window = note.window.get();
    // A two-pixel painted frame: its points lie outside the client area.
    window->setContentsMargins(2, 2, 2, 2);
    // Resizing off, so the press on the frame below starts no resize and the geometry check holds.
    note.magnetic->Resize.Enabled = false;
    QList<QPoint> moves;
    QList<QPoint> downs;
    note.magnetic->OnMouseMove = [&](TMagneticForm*, QPoint& pt) { moves.append(pt); };
    note.magnetic->OnMouseDown = [&](TMagneticForm*, QPoint& pt) { downs.append(pt); };

    hover(window, QPoint(80, 90));
    QVERIFY(moves.isEmpty());
    hover(window, QPoint(1, 90));
    // Points are reported in client coordinates: window point 1,90 less the 2-pixel margin is
    // -1,88. The earlier hover at 80,90, inside the client area, produced no event.
    QCOMPARE(moves, QList<QPoint>{QPoint(-1, 88)});

    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, QPoint(164, 90));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, QPoint(164, 90));
    // 164,90 lies in the right frame, past the client area that ends at 162, and is reported as
    // 162,88.
    QCOMPARE(downs, QList<QPoint>{QPoint(162, 88)});
    QCOMPARE(window->geometry(), QRect(200, 200, 165, 183));

    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(80, 90));
    QCOMPARE(downs.size(), 1);
}

void TestMagneticForm::alwaysMoveableDragsBySurface() {
    NoteWindow note;
    QWidget* window = note.window.get();
    const QPoint from = window->mapToGlobal(QPoint(80, 90));

    drag(window, from, from + QPoint(30, 30));
    // With AlwaysMoveable false a press on the surface, away from the title and the border, moves
    // nothing.
    QCOMPARE(window->pos(), QPoint(200, 200));

    note.magnetic->AlwaysMoveable = true;
    drag(window, from, from + QPoint(30, 30));
    QCOMPARE(window->pos(), QPoint(230, 230));
}

QTEST_MAIN(TestMagneticForm)
#include "tst_magneticform.moc"
