/*
 * Checks that tool tips appear in the shared BalloonHints balloon instead of Qt's own tip, with
 * the configured sound, pause, hide time, colour and shape. BalloonHints has one instance for the
 * whole run, so init sets its style, a fake sound player and both pauses before each test, and
 * cleanup hides the balloon and detaches the player. Tool tips are triggered by sending QHelpEvent
 * directly, so no pointer timing is involved. Standalone TPNHints windows are also built to check
 * where a balloon goes near screen edges and which pixels it paints.
 */
#include "widgets/PNHints.h"

#include "support/FakeSoundPlayer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

namespace {

// Compared with the paths the fake player records as played.
const QString HintSound = QStringLiteral("/sounds/Drip1.wav");

QRect screenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

// Asks widget for its tool tip as Qt does once the pointer rests at pos.
bool requestToolTip(QWidget* widget, QPoint pos)
{
    // Both the local and the global point are filled in, as in the tool-tip events Qt sends.
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    // Returns whether the widget handled the event; the tests expect true where a balloon is
    // shown.
    return QApplication::sendEvent(widget, &event);
}

bool balloonVisible()
{
    // Null after a restyle until the next hint builds a window, hence the check.
    TPNHints* window = BalloonHints::instance()->hintWindow();
    return window && window->isVisible();
}

QImage renderBalloon(TPNHints* window)
{
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    // Filled transparent so unpainted pixels keep alpha 0 and the balloon's shape can be read from
    // the alpha channel.
    image.fill(Qt::transparent);
    window->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestPNHints : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toolTipShowsInBalloonWithSound();
    void hintPause_data();
    void hintPause();
    void hintExpiresUntilPointerLeaves();
    void restylingRecreatesWindowAndStopsSound();
    void balloonNearScreenTopPointsUp();
    void balloonNearRightEdgeGoesLeft();
    void itemViewLineHintWithColour();
    void programHints_data();
    void programHints();

private:
    // Reset in init and attached to the singleton, so play and stop counts start at zero in each
    // test.
    FakeSoundPlayer m_player;
    std::unique_ptr<QWidget> m_window;
    QPushButton* m_button = nullptr;
};

void TestPNHints::init()
{
    m_player = FakeSoundPlayer();
    // Every test starts from this style: rounded, shadow 5, tail, left aligned, with HintSound.
    SetHintStyle(THintShape::RoundRect, 5, true, THintAlignment::Left, HintSound);
    BalloonHints::instance()->setSoundPlayer(&m_player);
    // A pause of 0 shows the balloon on the request itself, so most tests need no waiting.
    BalloonHints::instance()->setHintPause(0);
    BalloonHints::instance()->setHidePause(HintGeometry::HidePause);

    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_button = new QPushButton(QStringLiteral("New"), m_window.get());
    m_button->setToolTip(QStringLiteral("Pop open a new blank note\r\nin the currently selected Book"));
    layout->addWidget(m_button);
    m_window->setGeometry(200, 200, 200, 100);
    m_window->show();
    // The button must be on screen for the balloon to be placed near it.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPNHints::cleanup()
{
    // The singleton outlives the test window, so the balloon is hidden first and the player
    // pointer removed at the end.
    BalloonHints::instance()->hideHint();
    m_window.reset();
    BalloonHints::instance()->setSoundPlayer(nullptr);
}

void TestPNHints::toolTipShowsInBalloonWithSound()
{
    QVERIFY(requestToolTip(m_button, QPoint(10, 10)));
    QVERIFY(balloonVisible());
    QVERIFY(!QToolTip::isVisible());
    TPNHints* balloon = BalloonHints::instance()->hintWindow();
    // The CRLF in the button's tool tip arrives as a single LF.
    QCOMPARE(balloon->hintText(), QStringLiteral("Pop open a new blank note\nin the currently selected Book"));
    // The window takes the size CalcHintRect gives for the screen width and the raw tool tip.
    QCOMPARE(balloon->size(), balloon->CalcHintRect(screenRect().width(), m_button->toolTip()).size());
    QCOMPARE(m_player.played, QStringList{HintSound});

    // Resting again on the same widget keeps the balloon and stays silent.
    requestToolTip(m_button, QPoint(12, 11));
    QCOMPARE(m_player.played.size(), 1);

    // A click hides it; each new appearance plays the sound again.
    QTest::mouseClick(m_button, Qt::LeftButton);
    QVERIFY(!balloonVisible());
    requestToolTip(m_button, QPoint(10, 10));
    QVERIFY(balloonVisible());
    QCOMPARE(m_player.played.size(), 2);

    // A widget without a tool tip leaves the request to its parent.
    auto* bare = new QWidget(m_window.get());
    bare->setGeometry(0, 0, 20, 20);
    bare->show();
    m_window->setToolTip(QStringLiteral("The note list"));
    requestToolTip(bare, QPoint(5, 5));
    QCOMPARE(BalloonHints::instance()->hintWindow()->hintText(), QStringLiteral("The note list"));

    // Text that merely looks like markup, such as a note's first line, is shown as it is.
    m_window->setToolTip(QStringLiteral("<b>Buy</b> milk & eggs"));
    requestToolTip(bare, QPoint(6, 6));
    QCOMPARE(BalloonHints::instance()->hintWindow()->hintText(), QStringLiteral("<b>Buy</b> milk & eggs"));
}

void TestPNHints::hintPause_data()
{
    QTest::addColumn<bool>("bigHints");
    QTest::addRow("big hints on: shows after the pause") << true;
    QTest::addRow("big hints off: never on its own") << false;
}

void TestPNHints::hintPause()
{
    QFETCH(bool, bigHints);
    // hintPause(true) and hintPause(false) are the 750 and -1 that programHints expects.
    BalloonHints::instance()->setHintPause(HintGeometry::hintPause(bigHints));
    // Qt sends its tool-tip event only after this wake-up delay.
    const int wakeUp = m_button->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, m_button);

    QVERIFY(requestToolTip(m_button, QPoint(10, 10)));
    QVERIFY(!QToolTip::isVisible());
    if (bigHints) {
        // If the wake-up delay already reaches the 750 ms pause, the balloon must be up at once;
        // otherwise not yet, and QTRY_VERIFY polls until the rest of the pause has passed.
        QCOMPARE(balloonVisible(), wakeUp >= 750);
        QTRY_VERIFY(balloonVisible());
    } else {
        // Lets pending events and timers run before checking that a pause of -1 showed and played
        // nothing.
        QCoreApplication::processEvents();
        QVERIFY(!balloonVisible());
        QVERIFY(m_player.played.isEmpty());
    }
}

void TestPNHints::hintExpiresUntilPointerLeaves()
{
    // A 30 ms hide pause, short enough for QTRY_VERIFY to see the balloon go.
    BalloonHints::instance()->setHidePause(30);
    requestToolTip(m_button, QPoint(10, 10));
    QVERIFY(balloonVisible());
    QTRY_VERIFY(!balloonVisible());

    // Once it has expired, resting again on the same widget does not bring it back.
    requestToolTip(m_button, QPoint(11, 10));
    QVERIFY(!balloonVisible());

    // A Leave event ends that state, and the next request shows the balloon again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_button, &leave);
    requestToolTip(m_button, QPoint(10, 10));
    QVERIFY(balloonVisible());
}

void TestPNHints::restylingRecreatesWindowAndStopsSound()
{
    requestToolTip(m_button, QPoint(10, 10));
    QVERIFY(balloonVisible());

    // Restyling drops the hint window and makes one stop call on the player, as the old style had
    // a sound.
    SetHintStyle(THintShape::Ellipse, 0, false, THintAlignment::Center, QString());
    QVERIFY(!BalloonHints::instance()->hintWindow());
    QCOMPARE(m_player.stops, 1);

    requestToolTip(m_button, QPoint(10, 10));
    QVERIFY(balloonVisible());
    QCOMPARE(BalloonHints::instance()->hintWindow()->style().shape, THintShape::Ellipse);
    // The new style has no sound, so this appearance leaves the count at 1.
    QCOMPARE(m_player.played.size(), 1);

    // Without a sound, going away does not silence anything else.
    SetHintStyle(THintShape::RoundRect, 5, true, THintAlignment::Left, HintSound);
    QCOMPARE(m_player.stops, 1);
}

void TestPNHints::balloonNearScreenTopPointsUp()
{
    // A standalone window with the shared style, placed by ActivateHint alone.
    TPNHints balloon(BalloonHints::instance()->style());
    const QPoint cursor(screenRect().center().x(), screenRect().top() + 5);
    balloon.ActivateHint(QStringLiteral("Help"), cursor);

    // Near the top of the screen only quadrant 2 or 3 is accepted, with the window's top still on
    // the screen.
    QVERIFY(balloon.quadrant() == 2 || balloon.quadrant() == 3);
    QVERIFY(balloon.y() >= screenRect().top());
    // The window starts one pixel right of the cursor.
    QCOMPARE(balloon.x(), cursor.x() + 1);
    // The body sits below the tail, the tip at the window's top-left, next to the cursor.
    QCOMPARE(balloon.bodyRect().topLeft(), QPoint(HintGeometry::TailWidth, HintGeometry::TailHeight));

    const QImage image = renderBalloon(&balloon);
    const QRect body = balloon.bodyRect();
    // Body opaque; the window's top-right corner, outside the balloon, fully transparent; pixel
    // 3,3 painted by the tail; 3 pixels right of the body the shadow, partly transparent.
    QCOMPARE(qAlpha(image.pixel(body.center())), 255);
    QCOMPARE(qAlpha(image.pixel(image.width() - 1, 0)), 0);                // outside the balloon: see-through
    QVERIFY(qAlpha(image.pixel(3, 3)) > 0);                                // the tail reaches the corner
    QVERIFY(qAlpha(image.pixel(body.right() + 3, body.center().y())) > 0); // the shadow
    QVERIFY(qAlpha(image.pixel(body.right() + 3, body.center().y())) < 255);

    // Only the balloon and its shadow take part in the window's shape.
    QVERIFY(balloon.mask().contains(body.center()));
    QVERIFY(balloon.mask().contains(QPoint(body.right() + 3, body.center().y())));
    QVERIFY(!balloon.mask().contains(QPoint(balloon.width() - 1, 0)));
}

void TestPNHints::balloonNearRightEdgeGoesLeft()
{
    TPNHints balloon(BalloonHints::instance()->style());
    const QPoint cursor(screenRect().right() - 5, screenRect().center().y());
    balloon.ActivateHint(QStringLiteral("Close the program\nAltered notes will be saved automatically"), cursor);

    QVERIFY(balloon.quadrant() == 1 || balloon.quadrant() == 3);
    // Near the right edge the whole window lies left of the cursor.
    QVERIFY(balloon.geometry().right() < cursor.x());
    const QImage image = renderBalloon(&balloon);
    // The tail tip sits at the window's right edge, at its bottom (above the cursor).
    QVERIFY(qAlpha(image.pixel(image.width() - 3, image.height() - 8)) > 0);
    // The bottom-left corner stays unpainted.
    QCOMPARE(qAlpha(image.pixel(0, image.height() - 1)), 0);
}

void TestPNHints::itemViewLineHintWithColour()
{
    auto* list = new QListWidget(m_window.get());
    m_window->layout()->addWidget(list);
    auto* item = new QListWidgetItem(QStringLiteral("Shopping"), list);
    item->setToolTip(QStringLiteral("\"Shopping\"\nmilk"));
    // The colour travels on the item through HintColorRole and ends up in the balloon.
    item->setData(BalloonHints::HintColorRole, QColor(0x80, 0xFF, 0xFF));
    list->show();
    QCoreApplication::processEvents();

    // List views handle tool-tip events on their viewport, so the request goes there, at the
    // item's centre.
    QVERIFY(requestToolTip(list->viewport(), list->visualItemRect(item).center()));
    QVERIFY(balloonVisible());
    TPNHints* balloon = BalloonHints::instance()->hintWindow();
    QCOMPARE(balloon->hintText(), QStringLiteral("\"Shopping\"\nmilk"));
    QCOMPARE(balloon->hintColor(), QColor(0x80, 0xFF, 0xFF));

    // Resting below the last line, where there is no hint, takes the balloon away.
    requestToolTip(list->viewport(), QPoint(5, list->viewport()->height() - 2));
    QVERIFY(!balloonVisible());
}

void TestPNHints::programHints_data()
{
    QTest::addColumn<bool>("soundEffects");
    QTest::addColumn<bool>("bigHints");
    QTest::addColumn<QString>("sound");
    QTest::addColumn<int>("pause");

    // Sound and pause follow the two settings; the 7000 ms hide pause and the shape settings are
    // the same in both rows.
    QTest::addRow("sounds and big hints on") << true << true << HintSound << 750;
    QTest::addRow("sounds off, big hints off") << false << false << QString() << -1;
}

void TestPNHints::programHints()
{
    QFETCH(bool, soundEffects);
    QFETCH(bool, bigHints);

    // Replaces the style, pauses and player that init set.
    installProgramHints(HintSound, soundEffects, bigHints, &m_player);
    BalloonHints* hints = BalloonHints::instance();
    QCOMPARE(hints->style().shape, THintShape::RoundRect);
    QCOMPARE(hints->style().shadowSize, quint8(5));
    QVERIFY(hints->style().tail);
    QCOMPARE(hints->style().alignment, THintAlignment::Left);
    // QTEST compares with the row's sound column: HintSound when sound effects are on, empty when
    // off.
    QTEST(hints->style().sound, "sound");
    QTEST(hints->hintPause(), "pause");
    QCOMPARE(hints->hidePause(), 7000);
}

QTEST_MAIN(TestPNHints)
#include "tst_pnhints.moc"
