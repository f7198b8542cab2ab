#include "store/NoteFileIO.h"
#include "store/SafeFile.h"
#include "support/ScopedMount.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

// Saving onto a disk that refuses the write: the save must say so, and the note already on disk
// must survive untouched, with no half-written temporary file left beside it.

namespace {

using TestFiles::readAll;

enum class Writer { Safe, Note };

// Writes `text` through one of the two entry points; the note path wraps it in a whole note file.
bool save(Writer writer, const QString& path, const QString& text, QString* error)
{
    if (writer == Writer::Safe)
        return SafeFile::write(path, text.toUtf8(), error);
    NoteRecord record;
    record.MyTitle = QStringLiteral("Shopping");
    QTextDocument body;
    body.setPlainText(text);
    return NoteFileIO::save(path, record, body, error);
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class FailingDiskTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void removedDirectory_data() { writers(); }
    void removedDirectory()
    {
        QFETCH(Writer, writer);
        const QString book = m_dir->filePath(QStringLiteral("Work"));
        QVERIFY(QDir().mkpath(book));
        const QString path = book + QStringLiteral("/Shopping__1.PN2");
        QVERIFY(save(writer, path, QStringLiteral("milk"), nullptr));
        QVERIFY(QDir(book).removeRecursively());

        QString error;
        QVERIFY(!save(writer, path, QStringLiteral("milk, eggs"), &error));
        QVERIFY2(!error.isEmpty(), "a failed save must say why");
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(entries(m_dir->path()), QStringList());
    }

    void readOnlyDirectory_data() { writers(); }
    void readOnlyDirectory()
    {
        QFETCH(Writer, writer);
        QFETCH(bool, sameName);
        // Running as root, file permissions would not stop the write: only a read-only mount does.
        const QString book = m_dir->filePath(QStringLiteral("Work"));
        QVERIFY(QDir().mkpath(book));
        const QString old = book + QStringLiteral("/Shopping__1.PN2");
        QVERIFY(save(writer, old, QStringLiteral("milk"), nullptr));
        const QByteArray before = readAll(old);

        ScopedMount bind;
        if (!bind.mount({QStringLiteral("--bind"), book, book}, book))
            QSKIP("mount is not allowed here, so a read-only directory cannot be made");
        if (!bind.remount({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), book}))
            QSKIP("a bind mount cannot be made read-only here");

        const QString target = sameName ? old : book + QStringLiteral("/Shopping__1_2.PN2");
        QString error;
        QVERIFY(!save(writer, target, QStringLiteral("milk, eggs"), &error));
        QVERIFY2(!error.isEmpty(), "a failed save must say why");
        QCOMPARE(readAll(old), before);
        QCOMPARE(entries(book), QStringList{QStringLiteral("Shopping__1.PN2")});
    }

    void fullFileSystem_data()
    {
        writers(false);
        QTest::addColumn<bool>("pages");
        for (const bool pages : {false, true}) {
            QTest::addRow("file, same name, %s", pages ? "pages" : "a line") << Writer::Safe << true << pages;
            QTest::addRow("file, new name, %s", pages ? "pages" : "a line") << Writer::Safe << false << pages;
            QTest::addRow("note, same name, %s", pages ? "pages" : "a line") << Writer::Note << true << pages;
            QTest::addRow("note, new name, %s", pages ? "pages" : "a line") << Writer::Note << false << pages;
        }
    }
    void fullFileSystem()
    {
        QFETCH(Writer, writer);
        QFETCH(bool, sameName);
        QFETCH(bool, pages);
        const QString book = m_dir->filePath(QStringLiteral("Work"));
        QVERIFY(QDir().mkpath(book));
        ScopedMount tmpfs;
        if (!tmpfs.mountSmallTmpfs(book, QStringLiteral("256k")))
            QSKIP("mount is not allowed here, so a small file system cannot be made");

        const QString old = book + QStringLiteral("/Shopping__1.PN2");
        QVERIFY(save(writer, old, QStringLiteral("milk"), nullptr));
        const QByteArray before = readAll(old);

        // Fill what is left so that even one more page cannot be had.
        const QString filler = book + QStringLiteral("/filler");
        QVERIFY(ScopedMount::fillWith(filler));

        // A few words fit in the write buffer and fail only when it is flushed; several pages
        // fail at once. Either way the old file must stay.
        const QString big = QStringLiteral("milk, eggs, bread ").repeated(pages ? 2000 : 1);
        const QString target = sameName ? old : book + QStringLiteral("/Shopping__1_2.PN2");
        QString error;
        QVERIFY(!save(writer, target, big, &error));
        QVERIFY2(!error.isEmpty(), "a failed save must say why");
        QCOMPARE(readAll(old), before);
        QCOMPARE(entries(book), (QStringList{QStringLiteral("Shopping__1.PN2"), QStringLiteral("filler")}));

        // Once there is room again the same save goes through.
        QVERIFY(QFile::remove(filler));
        QVERIFY2(save(writer, target, big, &error), qPrintable(error));
        QVERIFY(readAll(target).size() >= big.size());
    }

private:
    static void writers(bool withRows = true)
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<bool>("sameName");
        if (!withRows)
            return;
        QTest::addRow("file, same name") << Writer::Safe << true;
        QTest::addRow("file, new name") << Writer::Safe << false;
        QTest::addRow("note, same name") << Writer::Note << true;
        QTest::addRow("note, new name") << Writer::Note << false;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(FailingDiskTest)
#include "tst_failingdisk.moc"
