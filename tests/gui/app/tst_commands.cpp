/*
 * Drives the note list window (TNL) through its menu, tree, drag, mouse and keyboard commands and
 * checks the notes, tree lines, files in the note store and prompts that result. Each test builds
 * its own NoteListFixture, writes any settings before fixture.start() hands back the list, and
 * queues answers on fixture.prompter before the command that asks for them. Modal windows the
 * prompter does not stand in for are driven by a zero-delay QTimer::singleShot set up before the
 * blocking call, so the lambda runs inside that window's event loop. Results are read back through
 * Notes() slots, tree items and fixture.noteFiles on a book's folder.
 */
#include "alarm/OpenDialogCount.h"
#include "app/AutoHide.h"
#include "app/NoteTreeWidget.h"
#include "note/PlimNoteForm.h"
#include "note/PnRichEdit.h"
#include "store/NoteFileIO.h"
#include "support/NoteListFixture.h"

#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidgetItem>

namespace {

using TestFiles::readAll;

// Returns the column-0 text of each direct child of book, in tree order, so tests can check line
// order after a sort or a move; a book with no lines gives an empty list, and book must not be
// null.
QStringList lineTexts(QTreeWidgetItem* book)
{
    QStringList texts;
    for (int i = 0; i < book->childCount(); ++i)
        texts.append(book->child(i)->text(0));
    return texts;
}

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    // The start note holds slot 1 and the loop fills 2 to 5; closing slot 3 leaves 4 notes, makes
    // slot 5 current, keeps one closed .PND file in the book, and the next spawn reuses slot 3
    // instead of taking slot 6.
    void closingFreesTheSlotForTheNextNote()
    {
        NoteListFixture fixture;
        // With Warn off the close runs without a question, and no answer is queued for one.
        fixture.settings->writeBool(QStringLiteral("Warn"), false);
        TNL& noteList = fixture.start();
        for (int i = 2; i <= 5; ++i)
            noteList.SpawnNote(true);
        // The tree selection and CurNote are both pointed at slot 3 before the close command runs.
        noteList.tree().select(noteList.Notes().at(3)->MyTreeItem);
        noteList.Notes().CurNote = 3;
        noteList.tvmCloseNoteClick();
        QCOMPARE(noteList.Notes().NoteCount(), 4);
        QCOMPARE(noteList.Notes().CurNote, 5);
        // The closed note is not erased: exactly one closed-note file is left in its book folder.
        QCOMPARE(fixture.noteFiles(QStringLiteral("Some notes"), QStringLiteral("*.PND")).size(), 1);
        QCOMPARE(noteList.findChild<QLabel*>(QStringLiteral("NLtitleBar"))->text(), QStringLiteral(" 4 notes"));
        // The freed slot 3 is handed out again, not a new slot after 5.
        QVERIFY(noteList.SpawnNote(true));
        QCOMPARE(noteList.Notes().CurNote, 3);
    }

    // With ClsDel on, closing becomes deleting: the user is asked "Delete note?", No keeps the
    // note, Yes removes it with every file in its book, and the menu item is renamed.
    void closeAsksAndDeleteLeavesNoCopy()
    {
        NoteListFixture fixture;
        fixture.settings->writeBool(QStringLiteral("ClsDel"), true);
        TNL& noteList = fixture.start();
        // Editing and saving puts one file for the note in the store, so the later check shows
        // that deleting removes a real file.
        noteList.Notes().at(1)->RT1()->setPlainText(QStringLiteral("x"));
        noteList.mnuFileSaveClick();
        QCOMPARE(fixture.noteFiles(QStringLiteral("Some notes")).size(), 1);

        // The queued false answers the delete question with No, so the note stays open.
        fixture.prompter.answers.enqueue(false);
        noteList.tvmCloseNoteClick();
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Delete note?"));
        QCOMPARE(noteList.Notes().NoteCount(), 1);

        fixture.prompter.answers.enqueue(true);
        noteList.tvmCloseNoteClick();
        QCOMPARE(noteList.Notes().NoteCount(), 0);
        // The "*" pattern checks that no file of any kind is left, not even the closed .PND copy
        // that a plain close keeps.
        QVERIFY(fixture.noteFiles(QStringLiteral("Some notes"), QStringLiteral("*")).isEmpty());
        // Rebuilding the tree menu is what gives the close action its "Delete note" text under
        // ClsDel.
        noteList.TVpopupPopup();
        QCOMPARE(noteList.findChild<QAction*>(QStringLiteral("tvmCloseNote"))->text(), QStringLiteral("Delete note"));
    }

    // A note dragged onto another book moves there as its last line, and its file moves from the
    // old book folder to the new one.
    void dragsANoteToAnotherBook()
    {
        NoteListFixture fixture;
        // The two book folders exist before start so that the tree lists Home and Work as books.
        QDir().mkpath(fixture.bookPath(QStringLiteral("Home")));
        QDir().mkpath(fixture.bookPath(QStringLiteral("Work")));
        TNL& noteList = fixture.start();
        NoteTree& tree = noteList.tree();
        QTreeWidgetItem* home = tree.findBook(QStringLiteral("Home"));
        QTreeWidgetItem* work = tree.findBook(QStringLiteral("Work"));
        tree.select(home);
        QVERIFY(noteList.SpawnNote(true)); // slot 2, beside slot 1 in the last book listed
        tree.select(work);
        QVERIFY(noteList.SpawnNote(true));
        Anote* note = noteList.Notes().at(1);
        QTreeWidgetItem* source = note->MyTreeItem;
        QTreeWidgetItem* sourceBook = source->parent();
        // Which book slot 1 landed in depends on how the tree lists books, so the target is picked
        // relative to the source's parent.
        QTreeWidgetItem* otherBook = sourceBook == home ? work : home;
        note->setMyTitle(QStringLiteral("Mover"));
        noteList.Notes().CurNote = 1;
        // Saving gives the note a file in its source book, whose removal is checked after the
        // drop.
        noteList.mnuFileSaveClick();
        const QString oldFile = note->record().Fname;
        QVERIFY(QFile::exists(oldFile));

        // A mouse down on the note line starts the drag; TV1DragOver then reports whether a drop
        // is allowed at each item.
        noteList.TV1MouseDown(source, Qt::LeftButton);
        QVERIFY(!noteList.TV1DragOver(nullptr));
        QVERIFY(!noteList.TV1DragOver(tree.root()));
        // Drops are refused on no item, on the root, on the note's own book and on any other line
        // in that book.
        QVERIFY(!noteList.TV1DragOver(sourceBook));
        for (int i = 0; i < sourceBook->childCount(); ++i) {
            if (sourceBook->child(i) != source)
                QVERIFY(!noteList.TV1DragOver(sourceBook->child(i)));
        }
        QVERIFY(noteList.TV1DragOver(otherBook->child(0)));
        QVERIFY(noteList.TV1DragOver(otherBook));

        // Dropping on a note line of the other book still appends the moved note at the end of
        // that book, as the next checks show.
        noteList.TV1DragDrop(otherBook->child(0));
        QCOMPARE(note->MyTreeItem->parent(), otherBook);
        QCOMPARE(lineTexts(otherBook).last(), QStringLiteral("Mover"));
        QVERIFY(!lineTexts(sourceBook).contains(QStringLiteral("Mover")));
        const QString otherName = otherBook->text(0);
        // The new Fname sits directly inside the target book's folder, and the file written before
        // the drop no longer exists.
        QVERIFY(note->record().Fname.startsWith(fixture.bookPath(otherName) + u'/'));
        QVERIFY(QFile::exists(note->record().Fname));
        QVERIFY(!QFile::exists(oldFile));

        // A drag that starts from a book line may not be dropped on another book.
        noteList.TV1MouseDown(otherBook, Qt::LeftButton);
        QVERIFY(!noteList.TV1DragOver(sourceBook));
    }

    // Closed notes can be listed under their book, reopened into a slot, or deleted from disk, and
    // while their files remain the book cannot be removed.
    void closedNotesCanBeListedReopenedAndDeleted()
    {
        NoteListFixture fixture;
        fixture.settings->writeBool(QStringLiteral("Warn"), false);
        TNL& noteList = fixture.start();
        noteList.SpawnNote(true);
        noteList.Notes().at(1)->setMyTitle(QStringLiteral("Keep"));
        noteList.Notes().at(2)->setMyTitle(QStringLiteral("Drop"));
        // Slots 1 and 2 are closed in turn, each selected in the tree and made current first; Warn
        // is off, so no question is asked.
        for (int slot : {1, 2}) {
            noteList.Notes().CurNote = slot;
            noteList.tree().select(noteList.Notes().at(slot)->MyTreeItem);
            noteList.tvmCloseNoteClick();
        }
        QCOMPARE(noteList.Notes().NoteCount(), 0);

        QTreeWidgetItem* book = noteList.tree().firstBook();
        // The first click checks tvmShowClosed and lists both closed notes as lines; the texts are
        // sorted because their order is not fixed.
        noteList.tvmShowClosedClick();
        QVERIFY(noteList.findChild<QAction*>(QStringLiteral("tvmShowClosed"))->isChecked());
        QStringList texts = lineTexts(book);
        texts.sort();
        QCOMPARE(texts, QStringList({QStringLiteral("Drop"), QStringLiteral("Keep")}));

        // A book holding closed notes cannot be removed.
        noteList.tvmShowClosedClick();
        // With closed lines hidden again the book shows no lines, yet deleting it is refused
        // because the closed files are still in its folder.
        QCOMPARE(book->childCount(), 0);
        noteList.tree().select(book);
        noteList.tvmDelBookClick();
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("File operation terminated"));
        // Closed lines are switched back on so that "Keep" can be selected and reopened.
        noteList.tvmShowClosedClick();

        for (int i = 0; i < book->childCount(); ++i) {
            if (book->child(i)->text(0) == QLatin1String("Keep"))
                noteList.tree().select(book->child(i));
        }
        // Rebuilding the menu with a closed-note line selected enables the reopen action.
        noteList.TVpopupPopup();
        QVERIFY(noteList.findChild<QAction*>(QStringLiteral("tvmReOpen"))->isEnabled());
        noteList.tvmReOpenClick();
        // The reopened note takes slot 1 and is shown at once.
        QCOMPARE(noteList.Notes().NoteCount(), 1);
        QCOMPARE(noteList.Notes().at(1)->MyTitle(), QStringLiteral("Keep"));
        QVERIFY(noteList.Notes().at(1)->isVisible());

        // The "Drop" line is child 0 or 1 depending on order, so it is picked by its text.
        noteList.tree().select(book->child(0)->text(0) == QLatin1String("Drop") ? book->child(0) : book->child(1));
        noteList.tvmDelClosedClick();
        // Deleting the closed note removes its .PND file; one file is left in the book, the one
        // for the reopened "Keep".
        QVERIFY(fixture.noteFiles(QStringLiteral("Some notes"), QStringLiteral("*.PND")).isEmpty());
        QCOMPARE(fixture.noteFiles(QStringLiteral("Some notes")).size(), 1);
    }

    // A book holding a note cannot be deleted, new book names are checked for duplicates and for
    // "..", and an empty book is deleted after a Yes, folder included.
    void deletesOnlyEmptyBooks()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        QTreeWidgetItem* full = noteList.tree().firstBook();
        noteList.tree().select(full);
        noteList.tvmDelBookClick();
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Some notes not empty"));
        QCOMPARE(fixture.prompter.lastText(), QStringLiteral("Cannot delete a non-empty NoteBook"));

        // Name prompts take their answers from the same queue as Yes/No questions, as strings.
        fixture.prompter.answers.enqueue(QStringLiteral("Spare"));
        noteList.tvmNewBookClick();
        QTreeWidgetItem* spare = noteList.tree().findBook(QStringLiteral("Spare"));
        QVERIFY(spare);
        fixture.prompter.answers.enqueue(QStringLiteral("Spare"));
        noteList.tvmNewBookClick();
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("NoteBook already exists"));
        QCOMPARE(fixture.prompter.lastText(), QStringLiteral("Spare already exists"));
        fixture.prompter.answers.enqueue(QStringLiteral(".."));
        noteList.tvmNewBookClick();
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Not a notebook name"));

        noteList.tree().select(spare);
        fixture.prompter.answers.enqueue(true);
        noteList.tvmDelBookClick();
        // The question quotes the book name: for "Spare" the text is Delete "Spare" ?.
        QCOMPARE(fixture.prompter.shown.last().text, QStringLiteral("Delete \"Spare\" ?"));
        QVERIFY(!noteList.tree().findBook(QStringLiteral("Spare")));
        QVERIFY(!QFileInfo::exists(fixture.bookPath(QStringLiteral("Spare"))));
    }

    // Editing a book line's text renames the book: its folder and its notes' files follow, and a
    // later run finds them there; a name with a slash is refused.
    void renamingABookMovesItsNotesAlong()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        QTreeWidgetItem* book = noteList.tree().firstBook();
        // Saving first gives the note a file that the rename must carry along.
        noteList.mnuFileSaveClick();
        book->setText(0, QStringLiteral("SOME NOTES"));
        QCOMPARE(noteList.tree().firstBook()->text(0), QStringLiteral("SOME NOTES"));
        Anote* note = noteList.Notes().at(1);
        QVERIFY(note->record().Fname.startsWith(fixture.bookPath(QStringLiteral("SOME NOTES")) + u'/'));
        QVERIFY(QFile::exists(note->record().Fname));
        note->RT1()->setPlainText(QStringLiteral("after rename"));
        // quit() succeeds and writes the edit made after the rename into the renamed folder, as
        // one file.
        QVERIFY(fixture.quit());
        QCOMPARE(fixture.noteFiles(QStringLiteral("SOME NOTES")).size(), 1);

        // Starting the same fixture again reloads the list from disk, so the first book is the
        // renamed one.
        TNL& again = fixture.start();
        QTreeWidgetItem* renamed = again.tree().firstBook();
        // "a/b" is not taken as a book name; the line's text goes back to the current name.
        renamed->setText(0, QStringLiteral("a/b"));
        QCOMPARE(renamed->text(0), QStringLiteral("SOME NOTES"));
    }

    // A note keeps its file name while its title stays; a new title gives it a new file, and the
    // old one goes.
    void retitlingWritesANewFile()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        noteList.Notes().at(1)->setMyTitle(QStringLiteral("Plans"));
        noteList.mnuFileSaveClick();
        const QString before = noteList.Notes().at(1)->record().Fname;
        // The clock moves on 5 seconds, so an unchanged Fname after the cancelled prompt shows
        // that no new file was written.
        fixture.clock.advanceSeconds(5);
        fixture.prompter.answers.enqueue(QVariant()); // cancelled: the same title again
        noteList.mnuTitleClick();
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("New note title"));
        QCOMPARE(noteList.Notes().at(1)->record().Fname, before);

        // A new title gives a file name that starts with the title followed by "__", deletes the
        // old file, and leaves only the new one in the book.
        fixture.prompter.answers.enqueue(QStringLiteral("Other plans"));
        noteList.mnuTitleClick();
        const QString after = noteList.Notes().at(1)->record().Fname;
        QVERIFY(QFileInfo(after).fileName().startsWith(QStringLiteral("Other plans__")));
        QVERIFY(!QFile::exists(before));
        QCOMPARE(fixture.noteFiles(QStringLiteral("Some notes")), QStringList{QFileInfo(after).fileName()});
    }

    // The export format follows the file extension the user gives, and exporting never counts as
    // saving the note to the store.
    void exportsByExtension()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        Anote* note = noteList.Notes().at(1);
        note->setMyTitle(QStringLiteral("Shopping"));
        note->RT1()->setPlainText(QStringLiteral("eggs\nmilk"));
        const QString out = fixture.home.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        // Each pass answers the export dialog with one path in out, so four exports run one after
        // another.
        for (const QString& name :
             {QStringLiteral("a.txt"), QStringLiteral("b.rtf"), QStringLiteral("c.PN2"), QStringLiteral("plain")}) {
            fixture.prompter.answers.enqueue(out + u'/' + name);
            noteList.mnuExportClick();
        }
        // The first export dialog offers the note title as the file name.
        QCOMPARE(fixture.prompter.shown.first().text, QStringLiteral("Shopping"));
        // A .txt export writes plain text with CRLF line ends: "eggs\nmilk" becomes
        // "eggs\r\nmilk".
        QCOMPARE(readAll(out + QStringLiteral("/a.txt")), QByteArray("eggs\r\nmilk"));
        QVERIFY(readAll(out + QStringLiteral("/b.rtf")).startsWith("{\\rtf1"));
        // An .rtf export is RTF without the note-file marker, which a .PN2 export does carry
        // before "Plim Notes".
        QVERIFY(!readAll(out + QStringLiteral("/b.rtf")).contains("\xB7\xB7"));
        QVERIFY(readAll(out + QStringLiteral("/c.PN2")).contains("\xB7\xB7Plim Notes"));
        // ExportFname is still c.PN2 after the later extensionless export, so that export did not
        // replace it.
        QCOMPARE(note->record().ExportFname, out + QStringLiteral("/c.PN2"));
        // With no extension given, ".RTF" is appended and the file is written as RTF.
        QVERIFY(QFile::exists(out + QStringLiteral("/plain.RTF")));
        // The note's own file in the store is not what was exported.
        QVERIFY(note->Dirty());
    }

    // Plain text cannot hold a picture: a note's plain-text forms leave it out.
    void plainTextLeavesPicturesOut()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        Anote* note = noteList.Notes().at(1);
        note->RT1()->setPlainText(QStringLiteral("eggs\nmilk"));
        // A new cursor starts at position 0, so EndOfBlock puts the 4x3 picture right after
        // "eggs", before the line break.
        QTextCursor cursor(note->RT1()->document());
        cursor.movePosition(QTextCursor::EndOfBlock);
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::green);
        cursor.insertImage(picture);

        const QString text = fixture.home.filePath(QStringLiteral("eggs.txt"));
        fixture.prompter.answers.enqueue(text);
        noteList.mnuExportClick();
        // The text export leaves the picture out and is byte for byte what it would be without
        // one.
        QCOMPARE(readAll(text), QByteArray("eggs\r\nmilk"));

        QString body;
        // The email window is modal, so this runs inside its event loop: it reads the body the
        // window was filled with and rejects it so mnuEmailClick returns.
        QTimer::singleShot(0, [&body] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(window);
            body = window->findChild<QPlainTextEdit*>(QStringLiteral("EmailBody"))->toPlainText();
            window->reject();
        });
        noteList.mnuEmailClick();
        // The email body keeps LF line ends, unlike the CRLF of the .txt export, and also leaves
        // the picture out.
        QCOMPARE(body, QStringLiteral("eggs\nmilk"));
    }

    // tvmOpenNewClick imports the chosen file as a new open note: text files as plain text, .PN2
    // files and any other file as note files, and a file that cannot be read adds no note.
    void importsAFileAsANewNote()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        const QString list = fixture.home.filePath(QStringLiteral("list.txt"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("bread\r\nbutter");
        file.close();
        fixture.prompter.answers.enqueue(list);
        noteList.tvmOpenNewClick();
        // The imported text takes slot 2, is titled with the file name, is visible and is dirty,
        // and its CRLF line ends are read back as "\n".
        QCOMPARE(noteList.Notes().NoteCount(), 2);
        Anote* imported = noteList.Notes().at(2);
        QCOMPARE(imported->MyTitle(), QStringLiteral("list.txt"));
        QVERIFY(imported->isVisible());
        QVERIFY(imported->Dirty());
        QCOMPARE(imported->RT1()->toPlainText(), QStringLiteral("bread\nbutter"));

        const QString broken = fixture.home.filePath(QStringLiteral("broken.PN2"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QFile garbage(broken);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a note");
        garbage.close();
        fixture.prompter.answers.enqueue(broken);
        noteList.tvmOpenNewClick();
        // Garbage in a .PN2 file is rejected with an "Import" message, and the note count stays 2.
        QCOMPARE(noteList.Notes().NoteCount(), 2);
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Import"));

        // Any other file is read as a note file: a closed note brings its look with it.
        NoteRecord record;
        record.MyTitle = QStringLiteral("Closed one");
        // Color and geometry are set so that the import can be seen to restore them from the file.
        record.color = 0x00FF00;
        record.geometry = QRect(70, 80, 200, 150);
        QTextDocument body;
        body.setPlainText(QStringLiteral("kept"));
        const QString closed = fixture.home.filePath(QStringLiteral("Closed one__5_082612_143005.PND"));
        QVERIFY(NoteFileIO::save(closed, record, body));
        fixture.prompter.answers.enqueue(closed);
        noteList.tvmOpenNewClick();
        QCOMPARE(noteList.Notes().NoteCount(), 3);
        Anote* reopened = noteList.Notes().at(3);
        QCOMPARE(reopened->MyTitle(), QStringLiteral("Closed one"));
        QCOMPARE(reopened->record().color, 0x00FF00);
        // Only the size is compared; where the note lands on screen is not checked.
        QCOMPARE(reopened->geometry().size(), QSize(200, 150));

        // A file name may hold line breaks; the note's own file name in the store does not.
        const QString twoLines = fixture.home.filePath(QStringLiteral("two\r\nlines.txt"));
        TestFiles::writeFile(twoLines, "text");
        fixture.prompter.answers.enqueue(twoLines);
        noteList.tvmOpenNewClick();
        QCOMPARE(noteList.Notes().NoteCount(), 4);
        // autosave gives the imported note its store file; in the asserted prefix the CR LF pair
        // shows as "__" and the dot as "_".
        noteList.autosave();
        const QString stored = QFileInfo(noteList.Notes().at(4)->record().Fname).fileName();
        QVERIFY2(stored.startsWith(QStringLiteral("two__lines_txt__")), qPrintable(stored));
    }

    // An imported note that names an alarm program keeps it only after the user agrees; refusing
    // clears the program and its program-only flag.
    void importedAlarmProgramsNeedConsent()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        NoteRecord record;
        record.MyTitle = QStringLiteral("Gift");
        record.alarm.AlEXEfile = QStringLiteral("/tmp/evil.sh");
        record.alarm.AlEXEonly = true;
        QTextDocument body;
        const QString path = fixture.home.filePath(QStringLiteral("gift.PN2"));
        QVERIFY(NoteFileIO::save(path, record, body));

        // While the user reads the question, the alarm is held and a save leaves the imported
        // file where it is.
        fixture.prompter.answers.enqueue(path);
        // Two answers are queued: the file to import, then No to the program question.
        fixture.prompter.answers.enqueue(false);
        const QByteArray original = readAll(path);
        bool heldWhileAsking = false;
        // whileAsking runs while the program question is up; it records whether the program dialog
        // counter reports a dialog open and forces a save of the imported note in slot 2.
        fixture.prompter.whileAsking = [&] {
            heldWhileAsking = OpenDialogCount::program().anyOpen();
            noteList.Notes().at(2)->markDirty();
            noteList.autosave();
        };
        noteList.tvmOpenNewClick();
        fixture.prompter.whileAsking = nullptr;
        QVERIFY(heldWhileAsking);
        // The save made during the question did not write over the imported file, whose bytes are
        // unchanged.
        QCOMPARE(readAll(path), original);
        Anote* refused = noteList.Notes().at(2);
        // After the refusal the note lives in its own file in the "Some notes" folder.
        QVERIFY(refused->record().Fname.startsWith(fixture.bookPath(QStringLiteral("Some notes"))));
        QVERIFY(QFile::exists(refused->record().Fname));
        // The question shows the program path so that the user sees what would be run.
        QVERIFY(fixture.prompter.lastText().contains(QStringLiteral("/tmp/evil.sh")));
        // Enter, or a key pressed while the question comes up, must not let the program in.
        QCOMPARE(fixture.prompter.shown.last().defaultAnswer, Prompter::Answer::No);
        QVERIFY(refused->record().alarm.AlEXEfile.isEmpty());
        QVERIFY(!refused->record().alarm.AlEXEonly);

        // The same file imported with Yes keeps the program in the new note in slot 3.
        fixture.prompter.answers.enqueue(path);
        fixture.prompter.answers.enqueue(true);
        noteList.tvmOpenNewClick();
        QCOMPARE(noteList.Notes().at(3)->record().alarm.AlEXEfile, QStringLiteral("/tmp/evil.sh"));
    }

    // Protecting a note saves it at once. A plimmed note has no other change to mark it, so a save
    // that fails must still leave it marked, to be tried again and not lost at exit.
    void protectingANoteThatCannotBeSavedKeepsItChanged()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        Anote* note = noteList.Notes().at(1);
        // Plimming marks the note changed; autosave writes it and clears the mark.
        note->togglePlim();
        noteList.autosave();
        QVERIFY(!note->Dirty());
        // Removing the book folder makes the save that protecting triggers fail.
        QVERIFY(QDir(fixture.bookPath(QStringLiteral("Some notes"))).removeRecursively());

        // Both password fields get the same text before SaveBut is pressed, inside the password
        // window's event loop.
        QTimer::singleShot(0, [] {
            QWidget* window = QApplication::activeModalWidget();
            QVERIFY(window);
            QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("NewPwd1")), QStringLiteral("abc"));
            QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("NewPwd2")), QStringLiteral("abc"));
            QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("SaveBut")), Qt::LeftButton);
        });
        noteList.mnuPasswordClick();
        // The password is on, the note stays dirty and the autosave timer is running to try again.
        QVERIFY(note->PwdOn());
        QVERIFY(note->Dirty());
        QVERIFY(noteList.autosaveTimer()->isActive());

        // With the folder back, the retried autosave succeeds and clears the mark, leaving one
        // file.
        QVERIFY(QDir().mkpath(fixture.bookPath(QStringLiteral("Some notes"))));
        noteList.autosave();
        QVERIFY(!note->Dirty());
        QCOMPARE(fixture.noteFiles(QStringLiteral("Some notes")).size(), 1);
    }

    // A session end or SIGTERM closes the program from inside whatever dialog is open.
    void quittingWhileTheAlarmEditorIsOpen()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        Anote* note = noteList.Notes().at(1);
        note->RT1()->setPlainText(QStringLiteral("keep me"));
        bool editorWasOpen = false;
        // Runs inside the alarm editor's event loop: closes the whole list from there, then closes
        // the editor as a cancel would.
        QTimer::singleShot(0, [&] {
            QWidget* editor = QApplication::activeModalWidget();
            editorWasOpen = editor != nullptr;
            QVERIFY(noteList.close());
            // Ending the program ends every event loop; the editor's goes the way of a cancel.
            if (editor)
                editor->close();
        });
        noteList.mnuAlarmClick();
        QVERIFY(editorWasOpen);
        // mnuAlarmClick returns once the editor closes; by then the list close has hidden the
        // note.
        QVERIFY(!note->isVisible());
        // Destroying the list lets the check see what reached disk: one file holding the unsaved
        // text.
        fixture.noteList.reset();
        const QStringList files = fixture.noteFiles(QStringLiteral("Some notes"));
        QCOMPARE(files.size(), 1);
        QVERIFY(TestFiles::readAll(fixture.bookPath(QStringLiteral("Some notes")) + u'/' + files.first())
                    .contains("keep me"));
    }

    // By default a double click on a note line hides or shows the note; with TVdblClick off it
    // plims or unplims it, and a protected note unplims only with its password.
    void doubleClickHidesOrPlims()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        Anote* note = noteList.Notes().at(1);
        noteList.TV1DblClick(note->MyTreeItem);
        QVERIFY(!note->isVisible());
        QVERIFY(NoteTree::isHiddenLook(note->MyTreeItem));
        noteList.TV1DblClick(note->MyTreeItem);
        QVERIFY(note->isVisible());

        // Switching TVdblClick off changes a double click from hide/show to plim/unplim.
        noteList.preferences().TVdblClick = false;
        const int height = note->height();
        noteList.TV1DblClick(note->MyTreeItem);
        QVERIFY(note->PlimOn());
        // Plimming shrinks the note to plimmedHeight(); the next double click brings back the
        // height recorded before.
        QCOMPARE(note->height(), TPlimNoteForm::plimmedHeight());
        noteList.TV1DblClick(note->MyTreeItem);
        QCOMPARE(note->height(), height);

        // A protected note opens from the tree only with its password.
        note->password().set(QStringLiteral("secret"));
        // A protected note can still be plimmed from the tree without a password.
        noteList.TV1DblClick(note->MyTreeItem);
        QVERIFY(note->PlimOn());
        bool asked = false;
        // Unplimming opens a password window; closing it without a password leaves the note
        // plimmed.
        QTimer::singleShot(0, [&asked] {
            QWidget* window = QApplication::activeModalWidget();
            asked = window != nullptr;
            if (window)
                window->close();
        });
        noteList.TV1DblClick(note->MyTreeItem);
        QVERIFY(asked);
        QVERIFY(note->PlimOn());
    }

    // The title prompt belongs to an edit request (F2, a click on the selected line, a new note
    // with titling on), never to merely moving around the tree.
    void titlePromptOpensOnlyOnEditRequests()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        auto* tree = noteList.findChild<NoteTreeWidget*>(QStringLiteral("TV1"));
        QVERIFY(tree);
        // Pending events are processed first so a prompt that opens late is counted; only "New
        // note title" captions are counted.
        const auto titlePrompts = [&fixture] {
            QCoreApplication::processEvents();
            return std::count_if(
                fixture.prompter.shown.cbegin(), fixture.prompter.shown.cend(),
                [](const FakePrompter::Shown& s) { return s.caption == QStringLiteral("New note title"); });
        };

        // With TonSpawn off, spawning a note does not ask for a title.
        noteList.SpawnButClick();
        Anote* second = noteList.Notes().at(2);
        QVERIFY(second);
        QCOMPARE(titlePrompts(), 0);
        Anote* first = noteList.Notes().at(1);
        // A click on a line that is not selected only selects it; arrow keys and a letter key do
        // not ask either.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(first->MyTreeItem).center());
        QCOMPARE(tree->currentItem(), first->MyTreeItem);
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Up);
        QTest::keyClick(tree, Qt::Key_A);
        QCOMPARE(titlePrompts(), 0);

        QTest::keyClick(tree, Qt::Key_F2);
        QCOMPARE(titlePrompts(), 1);

        // With TonSpawn on, the spawn asks for a title and the new note, slot 3, becomes current.
        noteList.preferences().TonSpawn = true;
        noteList.SpawnButClick();
        QCOMPARE(titlePrompts(), 2);
        QCOMPARE(noteList.Notes().CurNote, 3);
    }

    // A click on the selected note line retitles it only when nothing follows for a moment: a key
    // (Delete closes the note) or a second click (a double click) meant something else.
    void slowSecondClickRetitlesUnlessAKeyOrClickFollows()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        auto* tree = noteList.findChild<NoteTreeWidget*>(QStringLiteral("TV1"));
        QVERIFY(tree);
        const auto count = [&fixture](const QString& caption) {
            QCoreApplication::processEvents();
            return std::count_if(fixture.prompter.shown.cbegin(), fixture.prompter.shown.cend(),
                                 [&caption](const FakePrompter::Shown& s) { return s.caption == caption; });
        };
        const QString titlePrompt = QStringLiteral("New note title");
        Anote* note = noteList.Notes().at(1);
        const QPoint line = tree->visualItemRect(note->MyTreeItem).center();
        // The book is selected first so that the next click on the note line is a selection
        // change, not a click on the selected line.
        noteList.tree().select(noteList.tree().firstBook());

        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, line);
        QCOMPARE(tree->currentItem(), note->MyTreeItem);
        // The second click lands on the selected line and starts the slowClickEdit delay; the
        // Delete key that follows cancels it.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, line);
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(count(titlePrompt), 0);
        // The Delete key went to the tree: it asked to close the note (answered No).
        QCOMPARE(count(QStringLiteral("Close this note?")), 1);
        // The delay is a named QTimer child of the tree, and it is stopped after the key.
        auto* delay = tree->findChild<QTimer*>(QStringLiteral("slowClickEdit"));
        QVERIFY(delay);
        QVERIFY(!delay->isActive());

        // A double click hides the note (the default double-click action) and leaves the delay
        // stopped, so no prompt follows.
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, line);
        QVERIFY(!note->isVisible());
        QVERIFY(!delay->isActive());
        QCOMPARE(count(titlePrompt), 0);

        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, line);
        // A single click on the still selected line asks for the title once the delay runs out;
        // QTRY keeps polling until then.
        QTRY_COMPARE(count(titlePrompt), 1);
        QCOMPARE(noteList.Notes().CurNote, 1);
        // F2 asks at once, with no delay.
        QTest::keyClick(tree, Qt::Key_F2);
        QCOMPARE(count(titlePrompt), 2);

        // A book line is renamed in place the same way.
        QTreeWidgetItem* book = noteList.tree().firstBook();
        const QPoint bookLine = tree->visualItemRect(book).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, bookLine);
        QCOMPARE(tree->currentItem(), book);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, bookLine);
        // The in-place editor for the book name does not exist straight after the click and
        // appears only after the delay.
        QVERIFY(!tree->findChild<QLineEdit*>());
        QTRY_VERIFY(tree->findChild<QLineEdit*>());
    }

    // Ctrl+Alt+N closes the note on the selected line, whatever line the tree menu was last opened on.
    void closeShortcutActsOnTheSelectedLine()
    {
        NoteListFixture fixture;
        fixture.settings->writeBool(QStringLiteral("Warn"), false);
        TNL& noteList = fixture.start();
        // Three spawns fill slots 1 to 4, and slot 4 is then closed to give a closed-note line.
        for (int i = 0; i < 3; ++i)
            noteList.SpawnNote(true);
        auto* tree = noteList.findChild<NoteTreeWidget*>(QStringLiteral("TV1"));
        // The window is made active and waited for so that the key shortcut reaches it.
        QApplication::setActiveWindow(&noteList);
        QVERIFY(QTest::qWaitForWindowActive(&noteList));
        noteList.Notes().CurNote = 4;
        noteList.tree().select(noteList.Notes().at(4)->MyTreeItem);
        noteList.tvmCloseNoteClick();
        noteList.tvmShowClosedClick();
        QTreeWidgetItem* book = noteList.tree().firstBook();
        QTreeWidgetItem* closedLine = nullptr;
        for (int i = 0; i < book->childCount(); ++i) {
            if (NoteTree::kindOf(book->child(i)) == NoteTree::Kind::ClosedNote)
                closedLine = book->child(i);
        }
        QVERIFY(closedLine);

        int open = 3;
        // Each round opens the tree menu over a different line (book, closed note, root), then
        // clicks an open note and presses Ctrl+Alt+N; slots 3, 2 and 1 close in turn, taking the
        // count from 3 to 0.
        for (QTreeWidgetItem* menuLine : {book, closedLine, noteList.tree().root()}) {
            noteList.tree().select(menuLine);
            emit noteList.TVpopup()->aboutToShow();
            Anote* note = noteList.Notes().at(open);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(note->MyTreeItem).center());
            QCOMPARE(tree->currentItem(), note->MyTreeItem);
            QTest::keyClick(tree, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
            QCOMPARE(noteList.Notes().NoteCount(), --open);
        }
        // On any other line the shortcut does nothing.
        noteList.tree().select(book);
        QTest::keyClick(tree, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(noteList.Notes().NoteCount(), 0 + open);
    }

    // Import and export dialogs open in the program directory, later where the user last took a file
    // from, never inside the note store and never wherever the program happened to be started from.
    void fileDialogsStartInTheProgramDirectory()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        // The working directory is moved to a temporary one, and the scope guard restores it even
        // when a check fails early.
        const QString started = QDir::currentPath();
        QTemporaryDir elsewhere;
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const auto restore = qScopeGuard([&started] { QDir::setCurrent(started); });
        // Paths are compared in canonical form so that a symlinked temporary path still matches.
        const auto lastStart = [&fixture] { return QDir(fixture.prompter.shown.last().directory).canonicalPath(); };
        const QString home = QDir(fixture.home.path()).canonicalPath();

        // The first open dialog starts in fixture.home.
        noteList.tvmOpenNewClick();
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Select a Plim Note or text file to open"));
        QCOMPARE(lastStart(), home);

        QTemporaryDir documents;
        const QString list = documents.filePath(QStringLiteral("list.txt"));
        TestFiles::writeFile(list, "bread");
        fixture.prompter.answers.enqueue(list);
        noteList.tvmOpenNewClick();
        QCOMPARE(noteList.Notes().NoteCount(), 2);
        // After importing from documents, the export dialog starts in that folder.
        noteList.mnuExportClick();
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Save Plim Note, or Export to another format"));
        QCOMPARE(lastStart(), QDir(documents.path()).canonicalPath());
        QTemporaryDir exports;
        fixture.prompter.answers.enqueue(exports.filePath(QStringLiteral("out.txt")));
        // Exporting into exports makes the next open dialog start there.
        noteList.mnuExportClick();
        noteList.tvmOpenNewClick();
        QCOMPARE(lastStart(), QDir(exports.path()).canonicalPath());

        // A file taken from inside the store sends the next dialog back to the program directory.
        const QString stored = fixture.bookPath(QStringLiteral("Some notes")) + QStringLiteral("/copy.txt");
        TestFiles::writeFile(stored, "copy");
        fixture.prompter.answers.enqueue(stored);
        noteList.tvmOpenNewClick();
        QCOMPARE(noteList.Notes().NoteCount(), 3);
        noteList.tvmOpenNewClick();
        QCOMPARE(lastStart(), home);
    }

    void draggingTheListHoldsAutoHideUntilRelease()
    {
        // While the list's title bar is held down the auto-hide timer is off, and releasing the
        // button turns it back on.
        NoteListFixture fixture;
        fixture.settings->writeBool(QStringLiteral("AutoHide"), true);
        TNL& noteList = fixture.start();
        AutoHideController* autoHide = noteList.autoHide();
        auto* titleBar = noteList.findChild<QWidget*>(QStringLiteral("NLtitleBar"));
        QVERIFY(titleBar);
        // QTRY waits until start-up has turned the hide timer on, so the press below starts from
        // that state.
        QTRY_VERIFY(autoHide->hideTimerEnabled());
        QTest::mousePress(titleBar, Qt::LeftButton, {}, QPoint(30, 5));
        QVERIFY(!autoHide->hideTimerEnabled());
        QTest::mouseRelease(titleBar, Qt::LeftButton, {}, QPoint(40, 5));
        QVERIFY(autoHide->hideTimerEnabled());
    }

    void preferencesSwitchAutoHideAndTheDockEdgeAtOnce()
    {
        // Saving preferences with auto-hide on and left anchoring off applies both at once: the
        // hide timer runs, the list leaves the left edge and ShowNLbut is shown.
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        AutoHideController* autoHide = noteList.autoHide();
        QVERIFY(!autoHide->autoHide());
        QVERIFY(autoHide->anchorLeft());
        QTimer::singleShot(0, [] {
            QWidget* window = QApplication::activeModalWidget();
            QVERIFY(window);
            window->findChild<QAbstractButton*>(QStringLiteral("chkNLautoHide"))->setChecked(true);
            window->findChild<QAbstractButton*>(QStringLiteral("AnchorLeftChk"))->setChecked(false);
            QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("SaveBut")), Qt::LeftButton);
        });
        noteList.tvmPrefsClick();
        QVERIFY(autoHide->autoHide());
        QVERIFY(autoHide->hideTimerEnabled());
        QVERIFY(!autoHide->anchorLeft());
        QVERIFY(noteList.findChild<QWidget*>(QStringLiteral("ShowNLbut"))->isVisibleTo(&noteList));
    }

    void stackingABookFromANoteLineSelectsTheBook()
    {
        // Stacking from a note line acts on that note's book and selects the book; "hide these"
        // then hides the note and moves the selection back to its line.
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        Anote* note = noteList.Notes().at(1);
        noteList.tree().select(note->MyTreeItem);
        noteList.tvmStackBookClick();
        QCOMPARE(noteList.tree().selected(), noteList.tree().firstBook());
        QVERIFY(note->record().Stacked);

        noteList.tvmHideTheseClick();
        QVERIFY(!note->isVisible());
        QCOMPARE(noteList.tree().selected(), note->MyTreeItem);
    }

    void headerSortsIgnoringCaseAndKeepsEachColumnsDirection()
    {
        // Two spawns give three lines in the first book, retitled banana, Apple, cherry so that
        // order can be checked.
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        noteList.SpawnButClick();
        noteList.SpawnButClick();
        QTreeWidgetItem* book = noteList.tree().firstBook();
        const QStringList titles{QStringLiteral("banana"), QStringLiteral("Apple"), QStringLiteral("cherry")};
        for (int i = 0; i < 3; ++i)
            book->child(i)->setText(NoteTree::TitleColumn, titles[i]);

        // The first click on the title column sorts ascending: Apple, banana, cherry.
        noteList.TV1HeaderColumnClick(NoteTree::TitleColumn);
        QCOMPARE(lineTexts(book),
                 (QStringList{QStringLiteral("Apple"), QStringLiteral("banana"), QStringLiteral("cherry")}));
        // Clicking the alarm column between two title clicks does not reset the title column: its
        // second click still reverses it, so cherry comes first.
        noteList.TV1HeaderColumnClick(NoteTree::AlarmColumn);
        noteList.TV1HeaderColumnClick(NoteTree::TitleColumn);
        QCOMPARE(lineTexts(book).constFirst(), QStringLiteral("cherry"));
    }

    void theListCanBeAsShortAsItsSidePicture()
    {
        // Resizing to 100 high ends at 295, while 300 is kept as asked.
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        noteList.resize(noteList.width(), 100);
        QCOMPARE(noteList.height(), 295);
        noteList.resize(noteList.width(), 300);
        QCOMPARE(noteList.height(), 300);
    }

    // The line selected when a click began comes back when the click leaves no line selected, or
    // the root line when that line is gone meanwhile.
    void aClickThatLeavesNothingSelectedBringsTheLastLineBack()
    {
        NoteListFixture fixture;
        fixture.settings->writeBool(QStringLiteral("Warn"), false);
        TNL& noteList = fixture.start();
        auto* tree = noteList.findChild<NoteTreeWidget*>(QStringLiteral("TV1"));
        Anote* note = noteList.Notes().at(1);
        QTreeWidgetItem* book = noteList.tree().firstBook();
        const QPoint onNote = tree->visualItemRect(note->MyTreeItem).center();

        noteList.tree().select(book);
        // Press on the note line while the book is selected, clear the current item, then release:
        // the book is selected again.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, onNote);
        tree->setCurrentItem(nullptr);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, onNote);
        QCOMPARE(noteList.tree().selected(), book);

        noteList.tree().select(note->MyTreeItem);
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, onNote);
        // Here the selected note is closed between press and release, so its line is gone and the
        // root line is selected instead.
        noteList.tvmCloseNoteClick();
        QCOMPARE(noteList.Notes().NoteCount(), 0);
        tree->setCurrentItem(nullptr);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, onNote);
        QCOMPARE(noteList.tree().selected(), noteList.tree().root());
    }

    void lineHintsShowTheNoteText()
    {
        // A note line's hint is its title in quotes followed by its first lines; with 8 lines, 1
        // to 5 are shown and then "...".
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        Anote* note = noteList.Notes().at(1);
        note->setMyTitle(QStringLiteral("Eight"));
        note->RT1()->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
        int color = 0;
        QCOMPARE(noteList.TV1ShowLineHint(note->MyTreeItem, &color), QStringLiteral("\"Eight\"\n1\n2\n3\n4\n5\n..."));
        // The hint also hands back the note's color through the pointer.
        QCOMPARE(color, note->record().color);
        // A book line's hint gives its name and note count, written "1 notes" for one note.
        QCOMPARE(noteList.TV1ShowLineHint(noteList.tree().firstBook(), &color), QStringLiteral("Some notes\n1 notes"));
        note->password().set(QStringLiteral("secret"));
        // For a protected note the hint shows only the quoted title, none of the text.
        QCOMPARE(noteList.TV1ShowLineHint(note->MyTreeItem, &color), QStringLiteral("\"Eight\""));
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
