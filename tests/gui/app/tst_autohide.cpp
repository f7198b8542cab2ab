#include "app/AutoHide.h"
#include "app/AutoHideGeometry.h"
#include "gui/app/AutoHideFakes.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// The controller with its fakes; the cursor sits wherever the test puts it.
struct Rig {
    FakeSlidingWindow window;
    FakePollTimer* timer;
    QPoint cursor{5000, 5000};
    std::unique_ptr<AutoHideController> controller;

    explicit Rig(bool anchorLeft)
    {
        window.rect.moveLeft(anchorLeft ? 0 : window.screenRect.width() - window.rect.width());
        auto fake = std::make_unique<FakePollTimer>();
        timer = fake.get();
        controller = std::make_unique<AutoHideController>(window, std::move(fake), [this] { return cursor; });
        controller->setAnchorLeft(anchorLeft);
    }
    QPoint insideWindow() const { return window.rect.center(); }
};

} // namespace

class TestAutoHide : public QObject {
    Q_OBJECT
private slots:
    void slidePositions_data();
    void slidePositions();
    void watchSlidesOutAndStripBringsItBack_data();
    void watchSlidesOutAndStripBringsItBack();
    void noSlideWhileDragging();
    void hiddenListDoesNotSlide();
    void switchesDriveButtonsAndTimer();
    void slideRefusedWhileSliding();
    void slidesBackToTheScreenItLeft();
    void slidesARealWindow();
};

void TestAutoHide::slidePositions_data()
{
    QTest::addColumn<bool>("anchorLeft");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("screenLeft");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("outSteps");
    QTest::addColumn<QList<int>>("inSteps");
    QTest::addColumn<QRect>("strip"); // of a window 100 down and 500 high
    // 40 wide on a 1000 wide screen: three 15-pixel steps, then the final place.
    QTest::addRow("left edge") << true << 40 << 0 << 0 << QList<int>{-15, -30, -45, -38} << QList<int>{-39, -24, -9, 0}
                               << QRect(0, 100, 2, 500);
    QTest::addRow("right edge") << false << 40 << 0 << 960 << QList<int>{960, 975, 990, 999}
                                << QList<int>{999, 984, 969, 960} << QRect(999, 100, 1, 500);
    QTest::addRow("width a multiple of the step")
        << true << 30 << 0 << 0 << QList<int>{-15, -30, -28} << QList<int>{-29, -14, 0} << QRect(0, 100, 2, 500);
    QTest::addRow("left edge of a second screen") << true << 40 << 1000 << 1000 << QList<int>{985, 970, 955, 962}
                                                  << QList<int>{961, 976, 991, 1000} << QRect(1000, 100, 2, 500);
    QTest::addRow("right edge of a second screen") << false << 40 << 1000 << 1960 << QList<int>{1960, 1975, 1990, 1999}
                                                   << QList<int>{1999, 1984, 1969, 1960} << QRect(1999, 100, 1, 500);
}

void TestAutoHide::slidePositions()
{
    QFETCH(bool, anchorLeft);
    QFETCH(int, width);
    QFETCH(int, screenLeft);
    QFETCH(int, start);
    QFETCH(QList<int>, outSteps);
    QFETCH(QList<int>, inSteps);
    QFETCH(QRect, strip);
    const AutoHideGeometry::Frame frame{anchorLeft, width, screenLeft, 1000};
    QCOMPARE(AutoHideGeometry::stripRect(frame, 100, 500), strip);
    QCOMPARE(AutoHideGeometry::slideOutSteps(frame, start), outSteps);
    QCOMPARE(AutoHideGeometry::slideInSteps(frame), inSteps);
    QCOMPARE(AutoHideGeometry::slidOutLeft(frame), outSteps.last());
    QCOMPARE(AutoHideGeometry::dockedLeft(frame), inSteps.last());
}

void TestAutoHide::watchSlidesOutAndStripBringsItBack_data()
{
    QTest::addColumn<bool>("anchorLeft");
    QTest::addColumn<int>("strip");
    QTest::addColumn<QPoint>("onStrip");
    QTest::addRow("left edge keeps 2 pixels") << true << 2 << QPoint(1, 300);
    QTest::addRow("right edge keeps 1 pixel") << false << 1 << QPoint(1279, 300);
}

void TestAutoHide::watchSlidesOutAndStripBringsItBack()
{
    QFETCH(bool, anchorLeft);
    QFETCH(int, strip);
    QFETCH(QPoint, onStrip);
    Rig rig(anchorLeft);
    QSignalSpy focus(rig.controller.get(), &AutoHideController::focusCurrentNoteRequested);
    const int docked = rig.window.rect.left();
    rig.controller->startAfterFirstShow(true);
    QVERIFY(rig.timer->isEnabled());

    // The mouse over the window, edges included, keeps it there.
    for (QPoint inside : {rig.insideWindow(), rig.window.rect.topLeft(), rig.window.rect.bottomRight()}) {
        rig.cursor = inside;
        rig.timer->tick();
        QVERIFY(rig.window.moves.isEmpty());
    }

    rig.cursor = QPoint(640, 300);
    if (anchorLeft)
        rig.cursor.rx() += 400;
    else
        rig.cursor.rx() -= 400;
    rig.timer->tick();
    QVERIFY(rig.controller->slidOut());
    // The window is put away; the strip stands at the screen edge across the window's height.
    QVERIFY(rig.window.parked);
    QVERIFY(rig.window.stripShown);
    QCOMPARE(rig.window.strip.width(), strip);
    QVERIFY(rig.window.strip.contains(onStrip));
    QCOMPARE(rig.window.strip.top(), rig.window.rect.top());
    QCOMPARE(rig.window.strip.height(), rig.window.rect.height());
    QVERIFY(!rig.timer->isEnabled());
    QCOMPARE(focus.count(), 1);

    // Slid out, the window waits for the mouse on its strip, not for the timer.
    rig.window.moves.clear();
    rig.timer->lateTick();
    QVERIFY(rig.window.moves.isEmpty());

    rig.cursor = onStrip;
    rig.controller->MagneticForm1MouseMove();
    QVERIFY(!rig.controller->slidOut());
    QVERIFY(!rig.window.parked);
    QVERIFY(!rig.window.stripShown);
    QCOMPARE(rig.window.rect.left(), docked);
    QVERIFY(rig.timer->isEnabled());
    // A move over the docked window does nothing more.
    rig.window.moves.clear();
    rig.controller->MagneticForm1MouseMove();
    QVERIFY(rig.window.moves.isEmpty());
}

void TestAutoHide::noSlideWhileDragging()
{
    Rig rig(true);
    rig.controller->startAfterFirstShow(true);
    rig.controller->moveStarted();
    QVERIFY(!rig.timer->isEnabled());
    rig.cursor = QPoint(900, 300); // the window lags behind the pointer during a drag
    rig.timer->lateTick();
    QVERIFY(rig.window.moves.isEmpty());
    rig.controller->moveFinished();
    QVERIFY(rig.timer->isEnabled());

    // With auto-hide off the watch stays off after the drag.
    rig.controller->ShowNLbutClick();
    rig.controller->moveStarted();
    rig.controller->moveFinished();
    QVERIFY(!rig.timer->isEnabled());
}

void TestAutoHide::hiddenListDoesNotSlide()
{
    Rig rig(false);
    rig.controller->startAfterFirstShow(false);
    rig.controller->setNoteListHidden(true);
    // Turned on from the preferences while hidden: the watch waits for the list to come back.
    rig.controller->HideNLbutClick();
    QVERIFY(rig.controller->autoHide());
    QVERIFY(!rig.timer->isEnabled());
    rig.timer->lateTick();
    QVERIFY(rig.window.moves.isEmpty());

    rig.controller->setNoteListHidden(false);
    QVERIFY(rig.timer->isEnabled());
    rig.timer->tick();
    QVERIFY(rig.controller->slidOut());

    // Put away while slid out, the list takes its strip along and comes back slid out.
    rig.controller->setNoteListHidden(true);
    QVERIFY(!rig.window.stripShown);
    rig.controller->setNoteListHidden(false);
    QVERIFY(rig.window.stripShown);
    QVERIFY(rig.window.parked);
    QVERIFY(rig.controller->slidOut());
    QVERIFY(!rig.timer->isEnabled());
}

void TestAutoHide::switchesDriveButtonsAndTimer()
{
    Rig rig(true);
    QSignalSpy switched(rig.controller.get(), &AutoHideController::autoHideSwitched);
    rig.controller->startAfterFirstShow(false);
    QVERIFY(!rig.timer->isEnabled());
    rig.controller->HideNLbutClick();
    QVERIFY(rig.timer->isEnabled());
    rig.timer->tick();
    QVERIFY(rig.controller->slidOut());

    // Turned off while away (from the preferences), the window comes back on the screen.
    rig.controller->ShowNLbutClick();
    QVERIFY(!rig.controller->slidOut());
    QCOMPARE(rig.window.rect.left(), 0);
    QVERIFY(!rig.timer->isEnabled());
    QCOMPARE(switched.count(), 3);
    QCOMPARE(switched.at(0).at(0).toBool(), false);
    QCOMPARE(switched.at(1).at(0).toBool(), true);
    QCOMPARE(switched.at(2).at(0).toBool(), false);

    // Auto-hide off: neither a slide out nor a tick moves the window, and the watch is stopped.
    rig.controller->SlideOut();
    rig.timer->lateTick();
    QVERIFY(!rig.controller->slidOut());
    QCOMPARE(rig.window.rect.left(), 0);
}

void TestAutoHide::slideRefusedWhileSliding()
{
    Rig rig(true);
    rig.controller->startAfterFirstShow(true);
    const int width = rig.window.rect.width();
    // Events that arrive while the window moves step by step must not start another slide.
    rig.window.onMove = [&rig] {
        QVERIFY(rig.controller->sliding());
        rig.controller->SlideIn();
        rig.controller->SlideOut();
        rig.controller->HideTimerTimer();
        rig.controller->MagneticForm1MouseMove();
    };
    rig.timer->tick();
    QCOMPARE(rig.window.moves, AutoHideGeometry::slideOutSteps({true, width, 0, 1280}, 0));
    rig.window.moves.clear();
    rig.controller->MagneticForm1MouseMove();
    QCOMPARE(rig.window.moves, AutoHideGeometry::slideInSteps({true, width, 0, 1280}));
    QVERIFY(!rig.controller->sliding());
}

void TestAutoHide::slidesBackToTheScreenItLeft()
{
    // Docked right on the left one of two screens: slid out, the window lies mostly on the other.
    Rig rig(false);
    rig.controller->startAfterFirstShow(true);
    rig.timer->tick();
    QCOMPARE(rig.window.rect.left(), 1279);
    rig.window.screenRect = QRect(1280, 0, 1920, 1080);
    rig.controller->MagneticForm1MouseMove();
    QCOMPARE(rig.window.rect.left(), 1280 - 312);
}

void TestAutoHide::slidesARealWindow()
{
    QWidget list(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    list.setGeometry(0, 50, 300, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    WidgetAutoHideWindow window(&list);
    const QRect screen = window.screen();
    QVERIFY(screen.isValid());
    auto timer = std::make_unique<FakePollTimer>();
    FakePollTimer* tick = timer.get();
    AutoHideController controller(window, std::move(timer), [] { return QPoint(-10000, -10000); });
    controller.startAfterFirstShow(true);
    QObject::connect(window.strip(), &AutoHideStrip::touched, &controller, &AutoHideController::MagneticForm1MouseMove);
    tick->tick();
    QCOMPARE(list.x(), screen.left() + 2 - 300);
    QCOMPARE(list.y(), 50);
    QVERIFY(list.isHidden());
    AutoHideStrip* strip = window.strip();
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->geometry(), QRect(screen.left(), 50, 2, 400));
    QVERIFY(strip->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));

    // The pointer arriving on the strip brings the list back.
    QEnterEvent enter(QPointF(1, 10), QPointF(1, 10), QPointF(screen.left() + 1, 60));
    QCoreApplication::sendEvent(strip, &enter);
    QVERIFY(!controller.slidOut());
    QVERIFY(list.isVisible());
    QVERIFY(strip->isHidden());
    QCOMPARE(list.x(), screen.left());

    // The desktop timer polls every 750 ms and only while enabled.
    QtAutoHidePollTimer desktop;
    QVERIFY(!desktop.isEnabled());
    desktop.setEnabled(true);
    QVERIFY(desktop.isEnabled());
    QCOMPARE(desktop.findChild<QTimer*>(QStringLiteral("HideTimer"))->interval(), 750);
}

QTEST_MAIN(TestAutoHide)
#include "tst_autohide.moc"
