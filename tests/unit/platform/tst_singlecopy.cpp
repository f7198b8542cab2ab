/*
 * Runs SingleInstanceGuard and StoreLock against a temporary program directory. A second guard on
 * the same directory, however that directory is named, must report another copy and make the first
 * guard emit raiseRequested. A leftover lock file or dead socket file must not block the next
 * copy. StoreLock is also taken directly, as a separate tool would take it, to show that the
 * program waits for it and that it will not lock through a symbolic link.
 */
#include "platform/SingleInstanceGuard.h"
#include "platform/StoreLock.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// One running copy per program directory, however a copy names the directory, and nothing that a
// killed copy leaves behind keeps the next one from starting.
class TestSingleCopy : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aSecondCopyFindsTheFirstHoweverItNamesTheDirectory_data();
    void aSecondCopyFindsTheFirstHoweverItNamesTheDirectory();
    void whatAKilledCopyLeavesDoesNotStopTheNext();
    void aCopyWaitsForTheToolToFinishWriting();
    void theLockFollowsNoLinkPlantedUnderItsName();

private:
    // Holds the program directory, the link to it and the link target; cleanup deletes it, and
    // init's mkpath recreates it.
    QTemporaryDir m_dir;
    QString m_home;
    QByteArray m_savedHome;
};

namespace {

// A socket file with nobody listening, as a process killed while it listened leaves it.
bool leaveDeadSocket(const QString& path)
{
    // Binding creates the socket file; closing without ever listening leaves a file that refuses
    // connections.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The copy relies on the zero-initialised address for its terminating zero, so the name must
    // leave room for one.
    if (fd < 0 || name.size() >= int(sizeof(address.sun_path)))
        return false;
    std::copy(name.cbegin(), name.cend(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

QString socketPath(const QString& programDirectory)
{
    // On Unix, QLocalServer puts a socket with a plain name in the temporary directory, so this is
    // the file the guard's server would use.
    return QDir::tempPath() + QLatin1Char('/') + SingleInstanceGuard::serverName(programDirectory);
}

} // namespace

void TestSingleCopy::init()
{
    m_home = m_dir.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(m_home));
    // HOME is saved because one data row changes it, and cleanup puts it back.
    m_savedHome = qgetenv("HOME");
}

void TestSingleCopy::cleanup()
{
    qputenv("HOME", m_savedHome);
    // Removes the temporary directory itself, links and all, so each row starts from nothing.
    QDir(m_dir.path()).removeRecursively();
}

void TestSingleCopy::aSecondCopyFindsTheFirstHoweverItNamesTheDirectory_data()
{
    QTest::addColumn<QString>("secondPath");
    QTest::addColumn<QString>("secondHome");
    QTest::addRow("the same path") << QStringLiteral("home") << QString();
    QTest::addRow("through a symbolic link") << QStringLiteral("link") << QString();
    QTest::addRow("spelled with a dot and a slash") << QStringLiteral("./home/") << QString();
    // The server name must depend only on the directory, not on HOME.
    QTest::addRow("with another HOME") << QStringLiteral("home") << QStringLiteral("other");
    QTest::addRow("through a link with another HOME") << QStringLiteral("link") << QStringLiteral("other");
}

void TestSingleCopy::aSecondCopyFindsTheFirstHoweverItNamesTheDirectory()
{
    QFETCH(QString, secondPath);
    QFETCH(QString, secondHome);
    // The link is made per row because cleanup wipes the previous one.
    QVERIFY(QFile::link(m_home, m_dir.path() + QStringLiteral("/link")));

    SingleInstanceGuard first(m_home);
    QVERIFY(!first.anotherCopyIsRunning());
    QSignalSpy raised(&first, &SingleInstanceGuard::raiseRequested);

    if (!secondHome.isEmpty())
        qputenv("HOME", QFile::encodeName(m_dir.path() + QLatin1Char('/') + secondHome));
    SingleInstanceGuard second(m_dir.path() + QLatin1Char('/') + secondPath);
    QVERIFY(second.anotherCopyIsRunning());
    // QTRY_COMPARE runs the event loop until the first guard has handled the second's connection.
    QTRY_COMPARE(raised.size(), 1);
}

void TestSingleCopy::whatAKilledCopyLeavesDoesNotStopTheNext()
{
    // The lock file stays, unlocked, and so does the socket file, with nobody listening.
    QFile lockFile(m_home + QLatin1Char('/') + StoreLock::lockFileName());
    QVERIFY(lockFile.open(QIODevice::WriteOnly));
    lockFile.close();
    // Any socket file under that name is removed first, so the bind below can create a fresh, dead
    // one.
    QLocalServer::removeServer(SingleInstanceGuard::serverName(m_home));
    QVERIFY(leaveDeadSocket(socketPath(m_home)));

    SingleInstanceGuard next(m_home);
    QVERIFY(!next.anotherCopyIsRunning());
    QSignalSpy raised(&next, &SingleInstanceGuard::raiseRequested);
    // The later copy finding next shows that next took over the socket name rather than ignoring
    // it.
    SingleInstanceGuard later(m_home);
    QVERIFY(later.anotherCopyIsRunning());
    QTRY_COMPARE(raised.size(), 1);
}

void TestSingleCopy::aCopyWaitsForTheToolToFinishWriting()
{
    // The tool holds the lock while it writes and answers no one.
    StoreLock tool(m_home);
    QCOMPARE(tool.tryLock(), StoreLock::Result::Acquired);
    // Releases the lock after 300 ms, by which time the guard below has found it held.
    std::thread writer([&tool] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tool.unlock();
    });
    SingleInstanceGuard program(m_home);
    const bool refused = program.anotherCopyIsRunning();
    // Joined before any check, because a failed QVERIFY returns early and destroying a joinable
    // std::thread ends the program.
    writer.join();
    QVERIFY(!refused);
    StoreLock again(m_home);
    // Busy here shows the program took the lock once the tool let go.
    QCOMPARE(again.tryLock(), StoreLock::Result::Busy);
}

void TestSingleCopy::theLockFollowsNoLinkPlantedUnderItsName()
{
    const QString target = m_dir.path() + QStringLiteral("/target");
    // The link points at a file that does not exist; locking must neither succeed nor create the
    // target through it.
    QVERIFY(QFile::link(target, m_home + QLatin1Char('/') + StoreLock::lockFileName()));
    StoreLock lock(m_home);
    QCOMPARE(lock.tryLock(), StoreLock::Result::Unavailable);
    QVERIFY(!QFile::exists(target));

    // Without a lock file, the program still keeps to one copy through its socket.
    SingleInstanceGuard first(m_home);
    QVERIFY(!first.anotherCopyIsRunning());
    SingleInstanceGuard second(m_home);
    QVERIFY(second.anotherCopyIsRunning());
}

QTEST_GUILESS_MAIN(TestSingleCopy)
#include "tst_singlecopy.moc"
