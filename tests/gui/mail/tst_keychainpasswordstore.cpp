/*
 * Tests the keychain-backed password store against the desktop's real secret service, in one of
 * two sessions picked by an environment variable. With a store running, it checks that a password
 * starts absent, can be written, read back, overwritten and kept apart from other keys, and that
 * it appears in no file under the home directory. Without a store, it checks that reads and writes
 * fail with a reason and return before the store's time-out. initTestCase sets the flag that each
 * test reads to skip itself in the wrong session.
 */
#include "mail/KeychainPasswordStore.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Status = MailPasswordStore::Status;

// The desktop's real secret store: GNOME Keyring in a D-Bus session of the test's own, or no
// store at all. PLIM_SECRET_STORE says which the test was started with.
class TestKeychainPasswordStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void passwordsRoundTrip();
    void noStoreIsReportedWithItsReason();

private:
    bool m_storeRuns = false;
};

void TestKeychainPasswordStore::initTestCase()
{
    // Only the exact value "gnome-keyring" counts as a running store. An unset variable or any
    // other value runs the no-store test instead.
    m_storeRuns = qgetenv("PLIM_SECRET_STORE") == "gnome-keyring";
}

void TestKeychainPasswordStore::passwordsRoundTrip()
{
    if (!m_storeRuns)
        QSKIP("needs the secret store (run through with_keyring.sh)");
    KeychainPasswordStore store;
    const QString key = u"smtp:joe@mail.example.org"_s;
    // Non-ASCII letters, a double quote and a semicolon check that the password comes back byte
    // for byte.
    const QString password = u"sesame ünï \"; drop"_s;
    // The key must be absent at the start, so the test needs a keyring that holds no entry for it.
    QCOMPARE(store.read(key).status, Status::NotFound);
    QString error;
    QVERIFY2(store.write(key, password, &error), qPrintable(error));
    const MailPasswordStore::Result found = store.read(key);
    QCOMPARE(found.status, Status::Found);
    QCOMPARE(found.password, password);
    QVERIFY(store.write(key, u"changed"_s));
    QCOMPARE(store.read(key).password, u"changed"_s);
    // Another account with the same prefix is still NotFound, so entries are told apart by the
    // whole key.
    QCOMPARE(store.read(u"smtp:ann@mail.example.org"_s).status, Status::NotFound);

    // The keyring holds it encrypted: no file of the session shows it.
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // Files that cannot be opened are passed over rather than failing the test.
        if (file.open(QIODevice::ReadOnly))
            QVERIFY2(!file.readAll().contains("changed"), qPrintable(file.fileName()));
    }
}

void TestKeychainPasswordStore::noStoreIsReportedWithItsReason()
{
    if (m_storeRuns)
        QSKIP("needs a session without a secret store");
    KeychainPasswordStore store;
    QElapsedTimer waited;
    waited.start();
    const MailPasswordStore::Result read = store.read(u"smtp:joe@mail.example.org"_s);
    QCOMPARE(read.status, Status::Unavailable);
    QVERIFY(!read.error.isEmpty());
    QString error;
    QVERIFY(!store.write(u"smtp:joe@mail.example.org"_s, u"secret"_s, &error));
    QVERIFY(!error.isEmpty());
    // The failures must come back before the store's own time-out, so a missing store is reported
    // rather than waited out.
    QVERIFY(waited.elapsed() < KeychainPasswordStore::timeOutMs);
}

QTEST_MAIN(TestKeychainPasswordStore)
#include "tst_keychainpasswordstore.moc"
