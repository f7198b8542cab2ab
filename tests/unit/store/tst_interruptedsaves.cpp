/*
 * Lays out, in a fresh two-book store, the files that a save cut short by a crash would leave,
 * then runs InterruptedSaves::recover and checks what each book holds. Each row names files with a
 * short word for their text. lay turns those words into note bytes built by noteBytes, and
 * contents reads the books back into the same words. A row therefore compares whole directories,
 * leftovers included. Two more tests check that a move record cannot reach outside the store, and
 * that a move onto another file system is done by writing the new file and then removing the old
 * one.
 */
#include "store/InterruptedSaves.h"
#include "store/NoteFile.h"
#include "store/NoteFileIO.h"
#include "store/NotebookStore.h"
#include "support/ScopedMount.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

// What a crash in the middle of a save leaves on disk, and what the next start makes of it: every
// note once, with the newest text that was written completely, and nothing left over.

using namespace Qt::Literals::StringLiterals;
using TestFiles::readAll;
using TestFiles::writeFile;

namespace {

// Builds the bytes of a whole note file titled Shopping, with text as its plain body, so that rows
// can tell files apart by the words in their body.
QByteArray noteBytes(const QString& text)
{
    NoteRecord record;
    record.MyTitle = QStringLiteral("Shopping");
    QTextDocument body;
    body.setPlainText(text);
    return NoteFileIO::compose(QStringLiteral("/anywhere.PN2"), record, body);
}

// The book's files by name, each with the text it holds ("cut" for a file that is not whole).
QMap<QString, QString> contents(const QString& directory)
{
    QMap<QString, QString> files;
    // Hidden files are listed too, so a leftover temporary or record of any name shows up in the
    // comparison.
    for (const QString& name : QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QByteArray bytes = readAll(directory + u'/' + name);
        // A file counts as cut unless NoteFile::isWhole accepts it and its body holds one of the
        // three marker phrases.
        QString text = QStringLiteral("cut");
        for (const char* word : {"old", "new", "moved"}) {
            if (NoteFile::isWhole(bytes) && bytes.contains(QByteArray("text of ") + word))
                text = QString::fromLatin1(word);
        }
        files.insert(name, text);
    }
    return files;
}

} // namespace

class InterruptedSavesTest : public QObject {
    Q_OBJECT
private slots:
    // Every row starts from an empty temporary directory holding just the books Home and Away, so
    // nothing from another row is seen.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_unique<NotebookStore>(m_dir->path());
        QVERIFY(m_store->createBook(QStringLiteral("Home")) == NotebookStore::BookResult::Done);
        QVERIFY(m_store->createBook(QStringLiteral("Away")) == NotebookStore::BookResult::Done);
    }

    // Each row lays out files in "Home" and "Away" (name => text; "cut" for half a file, a move
    // record holds its target's name in "Away") and says what both books hold after recovery.
    void finishesOrUndoesEveryInterruptedSave_data()
    {
        using Files = QMap<QString, QString>;
        QTest::addColumn<Files>("home");
        QTest::addColumn<Files>("away");
        QTest::addColumn<Files>("homeAfter");
        QTest::addColumn<Files>("awayAfter");
        const QString note = QStringLiteral("a__1.PN2");
        // A temporary is the note's name plus .plim- and six characters; the lookalike row below
        // varies exactly this shape.
        const QString temporary = QStringLiteral("a__1.PN2.plim-Xy12Zq");
        // A move record sits beside the note and, through lay, holds the full path of target in
        // Away.
        const QString record = QStringLiteral("a__1.PN2.moving-to");
        const QString target = QStringLiteral("a__2.PN2");

        // A whole temporary beside the note is newer text that was never renamed over it, so
        // recovery finishes the rename.
        QTest::addRow("whole new text not yet renamed over the note")
            << Files{{note, u"old"_s}, {temporary, u"new"_s}} << Files{} << Files{{note, u"new"_s}} << Files{};
        QTest::addRow("whole first text of a new note")
            << Files{{temporary, u"new"_s}} << Files{} << Files{{note, u"new"_s}} << Files{};
        // A cut temporary is deleted and the old note stays; the row after shows the same for a
        // closed .PND note.
        QTest::addRow("new text cut short")
            << Files{{note, u"old"_s}, {temporary, u"cut"_s}} << Files{} << Files{{note, u"old"_s}} << Files{};
        QTest::addRow("a closed note's write cut short")
            << Files{{u"b__1.PND"_s, u"old"_s}, {u"b__1.PND.plim-abcdef"_s, u"cut"_s}} << Files{}
            << Files{{u"b__1.PND"_s, u"old"_s}} << Files{};
        // With a record and a whole target in Away, the move counts as done: the old file and the
        // record go, and the target stays.
        QTest::addRow("moved: written in the other book, the old file still there")
            << Files{{note, u"old"_s}, {record, target}} << Files{{target, u"moved"_s}} << Files{}
            << Files{{target, u"moved"_s}};
        QTest::addRow("moved: the record left after the old file went")
            << Files{{record, target}} << Files{{target, u"moved"_s}} << Files{} << Files{{target, u"moved"_s}};
        // With the record but no target, the move is undone: only the record is removed.
        QTest::addRow("move begun, nothing written in the other book")
            << Files{{note, u"old"_s}, {record, target}} << Files{} << Files{{note, u"old"_s}} << Files{};
        // A whole temporary of the target is finished into the target and the move completed; a
        // cut one, in the next row, is removed and the move undone.
        QTest::addRow("move whose new file is still a whole temporary")
            << Files{{note, u"old"_s}, {record, target}} << Files{{target + u".plim-q1w2e3"_s, u"moved"_s}} << Files{}
            << Files{{target, u"moved"_s}};
        QTest::addRow("move whose new file was cut short")
            << Files{{note, u"old"_s}, {record, target}} << Files{{target + u".plim-q1w2e3"_s, u"cut"_s}}
            << Files{{note, u"old"_s}} << Files{};
        // What an older version left, or a copy the user keeps, is never put in a note's place.
        QTest::addRow("an older version's whole temporary becomes a closed note")
            << Files{{note, u"old"_s}, {u"a__1.PN2.Xy12Zq"_s, u"new"_s}, {u"a__1_recovered.PND"_s, u"old"_s}} << Files{}
            << Files{{note, u"old"_s}, {u"a__1_recovered.PND"_s, u"old"_s}, {u"a__1_recovered_2.PND"_s, u"new"_s}}
            << Files{};
        // A cut file with another suffix is left exactly as found. A whole one, in the row above,
        // is kept as a new closed note numbered _2, because a _recovered.PND already exists.
        QTest::addRow("an older version's cut temporary stays")
            << Files{{note, u"old"_s}, {u"a__1.PN2.backup"_s, u"cut"_s}} << Files{}
            << Files{{note, u"old"_s}, {u"a__1.PN2.backup"_s, u"cut"_s}} << Files{};
        // A non-note base name, a seven-character suffix after .plim-, and a suffix of another
        // shape are all left alone, even when whole.
        QTest::addRow("files that only look alike stay") << Files{{u"list.txt.plim-abcdef"_s, u"new"_s},
                                                                  {u"a__1.PN2.plim-toolong7"_s, u"new"_s},
                                                                  {u"a__1.PN2.ab-def"_s, u"new"_s}}
                                                         << Files{}
                                                         << Files{{u"list.txt.plim-abcdef"_s, u"new"_s},
                                                                  {u"a__1.PN2.plim-toolong7"_s, u"new"_s},
                                                                  {u"a__1.PN2.ab-def"_s, u"new"_s}}
                                                         << Files{};
    }

    void finishesOrUndoesEveryInterruptedSave()
    {
        using Files = QMap<QString, QString>;
        QFETCH(Files, home);
        QFETCH(Files, away);
        QFETCH(Files, homeAfter);
        QFETCH(Files, awayAfter);
        lay(QStringLiteral("Home"), home);
        lay(QStringLiteral("Away"), away);

        // Recovery covers the whole store in one call; comparing both books checks that a move's
        // two halves, one in each book, are resolved together.
        InterruptedSaves::recover(*m_store);
        QCOMPARE(contents(m_store->bookDirectory(QStringLiteral("Home"))), homeAfter);
        QCOMPARE(contents(m_store->bookDirectory(QStringLiteral("Away"))), awayAfter);
    }

    // A record may only ever point inside the store: one that names another file leaves it alone.
    void aMoveRecordNeverReachesOutsideTheStore()
    {
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("x.PN2"));
        writeFile(outside, noteBytes(QStringLiteral("text of outside")));
        const QString note = m_store->bookDirectory(QStringLiteral("Home")) + QStringLiteral("/a__1.PN2");
        writeFile(note, noteBytes(QStringLiteral("text of old")));
        // The record names a file outside the store instead of a path inside Away.
        writeFile(InterruptedSaves::moveRecordOf(note), outside.toUtf8());

        InterruptedSaves::recover(*m_store);
        // Recovery neither moves nor removes either file, but it does drop the record that pointed
        // outside.
        QVERIFY(QFile::exists(note));
        QVERIFY(QFile::exists(outside));
        QVERIFY(!QFile::exists(InterruptedSaves::moveRecordOf(note)));
    }

    // Onto a book on another file system the file cannot be renamed: it is written there and the
    // old one removed, leaving exactly one file and no record.
    void movesToAnotherFileSystemByWriting()
    {
        const QString away = m_store->bookDirectory(QStringLiteral("Away"));
        ScopedMount tmpfs;
        // A small tmpfs mounted on Away puts that book on another file system, so a rename from
        // Home into it cannot work; without mount rights the test is skipped.
        if (!tmpfs.mountSmallTmpfs(away, QStringLiteral("1m")))
            QSKIP("mount is not allowed here, so a second file system cannot be made");
        const QString from = m_store->bookDirectory(QStringLiteral("Home")) + QStringLiteral("/a__1.PN2");
        const QString to = away + QStringLiteral("/a__2.PN2");
        writeFile(from, noteBytes(QStringLiteral("text of old")));

        QString error;
        // moveByWriting writes the given bytes at the target and then removes the source; Home
        // ending empty shows that no source, record or temporary is left.
        QVERIFY2(InterruptedSaves::moveByWriting(from, to, noteBytes(QStringLiteral("text of moved")), &error),
                 qPrintable(error));
        QCOMPARE(contents(m_store->bookDirectory(QStringLiteral("Home"))), (QMap<QString, QString>{}));
        QCOMPARE(contents(away), (QMap<QString, QString>{{QStringLiteral("a__2.PN2"), QStringLiteral("moved")}}));

        // When the other file system is full the move fails and the note stays where it was.
        writeFile(to + QStringLiteral(".keep"), {});
        // Fills Away so that 3000 repeats of six characters, about 18000 bytes, cannot be written
        // there.
        QVERIFY(ScopedMount::fillWith(away + QStringLiteral("/filler")));
        const QString second = m_store->bookDirectory(QStringLiteral("Home")) + QStringLiteral("/b__1.PN2");
        writeFile(second, noteBytes(QStringLiteral("text of old")));
        QVERIFY(!InterruptedSaves::moveByWriting(second, away + QStringLiteral("/b__2.PN2"),
                                                 noteBytes(QStringLiteral("moved ").repeated(3000)), &error));
        QVERIFY(!error.isEmpty());
        // The failed move leaves the source in Home as it was, with nothing beside it, and creates
        // no target.
        QCOMPARE(contents(m_store->bookDirectory(QStringLiteral("Home"))),
                 (QMap<QString, QString>{{QStringLiteral("b__1.PN2"), QStringLiteral("old")}}));
        QVERIFY(!QFile::exists(away + QStringLiteral("/b__2.PN2")));
    }

private:
    // Writes each named file into the book. A .moving-to record holds the target's full path in
    // Away, cut becomes the first 200 bytes of a note, and any other word becomes a whole note
    // whose body reads "text of" plus the word.
    void lay(const QString& book, const QMap<QString, QString>& files)
    {
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString path = m_store->bookDirectory(book) + u'/' + it.key();
            if (it.key().endsWith(QLatin1String(".moving-to")))
                writeFile(path, m_store->bookDirectory(QStringLiteral("Away")).toUtf8() + '/' + it.value().toUtf8());
            else if (it.value() == QLatin1String("cut"))
                writeFile(path, noteBytes(QStringLiteral("never finished")).left(200));
            else
                writeFile(path, noteBytes(QStringLiteral("text of ") + it.value()));
        }
    }

    // Both are rebuilt in init before each test and each data row.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<NotebookStore> m_store;
};

QTEST_GUILESS_MAIN(InterruptedSavesTest)
#include "tst_interruptedsaves.moc"
