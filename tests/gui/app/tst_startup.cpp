/*
 * Drives the note program through whole runs, each on a fresh NoteListFixture: start the note
 * list, act on its notes, quit, then check the note files, the settings and the prompts the
 * fixture's prompter recorded. A start can be repeated on the same fixture to prove what one run
 * saved comes back in the next. The helpers write note files the way the program does, or byte for
 * byte through the C library, so that a test can lay out a store before start-up. Each test needs
 * start() before any use of the list, and checks on disk are made only after quit() or an explicit
 * autosave().
 */
#include "app/NoteTable.h"
#include "app/NoteTree.h"
#include "app/TrayMenu.h"
#include "note/PlimNoteForm.h"
#include "note/PnRichEdit.h"
#include "support/NoteListFixture.h"
#include "support/ScopedMount.h"

#include "store/LocalPath.h"
#include "store/NoteFileIO.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <QTreeWidgetItem>
#include <cstdio>
#include <sys/stat.h>

namespace {

using TestFiles::readAll;

// A note file as the program writes it.
QByteArray noteFile(const QString& title, const QString& text, bool visible = true)
{
    // Builds the bytes through NoteFileIO::compose, so a test's hand-made store matches what a
    // real save writes.
    NoteRecord record;
    record.MyTitle = title;
    record.visible = visible;
    QTextDocument body;
    body.setPlainText(text);
    return NoteFileIO::compose(QString(), record, body);
}

// Reads with fopen on the raw byte path instead of QFile, so a file whose name is not valid UTF-8
// can still be read; a file that cannot be opened yields an empty array.
QByteArray readRaw(const QByteArray& path)
{
    QByteArray bytes;
    if (FILE* file = std::fopen(path.constData(), "rb")) {
        char buffer[4096];
        size_t got = 0;
        // Reads in 4096-byte blocks until fread returns 0, at end of file or on error.
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, qsizetype(got));
        std::fclose(file);
    }
    return bytes;
}
using TestFiles::writeFile;

// Three saved notes in "Some notes", made by a first run of the program.
void makeThreeNotes(NoteListFixture& fixture)
{
    // A fresh store starts with one note in slot 1, so the two spawns fill slots 2 and 3 for the
    // loop below.
    TNL& first = fixture.start();
    QVERIFY(first.SpawnNote(true));
    QVERIFY(first.SpawnNote(true));
    for (int slot = 1; slot <= 3; ++slot)
        first.Notes().at(slot)->RT1()->setPlainText(QStringLiteral("note %1").arg(slot));
    // Quitting is what writes the three files; the count afterwards proves each slot became its
    // own file.
    QVERIFY(fixture.quit());
    QCOMPARE(fixture.noteFiles(QStringLiteral("Some notes")).size(), 3);
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // Checks what start-up makes from an empty store: one book, one visible note, and at quit the
    // note file, the colour file and the settings.
    void emptyStoreStartsWithOneNoteInSomeNotes()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        QCOMPARE(noteList.tree().bookCount(), 1);
        QCOMPARE(noteList.tree().firstBook()->text(0), QStringLiteral("Some notes"));
        QVERIFY(QFileInfo(fixture.bookPath(QStringLiteral("Some notes"))).isDir());
        QCOMPARE(noteList.Notes().NoteCount(), 1);
        QVERIFY(noteList.Notes().at(1)->isVisible());
        QCOMPARE(noteList.findChild<QLabel*>(QStringLiteral("NLtitleBar"))->text(), QStringLiteral("1 note"));

        QVERIFY(fixture.quit());
        const QStringList files = fixture.noteFiles(QStringLiteral("Some notes"));
        QCOMPARE(files.size(), 1);
        // The note has no title, so its file name starts with the fixed prefix that start-up gives
        // an untitled first note under the fixture's clock.
        QVERIFY(files.first().startsWith(QStringLiteral("_no title___1_120826_093000")));
        QVERIFY(QFile::exists(fixture.home.filePath(QStringLiteral("cColors.txt"))));
        QVERIFY(fixture.settings->contains(QStringLiteral("AutoHide")));
    }

    void quittingSavesOnlyTheChangedNote()
    {
        NoteListFixture fixture;
        makeThreeNotes(fixture);
        // The trailing slash lets file names be appended straight to the book path.
        const QString book = fixture.bookPath(QStringLiteral("Some notes")) + u'/';
        const QStringList names = fixture.noteFiles(QStringLiteral("Some notes"));
        QMap<QString, QByteArray> before;
        for (const QString& name : names)
            before[name] = readAll(book + name);

        // With the clock moved on, an unchanged list of names afterwards shows that no file was
        // renamed or added by the save.
        fixture.clock.advanceSeconds(60);
        TNL& second = fixture.start();
        QCOMPARE(second.Notes().NoteCount(), 3);
        // Slot 2 is edited and the others left alone, so any write to an unchanged note shows up
        // as a byte difference against the snapshot.
        Anote* changed = second.Notes().at(2);
        const QString changedName = QFileInfo(changed->record().Fname).fileName();
        changed->RT1()->setPlainText(QStringLiteral("changed"));
        QVERIFY(fixture.quit());

        // The changed note is written in place under its name; the others are not touched.
        QCOMPARE(fixture.noteFiles(QStringLiteral("Some notes")), names);
        for (const QString& name : names) {
            if (name == changedName)
                QVERIFY(readAll(book + name).contains("changed"));
            else
                QCOMPARE(readAll(book + name), before[name]);
        }
    }

    // One file in the book cannot be read as a note and one can; only the readable one must load,
    // and the other must be reported and kept byte for byte.
    void unreadableFilesAreReportedAndLeftAlone()
    {
        NoteListFixture fixture;
        QDir().mkpath(fixture.bookPath(QStringLiteral("Work")));
        const QString garbage = fixture.bookPath(QStringLiteral("Work")) + QStringLiteral("/broken.PN2");
        // These bytes are not a note file the reader accepts; the test only needs them reported
        // and left unchanged.
        const QByteArray bytes = QByteArrayLiteral("\x00\x01\xFF{{{{\\rtf1 no trailer here");
        writeFile(garbage, bytes);
        const QString good = fixture.bookPath(QStringLiteral("Work")) + QStringLiteral("/deep.PN2");
        // A note whose trailer holds only the title after 5000 opening braces, so the reader must
        // get past a long body to reach the title.
        writeFile(good, QByteArray(5000, '{') + QByteArrayLiteral("\r\n\xB7\xB7Plim Notes 1.0.0.0\r\nDeep\r\n"));
        // Docked right, the note list leaves the first note's designed place as it is.
        fixture.settings->writeBool(QStringLiteral("AnchorLeft"), false);

        TNL& noteList = fixture.start();
        QCOMPARE(noteList.Notes().NoteCount(), 1);
        QCOMPARE(noteList.Notes().at(1)->MyTitle(), QStringLiteral("Deep"));
        // Its trailer stops after the title: the note stands where a new note would.
        QCOMPARE(noteList.Notes().at(1)->geometry(), QRect(25, 25, 165, 200));
        // Exactly one prompt, naming the unreadable file by its full path.
        QCOMPARE(fixture.prompter.shown.size(), 1);
        QVERIFY(fixture.prompter.lastText().contains(garbage));

        QVERIFY(fixture.quit());
        // Quitting must not rewrite or remove the file it could not read.
        QCOMPARE(readAll(garbage), bytes);
    }

    // A file in a book that no note could come from is never read: start-up neither blocks on a
    // pipe nor reads a device or a huge file into memory. It is reported, left as it is, and every
    // other note loads.
    void filesThatCannotBeNotesAreReportedAndLeftAlone_data()
    {
        // Each row names how the odd file is made and the reason text the report must carry after
        // the file's path.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addRow("larger than any note") << QStringLiteral("huge") << QStringLiteral("larger than 64 MB");
        QTest::addRow("a named pipe") << QStringLiteral("fifo") << QStringLiteral("not a regular file");
        QTest::addRow("a link to an endless device") << QStringLiteral("zero") << QStringLiteral("not a regular file");
    }
    // Builds a book with one good note and one odd entry, then checks that start-up loads the good
    // one and reports the odd one.
    void filesThatCannotBeNotesAreReportedAndLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        NoteListFixture fixture;
        const QString book = fixture.bookPath(QStringLiteral("Work"));
        QVERIFY(QDir().mkpath(book));
        writeFile(book + QStringLiteral("/fine.PN2"), noteFile(QStringLiteral("Fine"), QString()));
        const QString odd = book + QStringLiteral("/odd.PN2");
        if (kind == QLatin1String("huge")) {
            QFile file(odd);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte over NoteFileIO::MaxNoteFileBytes, the smallest size the size check has to
            // turn away.
            QVERIFY(file.resize(NoteFileIO::MaxNoteFileBytes + 1)); // sparse: costs no disk space
        } else if (kind == QLatin1String("fifo")) {
            // A named pipe; opening it for reading would wait for a writer, so start-up must judge
            // it before any read.
            QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
        } else {
            // A symbolic link to /dev/zero, which never ends when read.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), odd));
        }

        TNL& noteList = fixture.start();
        QCOMPARE(noteList.Notes().NoteCount(), 1);
        QCOMPARE(noteList.Notes().at(1)->MyTitle(), QStringLiteral("Fine"));
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Some notes could not be read"));
        // The report names the file and then its reason in parentheses, as in "odd.PN2 (not a
        // regular file".
        QVERIFY(fixture.prompter.lastText().contains(odd + QStringLiteral(" (") + reason));
        QVERIFY(fixture.quit());
        if (kind == QLatin1String("huge"))
            QCOMPARE(QFileInfo(odd).size(), NoteFileIO::MaxNoteFileBytes + 1);
        // QFileInfo::exists follows the link, so isSymLink keeps the link row checked on the entry
        // itself rather than its target.
        QVERIFY(QFileInfo(odd).exists() || QFileInfo(odd).isSymLink());
    }

    // A save that fails at quit must keep the change in memory and ask the user before giving up
    // on it.
    void failedSaveKeepsTheNoteAndAsksBeforeQuitting()
    {
        NoteListFixture fixture;
        makeThreeNotes(fixture);
        TNL& noteList = fixture.start();
        Anote* note = noteList.Notes().at(1);
        // Slot 1 gets unsaved text, so quitting has to write it.
        note->RT1()->setPlainText(QStringLiteral("precious"));
        // The book's directory disappears under the running program.
        QVERIFY(QDir(fixture.bookPath(QStringLiteral("Some notes"))).removeRecursively());

        // The queued false declines to quit without saving, so quit() returns false and the
        // program keeps running.
        fixture.prompter.answers.enqueue(false);
        QVERIFY(!fixture.quit());
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Notes not saved"));
        QVERIFY(note->Dirty());

        // Once the directory is back, a second quit succeeds and the one file holds the text kept
        // from the failed attempt.
        QVERIFY(QDir().mkpath(fixture.bookPath(QStringLiteral("Some notes"))));
        QVERIFY(fixture.quit());
        const QStringList files = fixture.noteFiles(QStringLiteral("Some notes"));
        QCOMPARE(files.size(), 1);
        QVERIFY(readAll(fixture.bookPath(QStringLiteral("Some notes")) + u'/' + files.first()).contains("precious"));
    }

    // Typing starts a delayed save; a failing save warns once and keeps the note dirty until a
    // later save succeeds.
    void changesAreSavedSoonAfterTheLastEdit()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        // Saves the start-up note first, so the dirty flag and file count start clean.
        noteList.autosave();
        QCOMPARE(fixture.noteFiles(QStringLiteral("Some notes")).size(), 1);
        Anote* note = noteList.Notes().at(1);
        QVERIFY(!note->Dirty());

        note->RT1()->setPlainText(QStringLiteral("first draft"));
        // Any edit starts the timer with TNL::kAutosaveDelayMs, and autosave() is then called
        // directly instead of waiting.
        QVERIFY(noteList.autosaveTimer()->isActive());
        QCOMPARE(noteList.autosaveTimer()->interval(), TNL::kAutosaveDelayMs);

        // The directory goes away: the user hears about it once, and the note keeps its changes.
        QVERIFY(QDir(fixture.bookPath(QStringLiteral("Some notes"))).removeRecursively());
        // The first failed save after the directory vanished shows the "Notes not saved" prompt.
        noteList.autosave();
        QCOMPARE(fixture.prompter.shown.size(), 1);
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Notes not saved"));
        note->RT1()->setPlainText(QStringLiteral("second draft"));
        // A second failure in a row must not prompt again; the prompt count stays at 1.
        noteList.autosave();
        QCOMPARE(fixture.prompter.shown.size(), 1);
        QVERIFY(note->Dirty());

        QVERIFY(QDir().mkpath(fixture.bookPath(QStringLiteral("Some notes"))));
        // With the directory back, the same autosave writes the latest draft and clears the dirty
        // flag.
        noteList.autosave();
        QVERIFY(!note->Dirty());
        const QStringList files = fixture.noteFiles(QStringLiteral("Some notes"));
        QCOMPARE(files.size(), 1);
        QVERIFY(
            readAll(fixture.bookPath(QStringLiteral("Some notes")) + u'/' + files.first()).contains("second draft"));
    }

    // Changes made through the note's dialogs and commands reach the file by the same autosave as
    // typing: each starts the timer, and the file then holds the change.
    void changesBeyondTypingStartTheAutosave_data()
    {
        // Each row names the command that changes the note and a line its file must then hold.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("trailerLine");
        QTest::addRow("alarm editor") << QStringLiteral("alarm") << QByteArray(".WAV\r\n2\r\n");
        QTest::addRow("plim every visible note") << QStringLiteral("plim") << QByteArray("\r\nT\r\n");
        QTest::addRow("all notes same colour") << QStringLiteral("colour") << QByteArray("\r\n255\r\n");
    }
    // Each change is made through the list's own command rather than by typing, then must set the
    // note dirty and start the autosave timer.
    void changesBeyondTypingStartTheAutosave()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, trailerLine);
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        Anote* note = noteList.Notes().at(1);
        // Saving and stopping the timer first means an active timer below can only come from the
        // change under test.
        noteList.autosave();
        noteList.autosaveTimer()->stop();
        if (change == QLatin1String("alarm")) {
            // mnuAlarmClick opens a modal editor and blocks in its event loop; this zero-delay
            // timer runs inside that loop, picks the "One hour" choice and commits, letting the
            // call return.
            QTimer::singleShot(0, [] {
                QWidget* editor = QApplication::activeModalWidget();
                QVERIFY(editor);
                const QList<QRadioButton*> kinds = editor->findChildren<QRadioButton*>();
                const auto oneHour = std::find_if(kinds.begin(), kinds.end(), [](QRadioButton* kind) {
                    return kind->text() == QLatin1String("One hour");
                });
                QVERIFY(oneHour != kinds.end());
                (*oneHour)->click();
                editor->findChild<QPushButton*>(QStringLiteral("CommitBut"))->click();
            });
            noteList.mnuAlarmClick();
        } else if (change == QLatin1String("plim")) {
            noteList.PlimVisClick();
        } else {
            // The prompter answers the colour question with 0x0000FF, which is 255 in decimal, the
            // value this row's trailer line looks for.
            fixture.prompter.answers.enqueue(0x0000FF);
            noteList.tvmSameColorClick();
        }
        QVERIFY(note->Dirty());
        QVERIFY(noteList.autosaveTimer()->isActive());
        noteList.autosave();
        QVERIFY(!note->Dirty());
        // On failure the message shows the whole file, so the missing line can be seen.
        QVERIFY2(readAll(note->record().Fname).contains(trailerLine), readAll(note->record().Fname).constData());
        QVERIFY(fixture.quit());
    }

    // Turning from a note to another window, or hiding it, saves it without the quiet time after
    // typing (the timeouts stay well below that time).
    void leavingOrHidingANoteSavesItAtOnce()
    {
        // Leaving or hiding a note must save it at once, faster than the typing delay would.
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        noteList.autosave();
        Anote* note = noteList.Notes().at(1);
        // The note must be the active window first, so that activating the list below counts as
        // leaving it.
        note->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(note));

        note->RT1()->setPlainText(QStringLiteral("left behind"));
        noteList.activateWindow();
        // The timeout is a third of the autosave delay, so only the immediate save on leaving can
        // pass, not the timer.
        QTRY_VERIFY_WITH_TIMEOUT(!note->Dirty(), TNL::kAutosaveDelayMs / 3);
        const QString folder = fixture.bookPath(QStringLiteral("Some notes")) + u'/';
        QVERIFY(readAll(folder + fixture.noteFiles(QStringLiteral("Some notes")).first()).contains("left behind"));

        note->RT1()->setPlainText(QStringLiteral("put away"));
        // Hiding the note saves it at once, checked with the same short timeout.
        note->hideNote();
        QTRY_VERIFY_WITH_TIMEOUT(!note->Dirty(), TNL::kAutosaveDelayMs / 3);
        QVERIFY(readAll(folder + fixture.noteFiles(QStringLiteral("Some notes")).first()).contains("put away"));
        QVERIFY(fixture.quit());
    }

    // A save moves the note's file to its new name before writing there. When the write then fails
    // (the disk is full), the note must still be one file with its old text, known to the note by
    // the name it now has, so that the retry leaves no second file behind.
    void aFullDiskKeepsTheNoteInOneFile()
    {
        // Saving onto a full file system must leave the note in exactly one file, known to the
        // note by its current name, and a later retry must succeed without a stray copy.
        NoteListFixture fixture;
        const QString book = fixture.bookPath(QStringLiteral("Some notes"));
        QVERIFY(QDir().mkpath(book));
        // Mounts a small tmpfs over the book so the disk can be filled; where mount is not
        // permitted the test is skipped.
        ScopedMount tmpfs;
        if (!tmpfs.mountSmallTmpfs(book, QStringLiteral("256k")))
            QSKIP("mount is not allowed here, so a small file system cannot be made");
        TNL& noteList = fixture.start();
        Anote* note = noteList.Notes().at(1);
        note->RT1()->setPlainText(QStringLiteral("old words"));
        noteList.autosave();
        QCOMPARE(fixture.noteFiles(QStringLiteral("Some notes")).size(), 1);

        // The filler lies inside the mounted book, so filling it uses up the space the next save
        // needs.
        const QString filler = fixture.home.filePath(QStringLiteral("NoteBooks/Some notes/filler"));
        QVERIFY(ScopedMount::fillWith(filler));
        // Moving the clock changes the save time, so this save is one that moves the file to a new
        // name.
        fixture.clock.advanceSeconds(5);
        // 2000 copies of the 10-character phrase give 20000 characters, more than the filled file
        // system can take.
        note->RT1()->setPlainText(QStringLiteral("new words ").repeated(2000));
        noteList.autosave();
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Notes not saved"));
        QVERIFY(note->Dirty());
        QStringList files = fixture.noteFiles(QStringLiteral("Some notes"));
        QCOMPARE(files.size(), 1);
        // The note's Fname must match the one file left on disk, whatever name it carries after
        // the failed write.
        QCOMPARE(note->record().Fname, book + u'/' + files.first());
        QVERIFY(readAll(note->record().Fname).contains("old words"));

        // Freeing space and moving the clock again lets the retry save under a new name, still as
        // one file.
        QVERIFY(QFile::remove(filler));
        fixture.clock.advanceSeconds(5);
        noteList.autosave();
        QVERIFY(!note->Dirty());
        files = fixture.noteFiles(QStringLiteral("Some notes"));
        QCOMPARE(files.size(), 1);
        QVERIFY(readAll(book + u'/' + files.first()).contains("new words"));
        QVERIFY(fixture.quit());
    }

    // A title read from a file may hold any character. Its file name must still be one the next
    // start loads, and the title itself comes back as it was.
    void titlesWithControlCharactersKeepTheirNote_data()
    {
        // Each row is a title with control characters that the note file carries and the file name
        // must not.
        QTest::addColumn<QString>("title");
        QTest::addRow("NUL") << QStringLiteral("before\0after");
        QTest::addRow("tab and escape") << QStringLiteral("a\tb\x1B");
        QTest::addRow("delete and C1") << QStringLiteral("x\x7Fy\u0085z");
        QTest::addRow("only a NUL") << QStringLiteral("\0");
    }
    // A title with control characters must load as is, save under a file name the next start
    // accepts, and reload unchanged.
    void titlesWithControlCharactersKeepTheirNote()
    {
        QFETCH(QString, title);
        NoteListFixture fixture;
        const QString book = fixture.bookPath(QStringLiteral("Work"));
        QVERIFY(QDir().mkpath(book));
        writeFile(book + QStringLiteral("/odd.PN2"), noteFile(title, QStringLiteral("first words")));

        TNL& noteList = fixture.start();
        QCOMPARE(noteList.Notes().NoteCount(), 1);
        Anote* note = noteList.Notes().at(1);
        QCOMPARE(note->MyTitle(), title);
        note->RT1()->setPlainText(QStringLiteral("second words"));
        noteList.autosave();
        QVERIFY(!note->Dirty());
        const QStringList files = fixture.noteFiles(QStringLiteral("Work"));
        QCOMPARE(files.size(), 1);
        // Counts every file in the book, not only note files, so no second file is left beside the
        // note.
        QCOMPARE(QDir(book).entryList(QDir::Files).size(), 1);
        // Each character of the file name must be at least 0x20 and outside 0x7F to 0x9F, so no C0
        // control, DEL or C1 character is used.
        for (const QChar c : files.first())
            QVERIFY2(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F), qPrintable(files.first()));
        QVERIFY(fixture.quit());

        // A second start reads the saved file back; the title must come back with its control
        // characters and the text with the second edit.
        TNL& again = fixture.start();
        QCOMPARE(again.Notes().NoteCount(), 1);
        QCOMPARE(again.Notes().at(1)->MyTitle(), title);
        QCOMPARE(again.Notes().at(1)->RT1()->toPlainText(), QStringLiteral("second words"));
    }

    // Names on disk need not be valid UTF-8. Such books and notes show (with a stand-in for the
    // bytes that are not text), save back under the same book, and nothing else is touched.
    void namesThatAreNotTextStillShowAndSave()
    {
        // A book and a note whose names on disk are not valid UTF-8 must load, save back into the
        // same directory, and leave other files untouched.
        NoteListFixture fixture;
        // Works on the encoded byte form of the path, so names can be built that no QString would
        // produce.
        const QByteArray root = QFile::encodeName(fixture.booksPath());
        const QByteArray book = root + "/Caf\xE9";
        QVERIFY(QDir().mkpath(fixture.bookPath(QStringLiteral("Work"))));
        QCOMPARE(::mkdir(book.constData(), 0700), 0);
        // Writes with fopen on raw bytes, so the file lands under exactly the bytes given.
        const auto writeRaw = [](const QByteArray& path, const QString& title, const QString& text) {
            const QByteArray bytes = noteFile(title, text);
            FILE* file = std::fopen(path.constData(), "wb");
            QVERIFY(file);
            QCOMPARE(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file), size_t(bytes.size()));
            std::fclose(file);
        };
        const QByteArray inOddBook = book + "/R\xE9sum\xE9__1_010126_000000.PN2";
        const QByteArray oddName = root + "/Work/odd\xFF.PN2";
        writeRaw(inOddBook, QStringLiteral("R\u00E9sum\u00E9"), QStringLiteral("first"));
        writeRaw(oddName, QStringLiteral("Odd"), QStringLiteral("untouched"));
        // Snapshot of the note that will not be edited, to prove after quit that no save rewrote
        // it.
        const QByteArray untouched = readRaw(oddName);

        TNL& noteList = fixture.start();
        QCOMPARE(noteList.Notes().NoteCount(), 2);
        QStringList books;
        for (int i = 0; i < noteList.tree().bookCount(); ++i)
            books.append(noteList.tree().root()->child(i)->text(0));
        books.sort();
        // The book whose name is not valid UTF-8 shows with U+FFFD in place of the byte that is
        // not text.
        QCOMPARE(books, (QStringList{QStringLiteral("Caf\uFFFD"), QStringLiteral("Work")}));
        // Slot order depends on load order, so the edited note is picked by title instead of by
        // slot.
        Anote* resume = noteList.Notes().at(1)->MyTitle() == QStringLiteral("Odd") ? noteList.Notes().at(2)
                                                                                   : noteList.Notes().at(1);
        QCOMPARE(resume->RT1()->toPlainText(), QStringLiteral("first"));
        resume->RT1()->setPlainText(QStringLiteral("second"));
        noteList.autosave();
        QVERIFY(!resume->Dirty());
        QVERIFY(fixture.quit());

        QCOMPARE(readRaw(oddName), untouched);
        TNL& again = fixture.start();
        QCOMPARE(again.Notes().NoteCount(), 2);
        QStringList texts{again.Notes().at(1)->RT1()->toPlainText(), again.Notes().at(2)->RT1()->toPlainText()};
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("second"), QStringLiteral("untouched")}));
        QVERIFY(fixture.quit());
        // The book with the odd name is still the one directory, now holding the saved note.
        QCOMPARE(LocalPath::entries(fixture.booksPath(), LocalPath::Entries::Directories).size(), 2);
        // LocalPath::decode and LocalPath::encode must round-trip, so the listed name leads back
        // to the same raw file.
        const QStringList inBook = LocalPath::entries(LocalPath::decode(book), LocalPath::Entries::Files);
        QCOMPARE(inBook.size(), 1);
        QVERIFY(readRaw(book + '/' + LocalPath::encode(inBook.first())).contains("second"));
    }

    // Punctuation in a book name and a title must survive a save and a reload.
    void bookNamesWithPunctuationKeepTheirNotes()
    {
        NoteListFixture fixture;
        const QString book = QStringLiteral("Bob's list, v.2");
        QDir().mkpath(fixture.bookPath(book));
        TNL& noteList = fixture.start();
        // The store held no note, so start-up made one in the only book.
        QCOMPARE(noteList.Notes().NoteCount(), 1);
        QCOMPARE(noteList.Notes().at(1)->bookName(), book);
        // The file name below replaces the colon and the period with underscores: "Plans: week
        // 2.5" gives a name starting "Plans_ week 2_5__".
        noteList.Notes().at(1)->setMyTitle(QStringLiteral("Plans: week 2.5"));
        QVERIFY(fixture.quit());
        QCOMPARE(fixture.noteFiles(book).size(), 1);
        QVERIFY(fixture.noteFiles(book).first().startsWith(QStringLiteral("Plans_ week 2_5__")));

        // The title itself comes back with its punctuation, read from the file and not from its
        // name.
        TNL& again = fixture.start();
        QCOMPARE(again.Notes().NoteCount(), 1);
        QCOMPARE(again.Notes().at(1)->MyTitle(), QStringLiteral("Plans: week 2.5"));
    }

    // Settings written before start-up decide where the list docks and how a new note looks;
    // changed preferences are written back at quit.
    void placesTheListAndNewNotesFromSettings()
    {
        NoteListFixture fixture;
        fixture.settings->writeBool(QStringLiteral("AnchorLeft"), false);
        fixture.settings->writeInteger(QStringLiteral("NLl"), 17);
        fixture.settings->writeString(QStringLiteral("FontStyle"), QStringLiteral("-IU"));
        fixture.settings->writeInteger(QStringLiteral("DefWidth"), 220);
        TNL& noteList = fixture.start();
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        // With AnchorLeft false the list is docked on the right, its right edge on the primary
        // screen's right edge.
        QCOMPARE(noteList.x() + noteList.width(), screenWidth);

        Anote* note = noteList.Notes().at(1);
        // DefWidth 220 sets the width of the new note; the place and the height stay as for any
        // new note.
        QCOMPARE(note->geometry(), QRect(25, 25, 220, 200));
        // FontStyle "-IU" gives an italic, underlined and not bold font.
        const QFont font = note->RT1()->currentFont();
        QVERIFY(font.italic());
        QVERIFY(font.underline());
        QVERIFY(!font.bold());

        // "Make default" changes the whole look of new notes; all of it is kept at exit.
        noteList.preferences().look.DefColor = 0x00FF00;
        noteList.preferences().look.DefHeight = 240;
        QVERIFY(fixture.quit());
        QCOMPARE(fixture.settings->readInteger(QStringLiteral("DefColor"), 0), 0x00FF00);
        QCOMPARE(fixture.settings->readInteger(QStringLiteral("DefHeight"), 0), 240);
    }

    // More notes than windows: the rest are listed in their books, the user is told once, and each
    // opens when a window is free. None is left out in silence and no file is touched.
    void notesBeyondTheOpenLimitAreListedAndCanBeOpened()
    {
        // Writes more notes than NoteTable has slots; the extra three must be listed as closed and
        // reported in one prompt.
        NoteListFixture fixture;
        fixture.settings->writeBool(QStringLiteral("Warn"), false);
        const QString book = fixture.bookPath(QStringLiteral("Many"));
        QVERIFY(QDir().mkpath(book));
        const int total = NoteTable::kSlots + 3;
        for (int i = 0; i < total; ++i) {
            const QString title = QStringLiteral("Note %1").arg(i);
            // Each note is saved hidden, with its title as its text, so the reopened note can be
            // identified below.
            writeFile(book + QStringLiteral("/Note %1__1_010126_000000.PN2").arg(i), noteFile(title, title, false));
        }

        TNL& noteList = fixture.start();
        QCOMPARE(noteList.Notes().NoteCount(), NoteTable::kSlots);
        QCOMPARE(fixture.prompter.shown.size(), 1);
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Notes not opened"));
        QVERIFY(fixture.prompter.lastText().startsWith(QStringLiteral("3 notes were not opened")));
        QTreeWidgetItem* bookLine = noteList.tree().firstBook();
        QList<QTreeWidgetItem*> waiting;
        // The closed entries under the book are the notes that got no slot.
        for (int i = 0; i < bookLine->childCount(); ++i) {
            if (NoteTree::kindOf(bookLine->child(i)) == NoteTree::Kind::ClosedNote)
                waiting.append(bookLine->child(i));
        }
        QCOMPARE(waiting.size(), 3);
        // Listing and hiding closed notes leaves them listed.
        noteList.tvmShowClosedClick();
        noteList.tvmShowClosedClick();
        QCOMPARE(bookLine->childCount(), total);

        // Re-opening waits for a free window, then opens the note.
        noteList.tree().select(waiting.first());
        // With every slot full, re-opening asks the user instead of opening the note.
        noteList.tvmReOpenClick();
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Re-open note"));
        const QString waitingTitle = waiting.first()->text(NoteTree::TitleColumn);
        // Making slot 1 current and closing it frees that slot for the waiting note.
        noteList.Notes().CurNote = 1;
        noteList.tree().select(noteList.Notes().at(1)->MyTreeItem);
        noteList.tvmCloseNoteClick();
        noteList.tree().select(waiting.first());
        // The waiting note now opens into the freed slot 1, with its title and text.
        noteList.tvmReOpenClick();
        QCOMPARE(noteList.Notes().NoteCount(), NoteTable::kSlots);
        QCOMPARE(noteList.Notes().at(1)->MyTitle(), waitingTitle);
        QCOMPARE(noteList.Notes().at(1)->RT1()->toPlainText(), waitingTitle);

        QVERIFY(fixture.quit());
        // The note closed above keeps its file under the .PND suffix, so one fewer .PN2 file is
        // left.
        QCOMPARE(fixture.noteFiles(QStringLiteral("Many")).size(), total - 1);
        QCOMPARE(fixture.noteFiles(QStringLiteral("Many"), QStringLiteral("*.PND")).size(), 1);
    }

    // Spawning takes the lowest free slot until 100 notes are open; the 101st fails and the button
    // reports it.
    void spawnFillsTheLowestSlotUpToAHundred()
    {
        NoteListFixture fixture;
        fixture.settings->writeBool(QStringLiteral("AnchorLeft"), false);
        TNL& noteList = fixture.start();
        // Slot 1 holds the start-up note, so 99 spawns fill slots 2 to 100.
        for (int i = 2; i <= 100; ++i)
            QVERIFY(noteList.SpawnNote(false));
        // Slot 21 stands at the same spot the first note takes with the list docked right, so
        // placement starts over there.
        QCOMPARE(noteList.Notes().at(21)->pos(), QPoint(25, 25));
        // With all 100 slots full, SpawnNote returns false.
        QVERIFY(!noteList.SpawnNote(false));
        noteList.SpawnButClick();
        QCOMPARE(fixture.prompter.lastText(), QStringLiteral("Error attempting to spawn a new note"));
        QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Error"));
    }

    // A second start is the way back to a note list put away in any manner, also when the tray
    // that would bring it back has gone.
    void aSecondStartBringsBackTheNoteList_data()
    {
        // Each row names a way of putting the list away.
        QTest::addColumn<QString>("putAway");
        QTest::addRow("minimised") << QStringLiteral("minimise");
        QTest::addRow("hidden from the tray menu") << QStringLiteral("tmHideNL");
        QTest::addRow("the whole program hidden from the tray menu") << QStringLiteral("tmHide");
    }
    // bringToFront, the path a second start takes, must bring the list back from any way of
    // putting it away and clear both hide items in the tray menu.
    void aSecondStartBringsBackTheNoteList()
    {
        QFETCH(QString, putAway);
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        QVERIFY(QTest::qWaitForWindowExposed(&noteList));
        if (putAway == QLatin1String("minimise"))
            noteList.showMinimized();
        else if (putAway == QLatin1String("tmHideNL"))
            noteList.trayMenu()->tmHideNLClick();
        else
            noteList.trayMenu()->tmHideClick();
        // Minimising and hiding reach the window system later, so the check retries until it
        // holds.
        QTRY_VERIFY(noteList.isMinimized() || !noteList.isVisible());

        noteList.bringToFront();
        QTRY_VERIFY(noteList.isVisible() && !noteList.isMinimized());
        // Both hide items must be unchecked, or the tray menu would still show the list as hidden.
        QVERIFY(!noteList.trayMenu()->tmHideNL()->isChecked());
        QVERIFY(!noteList.trayMenu()->tmHide()->isChecked());
    }
};

// Creates the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
