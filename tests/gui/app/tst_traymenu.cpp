/*
 * Tests TrayMenu on a Rig that puts a plain widget in place of the note list, with a fake tray
 * icon, a fake sliding window and a fake poll timer behind the auto-hide controller, and records
 * window calls instead of moving real windows. Each test builds its own Rig, acts through the
 * menu's actions, slots or tray clicks, and checks the checked state of the hide items, the list's
 * visibility, whether the auto-hide timer runs, and the recorded calls or emitted signals. The
 * last test uses the real DesktopProgramWindows on bare widgets to check that minimising and
 * restoring reach shown top-level windows and leave a never-shown one hidden.
 */
#include "app/AutoHide.h"
#include "app/TrayMenu.h"
#include "app/TrayMenuWindows.h"
#include "gui/app/AutoHideFakes.h"
#include "gui/widgets/FakeTrayIcon.h"
#include "widgets/SystrayPersist.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// Records each call by name in calls, in the order made, so a test can compare the whole sequence.
class FakeProgramWindows final : public ProgramWindows {
public:
    QStringList calls;
    void minimiseAll() override { calls << QStringLiteral("minimise"); }
    void restoreAll() override { calls << QStringLiteral("restore"); }
    void bringToFront() override { calls << QStringLiteral("front"); }
};

// The tray menu over a stand-in note list, a fake tray and the auto-hide watch.
struct Rig {
    QWidget noteList;
    FakeSlidingWindow slidingWindow;
    FakePollTimer* timer;
    AutoHideController autoHide;
    FakeProgramWindows windows;
    FakeTrayIcon* icon;
    TSystrayPersist tray;
    TrayMenu menu;

    // timer and icon are made raw, handed to unique_ptr owners inside autoHide and tray, and kept
    // as raw pointers so tests can drive and inspect them; trayAvailable decides whether the fake
    // tray reports itself usable.
    explicit Rig(bool trayAvailable = true)
        : timer(new FakePollTimer)
        , autoHide(slidingWindow, std::unique_ptr<AutoHidePollTimer>(timer), [] { return QPoint(5000, 5000); })
        , icon(new FakeTrayIcon(trayAvailable))
        , tray(std::unique_ptr<TrayIcon>(icon))
        , menu(&noteList, autoHide, windows)
    {
        // Attaching sets the menu's popup on the tray, which itemsInOrder checks through
        // tray.PopupMenu().
        menu.attach(tray);
        noteList.show();
    }
};

} // namespace

class TestTrayMenu : public QObject {
    Q_OBJECT
private slots:
    void itemsInOrder();
    void itemsLeaveThroughSignals_data();
    void itemsLeaveThroughSignals();
    void hideEverythingTogglesAndAlarmReveals();
    void hideNoteListOnlyStopsTheWatch();
    void minListButNeedsATray();
    void trayClicks();
    void desktopWindowsMinimiseAndComeBack();
};

// Compares the popup's actions with the expected list in order: name, caption, whether it is
// checkable, and help context.
void TestTrayMenu::itemsInOrder()
{
    Rig rig;
    QMenu* popup = rig.menu.TrayPopup();
    QCOMPARE(popup->objectName(), QStringLiteral("TrayPopup"));
    QCOMPARE(rig.tray.PopupMenu(), popup);
    QCOMPARE(TrayMenu::helpContextOf(popup), 2);

    struct Item {
        const char* name;
        const char* caption;
        bool checkable;
        int helpContext;
    };
    // An entry with an empty name stands for a separator, checked only with isSeparator.
    const QList<Item> expected{{"tmExit", "Exit Plim Notes", false, 0},
                               {"tmHelp", "Help", false, 0},
                               {"", "", false, 0},
                               {"tmPrefs", "Preferences", false, 0},
                               {"", "", false, 0},
                               {"tmStackBook", "Stack this NoteBook", false, 0},
                               {"tmStackAll", "Stack all visible", false, 0},
                               {"", "", false, 0},
                               {"tmHide", "Hide Plim Notes", true, 15},
                               {"tmHideNL", "Hide NoteBooks ", true, 15},
                               {"tmSpawn", "New note", false, 4}};
    const QList<QAction*> actions = popup->actions();
    QCOMPARE(actions.size(), expected.size());
    for (int i = 0; i < actions.size(); ++i) {
        const Item& item = expected.at(i);
        QAction* action = actions.at(i);
        if (*item.name == '\0') {
            QVERIFY2(action->isSeparator(), qPrintable(QString::number(i)));
            continue;
        }
        QCOMPARE(action->objectName(), QLatin1String(item.name));
        QCOMPARE(action->text(), QLatin1String(item.caption));
        QCOMPARE(action->isCheckable(), item.checkable);
        QVERIFY(!action->isChecked());
        QCOMPARE(TrayMenu::helpContextOf(action), item.helpContext);
    }
    QCOMPARE(rig.menu.tmExit()->toolTip(), QStringLiteral("Close Plim Notes"));
    QCOMPARE(rig.menu.tmHide()->toolTip(), QStringLiteral("Hide/reveal the NoteBooks window and all notes"));
}

// Each row pairs a menu item with the signal it must emit when triggered.
void TestTrayMenu::itemsLeaveThroughSignals_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("signal");
    QTest::addRow("exit") << QStringLiteral("tmExit") << QByteArray(SIGNAL(exitRequested()));
    QTest::addRow("preferences") << QStringLiteral("tmPrefs") << QByteArray(SIGNAL(preferencesRequested()));
    QTest::addRow("stack book") << QStringLiteral("tmStackBook") << QByteArray(SIGNAL(stackBookRequested()));
    QTest::addRow("stack all") << QStringLiteral("tmStackAll") << QByteArray(SIGNAL(stackAllRequested()));
    QTest::addRow("new note") << QStringLiteral("tmSpawn") << QByteArray(SIGNAL(newNoteRequested()));
}

void TestTrayMenu::itemsLeaveThroughSignals()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, signal);
    Rig rig;
    // The spy takes the signal in the SIGNAL() string form held by the row.
    QSignalSpy spy(&rig.menu, signal.constData());
    rig.menu.TrayPopup()->findChild<QAction*>(item)->trigger();
    QCOMPARE(spy.count(), 1);

    // Help goes out through helpRequested carrying the topic "SysTray".
    QSignalSpy help(&rig.menu, &TrayMenu::helpRequested);
    rig.menu.tmHelp()->trigger();
    QCOMPARE(help.count(), 1);
    QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("SysTray"));
}

// Hide Plim Notes toggles between minimising and restoring all windows, and revealProgram, used
// for an alarm, restores only when something was put away.
void TestTrayMenu::hideEverythingTogglesAndAlarmReveals()
{
    Rig rig;
    rig.menu.revealProgram(); // nothing put away: an alarm changes nothing
    QVERIFY(rig.windows.calls.isEmpty());

    // Triggering the item and calling tmHideClick each toggle the check; with revealProgram last,
    // the record reads minimise, restore, minimise, restore.
    rig.menu.tmHide()->trigger();
    QVERIFY(rig.menu.tmHide()->isChecked());
    rig.menu.tmHide()->trigger();
    QVERIFY(!rig.menu.tmHide()->isChecked());
    rig.menu.tmHideClick();
    QVERIFY(rig.menu.tmHide()->isChecked());
    rig.menu.revealProgram();
    QVERIFY(!rig.menu.tmHide()->isChecked());
    QCOMPARE(rig.windows.calls, (QStringList{QStringLiteral("minimise"), QStringLiteral("restore"),
                                             QStringLiteral("minimise"), QStringLiteral("restore")}));
}

// Hiding only the list pauses the auto-hide watch, and showing the list again brings the watch
// back if auto-hide was on.
void TestTrayMenu::hideNoteListOnlyStopsTheWatch()
{
    Rig rig;
    // Starting auto-hide enables the poll timer, which hiding the list must then disable.
    rig.autoHide.startAfterFirstShow(true);
    QVERIFY(rig.timer->isEnabled());

    rig.menu.tmHideNL()->trigger();
    QVERIFY(rig.menu.tmHideNL()->isChecked());
    QVERIFY(rig.noteList.isHidden());
    QVERIFY(!rig.timer->isEnabled());
    // Auto-hide does nothing while the list is put away.
    rig.timer->lateTick();
    QVERIFY(!rig.autoHide.slidOut());

    rig.menu.tmHideNL()->trigger();
    QVERIFY(!rig.menu.tmHideNL()->isChecked());
    QVERIFY(rig.noteList.isVisible());
    QVERIFY(rig.timer->isEnabled());

    // Put away while slid out, the list comes back slid out: its strip shows, the list does not.
    rig.timer->tick();
    QVERIFY(rig.autoHide.slidOut());
    rig.noteList.hide(); // as the real window is while it is away
    rig.menu.tmHideNLClick();
    QVERIFY(!rig.slidingWindow.stripShown);
    rig.menu.tmHideNLClick();
    QVERIFY(rig.slidingWindow.stripShown);
    QVERIFY(rig.noteList.isHidden());
    rig.menu.tmHideClick();
    QVERIFY(!rig.slidingWindow.stripShown);
    rig.menu.tmHideClick();
    QVERIFY(rig.slidingWindow.stripShown);
    rig.autoHide.MagneticForm1MouseMove();
    rig.noteList.show();

    // With auto-hide off the watch stays off when the list comes back.
    rig.autoHide.ShowNLbutClick();
    rig.menu.tmHideNLClick();
    rig.menu.tmHideNLClick();
    QVERIFY(!rig.timer->isEnabled());
    QVERIFY(rig.noteList.isVisible());
}

// Hiding the list with MinListButClick works only with a usable, enabled tray; revealNoteList
// undoes it once and does nothing when the list is already shown.
void TestTrayMenu::minListButNeedsATray()
{
    Rig rig;
    rig.autoHide.startAfterFirstShow(true);
    rig.menu.MinListButClick();
    QVERIFY(rig.noteList.isHidden());
    QVERIFY(rig.menu.tmHideNL()->isChecked());
    QVERIFY(!rig.timer->isEnabled());
    rig.menu.revealNoteList();
    QVERIFY(rig.noteList.isVisible());
    QVERIFY(!rig.menu.tmHideNL()->isChecked());
    QVERIFY(rig.timer->isEnabled());
    rig.menu.revealNoteList(); // already shown: nothing changes
    QVERIFY(!rig.menu.tmHideNL()->isChecked());

    // With nothing in a tray to bring it back, the list stays where it is.
    Rig noTray(false);
    QVERIFY(!noTray.menu.canHideNoteList());
    noTray.menu.MinListButClick();
    QVERIFY(noTray.noteList.isVisible());
    QVERIFY(!noTray.menu.tmHideNL()->isChecked());
    // Nor when the tray icon is switched off.
    rig.tray.setEnabled(false);
    rig.menu.MinListButClick();
    QVERIFY(rig.noteList.isVisible());
}

// A left click brings the windows to the front and asks to focus the current note, a double click
// asks for a new note, and a right click opens the popup.
void TestTrayMenu::trayClicks()
{
    Rig rig;
    QSignalSpy newNote(&rig.menu, &TrayMenu::newNoteRequested);
    QSignalSpy focus(&rig.menu, &TrayMenu::focusCurrentNoteRequested);

    rig.icon->click(TrayIcon::Action::LeftClick);
    QCOMPARE(rig.windows.calls, QStringList{QStringLiteral("front")});
    QCOMPARE(focus.count(), 1);
    QCOMPARE(newNote.count(), 0);

    rig.icon->click(TrayIcon::Action::DoubleClick);
    QCOMPARE(newNote.count(), 1);
    QCOMPARE(rig.windows.calls.size(), 1);

    rig.icon->click(TrayIcon::Action::RightClick);
    // The popup shows through the event loop, so the check retries.
    QTRY_VERIFY(rig.menu.TrayPopup()->isVisible());
    rig.menu.TrayPopup()->close();
}

// Uses the real DesktopProgramWindows on three bare widgets, of which only two are shown.
void TestTrayMenu::desktopWindowsMinimiseAndComeBack()
{
    QWidget list;
    QWidget note;
    QWidget hiddenNote;
    list.show();
    note.show();
    DesktopProgramWindows windows(&list);
    // Only the list is handed over, yet the shown note is minimised too, while hiddenNote, never
    // shown, stays hidden.
    windows.minimiseAll();
    QVERIFY(list.isMinimized());
    QVERIFY(note.isMinimized());
    // A minimised window still counts as shown, so a note saved meanwhile is saved as visible.
    QVERIFY(note.isVisible());
    QVERIFY(hiddenNote.isHidden());

    // Restoring undoes the minimise on both shown widgets and still does not show hiddenNote.
    windows.restoreAll();
    QVERIFY(!list.isMinimized());
    QVERIFY(!note.isMinimized());
    QVERIFY(hiddenNote.isHidden());
}

QTEST_MAIN(TestTrayMenu)
#include "tst_traymenu.moc"
