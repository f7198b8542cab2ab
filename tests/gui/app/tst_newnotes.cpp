/*
 * Checks that notes the user creates, reopens or imports take the keyboard, and that a cascade of
 * new notes is moved clear of the note list. Each test starts the list from a NoteListFixture and
 * makes the list the active window first. A note that ends up with focus must therefore have taken
 * it from the list. hasTheKeyboard needs both the note's window to be active and the application's
 * focus widget to be the note's editor RT1.
 */
#include "app/NoteTree.h"
#include "note/PlimNoteForm.h"
#include "note/PnRichEdit.h"
#include "support/NoteListFixture.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>

// Notes the user asks for (new, reopened, imported) are there to be typed into at once, and stand where the
// note list, which stays above them, does not hide them.
class NewNotesTest : public QObject {
    Q_OBJECT

    static bool hasTheKeyboard(const Anote* note)
    {
        // A null note counts as not having the keyboard, so a missing note fails the check instead
        // of crashing.
        return note && note->isActiveWindow() && QApplication::focusWidget() == note->RT1();
    }

private slots:
    void newNotesTakeTheKeyboard_data()
    {
        QTest::addColumn<QString>("how");
        // Each row's value is the object name of the button or action to use. "tray" has no object
        // and goes through the slot the tray menu calls.
        QTest::addRow("the New note button") << "SpawnBut";
        QTest::addRow("the note list's menu, Ctrl+N") << "tvmSpawn";
        QTest::addRow("the tray menu") << "tray";
    }

    void newNotesTakeTheKeyboard()
    {
        QFETCH(QString, how);
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        QVERIFY(QTest::qWaitForWindowExposed(&noteList));
        noteList.activateWindow();
        QTRY_VERIFY(noteList.isActiveWindow());

        if (how == QLatin1String("SpawnBut"))
            QTest::mouseClick(noteList.findChild<QToolButton*>(how), Qt::LeftButton);
        else if (how == QLatin1String("tvmSpawn"))
            noteList.findChild<QAction*>(how)->trigger();
        else
            noteList.tvmSpawnClick(); // what the tray menu's New note asks for
        // The fixture starts with one note, so the new one is the second and sits at index 2.
        QCOMPARE(noteList.Notes().NoteCount(), 2);
        Anote* note = noteList.Notes().at(2);
        // QTRY waits because window activation and focus arrive through window-system events.
        QTRY_VERIFY(hasTheKeyboard(note));
    }

    void reopenedAndImportedNotesTakeTheKeyboard()
    {
        NoteListFixture fixture;
        fixture.settings->writeBool(QStringLiteral("Warn"), false);
        TNL& noteList = fixture.start();
        QVERIFY(QTest::qWaitForWindowExposed(&noteList));
        noteList.SpawnNote(true);
        noteList.Notes().at(2)->RT1()->setPlainText(QStringLiteral("closed for now"));
        // After closing, note 2 is expected as the book's last line, with -2 in the number column.
        noteList.tvmCloseNoteClick();
        noteList.tvmShowClosedClick();
        QTreeWidgetItem* book = noteList.tree().firstBook();
        QTreeWidgetItem* closed = book->child(book->childCount() - 1);
        QCOMPARE(closed->text(NoteTree::NoteNumColumn), QStringLiteral("-2"));
        noteList.tree().select(closed);
        // The list is made active again so that the reopened note has to take focus away from it.
        noteList.activateWindow();
        QTRY_VERIFY(noteList.isActiveWindow());

        // The reopened note must become the current one, keep number 2 and keep its text.
        noteList.tvmReOpenClick();
        Anote* reopened = noteList.Notes().current();
        QVERIFY(reopened && reopened->MyNum() == 2);
        QCOMPARE(reopened->RT1()->toPlainText(), QStringLiteral("closed for now"));
        QTRY_VERIFY(hasTheKeyboard(reopened));

        const QString text = fixture.home.filePath(QStringLiteral("list.txt"));
        // The prompter's queued answer stands in for the file the user picks to import.
        TestFiles::writeFile(text, QByteArrayLiteral("milk\r\neggs\r\n"));
        fixture.prompter.answers.enqueue(text);
        noteList.activateWindow();
        QTRY_VERIFY(noteList.isActiveWindow());
        noteList.tvmOpenNewClick();
        Anote* imported = noteList.Notes().current();
        QVERIFY(imported && imported != reopened);
        QTRY_VERIFY(hasTheKeyboard(imported));
    }

    // Docked left, as it starts, the list covers the first slots' designed places; docked right it covers none.
    void newNotesStandClearOfTheNoteList_data()
    {
        QTest::addColumn<bool>("anchorLeft");
        QTest::addRow("docked left") << true;
        QTest::addRow("docked right") << false;
    }

    void newNotesStandClearOfTheNoteList()
    {
        QFETCH(bool, anchorLeft);
        NoteListFixture fixture;
        // AnchorLeft is written before start-up so that the list docks on that side.
        fixture.settings->writeBool(QStringLiteral("AnchorLeft"), anchorLeft);
        TNL& noteList = fixture.start();
        QVERIFY(QTest::qWaitForWindowExposed(&noteList));
        // Slot 1 already holds the fixture's note, so slots 2 to 6 complete the cascade.
        for (int slot = 2; slot <= 6; ++slot)
            QVERIFY(noteList.SpawnNote(true));
        const QRect list = noteList.frameGeometry();
        for (int slot = 1; slot <= 6; ++slot) {
            const Anote* note = noteList.Notes().at(slot);
            const QRect place = note->frameGeometry();
            QVERIFY2(!place.intersects(list), qPrintable(QStringLiteral("slot %1").arg(slot)));
            // Moved sideways only, the cascade keeps its steps down the screen.
            QCOMPARE(place.top(), slot * 25);
            // Docked left, each note starts one pixel right of the list; docked right, it keeps
            // its designed place. For example, slot 3 docked right expects top 75 and left 75.
            QCOMPARE(place.left(), anchorLeft ? list.right() + 1 : slot * 25);
            // The note's record must hold the moved place, so the place that is saved matches the
            // one on screen.
            QCOMPARE(note->record().geometry, note->geometry());
        }
    }
};

QTEST_MAIN(NewNotesTest)
#include "tst_newnotes.moc"
