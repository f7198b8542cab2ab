/*
 * Exercises the note's context menu with Qt Test: the names and order of its items, distinct
 * shortcuts, the enabled, checked and caption states that a NoteMenuState sets through
 * NotePopupPopup or popupAt, and its two layouts. With menuWide false, the single QMenu from
 * menu() opens. Otherwise a frame from widePopup() holds leftColumn and rightColumn menus split at
 * the N14 separator, and the tests drive those columns by mouse and keyboard. Each test builds its
 * own NotePopup, so no state carries over. The shortcut test also attaches the popup to a window
 * that holds a TPnRichEdit.
 */
#include "note/NotePopup.h"
#include "note/PnRichEdit.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Collects each action's objectName in list order, so separators appear under their own names such
// as N1.
QStringList namesOf(const QList<QAction*>& actions)
{
    QStringList names;
    for (const QAction* action : actions)
        names.append(action->objectName());
    return names;
}

// Turns a space-separated list of names into a QStringList to compare against namesOf.
QStringList split(const char* names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

} // namespace

class TestNotePopup : public QObject {
    Q_OBJECT
private slots:
    void itemsInOrder();
    void shortcutsAreDistinct();
    void preparation_data();
    void preparation();
    void noNoteLeavesMenuAlone();
    void editItemsReachCommandsAfterClosing();
    void oneColumn();
    void twoColumns();
    void twoColumnItemTriggers();
    void twoColumnKeyboard();
    void shortcutsWorkInAttachedWindow();
    void stateFromEditor();
};

// Separators count as items, so the expected list has N1 to N14 in the places they fall, and a
// moved separator fails the test.
void TestNotePopup::itemsInOrder()
{
    NotePopup popup;
    QCOMPARE(namesOf(popup.items()),
             split("mnuUndo mnuCut mnuCopy mnuPaste mnuPasteSpec N1 mnuTitle mnuNoteColor mnuFontChoose mnuFontColor "
                   "N2 mnuWrap mnuStick mnuOnTop N3 mnuTileBkgd mnuMakeDef N14 mnuPrint mnuFileSave mnuImport "
                   "mnuExport mnuEmail N5 mnuDate mnuTime mnuAlarm mnuPassword N11 mnuSpawn mnuPrefs mnuHelp N6 "
                   "mnuCloseNote mnuExitProg"));
    // Submenus keep their own action lists, which are checked apart from the top level.
    QCOMPARE(namesOf(popup.mnuTileBkgd->actions()), split("mnuTileOn mnuIsTiled mnuTileChoose"));
    QCOMPARE(namesOf(popup.mnuPrint->actions()), split("mnuPrich mnuPtext mnuPgraphic"));
    // The graphic print item is disabled from construction, with no state applied.
    QVERIFY(!popup.mnuPgraphic->isEnabled());
    // Reachable by name, as the note list connects them.
    QCOMPARE(popup.findChild<QAction*>(QStringLiteral("mnuExitProg")), popup.mnuExitProg);
    QCOMPARE(popup.mnuPasteSpec->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_V));
    QCOMPARE(popup.mnuPasteSpec->text(), QStringLiteral("Paste st&yle"));
    // Only the start of the tooltip is fixed: the caption followed by a blank line.
    QVERIFY(popup.mnuExitProg->toolTip().startsWith(QLatin1String("Exit Plim Notes\n\n")));
}

// A key sequence held by two actions would be ambiguous; the failure message names the second
// action found with an already seen sequence.
void TestNotePopup::shortcutsAreDistinct()
{
    NotePopup popup;
    const QList<QAction*> actions = popup.shortcutActions();
    QSet<QKeySequence> seen;
    for (const QAction* action : actions) {
        QVERIFY2(!seen.contains(action->shortcut()), qPrintable(action->objectName()));
        seen.insert(action->shortcut());
    }
    // Pins how many actions shortcutActions returns, so adding or dropping a shortcut must update
    // this count.
    QCOMPARE(actions.size(), 26);
}

// Each row gives the state fed to NotePopupPopup, followed by the expected enabled state of
// mnuIsTiled and the expected close caption.
void TestNotePopup::preparation_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<bool>("canUndo");
    QTest::addColumn<bool>("flags"); // every switch of the note on, or every one off
    QTest::addColumn<bool>("closeDeletes");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("tileEnabled");
    QTest::addColumn<QString>("closeCaption");

    // closeDeletes true turns the close item's caption into "Delete note".
    QTest::addRow("selection, all on") << 3 << true << true << true << "/pics/a.bmp" << true << "Delete note";
    QTest::addRow("nothing selected, all off") << 0 << false << false << false << "" << true << "Close note";
    // An .ico picture disables mnuIsTiled, whatever the case of the suffix or the path separator;
    // a folder named .ico and a .jpeg file leave it enabled.
    QTest::addRow("icon picture") << 1 << false << true << false << "/pics/a.ico" << false << "Close note";
    QTest::addRow("icon picture, windows path")
        << 1 << false << true << false << "C:\\Pics\\A.ICO" << false << "Close note";
    QTest::addRow("icon-named folder") << 1 << false << true << false << "/pics.ico/a" << true << "Close note";
    QTest::addRow("jpeg picture") << 1 << false << true << false << "/pics/a.jpeg" << true << "Close note";
}

void TestNotePopup::preparation()
{
    QFETCH(int, selection);
    QFETCH(bool, canUndo);
    QFETCH(bool, flags);
    QFETCH(bool, closeDeletes);
    QFETCH(QString, picture);
    QFETCH(bool, tileEnabled);
    QFETCH(QString, closeCaption);

    NotePopup popup;
    NoteMenuState state;
    state.selectionLength = selection;
    state.canUndo = canUndo;
    // One boolean sets every switch, so each row checks the six checkable items together.
    state.snapping = state.wordWrap = state.onTop = state.passwordOn = state.transparent = state.tiled = flags;
    state.closeDeletes = closeDeletes;
    state.picturePath = picture;
    popup.NotePopupPopup(state);

    // Cut and copy need at least one selected character, so a selection of 0 disables both.
    QCOMPARE(popup.mnuCopy->isEnabled(), selection >= 1);
    QCOMPARE(popup.mnuCut->isEnabled(), selection >= 1);
    QCOMPARE(popup.mnuUndo->isEnabled(), canUndo);
    for (const QAction* checked :
         {popup.mnuStick, popup.mnuWrap, popup.mnuOnTop, popup.mnuPassword, popup.mnuTileOn, popup.mnuIsTiled})
        QVERIFY2(checked->isChecked() == flags, qPrintable(checked->objectName()));
    QCOMPARE(popup.mnuIsTiled->isEnabled(), tileEnabled);
    QCOMPARE(popup.mnuCloseNote->text(), closeCaption);
}

// With hasNote false, NotePopupPopup leaves the items as constructed: copy stays enabled despite
// the empty selection, and the caption stays "Close note" despite closeDeletes.
void TestNotePopup::noNoteLeavesMenuAlone()
{
    NotePopup popup;
    NoteMenuState state;
    state.selectionLength = 0;
    state.closeDeletes = true;
    state.hasNote = false;
    popup.NotePopupPopup(state);
    QVERIFY(popup.mnuCopy->isEnabled());
    QCOMPARE(popup.mnuCloseNote->text(), QStringLiteral("Close note"));
}

// popupAt disables the edit items while the menu shows, and hiding the menu enables them again.
void TestNotePopup::editItemsReachCommandsAfterClosing()
{
    NotePopup popup;
    NoteMenuState state;
    state.menuWide = false;
    popup.popupAt(QPoint(10, 10), state);
    QVERIFY(!popup.mnuCopy->isEnabled());
    QVERIFY(!popup.mnuUndo->isEnabled());
    popup.menu()->hide();
    // Their shortcuts must reach the commands, which check the selection themselves.
    QVERIFY(popup.mnuCopy->isEnabled());
    QVERIFY(popup.mnuCut->isEnabled());
    QVERIFY(popup.mnuUndo->isEnabled());
}

// In the one-column form N14 stays visible and print sits below undo at the same left edge.
void TestNotePopup::oneColumn()
{
    NotePopup popup;
    NoteMenuState state;
    state.menuWide = false;
    popup.popupAt(QPoint(20, 20), state);
    QVERIFY(!popup.isWide());
    QVERIFY(popup.menu()->isVisible());
    QVERIFY(!popup.widePopup()->isVisible());
    QVERIFY(popup.N14->isVisible());
    const QRect print = popup.menu()->actionGeometry(popup.mnuPrint->menuAction());
    const QRect undo = popup.menu()->actionGeometry(popup.mnuUndo);
    QCOMPARE(print.left(), undo.left());
    QVERIFY(print.top() > undo.top());
    // Hides the menu so it does not outlive the test's popup object.
    popup.menu()->hide();
}

// aboutToShow fires once on popupAt even though the wide frame is shown instead of menu().
void TestNotePopup::twoColumns()
{
    NotePopup popup;
    NoteMenuState state;
    state.menuWide = true;
    QSignalSpy shown(&popup, &NotePopup::aboutToShow);
    popup.popupAt(QPoint(20, 20), state);
    QVERIFY(popup.isWide());
    // N14 marks the split point, so it is hidden in the wide form.
    QVERIFY(!popup.N14->isVisible());
    QVERIFY(popup.widePopup()->isVisible());
    QVERIFY(!popup.menu()->isVisible());
    QCOMPARE(shown.count(), 1);

    const QList<QAction*> left = popup.leftColumn()->actions();
    const QList<QAction*> right = popup.rightColumn()->actions();
    QCOMPARE(left.first(), popup.mnuUndo);
    QCOMPARE(left.last(), popup.mnuMakeDef);
    QCOMPARE(right.first(), popup.mnuPrint->menuAction());
    QCOMPARE(right.last(), popup.mnuExitProg);
    // The two columns together hold every item but N14, so the split neither loses nor duplicates
    // an item.
    QCOMPARE(left.size() + right.size(), popup.items().size() - 1); // all but N14

    // Side by side, both starting at the top, every item with room to show.
    const QRect leftRect = popup.leftColumn()->geometry();
    const QRect rightRect = popup.rightColumn()->geometry();
    QVERIFY(rightRect.left() > leftRect.right());
    QCOMPARE(rightRect.top(), leftRect.top());
    QVERIFY(popup.leftColumn()->isVisible() && popup.rightColumn()->isVisible());
    QVERIFY(leftRect.width() >= popup.leftColumn()->sizeHint().width());
    QVERIFY(rightRect.width() >= popup.rightColumn()->sizeHint().width());
    QCOMPARE(leftRect.height(), rightRect.height());
    QVERIFY(leftRect.height() >= popup.leftColumn()->sizeHint().height());
    // The last item's bottom lies within the column's height, so nothing is clipped.
    QVERIFY(popup.rightColumn()->actionGeometry(popup.mnuExitProg).bottom() < rightRect.height());

    // Hiding the wide frame emits aboutToHide once, just as closing menu() does.
    QSignalSpy hidden(&popup, &NotePopup::aboutToHide);
    popup.widePopup()->hide();
    QCOMPARE(hidden.count(), 1);
}

// A default NoteMenuState opens the wide frame, which this test relies on.
void TestNotePopup::twoColumnItemTriggers()
{
    NotePopup popup;
    NoteMenuState state;
    popup.popupAt(QPoint(20, 20), state);
    // Waits for exposure before sending mouse events, which need a mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(popup.widePopup()));
    QSignalSpy triggered(popup.mnuSpawn, &QAction::triggered);

    QMenu* right = popup.rightColumn();
    const QPoint at = right->actionGeometry(popup.mnuSpawn).center();
    // Moving first lets the column make the hovered action active before the click.
    QTest::mouseMove(right, at);
    QTest::mouseClick(right, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(triggered.count(), 1);
    QVERIFY(!popup.widePopup()->isVisible());

    // Opens again with both columns after a choice; a submenu opens from its column and its items close it all.
    popup.popupAt(QPoint(20, 20), state);
    QVERIFY(popup.leftColumn()->isVisible() && popup.rightColumn()->isVisible());
    QSignalSpy printed(popup.mnuPrich, &QAction::triggered);
    const QPoint print = right->actionGeometry(popup.mnuPrint->menuAction()).center();
    QTest::mouseMove(right, print);
    QTest::mouseClick(right, Qt::LeftButton, Qt::NoModifier, print);
    // The submenu opens after an event round, hence the retrying check.
    QTRY_VERIFY(popup.mnuPrint->isVisible());
    const QPoint rich = popup.mnuPrint->actionGeometry(popup.mnuPrich).center();
    QTest::mouseMove(popup.mnuPrint, rich);
    QTest::mouseClick(popup.mnuPrint, Qt::LeftButton, Qt::NoModifier, rich);
    QCOMPARE(printed.count(), 1);
    // Choosing a submenu item closes the submenu and the wide frame together.
    QVERIFY(!popup.mnuPrint->isVisible());
    QVERIFY(!popup.widePopup()->isVisible());
}

// Keys are sent to the wide frame, which routes them to the column holding the active action.
void TestNotePopup::twoColumnKeyboard()
{
    NotePopup popup;
    NoteMenuState state;
    // canUndo makes undo enabled, so the first Down lands on it.
    state.canUndo = true;
    popup.popupAt(QPoint(20, 20), state);
    QFrame* wide = popup.widePopup();
    QVERIFY(QTest::qWaitForWindowExposed(wide));

    QTest::keyClick(wide, Qt::Key_Down);
    QCOMPARE(popup.leftColumn()->activeAction(), popup.mnuUndo);
    // Right moves to the first item of the right column and clears the left column's active
    // action.
    QTest::keyClick(wide, Qt::Key_Right);
    QCOMPARE(popup.rightColumn()->activeAction(), popup.mnuPrint->menuAction());
    QVERIFY(!popup.leftColumn()->activeAction());
    QTest::keyClick(wide, Qt::Key_Down);
    QCOMPARE(popup.rightColumn()->activeAction(), popup.mnuFileSave);
    QSignalSpy saved(popup.mnuFileSave, &QAction::triggered);
    QTest::keyClick(wide, Qt::Key_Return);
    QCOMPARE(saved.count(), 1);
    QVERIFY(!wide->isVisible());

    // A mnemonic from either column.
    popup.popupAt(QPoint(20, 20), state);
    QSignalSpy exited(popup.mnuExitProg, &QAction::triggered);
    // X reaches mnuExitProg by its mnemonic without navigating to its column first.
    QTest::keyClick(wide, Qt::Key_X);
    QCOMPARE(exited.count(), 1);
    QVERIFY(!wide->isVisible());

    popup.popupAt(QPoint(20, 20), state);
    QTest::keyClick(wide, Qt::Key_Escape);
    QVERIFY(!wide->isVisible());
}

// Shortcuts must work while focus is in the editor and no menu is open.
void TestNotePopup::shortcutsWorkInAttachedWindow()
{
    NotePopup popup;
    QWidget note;
    auto* layout = new QVBoxLayout(&note);
    auto* editor = new TPnRichEdit(&note);
    layout->addWidget(editor);
    // Attaches before showing, so the window carries the popup's actions when it becomes active.
    popup.attachTo(&note);
    note.show();
    note.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&note));
    editor->setFocus();

    QSignalSpy copy(popup.mnuCopy, &QAction::triggered);
    QSignalSpy date(popup.mnuDate, &QAction::triggered);
    QSignalSpy print(popup.mnuPrich, &QAction::triggered);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    // The date item answers Ctrl+Alt+D and rich print answers F5.
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(editor, Qt::Key_F5);
    QCOMPARE(copy.count(), 1);
    QCOMPARE(date.count(), 1);
    QCOMPARE(print.count(), 1);
}

// takeEditor copies the selection length, word wrap and undo availability from the editor.
void TestNotePopup::stateFromEditor()
{
    TPnRichEdit editor;
    editor.setPlainText(QStringLiteral("abc"));
    // Selecting all of "abc" gives a selection length of 3.
    editor.selectAll();
    editor.setWordWrap(false);
    NoteMenuState state;
    state.takeEditor(editor);
    QCOMPARE(state.selectionLength, 3);
    QVERIFY(!state.wordWrap);
    QVERIFY(!state.canUndo); // loading text is not an edit
}

QTEST_MAIN(TestNotePopup)
#include "tst_notepopup.moc"
