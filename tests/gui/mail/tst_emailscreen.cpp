/*
 * Drives the email screen the way a user would, through its named child widgets, and checks what
 * it shows, what it writes to MailToList.txt in the program directory, what reaches a local SMTP
 * server and what it asks through the fake prompter. Each test gets a fresh temporary directory,
 * settings store, fake password store and prompter from init(), opens a TEmailScreen on a note
 * titled Shopping, and cleanup() destroys the screen before the settings store. Sends go either to
 * ScriptedSmtpServer, which logs commands and can stay silent or give a chosen reply, or to
 * AiosmtpdServer, started with options for STARTTLS, certificates and login. The test certificates
 * are made once, and their CA is added to the default SSL configuration.
 */
#include "mail/EmailScreen.h"
#include "mail/MailPasswords.h"
#include "mail/PNeSMTP.h"
#include "mail/ProductContact.h"
#include "prefs/SettingsStore.h"
#include "support/FakePasswordStore.h"
#include "support/FakePrompter.h"
#include "unit/mail/AiosmtpdServer.h"
#include "unit/mail/ScriptedSmtpServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Reply = ScriptedSmtpServer::Reply;

namespace {

// A saved address book as the tests read it back: a version header, two flag letters
// (firstRunShowsTheFormDefaults shows the first follows Warn and the second chkKeepChecked),
// friendly name, sender, server, an empty line, send mode 2, timeout 30, the NEW field, then one
// line per address whose first character, 1 or 0, is its check state. The addresses are out of
// order and mixed in case, so loading and saving can be seen to sort them without regard to case.
const QByteArray sample = "\xb7Plim Notes 1.0\r\n"
                          "TT\r\n"
                          "Joe\r\n"
                          "joe@example.com\r\n"
                          "127.0.0.1\r\n"
                          "\r\n"
                          "2\r\n"
                          "30\r\n"
                          "new@example.com\r\n"
                          "1zed@example.com\r\n"
                          "0Ann@example.com\r\n"
                          "1bob@example.com\r\n";

// The RTF given with every note opened here; attachmentsGoAlong compares the SHA-256 of the
// attached Shopping.rtf with these exact bytes.
const QByteArray noteRtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0 Milk and {\\b bread}\\par\r\n}\r\n";

} // namespace

// Qt Test runs each private slot as a test, feeds the rows of each _data slot to the slot of the
// same name without the suffix, and calls init() and cleanup() around every test.
class TestEmailScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstRunShowsTheFormDefaults();
    void pasteFromAnEmptyClipboardKeepsTheBody();
    void addressBookSurvivesReopening();
    void sendModeThatIsNoNumberStillOpens();
    void addAddress_data();
    void addAddress();
    void deleteAddress_data();
    void deleteAddress();
    void checkAllAndNone();
    void missingFieldBeeps_data();
    void missingFieldBeeps();
    void sendModes_data();
    void sendModes();
    void messageAsComposed();
    void cancelWhileTheServerIsSlow_data();
    void cancelWhileTheServerIsSlow();
    void cancelInCheckedModeEndsTheRest();
    void timeOutFieldReachesTheClient();
    void failedConnectionIsReported();
    void refusedRecipientIsNotReportedAsSent();
    void lineBreakInCcIsRefused();
    void closingWhileSendingCancels();
    void serverSettingsAreKept();
    void securityChoosesTheUsualPort_data();
    void securityChoosesTheUsualPort();
    void serverAnswers_data();
    void serverAnswers();
    void password_data();
    void password();
    void attachmentsGoAlong();

private:
    // The default text has a line starting with a dot, and messageAsComposed expects it in the
    // received data as ".dot".
    std::unique_ptr<TEmailScreen> open(const QString& text = u"milk\n.dot\nbread"_s);
    // Written before open() so the screen loads these bytes; a failed open fails the calling test
    // through QVERIFY.
    void putFile(const QByteArray& bytes);
    // Gives an empty array when the screen has not written the file, so a comparison fails instead
    // of crashing.
    QByteArray file() const;
    template <typename T>
    T* child(const char* name) const
    {
        // A missing name ends the whole run through qFatal, so no caller has to check for null.
        T* widget = m_screen->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QListWidgetItem* entry(const QString& address) const
    {
        const QList<QListWidgetItem*> items = child<QListWidget>("AddrList")->findItems(address, Qt::MatchExactly);
        return items.isEmpty() ? nullptr : items.first();
    }
    QStringList entries() const
    {
        // Keeps list order, which is how the tests check that addresses are sorted.
        QStringList result;
        auto* list = child<QListWidget>("AddrList");
        for (int i = 0; i < list->count(); ++i)
            result << list->item(i)->text();
        return result;
    }
    template <typename Server>
    void useServer(Server& server)
    {
        // Only port() is needed, so this serves both server types; server and sender are filled in
        // because missingFieldBeeps shows that sending stops at a beep when either is empty.
        child<QLineEdit>("MailServer")->setText(u"127.0.0.1"_s);
        child<QLineEdit>("SenderEmail")->setText(u"joe@example.com"_s);
        child<QComboBox>("MailPort")->setCurrentText(QString::number(server.port()));
    }
    EmailScreenServices services()
    {
        // The per-test directory becomes the program directory, so MailToList.txt is read from and
        // written to m_dir; the fakes and stores belong to the fixture and must outlive the
        // screen.
        EmailScreenServices services;
        services.programDirectory = m_dir->path();
        services.prompter = &m_prompter;
        services.settings = m_settings.get();
        services.passwords = m_passwords.get();
        return services;
    }
    // Mode 0, 1 or 2 checks SendBunch0, 1 or 2; sendModes_data shows mode 0 sends to the NEW
    // field, 1 to the highlighted address and 2 to each checked address in turn.
    void chooseMode(int mode) { child<QRadioButton>(qPrintable(u"SendBunch%1"_s.arg(mode)))->setChecked(true); }
    // The whole send runs before the click returns, with events still handled meanwhile: the
    // timers in cancelWhileTheServerIsSlow and closingWhileSendingCancels fire inside this call.
    void send() { QTest::mouseClick(child<QPushButton>("SendBut"), Qt::LeftButton); }
    QStringList statusLines() const
    {
        // One line per send outcome; an empty memo gives an empty list rather than the single
        // empty string that split would return.
        const QString text = child<QPlainTextEdit>("StatusMemo")->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    // Holds the certificate and key files made in initTestCase for the whole run.
    QTemporaryDir m_certificateDir;
    // Paths to the CA, the good and wrong certificates and their keys, as handed to
    // AiosmtpdServer.
    TestCertificates m_certificates;
    // Remade in init(), so every test starts without a MailToList.txt unless it writes one.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    // Tests set available to say whether a store runs and fill kept to act as passwords saved
    // earlier; password() reads kept afterwards.
    FakePasswordStore m_store;
    std::unique_ptr<MailPasswords> m_passwords;
    // Records prompts in shown and beeps in beeps, and replies to prompts and file dialogs from
    // the answers queued ahead.
    FakePrompter m_prompter;
    std::unique_ptr<TEmailScreen> m_screen;
};

// Runs once: makes the certificates and trusts their CA for every later SSL connection in the
// process, so in serverAnswers only the wrong certificate, whose host name does not match, brings
// up the trust question.
void TestEmailScreen::initTestCase()
{
    QVERIFY(m_certificateDir.isValid());
    QVERIFY2(m_certificates.make(m_certificateDir.path()), "openssl could not make the test certificates");
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QVERIFY(configuration.addCaCertificates(m_certificates.ca));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void TestEmailScreen::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<SettingsStore>(m_dir->filePath(u"config/Prefs.ini"_s));
    // Fresh fakes for each test, so prompts, beeps, queued answers and kept passwords do not carry
    // over; m_passwords is rebuilt on the reset store.
    m_store = FakePasswordStore();
    m_passwords = std::make_unique<MailPasswords>(&m_store);
    m_prompter = FakePrompter();
}

void TestEmailScreen::cleanup()
{
    // The screen goes first, while the settings store it was given still exists.
    m_screen.reset();
    m_settings.reset();
}

std::unique_ptr<TEmailScreen> TestEmailScreen::open(const QString& text)
{
    // The note's title, Shopping, becomes the subject and the name of the RTF attachment.
    auto screen = std::make_unique<TEmailScreen>(EmailNote{u"Shopping"_s, text, noteRtf}, services());
    screen->show();
    return screen;
}

void TestEmailScreen::putFile(const QByteArray& bytes)
{
    QFile f(m_dir->filePath(u"MailToList.txt"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray TestEmailScreen::file() const
{
    QFile f(m_dir->filePath(u"MailToList.txt"_s));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the clipboard gives when nothing owns it: data without a single format.
void TestEmailScreen::pasteFromAnEmptyClipboardKeepsTheBody()
{
    // An empty QMimeData has no formats, and pasting it must leave the body unchanged.
    m_screen = open(u"Milk"_s);
    auto* body = child<QPlainTextEdit>("EmailBody");
    QApplication::clipboard()->setMimeData(new QMimeData);
    body->paste();
    QCOMPARE(body->toPlainText(), u"Milk"_s);
}

void TestEmailScreen::firstRunShowsTheFormDefaults()
{
    // No MailToList.txt exists here, so the screen starts from its defaults; the spies are
    // attached before show() so the opened signal sent on showing is counted.
    m_screen = std::make_unique<TEmailScreen>(EmailNote{u"Shopping"_s, u"milk\nbread"_s, noteRtf}, services());
    QSignalSpy opened(m_screen.get(), &TEmailScreen::opened);
    QSignalSpy closed(m_screen.get(), &TEmailScreen::closed);
    m_screen->show();
    QCOMPARE(opened.size(), 1);

    QCOMPARE(child<QLabel>("TitleBar")->text(), u"   Plim Notes Email"_s);
    // The defaults of these fields are their own object names.
    QCOMPARE(child<QLineEdit>("FriendlyName")->text(), u"FriendlyName"_s);
    QCOMPARE(child<QLineEdit>("SenderEmail")->text(), u"SenderEmail"_s);
    QCOMPARE(child<QLineEdit>("MailServer")->text(), u"MailServer"_s);
    QCOMPARE(child<QLineEdit>("TimeOut")->text(), u"60"_s);
    QCOMPARE(child<QComboBox>("PriorityBox")->currentText(), u"Normal"_s);
    QVERIFY(child<QCheckBox>("Warn")->isChecked());
    QVERIFY(!child<QCheckBox>("chkKeepChecked")->isChecked());
    QVERIFY(child<QRadioButton>("SendBunch0")->isChecked());
    // A first run lists only the product's contact address.
    QCOMPARE(entries(), QStringList{ProductContact::emailAddress()});
    QCOMPARE(child<QLineEdit>("EmailSubject")->text(), u"Shopping"_s);
    QCOMPARE(child<QPlainTextEdit>("EmailBody")->toPlainText(), u"milk\nbread"_s);
    QVERIFY(!child<QPushButton>("CancelBut")->isVisible());
    // Only the first 17 characters of the tooltip are fixed.
    QCOMPARE(child<QPushButton>("SendBut")->toolTip().left(17), u"Send this message"_s);
    // These widgets are checked only for existing under their names.
    for (const char* name : {"AddAddr", "DelAddr", "SelectAll", "SelectNone", "ExitBut", "CloseBut", "Label1",
                             "AddrPanel", "Panel1", "OrigNotePanel", "StatusPanel", "SendBunch", "txtCC"})
        QVERIFY2(m_screen->findChild<QWidget*>(QLatin1String(name)), name);

    // The footer breaks lines with a bare \r; messageAsComposed shows the same lines arriving as
    // \r\n.
    QCOMPARE(TEmailScreen::footerText(), u"________________________________\rBrought to you by:\rPlim Notes "_s +
                                             ProductContact::shortVersion() + u"\r"_s + ProductContact::webAddress() +
                                             u"\r"_s + ProductContact::emailAddress() + u"\r"_s);

    // Exit hides the screen, emits closed once and writes the file.
    QTest::mouseClick(child<QPushButton>("ExitBut"), Qt::LeftButton);
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(closed.size(), 1);
    // Defaults written out: TF for Warn on and chkKeepChecked off, send mode 0, timeout 60, an
    // empty NEW field, and the contact address unchecked with a leading 0.
    QCOMPARE(file(), "\xb7Plim Notes " + ProductContact::shortVersion().toLatin1() +
                         "\r\nTF\r\nFriendlyName\r\nSenderEmail\r\nMailServer\r\n\r\n0\r\n60\r\n\r\n0" +
                         ProductContact::emailAddress().toLatin1() + "\r\n");
    // Destroying a screen that is already closed must not emit closed a second time.
    m_screen.reset();
    QCOMPARE(closed.size(), 1);
}

void TestEmailScreen::addressBookSurvivesReopening()
{
    putFile(sample);
    m_screen = open();
    // Sorted without regard to case: Ann, bob, zed, although the file had zed first.
    QCOMPARE(entries(), (QStringList{u"Ann@example.com"_s, u"bob@example.com"_s, u"zed@example.com"_s}));
    // The leading 1 or 0 of each file line becomes the check state.
    QCOMPARE(entry(u"zed@example.com"_s)->checkState(), Qt::Checked);
    QCOMPARE(entry(u"Ann@example.com"_s)->checkState(), Qt::Unchecked);
    QVERIFY(child<QRadioButton>("SendBunch2")->isChecked());
    QCOMPARE(child<QLineEdit>("TimeOut")->text(), u"30"_s);
    QCOMPARE(child<QLineEdit>("NewAddr")->text(), u"new@example.com"_s);
    // Closing rewrites the file with the current version and the addresses in sorted order; every
    // other line comes back as it was.
    m_screen->close();
    QCOMPARE(file(), QByteArray(sample)
                         .replace("1zed@example.com\r\n0Ann@example.com\r\n1bob@example.com\r\n",
                                  "0Ann@example.com\r\n1bob@example.com\r\n1zed@example.com\r\n")
                         .replace("Notes 1.0", "Notes " + ProductContact::shortVersion().toLatin1()));

    m_screen = open();
    QCOMPARE(entries(), (QStringList{u"Ann@example.com"_s, u"bob@example.com"_s, u"zed@example.com"_s}));
    QCOMPARE(entry(u"zed@example.com"_s)->checkState(), Qt::Checked); // the last one in sort order too
    // With chkKeepChecked off, the next open brings zed and bob back unchecked although both were
    // checked when closed.
    child<QCheckBox>("chkKeepChecked")->setChecked(false);
    m_screen->close();
    m_screen = open();
    QCOMPARE(entry(u"zed@example.com"_s)->checkState(), Qt::Unchecked);
    QCOMPARE(entry(u"bob@example.com"_s)->checkState(), Qt::Unchecked);
}

void TestEmailScreen::sendModeThatIsNoNumberStillOpens()
{
    putFile(QByteArray(sample).replace("\r\n2\r\n30\r\n", "\r\nabc\r\n30\r\n"));
    m_screen = open();
    // An unreadable mode falls back to mode 0 without a prompt, and the rest of the file is still
    // read.
    QVERIFY(m_prompter.shown.isEmpty());
    QVERIFY(child<QRadioButton>("SendBunch0")->isChecked());
    QCOMPARE(child<QLineEdit>("FriendlyName")->text(), u"Joe"_s);
    QCOMPARE(child<QLineEdit>("TimeOut")->text(), u"30"_s);
    QCOMPARE(entries().size(), 3);
}

void TestEmailScreen::addAddress_data()
{
    QTest::addColumn<bool>("warn");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("caption");
    const QStringList before{u"Ann@example.com"_s, u"bob@example.com"_s, u"zed@example.com"_s};
    // Carl goes between bob and zed because case is ignored when sorting.
    QTest::addRow("new one goes to its sorted place")
        << true << u"Carl@example.com"_s
        << QStringList{u"Ann@example.com"_s, u"bob@example.com"_s, u"Carl@example.com"_s, u"zed@example.com"_s}
        << QString();
    QTest::addRow("same address in other letters")
        << true << u"ANN@EXAMPLE.COM"_s << before << u"Address already in list"_s;
    // With warnings off a duplicate is dropped silently: no prompt, no new entry.
    QTest::addRow("duplicate without warnings") << false << u"Bob@Example.com"_s << before << QString();
    // An address containing a line break is refused with a prompt and not added.
    QTest::addRow("line break") << true << u"eve@example.com\r\nRCPT TO:<x@y>"_s << before << u"Address not valid"_s;
}

void TestEmailScreen::addAddress()
{
    QFETCH(bool, warn);
    QFETCH(QString, address);
    QFETCH(QStringList, entries);
    QFETCH(QString, caption);
    putFile(sample);
    m_screen = open();
    child<QCheckBox>("Warn")->setChecked(warn);
    child<QLineEdit>("NewAddr")->setText(address);
    // Return in the NEW field adds the address.
    QTest::keyClick(child<QLineEdit>("NewAddr"), Qt::Key_Return);
    QCOMPARE(this->entries(), entries);
    QCOMPARE(m_prompter.lastCaption(), caption);
    if (caption == u"Address already in list"_s)
        QCOMPARE(m_prompter.lastText(), u"The email address already exists."_s);
    // Only the Carl row adds an entry; it must arrive checked.
    if (QListWidgetItem* added = entry(address); added && caption.isEmpty() && warn)
        QCOMPARE(added->checkState(), Qt::Checked);
    QVERIFY(m_screen->isVisible()); // Enter added; it did not press a button
}

void TestEmailScreen::deleteAddress_data()
{
    QTest::addColumn<bool>("warn");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("questions");
    QTest::addRow("yes") << true << true << true << 1;
    QTest::addRow("no keeps it") << true << false << false << 1;
    QTest::addRow("without warnings, no question") << false << false << true << 0;
}

void TestEmailScreen::deleteAddress()
{
    QFETCH(bool, warn);
    QFETCH(bool, answer);
    QFETCH(bool, deleted);
    QFETCH(int, questions);
    putFile(sample);
    m_screen = open();
    child<QCheckBox>("Warn")->setChecked(warn);
    // The answer waits in the queue; the first click below must not use it.
    m_prompter.answers.enqueue(answer);
    // No item is current yet, so this click must neither remove anything nor ask.
    QTest::mouseClick(child<QPushButton>("DelAddr"), Qt::LeftButton);
    QCOMPARE(entries().size(), 3); // nothing highlighted, nothing asked
    QVERIFY(m_prompter.shown.isEmpty());
    child<QListWidget>("AddrList")->setCurrentItem(entry(u"bob@example.com"_s));
    QTest::mouseClick(child<QPushButton>("DelAddr"), Qt::LeftButton);
    // The question comes only with Warn on; without it bob is deleted at once.
    QCOMPARE(m_prompter.shown.size(), questions);
    if (questions)
        QCOMPARE(m_prompter.lastText(), u"Delete bob@example.com from the list?"_s);
    QCOMPARE(entry(u"bob@example.com"_s) == nullptr, deleted);
}

void TestEmailScreen::checkAllAndNone()
{
    putFile(sample);
    m_screen = open();
    // SelectAll checks every entry and SelectNone unchecks every entry, whatever they were before.
    QTest::mouseClick(child<QPushButton>("SelectAll"), Qt::LeftButton);
    for (const QString& address : entries())
        QCOMPARE(entry(address)->checkState(), Qt::Checked);
    QTest::mouseClick(child<QPushButton>("SelectNone"), Qt::LeftButton);
    for (const QString& address : entries())
        QCOMPARE(entry(address)->checkState(), Qt::Unchecked);
}

void TestEmailScreen::missingFieldBeeps_data()
{
    QTest::addColumn<QString>("field");
    QTest::addRow("server") << u"MailServer"_s;
    QTest::addRow("sender") << u"SenderEmail"_s;
    QTest::addRow("body") << u"EmailBody"_s;
}

void TestEmailScreen::missingFieldBeeps()
{
    QFETCH(QString, field);
    ScriptedSmtpServer server;
    m_screen = open();
    useServer(server);
    // The body is a QPlainTextEdit, the other two fields are QLineEdits.
    if (field == u"EmailBody"_s)
        child<QPlainTextEdit>("EmailBody")->clear();
    else
        child<QLineEdit>(qPrintable(field))->clear();
    send();
    // An empty required field gives one beep and no dialog, moves focus to that field and opens no
    // connection.
    QCOMPARE(m_prompter.beeps, 1);
    QVERIFY(m_prompter.shown.isEmpty());
    QCOMPARE(m_screen->focusWidget()->objectName(), field);
    QVERIFY(server.log.isEmpty()); // never connected
}

void TestEmailScreen::sendModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("newAddr");
    QTest::addColumn<bool>("checkAll");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QList<QByteArray>>("recipients");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<QString>("caption");
    // Mode 0 with a CC: a single transaction carries both the NEW address and the CC as
    // recipients.
    QTest::addRow("NEW address, with CC") << 0 << u"ann@example.org"_s << false << QString() << u"cc@example.org"_s
                                          << QList<QByteArray>{"<ann@example.org>", "<cc@example.org>"}
                                          << QStringList{u"Sent to ann@example.org"_s} << QString();
    // Mode 0 ignores check marks: with every entry checked but the NEW field empty, nothing is
    // sent and a prompt explains.
    QTest::addRow("NEW address empty") << 0 << QString() << true << QString() << QString() << QList<QByteArray>{}
                                       << QStringList{} << u"No email address in NEW field"_s;
    QTest::addRow("HIGHLIGHTED") << 1 << u"new@example.com"_s << true << u"Ann@example.com"_s << QString()
                                 << QList<QByteArray>{"<ann@example.com>"} << QStringList{u"Sent to Ann@example.com"_s}
                                 << QString();
    // SelectAll checks entries but highlights none, so mode 1 has no recipient.
    QTest::addRow("HIGHLIGHTED none") << 1 << u"new@example.com"_s << true << QString() << QString()
                                      << QList<QByteArray>{} << QStringList{} << u"No highlighted recipient address"_s;
    // Mode 2 sends one transaction per checked address in list order, and each carries its own
    // copy of the CC.
    QTest::addRow("CHECKED, each with its CC copy")
        << 2 << u"new@example.com"_s << true << QString() << u"cc@example.org"_s
        << QList<QByteArray>{"<ann@example.com>", "<cc@example.org>",  "<bob@example.com>",
                             "<cc@example.org>",  "<zed@example.com>", "<cc@example.org>"}
        << QStringList{u"Sent to Ann@example.com"_s, u"Sent to bob@example.com"_s, u"Sent to zed@example.com"_s}
        << QString();
    QTest::addRow("CHECKED none") << 2 << u"new@example.com"_s << false << QString() << QString() << QList<QByteArray>{}
                                  << QStringList{} << u"No checked recipients"_s;
}

void TestEmailScreen::sendModes()
{
    QFETCH(int, mode);
    QFETCH(QString, newAddr);
    QFETCH(bool, checkAll);
    QFETCH(QString, highlighted);
    QFETCH(QString, cc);
    QFETCH(QList<QByteArray>, recipients);
    QFETCH(QStringList, status);
    QFETCH(QString, caption);
    putFile(sample);
    ScriptedSmtpServer server;
    m_screen = open();
    useServer(server);
    chooseMode(mode);
    child<QLineEdit>("NewAddr")->setText(newAddr);
    child<QLineEdit>("txtCC")->setText(cc);
    // Every row clicks SelectAll or SelectNone, so the check marks loaded from sample never decide
    // a row.
    QTest::mouseClick(child<QPushButton>(checkAll ? "SelectAll" : "SelectNone"), Qt::LeftButton);
    if (!highlighted.isEmpty())
        child<QListWidget>("AddrList")->setCurrentItem(entry(highlighted));
    send();
    // Waits for the client to disconnect, so the server's logs are complete before they are read.
    QTRY_VERIFY(server.clientGone());

    QList<QByteArray> received;
    for (const ScriptedSmtpServer::Transaction& transaction : server.transactions) {
        // No row may leave a transaction half finished.
        QVERIFY(transaction.complete);
        received << transaction.recipients;
    }
    QCOMPARE(received, recipients);
    // Even rows that send nothing expect a connection that ends with QUIT.
    QCOMPARE(server.commands.last(), "QUIT");
    QCOMPARE(statusLines(), status);
    QCOMPARE(m_prompter.lastCaption(), caption);
    QVERIFY(!child<QPushButton>("CancelBut")->isVisible());
}

void TestEmailScreen::messageAsComposed()
{
    ScriptedSmtpServer server;
    m_screen = open();
    useServer(server);
    child<QLineEdit>("FriendlyName")->setText(u"Joe"_s);
    child<QLineEdit>("NewAddr")->setText(u"ann@example.org"_s);
    // Index 1 of the priority box comes out as "X-Priority: 2" in the header.
    child<QComboBox>("PriorityBox")->setCurrentIndex(1);
    send();
    // Read without waiting, as send() returns only after the transaction is over.
    QCOMPARE(server.transactions.size(), 1);
    const QByteArray data = server.transactions.first().data;
    // The friendly name is quoted in From, and Reply-To repeats the sender address.
    QVERIFY(data.contains("\r\nX-Priority: 2\r\nFrom: \"Joe\" <joe@example.com>\r\nReply-To: joe@example.com\r\n"));
    QVERIFY(data.contains("\r\nSubject: Shopping\r\n"));
    // The body and footer arrive with \r\n line ends: "milk\nbread" and the footer's \r breaks
    // both become \r\n, followed by two empty lines.
    const QByteArray footer = (u"\r\n\r\nmilk\r\n.dot\r\nbread\r\n________________________________\r\n"
                               "Brought to you by:\r\nPlim Notes "_s +
                               ProductContact::shortVersion() + u"\r\n"_s + ProductContact::webAddress() + u"\r\n"_s +
                               ProductContact::emailAddress() + u"\r\n\r\n\r\n"_s)
                                  .toLatin1();
    QVERIFY2(data.endsWith(footer), data.constData());
}

void TestEmailScreen::cancelWhileTheServerIsSlow_data()
{
    QTest::addColumn<QByteArray>("silentAt");
    QTest::addColumn<QString>("status");
    // Silence after DATA leaves no message text sent, so the status is a plain cancel.
    QTest::addRow("DATA") << QByteArray("DATA") << u"Not sent to ann@example.org: cancelled."_s;
    // Silence after the closing dot means the server may already hold the message, and the status
    // says so.
    QTest::addRow("the end of the data")
        << QByteArray(".")
        << u"Cancelled while the mail server was taking the message for ann@example.org: it may have been delivered."_s;
}

void TestEmailScreen::cancelWhileTheServerIsSlow()
{
    QFETCH(QByteArray, silentAt);
    QFETCH(QString, status);
    ScriptedSmtpServer server;
    // Returning silence makes the server ignore that line; nullopt lets it answer as usual.
    server.script = [silentAt](const QByteArray& line) -> std::optional<Reply> {
        if (line == silentAt)
            return ScriptedSmtpServer::silence();
        return std::nullopt;
    };
    m_screen = open();
    useServer(server);
    child<QLineEdit>("NewAddr")->setText(u"ann@example.org"_s);
    // 600 seconds, so only the cancel can end this send within the test.
    child<QLineEdit>("TimeOut")->setText(u"600"_s);
    auto* cancel = child<QPushButton>("CancelBut");
    bool covered = false;
    bool aliveDuringSend = false;
    // Fires 200 ms into send(): the screen must still be sending, the cancel button must be shown
    // over both Send and Exit with CloseBut disabled, and painting must still work before cancel
    // is clicked.
    QTimer::singleShot(200, this, [&] {
        aliveDuringSend = m_screen->isSending();
        const QRect area = cancel->geometry();
        covered = cancel->isVisible() && area.contains(child<QPushButton>("SendBut")->geometry()) &&
                  area.contains(child<QPushButton>("ExitBut")->geometry()) && !child<QWidget>("CloseBut")->isEnabled();
        m_screen->repaint(); // painting works while the server keeps us waiting
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    send();
    QVERIFY(aliveDuringSend);
    QVERIFY(covered);
    // After a cancel: button hidden, no longer sending, no prompt and exactly one status line.
    QVERIFY(!cancel->isVisible());
    QVERIFY(!m_screen->isSending());
    QVERIFY(m_prompter.shown.isEmpty());
    QCOMPARE(statusLines(), QStringList{status});
    QTRY_VERIFY(server.clientGone());
    // A cancel drops the connection without saying QUIT.
    QVERIFY(!server.commands.contains("QUIT"));
}

void TestEmailScreen::cancelInCheckedModeEndsTheRest()
{
    putFile(sample);
    ScriptedSmtpServer server;
    // A body of 300 lines, so progress is reported part way through the data.
    m_screen = open(QStringList(300, u"x"_s).join(QLatin1Char('\n')));
    useServer(server);
    chooseMode(2);
    QTest::mouseClick(child<QPushButton>("SelectAll"), Qt::LeftButton);
    // Clicks cancel from a progress report between 50 and 99 percent, in the middle of the first
    // message.
    connect(&m_screen->SMTP1(), &TPNeSMTP::OnSendProgress, this, [this](quint16 percent) {
        if (percent >= 50 && percent < 100)
            QTest::mouseClick(child<QPushButton>("CancelBut"), Qt::LeftButton);
    });
    send();
    // Only the first of the three checked addresses was started: the cancel also ends those still
    // waiting.
    QCOMPARE(server.transactions.size(), 1);
    QVERIFY(!server.transactions.first().complete);
    // The cancel also brings up a "Not connected." prompt.
    QCOMPARE(m_prompter.lastCaption(), u"Plim Notes"_s);
    QCOMPARE(m_prompter.lastText(), u"Not connected."_s);
    QCOMPARE(statusLines().size(), 1);
    // The reason is the cancel, not whatever the server last said.
    QVERIFY(statusLines().first().endsWith(u": cancelled."_s));
    QVERIFY(!child<QPushButton>("CancelBut")->isVisible());
    QVERIFY(child<QPushButton>("SendBut")->isEnabled());
}

void TestEmailScreen::timeOutFieldReachesTheClient()
{
    ScriptedSmtpServer server;
    // Never answering RCPT makes the client wait out its timeout.
    server.script = [](const QByteArray& line) -> std::optional<Reply> {
        if (line.startsWith("RCPT"))
            return ScriptedSmtpServer::silence();
        return std::nullopt;
    };
    m_screen = open();
    useServer(server);
    child<QLineEdit>("NewAddr")->setText(u"ann@example.org"_s);
    child<QLineEdit>("TimeOut")->setText(u"1"_s);
    send();
    // The field is in seconds and the client in milliseconds: 1 becomes 1000.
    QCOMPARE(m_screen->SMTP1().TimeOut, 1000u);
    QCOMPARE(m_prompter.lastText(), u"The mail server did not answer within 1 seconds."_s);
    QVERIFY(!child<QPushButton>("CancelBut")->isVisible());
}

void TestEmailScreen::failedConnectionIsReported()
{
    // The server is destroyed at the end of the block, so nothing listens on its port any more.
    quint16 port = 0;
    {
        ScriptedSmtpServer closed;
        port = closed.port();
    }
    m_screen = open();
    child<QLineEdit>("MailServer")->setText(u"127.0.0.1"_s);
    child<QLineEdit>("NewAddr")->setText(u"ann@example.org"_s);
    child<QComboBox>("MailPort")->setCurrentText(QString::number(port));
    send();
    // A failed connection shows as a status line, not a prompt.
    QVERIFY(m_prompter.shown.isEmpty());
    QCOMPARE(statusLines().size(), 1);
    QVERIFY(statusLines().first().startsWith(u"Could not connect to 127.0.0.1"_s));
    QVERIFY(!child<QPushButton>("CancelBut")->isVisible());
}

void TestEmailScreen::refusedRecipientIsNotReportedAsSent()
{
    ScriptedSmtpServer server;
    server.script = [](const QByteArray& line) -> std::optional<Reply> {
        // Refuses every recipient with a 550 reply.
        if (line.startsWith("RCPT"))
            return ScriptedSmtpServer::answer("550 No such user here\r\n");
        return std::nullopt;
    };
    m_screen = open();
    useServer(server);
    child<QLineEdit>("NewAddr")->setText(u"nobody@example.org"_s);
    send();
    // The status quotes the server's reply without its line end.
    QCOMPARE(statusLines(), QStringList{u"Not sent to nobody@example.org: 550 No such user here"_s});
}

void TestEmailScreen::lineBreakInCcIsRefused()
{
    ScriptedSmtpServer server;
    m_screen = open();
    useServer(server);
    child<QLineEdit>("NewAddr")->setText(u"ann@example.org"_s);
    child<QLineEdit>("txtCC")->setText(u"bob@example.org\r\nRCPT TO:<eve@example.net>"_s);
    send();
    QTRY_VERIFY(server.clientGone());
    // The client greets and quits without MAIL or RCPT: the CC with a line break is refused before
    // any transaction starts.
    QCOMPARE(server.commands, (QList<QByteArray>{"EHLO " + TPNeSMTP::localHostName().toUtf8(), "QUIT"}));
    QCOMPARE(m_prompter.lastCaption(), u"Plim Notes"_s);
    // The refusal is a prompt, and no status line is written.
    QVERIFY(statusLines().isEmpty());
}

void TestEmailScreen::closingWhileSendingCancels()
{
    ScriptedSmtpServer server;
    server.script = [](const QByteArray& line) -> std::optional<Reply> {
        if (line == "DATA")
            return ScriptedSmtpServer::silence();
        return std::nullopt;
    };
    m_screen = open();
    QSignalSpy closed(m_screen.get(), &TEmailScreen::closed);
    useServer(server);
    child<QLineEdit>("NewAddr")->setText(u"ann@example.org"_s);
    bool stayedOpen = false;
    // Tries to close while the server is silent after DATA: the screen must stay open and emit no
    // closed signal, and the send ends as not sent.
    QTimer::singleShot(200, this, [&] {
        m_screen->close();
        stayedOpen = m_screen->isVisible();
    });
    send();
    QVERIFY(stayedOpen);
    QVERIFY(m_screen->isVisible());
    QCOMPARE(closed.size(), 0);
    QVERIFY(statusLines().first().startsWith(u"Not sent to"_s));
    // Once sending has ended, closing works and emits closed.
    m_screen->close();
    QCOMPARE(closed.size(), 1);
}

void TestEmailScreen::serverSettingsAreKept()
{
    putFile(sample);
    m_screen = open();
    QCOMPARE(child<QLineEdit>("MailServer")->text(), u"127.0.0.1"_s);
    child<QLineEdit>("MailServer")->setText(u"smtp.example.org"_s);
    child<QComboBox>("MailPort")->setCurrentText(u"2525"_s);
    // Index 2 of MailSecurity shows as "TLS".
    child<QComboBox>("MailSecurity")->setCurrentIndex(2);
    child<QLineEdit>("MailUser")->setText(u"joe@example.org"_s);
    m_screen->close();
    // The file changes only in the server line; port, security and user are not written to it, yet
    // all come back after reopening.
    QCOMPARE(file(), QByteArray(sample)
                         .replace("127.0.0.1", "smtp.example.org")
                         .replace("1zed@example.com\r\n0Ann@example.com\r\n1bob@example.com\r\n",
                                  "0Ann@example.com\r\n1bob@example.com\r\n1zed@example.com\r\n")
                         .replace("Notes 1.0", "Notes " + ProductContact::shortVersion().toLatin1()));

    m_screen = open();
    QCOMPARE(child<QLineEdit>("MailServer")->text(), u"smtp.example.org"_s);
    QCOMPARE(child<QComboBox>("MailPort")->currentText(), u"2525"_s);
    QCOMPARE(child<QComboBox>("MailSecurity")->currentText(), u"TLS"_s);
    QCOMPARE(child<QLineEdit>("MailUser")->text(), u"joe@example.org"_s);
}

void TestEmailScreen::securityChoosesTheUsualPort_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("from");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("result");
    // Moving security from none to STARTTLS turns port 25 into 587.
    QTest::addRow("none to STARTTLS") << u"25"_s << 0 << Qt::Key_Down << u"587"_s;
    QTest::addRow("STARTTLS to TLS") << u"587"_s << 1 << Qt::Key_Down << u"465"_s;
    QTest::addRow("TLS to STARTTLS") << u"465"_s << 2 << Qt::Key_Up << u"587"_s;
    // 2525 is not a port that security changes, so it stays.
    QTest::addRow("a port of the user's own stays") << u"2525"_s << 0 << Qt::Key_Down << u"2525"_s;
}

void TestEmailScreen::securityChoosesTheUsualPort()
{
    QFETCH(QString, port);
    QFETCH(int, from);
    QFETCH(Qt::Key, key);
    QFETCH(QString, result);
    m_screen = open();
    child<QComboBox>("MailPort")->setCurrentText(port);
    child<QComboBox>("MailSecurity")->setCurrentIndex(from);
    QTest::keyClick(child<QComboBox>("MailSecurity"), key);
    QCOMPARE(child<QComboBox>("MailPort")->currentText(), result);
}

// A real server: a certificate the system does not trust is put to the user, who may stop (the
// default) or go on; a refused login shows the server's words; the right one sends.
void TestEmailScreen::serverAnswers_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("status");
    // Appended to the server options to demand a login as joe with the password "right".
    const QStringList login{u"--auth"_s, u"joe"_s, u"right"_s};
    // The trust question defaults to No; answering No stops before sending, and the status carries
    // the TLS error.
    QTest::addRow("untrusted certificate, stop")
        << QStringList{u"--starttls"_s, u"WRONG"_s} << QString() << false << u"Mail server not trusted"_s
        << u"Could not connect to 127.0.0.1: the mail server's certificate cannot be trusted: The host name did not "
           "match any of the valid hosts for this certificate"_s;
    QTest::addRow("untrusted certificate, go on") << QStringList{u"--starttls"_s, u"WRONG"_s} << QString() << true
                                                  << u"Mail server not trusted"_s << u"Sent to ann@example.org"_s;
    // A refused login shows the server's 535 reply in the status.
    QTest::addRow("wrong password") << QStringList{u"--starttls"_s, u"GOOD"_s} + login << u"wrong"_s << false
                                    << QString()
                                    << u"Could not connect to 127.0.0.1: 535 5.7.8 Sorry, that user name and password "
                                       "do not match"_s;
    QTest::addRow("right password") << QStringList{u"--starttls"_s, u"GOOD"_s} + login << u"right"_s << false
                                    << QString() << u"Sent to ann@example.org"_s;
}

void TestEmailScreen::serverAnswers()
{
    QFETCH(QStringList, options);
    QFETCH(QString, password);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(QString, status);
    // The words GOOD and WRONG are replaced by the matching certificate path, with the matching
    // key path inserted right after it.
    for (QString& option : options) {
        if (option == u"GOOD"_s || option == u"WRONG"_s) {
            const bool good = option == u"GOOD"_s;
            option = good ? m_certificates.goodCertificate : m_certificates.wrongCertificate;
            options.insert(options.indexOf(option) + 1, good ? m_certificates.goodKey : m_certificates.wrongKey);
        }
    }
    AiosmtpdServer server(options);
    QVERIFY(server.isReady());
    m_screen = open();
    child<QLineEdit>("MailServer")->setText(u"127.0.0.1"_s);
    child<QLineEdit>("SenderEmail")->setText(u"joe@example.com"_s);
    child<QLineEdit>("NewAddr")->setText(u"ann@example.org"_s);
    child<QComboBox>("MailSecurity")->setCurrentIndex(int(SmtpSecurity::StartTls));
    child<QComboBox>("MailPort")->setCurrentText(QString::number(server.port()));
    // Only the login rows fill in user name and password.
    if (!password.isEmpty()) {
        child<QLineEdit>("MailUser")->setText(u"joe"_s);
        child<QLineEdit>("MailPassword")->setText(password);
    }
    // The reply to the trust question, where one is asked.
    m_prompter.answers.enqueue(answer);
    send();
    QCOMPARE(statusLines(), QStringList{status});
    if (question.isEmpty()) {
        QVERIFY(m_prompter.shown.isEmpty());
    } else {
        QCOMPARE(m_prompter.shown.size(), 1);
        QCOMPARE(m_prompter.lastCaption(), question);
        // The trust question must default to No.
        QCOMPARE(m_prompter.shown.last().defaultAnswer, Prompter::Answer::No);
        // The question names the certificate's host and issuer and shows its SHA-256 fingerprint.
        QVERIFY2(m_prompter.lastText().contains(u"for wrong.example.net, issued by Plim Notes test authority"_s),
                 qPrintable(m_prompter.lastText()));
        QVERIFY(m_prompter.lastText().contains(u"SHA-256 fingerprint: "_s));
    }
    // The server holds one message only in the rows whose status starts with "Sent".
    QCOMPARE(server.messageCount(), status.startsWith(u"Sent"_s) ? 1 : 0);
}

// Where the password to log in with comes from, where it is kept, and when the user is asked.
void TestEmailScreen::password_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("storeRuns");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("storedAfter");
    const QString right = u"Pa55-wörd-right"_s;
    const QString sent = u"Sent to ann@example.org"_s;
    const QString refused =
        u"Could not connect to 127.0.0.1: 535 5.7.8 Sorry, that user name and password do not match"_s;
    // A typed password that logs in is kept in the store, and both sends go through without
    // asking.
    QTest::addRow("typed, then kept in the store")
        << right << true << QString() << QStringList() << QStringList{sent, sent} << 0 << right;
    // With nothing typed, the kept password is used and nobody is asked.
    QTest::addRow("from the store") << QString() << true << right << QStringList() << QStringList{sent, sent} << 0
                                    << right;
    // With nothing typed or kept, the user is asked once for two sends, and the answer is kept.
    QTest::addRow("asked for when none is kept")
        << QString() << true << QString() << QStringList{right} << QStringList{sent, sent} << 1 << right;
    // Without a store the answer lasts for the session: asked once for two sends, nothing kept,
    // and the prompt says why.
    QTest::addRow("no store: asked once a session, and told why")
        << QString() << false << QString() << QStringList{right} << QStringList{sent, sent} << 1 << QString();
    // A typed password with no store sends twice, after a status line that explains it cannot be
    // kept.
    QTest::addRow("typed, no store: told why")
        << right << false << QString() << QStringList()
        << QStringList{MailPasswords::noStoreText(u"no secret service is running"_s), sent, sent} << 0 << QString();
    // The first send fails with the stale kept password; the second asks, sends, and the right
    // password replaces the stale one.
    QTest::addRow("a kept password the server refuses is asked for again")
        << QString() << true << u"stale"_s << QStringList{right} << QStringList{refused, sent} << 1 << right;
    // A password the server refuses is neither kept nor followed by a question, so both sends
    // fail.
    QTest::addRow("a mistyped password is never kept")
        << u"typo"_s << true << QString() << QStringList() << QStringList{refused, refused} << 0 << QString();
    // No answer is queued, so the prompt is cancelled; the one status line says why nothing was
    // sent.
    QTest::addRow("asked, and cancelled")
        << QString() << true << QString() << QStringList()
        << QStringList{u"Not sent: no password to log in to 127.0.0.1 with."_s} << 1 << QString();
}

void TestEmailScreen::password()
{
    QFETCH(QString, typed);
    QFETCH(bool, storeRuns);
    QFETCH(QString, stored);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, status);
    QFETCH(int, asked);
    QFETCH(QString, storedAfter);
    const QString right = u"Pa55-wörd-right"_s;
    AiosmtpdServer server(
        {u"--starttls"_s, m_certificates.goodCertificate, m_certificates.goodKey, u"--auth"_s, u"joe"_s, right});
    QVERIFY(server.isReady());
    MailServerSettings settings;
    settings.host = u"127.0.0.1"_s;
    settings.userName = u"joe"_s;
    // The key the store files the password under, built from host and user name as the screen sets
    // them.
    const QString key = settings.passwordKey();
    // Whether the fake store acts as running; a stored value is put in first where the row has
    // one.
    m_store.available = storeRuns;
    if (!stored.isEmpty())
        m_store.kept.insert(key, stored);
    for (const QString& answer : answers)
        m_prompter.answers.enqueue(answer);

    m_screen = open();
    child<QLineEdit>("MailServer")->setText(u"127.0.0.1"_s);
    child<QLineEdit>("SenderEmail")->setText(u"joe@example.com"_s);
    child<QLineEdit>("NewAddr")->setText(u"ann@example.org"_s);
    child<QComboBox>("MailSecurity")->setCurrentIndex(int(SmtpSecurity::StartTls));
    child<QComboBox>("MailPort")->setCurrentText(QString::number(server.port()));
    child<QLineEdit>("MailUser")->setText(u"joe"_s);
    child<QLineEdit>("MailPassword")->setText(typed);
    // Sent twice, as the user would send two notes in one session; a cancelled prompt ends it.
    send();
    // A first send that ends as "Not sent" comes from a cancelled prompt, so a second send is
    // skipped.
    if (!status.first().startsWith(u"Not sent"_s))
        send();
    QCOMPARE(statusLines(), status);
    QCOMPARE(m_prompter.shown.size(), asked);
    if (asked) {
        QCOMPARE(m_prompter.lastCaption(), u"Mail server password"_s);
        QVERIFY(m_prompter.lastText().startsWith(u"Password of joe for the mail server 127.0.0.1:"_s));
        // The prompt mentions that the password cannot be kept only when no store runs.
        QCOMPARE(m_prompter.lastText().contains(u"cannot keep the password"_s), !storeRuns);
    }
    // Without a running store nothing may be kept, whatever the row expects.
    QCOMPARE(m_store.kept.value(key), storeRuns ? storedAfter : QString());
    m_screen->close();

    // Never in a file of the program's own.
    QDirIterator files(m_dir->path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The right password must not appear in any file under the program directory, settings
        // included.
        QVERIFY2(!file.readAll().contains(right.toUtf8()), qPrintable(file.fileName()));
    }
}

// Files the user attaches, and the note itself as RTF, arrive byte for byte with their names; a
// large one shows its progress while it goes.
void TestEmailScreen::attachmentsGoAlong()
{
    AiosmtpdServer server;
    QVERIFY(server.isReady());
    // 300 KiB filled by a fixed formula, so its SHA-256 can be compared with what the server
    // received.
    QByteArray picture(300 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919) >> 3);
    const auto write = [this](const QString& name, const QByteArray& bytes) {
        QFile file(m_dir->filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        return file.fileName();
    };
    // The prompter answers the file dialogs in order: the first AttachBut click gets the picture,
    // the second small.txt.
    m_prompter.answers.enqueue(write(u"Bild ä.bin"_s, picture));
    m_prompter.answers.enqueue(write(u"small.txt"_s, "not sent"));

    m_screen = open(u"milk\nbread"_s);
    useServer(server);
    child<QLineEdit>("NewAddr")->setText(u"ann@example.org"_s);
    QTest::mouseClick(child<QPushButton>("AttachBut"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("AttachBut"), Qt::LeftButton);
    auto* list = child<QListWidget>("AttachList");
    QCOMPARE(list->count(), 2);
    // Row 1 is small.txt, which is removed and so never sent.
    list->setCurrentRow(1);
    QTest::mouseClick(child<QPushButton>("RemoveAttachmentBut"), Qt::LeftButton);
    QCOMPARE(list->count(), 1);
    // Adds the note itself as an RTF attachment.
    child<QCheckBox>("chkAttachRtf")->setChecked(true);
    QStringList progress;
    // Records the progress bar's text whenever it is visible during encoding.
    connect(&m_screen->SMTP1(), &TPNeSMTP::OnEncodeProgress, this, [&](quint16) {
        auto* bar = child<QProgressBar>("SendProgress");
        if (bar->isVisible())
            progress << bar->text();
    });
    send();
    QCOMPARE(statusLines(), QStringList{u"Sent to ann@example.org"_s});
    // The bar is hidden again when the send has finished.
    QVERIFY(!child<QProgressBar>("SendProgress")->isVisible());
    QVERIFY2(progress.contains(u"Encoding Bild ä.bin: 100%"_s), qPrintable(progress.join(u", "_s)));

    // The message count is waited for, then message 1 is read as a JSON summary of text and
    // attachments.
    QVERIFY(server.waitForMessages(1));
    const QJsonObject read = server.read(1);
    QVERIFY(read[u"text"_s].toString().startsWith(u"milk\nbread\n_____"_s));
    const QJsonArray attached = read[u"attachments"_s].toArray();
    QCOMPARE(attached.size(), 2);
    const auto sha = [](const QByteArray& bytes) {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    };
    // The chosen file comes first under its own name, non-ASCII letter included; the note follows
    // as Shopping.rtf of type application/rtf.
    QCOMPARE(attached[0][u"filename"_s].toString(), u"Bild ä.bin"_s);
    QCOMPARE(attached[0][u"sha256"_s].toString(), sha(picture));
    QCOMPARE(attached[1][u"filename"_s].toString(), u"Shopping.rtf"_s);
    QCOMPARE(attached[1][u"type"_s].toString(), u"application/rtf"_s);
    QCOMPARE(attached[1][u"sha256"_s].toString(), sha(noteRtf));
}

QTEST_MAIN(TestEmailScreen)
#include "tst_emailscreen.moc"
