/*
 * Checks NotebookStore, LocalPath, NoteFileIO and CustomColors against a fresh temporary store
 * made before each test. The tests cover how books and note files are listed, created, renamed and
 * removed, how note file names are built, which paths the store counts as its own, and how path
 * bytes survive decoding. They also cover how notes load by extension and round-trip, and how the
 * colours file is read and written. Helpers create files and reduce path lists to sorted file
 * names, so results compare regardless of directory or order.
 */
#include "store/CustomColors.h"
#include "store/LocalPath.h"
#include "store/NoteFileIO.h"
#include "store/NotebookStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {

// Creates or truncates path and writes bytes; the empty default gives an empty file, which is all
// the listing tests need.
void touch(const QString& path, const QByteArray& bytes = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns the sorted base names, so listing comparisons depend neither on the store's root nor on
// listing order.
QStringList fileNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(QFileInfo(path).fileName());
    names.sort();
    return names;
}

} // namespace

class NotebookStoreTest : public QObject {
    Q_OBJECT
private slots:
    // ensureRoot is checked before each test, so every test starts with the store's root directory
    // present.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_unique<NotebookStore>(m_dir->path());
        QVERIFY(m_store->ensureRoot());
    }

    void listsBooksAndNoteFilesOfAnyCase()
    {
        QCOMPARE(m_store->createBook(QStringLiteral("Work")), NotebookStore::BookResult::Done);
        const QString work = m_store->bookDirectory(QStringLiteral("Work"));
        // Only note extensions count, and their case does not matter: .pn2 is listed with .PN2 as
        // open, .PND as closed, and .txt in neither.
        touch(work + QStringLiteral("/a.PN2"));
        touch(work + QStringLiteral("/old.pn2"));
        touch(work + QStringLiteral("/gone.PND"));
        touch(work + QStringLiteral("/readme.txt"));
        // Files in a subdirectory of a book and files directly in the root are not listed, and the
        // root's stray file makes no book.
        QDir(work).mkdir(QStringLiteral("deeper"));
        touch(work + QStringLiteral("/deeper/x.PN2"));
        touch(m_store->rootPath() + QStringLiteral("/stray.PN2"));

        QCOMPARE(m_store->books(), QStringList{QStringLiteral("Work")});
        QCOMPARE(fileNames(m_store->openNoteFiles(QStringLiteral("Work"))),
                 QStringList({QStringLiteral("a.PN2"), QStringLiteral("old.pn2")}));
        QCOMPARE(fileNames(m_store->closedNoteFiles(QStringLiteral("Work"))), QStringList{QStringLiteral("gone.PND")});
    }

    void createsRenamesAndRemovesBooks()
    {
        QCOMPARE(m_store->createBook(QStringLiteral("Work")), NotebookStore::BookResult::Done);
        // Creating an existing book is reported rather than treated as success; dot names, slashes
        // and the empty name are refused.
        QCOMPARE(m_store->createBook(QStringLiteral("Work")), NotebookStore::BookResult::AlreadyExists);
        for (const QString& bad :
             {QStringLiteral(".."), QStringLiteral("."), QStringLiteral("a/b"), QStringLiteral("")})
            QCOMPARE(m_store->createBook(bad), NotebookStore::BookResult::InvalidName);

        touch(m_store->bookDirectory(QStringLiteral("Work")) + QStringLiteral("/n.PN2"));
        // A rename that only changes case succeeds and carries the book's files along.
        QCOMPARE(m_store->renameBook(QStringLiteral("Work"), QStringLiteral("WORK")), NotebookStore::BookResult::Done);
        QCOMPARE(m_store->books(), QStringList{QStringLiteral("WORK")});
        QVERIFY(QFile::exists(m_store->bookDirectory(QStringLiteral("WORK")) + QStringLiteral("/n.PN2")));

        QCOMPARE(m_store->createBook(QStringLiteral("Home")), NotebookStore::BookResult::Done);
        QCOMPARE(m_store->renameBook(QStringLiteral("Home"), QStringLiteral("WORK")),
                 NotebookStore::BookResult::AlreadyExists);
        // removeBook refuses WORK, which holds n.PN2, but removes the empty Home.
        QVERIFY(!m_store->removeBook(QStringLiteral("WORK")));
        QVERIFY(m_store->removeBook(QStringLiteral("Home")));
        QCOMPARE(m_store->books(), QStringList{QStringLiteral("WORK")});
    }

    void namesNoteFiles()
    {
        const QDateTime when(QDate(2012, 8, 26), QTime(14, 30, 5));
        const QString name =
            m_store->newNoteFileName(QStringLiteral("Work"), QStringLiteral("Call the bank"), 1234, when);
        // The name is the title, two underscores and the number, then month, day and two-digit
        // year, an underscore, and hour, minute and second, each as two digits, ending in .PN2.
        QCOMPARE(name, m_store->rootPath() + QStringLiteral("/Work/Call the bank__1234_082612_143005.PN2"));

        // A book with characters that file names replace keeps its own directory.
        const QString odd = m_store->newNoteFileName(QStringLiteral("Bob's list, v.2"),
                                                     QStringLiteral("Plans: week 2.5, budget?"), 3, when);
        // In the title ':', '.', ',' and '?' become '_' while the book name keeps them; the '_'
        // from '?' plus the '__' separator gives three underscores.
        QCOMPARE(odd, m_store->rootPath() +
                          QStringLiteral("/Bob's list, v.2/Plans_ week 2_5_ budget___3_082612_143005.PN2"));
        // An empty title becomes "_no title_", so again three underscores come before the number.
        QVERIFY(m_store->newNoteFileName(QStringLiteral("Work"), QString(), 3, when)
                    .contains(QStringLiteral("/_no title___3_")));

        // However long the title, the file name fits the file system.
        const QString longTitle = QString(300, QChar(0x0416)) + QStringLiteral("\U0001F600");
        // Each repeated character is two bytes in UTF-8 and the last one is four, so the title is
        // over 600 bytes; the name must be cut to 255 bytes without splitting a character, and
        // must still keep at least 100 of them.
        const QString longName = m_store->newNoteFileName(QStringLiteral("Work"), longTitle, 100, when);
        QVERIFY(QFileInfo(longName).fileName().toUtf8().size() <= 255);
        QVERIFY(QFileInfo(longName).fileName().startsWith(QString(100, QChar(0x0416))));
        QVERIFY(!QFileInfo(longName).fileName().contains(QChar(QChar::ReplacementCharacter)));

        // Two saves in the same second never overwrite another note's file.
        m_store->createBook(QStringLiteral("Work"));
        // Once a file of that name exists, a new name differs; passing that same name as the last
        // argument returns it unchanged.
        touch(name);
        const QString second =
            m_store->newNoteFileName(QStringLiteral("Work"), QStringLiteral("Call the bank"), 1234, when);
        QVERIFY(second != name);
        QCOMPARE(m_store->newNoteFileName(QStringLiteral("Work"), QStringLiteral("Call the bank"), 1234, when, name),
                 name);
    }

    // Every byte string names one path and comes back from it unchanged; only bytes that are not
    // UTF-8 text are escaped, and they show as U+FFFD.
    void pathsKeepEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addRow("plain") << QByteArray("Work/a__1.PN2") << QStringLiteral("Work/a__1.PN2");
        QTest::addRow("UTF-8") << QByteArray("Caf\xC3\xA9 \xF0\x9F\x98\x80") << QStringLiteral("Caf\u00E9 \U0001F600");
        // Each byte that is not part of valid UTF-8 shows as one U+FFFD, yet encode gives the
        // original bytes back: two for the overlong form, three for the encoded surrogate, two for
        // a sequence cut at the end.
        QTest::addRow("Latin-1") << QByteArray("Caf\xE9") << QStringLiteral("Caf\uFFFD");
        QTest::addRow("overlong slash") << QByteArray("a\xC0\xAF"
                                                      "b")
                                        << QStringLiteral("a\uFFFD\uFFFDb");
        QTest::addRow("encoded surrogate") << QByteArray("\xED\xB2\x80") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
        QTest::addRow("cut at the end") << QByteArray("ab\xE2\x82") << QStringLiteral("ab\uFFFD\uFFFD");
    }
    void pathsKeepEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        // encode must return exactly the bytes that were decoded, so decode cannot map two byte
        // strings to one path.
        const QString path = LocalPath::decode(bytes);
        QCOMPARE(LocalPath::encode(path), bytes);
        QCOMPARE(LocalPath::forDisplay(path), shown);
    }

    // Saves move and remove only files of the store, never one a note was imported from.
    void knowsWhichFilesItHolds_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("held");
        // Paths under NoteBooks in the temporary directory count as held, and a doubled separator
        // still lies inside it.
        QTest::addRow("note of a book") << QStringLiteral("NoteBooks/Work/a__1.PN2") << true;
        QTest::addRow("doubled separator") << QStringLiteral("NoteBooks//Work/a__1.PN2") << true;
        // The root itself, a sibling whose name merely starts with the root's name, and a path
        // that climbs out with .. are all not held, so a plain string-prefix test would fail these
        // rows.
        QTest::addRow("the root itself") << QStringLiteral("NoteBooks") << false;
        QTest::addRow("a sibling with a longer name") << QStringLiteral("NoteBooksOld/Work/a.PN2") << false;
        QTest::addRow("climbing out") << QStringLiteral("NoteBooks/Work/../../import.PN2") << false;
        QTest::addRow("beside the store") << QStringLiteral("import.PN2") << false;
    }
    void knowsWhichFilesItHolds()
    {
        QFETCH(QString, relative);
        QFETCH(bool, held);
        QCOMPARE(m_store->holds(m_dir->path() + u'/' + relative), held);
        // The empty path is never held.
        QVERIFY(!m_store->holds(QString()));
    }

    void loadsByExtension()
    {
        const QString text = m_dir->filePath(QStringLiteral("list.txt"));
        // A .txt file loads with its file name as title, CRLF turned into LF, and the lone 0xE9
        // byte read as U+00E9.
        touch(text, QByteArrayLiteral("eggs\r\nmilk \xE9"));
        NoteRecord record;
        QTextDocument body;
        QCOMPARE(NoteFileIO::load(text, record, &body), NoteFileIO::LoadOutcome::Loaded);
        QCOMPARE(record.MyTitle, QStringLiteral("list.txt"));
        QCOMPARE(body.toPlainText(), QStringLiteral("eggs\nmilk \u00e9"));

        // A missing file and a .PN2 holding only an RTF body without the trailer each give their
        // own outcome instead of an empty note.
        QCOMPARE(NoteFileIO::load(m_dir->filePath(QStringLiteral("none.PN2")), record, &body),
                 NoteFileIO::LoadOutcome::Missing);

        const QString noTrailer = m_dir->filePath(QStringLiteral("bare.PN2"));
        touch(noTrailer, QByteArrayLiteral("{\\rtf1 only a body}"));
        QCOMPARE(NoteFileIO::load(noTrailer, record, &body), NoteFileIO::LoadOutcome::NoTrailer);
    }

    void savesAndLoadsWholeNotes()
    {
        NoteRecord record;
        record.MyTitle = QStringLiteral("R\u00e9sum\u00e9");
        record.Fname = QStringLiteral("/somewhere/else.PN2");
        QTextDocument body;
        body.setPlainText(QStringLiteral("first\nsecond"));
        const QString path = m_dir->filePath(QStringLiteral("n.PN2"));
        QVERIFY(NoteFileIO::save(path, record, body));

        NoteRecord back;
        QTextDocument backBody;
        QCOMPARE(NoteFileIO::load(path, back, &backBody), NoteFileIO::LoadOutcome::Loaded);
        QCOMPARE(back.MyTitle, record.MyTitle);
        // Fname was set to another path before saving, but loading reports the path the note was
        // read from.
        QCOMPARE(back.Fname, path);
        QCOMPARE(backBody.toPlainText(), QStringLiteral("first\nsecond"));

        QString error;
        // Saving into a directory that does not exist fails and fills in the error.
        QVERIFY(!NoteFileIO::save(m_dir->filePath(QStringLiteral("missing/dir/n.PN2")), record, body, &error));
        QVERIFY(!error.isEmpty());
    }

    void customColorsFile()
    {
        CustomColors colors;
        // The defaults are checked at three indexes; write emits one ColorX=RRGGBB line per slot
        // in upper-case hex, starting with A for index 0, each ending in CRLF.
        QCOMPARE(colors.colors().at(0), 0xFFF5C1);
        QCOMPARE(colors.colors().at(2), 0xEBEAFF);
        QCOMPARE(colors.colors().at(15), 0xBFFCFF);
        QVERIFY(colors.write().startsWith("ColorA=FFF5C1\r\nColorB=FFF5C1\r\nColorC=EBEAFF\r\n"));

        // read fills only the slots it can parse: the blank line is skipped, ColorC=nonsense
        // leaves slot 2 at its default, lower-case hex is accepted, a bare LF ends a line, and
        // slots not named, such as B, keep their defaults.
        colors.read(QByteArrayLiteral("ColorA=0000FF\r\n\r\nColorC=nonsense\r\nColorD=00ff00\n"));
        QCOMPARE(colors.colors().at(0), 0x0000FF);
        QCOMPARE(colors.colors().at(1), 0xFFF5C1);
        QCOMPARE(colors.colors().at(2), 0xEBEAFF);
        QCOMPARE(colors.colors().at(3), 0x00FF00);
        QVERIFY(colors.write().startsWith("ColorA=0000FF\r\nColorB=FFF5C1\r\nColorC=EBEAFF\r\nColorD=00FF00\r\n"));
    }

private:
    // Rebuilt in init, so each test gets its own empty directory and store.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<NotebookStore> m_store;
};

QTEST_GUILESS_MAIN(NotebookStoreTest)
#include "tst_notebookstore.moc"
