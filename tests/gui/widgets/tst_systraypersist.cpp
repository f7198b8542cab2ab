/*
 * Tests TSystrayPersist through a FakeTrayIcon that it owns, so tool tip, icon, visibility and
 * click events can be checked without a desktop tray. Tray moves the fake into the component,
 * keeps a raw pointer to drive clicks and records each of the four events by name. Also covered:
 * cutting tips to 63 UTF-16 units without splitting a character, the default right-click popup
 * menu, mapping Qt activation reasons to actions, and running with no tray.
 */
#include "gui/widgets/FakeTrayIcon.h"
#include "widgets/QtTrayIcon.h"
#include "widgets/SystrayPersist.h"

#include <QMenu>
#include <QTest>

namespace {

struct Tray {
    // Owned by component; valid only while component lives.
    FakeTrayIcon* icon;
    std::unique_ptr<TSystrayPersist> component;
    // Names of raised events in order; the handlers capture this, so a Tray must stay where it was
    // built.
    QStringList events;

    explicit Tray(bool available = true)
    {
        auto fake = std::make_unique<FakeTrayIcon>(available);
        icon = fake.get();
        // The raw pointer is taken before the move, as fake is empty afterwards.
        component = std::make_unique<TSystrayPersist>(std::move(fake));
        component->OnLeftClick = [this](TSystrayPersist*) { events << QStringLiteral("LeftClick"); };
        component->OnDblClick = [this](TSystrayPersist*) { events << QStringLiteral("DblClick"); };
        component->OnRightClick = [this](TSystrayPersist*) { events << QStringLiteral("RightClick"); };
        component->OnRDblClick = [this](TSystrayPersist*) { events << QStringLiteral("RDblClick"); };
    }
};

// A solid 16 by 16 pixmap whose cacheKey can be compared with the icon the tray holds.
QIcon redIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

} // namespace

class TestSystrayPersist : public QObject {
    Q_OBJECT
private slots:
    void tipKeepsAtMost63Characters_data();
    void tipKeepsAtMost63Characters();
    void iconIsInTheTrayFromTheStart();
    void hintChangesReachTheTray();
    void disabledIconLeavesTheTrayAndRaisesNothing();
    void mouseActionsRaiseTheirEvents_data();
    void mouseActionsRaiseTheirEvents();
    void doubleClickSequenceKeepsItsOrder();
    void defaultRightClickOpensThePopupMenu();
    void qtActivationReasonsMapToActions_data();
    void qtActivationReasonsMapToActions();
    void runsWithoutATray();
};

void TestSystrayPersist::tipKeepsAtMost63Characters_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("tip");
    // 63 units pass whole; 70 are cut to 63.
    const QString sixtyThree(63, QLatin1Char('a'));
    QTest::addRow("empty") << QString() << QString();
    QTest::addRow("short") << QStringLiteral("Plim Notes") << QStringLiteral("Plim Notes");
    QTest::addRow("exactly 63") << sixtyThree << sixtyThree;
    QTest::addRow("70 shows 63") << QString(70, QLatin1Char('b')) << QString(63, QLatin1Char('b'));
    // U+1F4DD is two UTF-16 units; cutting between them would leave a broken character.
    const QString memo = QString::fromUcs4(U"\U0001F4DD");
    // 62 letters plus the two-unit character make 64 units; cutting at 63 would split it, so it
    // goes and 62 remain.
    QTest::addRow("no half character") << QString(62, QLatin1Char('c')) + memo + QStringLiteral("x")
                                       << QString(62, QLatin1Char('c'));
    // With 61 letters the character ends exactly at unit 63 and is kept; only the x is dropped.
    QTest::addRow("whole character at the end")
        << QString(61, QLatin1Char('c')) + memo + QStringLiteral("x") << QString(61, QLatin1Char('c')) + memo;
}

void TestSystrayPersist::tipKeepsAtMost63Characters()
{
    QFETCH(QString, hint);
    QFETCH(QString, tip);
    // The tray gets the cut tip while Hint() keeps the full text.
    QCOMPARE(TSystrayPersist::tipText(hint), tip);

    Tray tray;
    tray.component->setHint(hint);
    QCOMPARE(tray.icon->toolTip, tip);
    QCOMPARE(tray.component->Hint(), hint);
}

void TestSystrayPersist::iconIsInTheTrayFromTheStart()
{
    Tray tray;
    QVERIFY(tray.component->isAdded());
    QVERIFY(tray.icon->shown);
    // Without an icon of its own it still shows a picture: a tray entry without one is invisible.
    QVERIFY(!tray.icon->icon.isNull());
    QVERIFY(tray.icon->toolTip.isEmpty());

    const QIcon red = redIcon();
    tray.component->setIcon(red);
    // An equal cacheKey shows the tray holds the icon that was set.
    QCOMPARE(tray.icon->icon.cacheKey(), red.cacheKey());
}

void TestSystrayPersist::hintChangesReachTheTray()
{
    Tray tray;
    tray.component->setHint(QStringLiteral("Plim Notes"));
    QCOMPARE(tray.icon->toolTip, QStringLiteral("Plim Notes"));
    tray.component->setHint(QString());
    QCOMPARE(tray.icon->toolTip, QString());
    tray.component->setHint(QStringLiteral("3 notes"));
    QCOMPARE(tray.icon->toolTip, QStringLiteral("3 notes"));
}

void TestSystrayPersist::disabledIconLeavesTheTrayAndRaisesNothing()
{
    Tray tray;
    // Disabling takes the icon out of the tray; clicks then raise none of the four events.
    tray.component->setEnabled(false);
    QVERIFY(!tray.icon->shown);
    QVERIFY(!tray.component->isAdded());
    for (auto action : {TrayIcon::Action::LeftClick, TrayIcon::Action::DoubleClick, TrayIcon::Action::RightClick,
                        TrayIcon::Action::RightDoubleClick})
        tray.icon->click(action);
    QVERIFY(tray.events.isEmpty());

    // Changes made meanwhile show when it comes back.
    const QIcon red = redIcon();
    tray.component->setHint(QStringLiteral("5 notes"));
    tray.component->setIcon(red);
    // Enabling again shows the hint and icon set while disabled.
    tray.component->setEnabled(true);
    QVERIFY(tray.icon->shown);
    QCOMPARE(tray.icon->toolTip, QStringLiteral("5 notes"));
    QCOMPARE(tray.icon->icon.cacheKey(), red.cacheKey());
    tray.icon->click(TrayIcon::Action::LeftClick);
    QCOMPARE(tray.events, QStringList{QStringLiteral("LeftClick")});
}

void TestSystrayPersist::mouseActionsRaiseTheirEvents_data()
{
    QTest::addColumn<TrayIcon::Action>("action");
    QTest::addColumn<QStringList>("events");
    QTest::addRow("left") << TrayIcon::Action::LeftClick << QStringList{QStringLiteral("LeftClick")};
    QTest::addRow("double") << TrayIcon::Action::DoubleClick << QStringList{QStringLiteral("DblClick")};
    QTest::addRow("right") << TrayIcon::Action::RightClick << QStringList{QStringLiteral("RightClick")};
    QTest::addRow("right double") << TrayIcon::Action::RightDoubleClick << QStringList{QStringLiteral("RDblClick")};
    // Other raises no event.
    QTest::addRow("other") << TrayIcon::Action::Other << QStringList{};
}

void TestSystrayPersist::mouseActionsRaiseTheirEvents()
{
    QFETCH(TrayIcon::Action, action);
    QFETCH(QStringList, events);
    Tray tray;
    tray.icon->click(action);
    QCOMPARE(tray.events, events);

    // An unassigned event is skipped.
    Tray bare;
    // With every handler null the click must just return; the test passes if it does not crash.
    bare.component->OnLeftClick = nullptr;
    bare.component->OnDblClick = nullptr;
    bare.component->OnRightClick = nullptr;
    bare.component->OnRDblClick = nullptr;
    bare.icon->click(action);
}

void TestSystrayPersist::doubleClickSequenceKeepsItsOrder()
{
    Tray tray;
    tray.icon->click(TrayIcon::Action::LeftClick);
    tray.icon->click(TrayIcon::Action::DoubleClick);
    tray.icon->click(TrayIcon::Action::LeftClick);
    QCOMPARE(tray.events,
             (QStringList{QStringLiteral("LeftClick"), QStringLiteral("DblClick"), QStringLiteral("LeftClick")}));
}

void TestSystrayPersist::defaultRightClickOpensThePopupMenu()
{
    // No handlers are set, so a right click falls to the built-in behaviour of opening the popup
    // menu.
    auto fake = std::make_unique<FakeTrayIcon>();
    FakeTrayIcon* icon = fake.get();
    TSystrayPersist tray(std::move(fake));
    icon->click(TrayIcon::Action::RightClick); // no menu: nothing happens

    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("Exit"));
    tray.setPopupMenu(menu);
    icon->click(TrayIcon::Action::RightClick);
    // The menu may open through the event loop, so its visibility is polled.
    QTRY_VERIFY(menu->isVisible());
    menu->close();

    delete menu;
    // The component notices the menu's deletion and reports none, so the next right click has
    // nothing to open.
    QCOMPARE(tray.PopupMenu(), nullptr);
    icon->click(TrayIcon::Action::RightClick);
}

void TestSystrayPersist::qtActivationReasonsMapToActions_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<TrayIcon::Action>("action");
    QTest::addRow("trigger") << QSystemTrayIcon::Trigger << TrayIcon::Action::LeftClick;
    QTest::addRow("double click") << QSystemTrayIcon::DoubleClick << TrayIcon::Action::DoubleClick;
    QTest::addRow("context") << QSystemTrayIcon::Context << TrayIcon::Action::RightClick;
    // Middle and unknown activations have no action of their own.
    QTest::addRow("middle") << QSystemTrayIcon::MiddleClick << TrayIcon::Action::Other;
    QTest::addRow("unknown") << QSystemTrayIcon::Unknown << TrayIcon::Action::Other;
}

void TestSystrayPersist::qtActivationReasonsMapToActions()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(TrayIcon::Action, action);
    QCOMPARE(QtTrayIcon::actionFor(reason), action);
}

void TestSystrayPersist::runsWithoutATray()
{
    // The offscreen platform has no notification area.
    TSystrayPersist tray;
    // Without a tray the setters still run and the hint is kept.
    QVERIFY(!tray.isTrayAvailable());
    tray.setHint(QStringLiteral("Plim Notes"));
    tray.setIcon(redIcon());
    tray.setEnabled(false);
    tray.setEnabled(true);
    QCOMPARE(tray.Hint(), QStringLiteral("Plim Notes"));
}

QTEST_MAIN(TestSystrayPersist)
#include "tst_systraypersist.moc"
