#include "store/BackgroundWriter.h"
#include "support/TestFiles.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Note files are written on a thread of their own: the asking thread never waits for the disk,
// writes keep their order, a write overtaken by a newer one for the same file is dropped, and a
// failure says where the note's file is now.

namespace {

// A disk that records what it is asked and holds every operation until the test lets it go.
class GatedDisk final : public BackgroundWriter::Disk {
public:
    QSemaphore gate;
    QSemaphore entered;
    bool failMoves = false;
    bool failWrites = false;

    QStringList log() const
    {
        QMutexLocker lock(&m_mutex);
        return m_log;
    }

    bool move(const QString& from, const QString& to) override
    {
        record(QStringLiteral("move %1 %2").arg(from, to));
        return !failMoves;
    }
    bool moveByWriting(const QString& from, const QString& to, const QByteArray& bytes, QString* error) override
    {
        record(QStringLiteral("copy %1 %2 %3").arg(from, to, QString::fromUtf8(bytes)));
        if (failWrites)
            *error = QStringLiteral("disk full");
        return !failWrites;
    }
    bool write(const QString& path, const QByteArray& bytes, QString* error) override
    {
        record(QStringLiteral("write %1 %2").arg(path, QString::fromUtf8(bytes)));
        if (failWrites)
            *error = QStringLiteral("disk full");
        return !failWrites;
    }

private:
    void record(const QString& what)
    {
        entered.release();
        gate.acquire();
        QMutexLocker lock(&m_mutex);
        m_log.append(what);
    }

    mutable QMutex m_mutex;
    QStringList m_log;
};

} // namespace

class BackgroundWriterTest : public QObject {
    Q_OBJECT
private slots:
    // The disk is held fast while the test asks for writes: asking returns at once all the same.
    // Writes queued behind a running one for the same file fold into the newest.
    void asksNeverWaitForTheDiskAndNewerWritesReplaceWaitingOnes()
    {
        auto disk = std::make_unique<GatedDisk>();
        GatedDisk* gated = disk.get();
        BackgroundWriter writer(std::move(disk));
        QSignalSpy finished(&writer, &BackgroundWriter::finished);
        QSignalSpy superseded(&writer, &BackgroundWriter::superseded);

        const quint64 first = writer.write(QString(), QStringLiteral("a.PN2"), "one");
        QVERIFY(gated->entered.tryAcquire(1, 5000)); // the first write is on the disk, held there
        const quint64 second = writer.write(QString(), QStringLiteral("a.PN2"), "two");
        const quint64 other = writer.write(QString(), QStringLiteral("b.PN2"), "other");
        const quint64 third = writer.write(QString(), QStringLiteral("a.PN2"), "three");
        QVERIFY(!writer.isIdle());

        gated->gate.release(10);
        writer.waitForAll();
        QCOMPARE(gated->log(), (QStringList{QStringLiteral("write a.PN2 one"), QStringLiteral("write b.PN2 other"),
                                            QStringLiteral("write a.PN2 three")}));
        QTRY_COMPARE(finished.size(), 3);
        QTRY_COMPARE(superseded.size(), 1);
        QCOMPARE(superseded.first().first().toULongLong(), second);
        QCOMPARE(finished.at(0).first().toULongLong(), first);
        QCOMPARE(finished.at(1).first().toULongLong(), other);
        QCOMPARE(finished.at(2).first().toULongLong(), third);
        QVERIFY(writer.isIdle());
    }

    // A rename still waiting is carried into the write that overtakes it, so the file moves once,
    // from where it really is.
    void aWaitingRenameIsCarriedIntoTheNewerWrite_data()
    {
        QTest::addColumn<QString>("secondFrom");
        QTest::addColumn<QString>("secondTarget");
        QTest::addColumn<QString>("done");
        QTest::addRow("same name again") << QStringLiteral("new.PN2") << QStringLiteral("new.PN2")
                                         << QStringLiteral("move old.PN2 new.PN2|write new.PN2 2");
        QTest::addRow("renamed once more") << QStringLiteral("new.PN2") << QStringLiteral("newer.PN2")
                                           << QStringLiteral("move old.PN2 newer.PN2|write newer.PN2 2");
    }
    void aWaitingRenameIsCarriedIntoTheNewerWrite()
    {
        QFETCH(QString, secondFrom);
        QFETCH(QString, secondTarget);
        QFETCH(QString, done);
        auto disk = std::make_unique<GatedDisk>();
        GatedDisk* gated = disk.get();
        BackgroundWriter writer(std::move(disk));
        writer.write(QString(), QStringLiteral("busy.PN2"), "x");
        QVERIFY(gated->entered.tryAcquire(1, 5000));
        writer.write(QStringLiteral("old.PN2"), QStringLiteral("new.PN2"), "1");
        writer.write(secondFrom, secondTarget, "2");
        gated->gate.release(10);
        writer.waitForAll();
        QCOMPARE(gated->log().mid(1).join(u'|'), done);
    }

    // A failed write says so, with the name that now holds the note's old text.
    void failuresSayWhereTheFileIs_data()
    {
        QTest::addColumn<bool>("failMoves");
        QTest::addColumn<QString>("file");
        QTest::addRow("moved, then the write failed") << false << QStringLiteral("new.PN2");
        QTest::addRow("neither moved nor written") << true << QStringLiteral("old.PN2");
    }
    void failuresSayWhereTheFileIs()
    {
        QFETCH(bool, failMoves);
        QFETCH(QString, file);
        auto disk = std::make_unique<GatedDisk>();
        disk->gate.release(10);
        disk->failMoves = failMoves;
        disk->failWrites = true;
        BackgroundWriter writer(std::move(disk));
        QSignalSpy finished(&writer, &BackgroundWriter::finished);
        writer.write(QStringLiteral("old.PN2"), QStringLiteral("new.PN2"), "text");
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(1).toBool(), false);
        QCOMPARE(finished.first().at(2).toString(), QStringLiteral("disk full"));
        QCOMPARE(finished.first().at(3).toString(), file);
    }

    // The real disk: the bytes are there, whole, once the writer is done.
    void writesRealFiles()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("a.PN2"));
        const QString to = dir.filePath(QStringLiteral("b.PN2"));
        TestFiles::writeFile(from, "old");
        {
            BackgroundWriter writer;
            writer.write(from, to, "new");
        } // the exit waits for pending writes
        QVERIFY(!QFile::exists(from));
        QCOMPARE(TestFiles::readAll(to), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(BackgroundWriterTest)
#include "tst_backgroundwriter.moc"
