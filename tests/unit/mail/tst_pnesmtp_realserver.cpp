/*
 * Runs the TPNeSMTP client against a local aiosmtpd server, started per test through
 * AiosmtpdServer, and checks what the server stored: each transaction's envelope, the raw header
 * order, and a parsed view that read() returns as JSON. initTestCase makes the test certificates
 * in a temporary directory and adds their authority to the default SSL configuration, so it must
 * run before any server is given the GOOD or WRONG certificate. serverOptions turns those two
 * placeholders into the certificate and key held by m_certificates for the server's command line.
 * The tests drive the client through Connect, SendMail and Quit, checking Error after each step,
 * and then ask the server what arrived.
 */
#include "mail/PNeSMTP.h"
#include "unit/mail/AiosmtpdServer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the form read() reports for an address header: a list of [display name, address] pairs,
// here holding one pair.
QJsonArray mailbox(const QString& name, const QString& address)
{
    return QJsonArray{QJsonArray{name, address}};
}

// Lowercase hex SHA-256 of the bytes, compared as a string with the digest the server's reading
// gives for an attachment.
QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The names of the header fields, in order, continuation lines joined to their field.
QStringList headerNames(const QByteArray& raw)
{
    QStringList names;
    // Only the part before the first empty line is taken; if there is none, indexOf gives -1 and
    // left(-1) keeps the whole message. Splitting on '\n' leaves a '\r' on each line, which does
    // no harm since only the text before the colon is kept.
    for (const QByteArray& line : raw.left(raw.indexOf("\r\n\r\n")).split('\n')) {
        if (!line.startsWith(' ') && !line.startsWith('\t'))
            names << QString::fromLatin1(line.left(line.indexOf(':')));
    }
    return names;
}

} // namespace

// Sends notes through Debian's aiosmtpd and reads back what arrived as a mail reader would.
class TestPNeSMTPRealServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void noteArrivesWhole();
    void serverModes_data();
    void serverModes();
    void refusals_data();
    void refusals();
    void certificateAcceptedByTheUser();

private:
    // Returns the written file's full path, or an empty string if the file could not be opened or
    // was not written completely.
    QString writeFile(const QString& name, const QByteArray& bytes);
    QStringList serverOptions(const QStringList& row) const;

    // Holds the certificates and the attachment files; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Filled by make() in initTestCase; ca goes into the default SSL configuration, the other four
    // are put in place of GOOD and WRONG by serverOptions.
    TestCertificates m_certificates;
};

void TestPNeSMTPRealServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_certificates.make(m_dir.path()), "openssl could not make the test certificates");
    // The test's authority joins the system's ones, as a company's own authority would.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // This overload reads ca as a file path and returns false if no certificate could be loaded
    // from it.
    QVERIFY(configuration.addCaCertificates(m_certificates.ca));
    // SSL sockets created after this start from the new default, so every client in the later
    // tests trusts the test authority.
    QSslConfiguration::setDefaultConfiguration(configuration);
}

// "GOOD" and "WRONG" in a row of server options stand for a certificate and its key.
QStringList TestPNeSMTPRealServer::serverOptions(const QStringList& row) const
{
    QStringList options;
    for (const QString& option : row) {
        // Each placeholder becomes two entries, certificate then key, and every other option
        // passes through unchanged: {"--tls", "GOOD"} becomes {"--tls", good certificate, good
        // key}.
        if (option == u"GOOD"_s)
            options << m_certificates.goodCertificate << m_certificates.goodKey;
        else if (option == u"WRONG"_s)
            options << m_certificates.wrongCertificate << m_certificates.wrongKey;
        else
            options << option;
    }
    return options;
}

QString TestPNeSMTPRealServer::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(m_dir.filePath(name));
    // A short write counts as a failure too, so an attachment is never given the path of a
    // truncated file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

// Every language in the headers, a paragraph far longer than a mail line, lines that look like the
// end of the data, and a large binary file: all of it arrives as it was, on lines a server takes.
void TestPNeSMTPRealServer::noteArrivesWhole()
{
    AiosmtpdServer server;
    QVERIFY2(server.isReady(), "the aiosmtpd server did not start (is python3-aiosmtpd installed?)");

    // A fixed seed gives the same 2 MiB on every run, so a failure can be repeated.
    QByteArray binary(2 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(11);
    for (char& c : binary)
        c = char(generator.bounded(256));
    QString paragraph;
    // The phrase is repeated until there are at least 5000 characters, then cut to exactly 5000,
    // all on one line, far beyond the 998 checked at the end.
    while (paragraph.size() < 5000)
        paragraph += u"Crème brûlée = 3 € · naïve café; "_s;
    paragraph.truncate(5000);
    // A lone dot, a line starting with two dots, an empty line, trailing spaces and a literal
    // "=3D": each must come back unchanged through dot-stuffing and any transfer encoding.
    const QStringList text{u"milk"_s,           u"."_s,    u".. two dots"_s,      u""_s,
                           u"Grüße aus Köln"_s, paragraph, u"ends in spaces  "_s, u"=3D is not an escape"_s};

    TPNeMsg message;
    message.UserName = u"Zoë Sender"_s;
    message.From = u"zoe@example.com"_s;
    message.ReplyTo = message.From;
    message.SendTo = u"ann@example.org"_s;
    message.CC = u"Björn Åberg <bjorn@example.net>"_s;
    message.Subject = u"Café crème"_s;
    message.Text = text;
    // The name shown differs from the file on disk, so the filename the server reports must come
    // from this first field, not from the path.
    message.Attachments.append(
        {u"Übersicht 2024.bin"_s, writeFile(u"picture.bin"_s, binary), u"application/octet-stream"_s, {}});
    const QString longName = u"Ein sehr langer Name für eine Notiz, mit Umlauten: äöü ÄÖÜ ß und noch mehr.rtf"_s;
    const QByteArray rtf = "{\\rtf1\\ansi Caf\\'e9}";
    message.Attachments.append({longName, writeFile(u"note.rtf"_s, rtf), u"application/rtf"_s, {}});

    TPNeSMTP client;
    client.Host = u"127.0.0.1"_s;
    client.Port = QString::number(server.port());
    client.Connect();
    // Error is checked after every step so that the step that failed is the one whose ErrorText is
    // printed.
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));
    QVERIFY(client.SendMail(message));
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));
    client.Quit();
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));

    // Messages are numbered from 1; each envelope holds the sender and then the recipients, one
    // per line.
    QVERIFY(server.waitForMessages(2));
    QCOMPARE(server.envelope(1), "zoe@example.com\nann@example.org\n");
    QCOMPARE(server.envelope(2), "zoe@example.com\nbjorn@example.net\n");
    QCOMPARE(server.raw(2), server.raw(1)); // one message, a transaction for each recipient list
    // The exact order and spelling of the header names, "CC" included, are checked.
    QCOMPARE(headerNames(server.raw(1)),
             (QStringList{u"Message-Id"_s, u"Date"_s, u"X-Priority"_s, u"From"_s, u"Reply-To"_s, u"X-Mailer"_s, u"To"_s,
                          u"CC"_s, u"MIME-Version"_s, u"Subject"_s, u"Content-Type"_s}));

    const QJsonObject read = server.read(1);
    QVERIFY(!read.isEmpty());
    // An empty defects list means the server's parser found nothing malformed in the message.
    QCOMPARE(read[u"defects"_s].toArray(), QJsonArray());
    QCOMPARE(read[u"subject"_s].toString(), message.Subject);
    QCOMPARE(read[u"from"_s].toArray(), mailbox(u"Zoë Sender"_s, u"zoe@example.com"_s));
    // An address given without a name comes back with an empty display name.
    QCOMPARE(read[u"to"_s].toArray(), mailbox(QString(), u"ann@example.org"_s));
    QCOMPARE(read[u"cc"_s].toArray(), mailbox(u"Björn Åberg"_s, u"bjorn@example.net"_s));
    // The line break before a part's delimiter belongs to the delimiter, so the text's last one goes.
    QCOMPARE(read[u"text"_s].toString(), text.join(u'\n'));
    const QJsonArray attachments = read[u"attachments"_s].toArray();
    QCOMPARE(attachments.size(), 2);
    QCOMPARE(attachments[0][u"filename"_s].toString(), u"Übersicht 2024.bin"_s);
    // Size and digest together show that the random bytes arrived byte for byte.
    QCOMPARE(attachments[0][u"size"_s].toInt(), binary.size());
    QCOMPARE(attachments[0][u"sha256"_s].toString(), sha256(binary));
    QCOMPARE(attachments[1][u"filename"_s].toString(), longName);
    QCOMPARE(attachments[1][u"type"_s].toString(), u"application/rtf"_s);
    QCOMPARE(attachments[1][u"sha256"_s].toString(), sha256(rtf));
    // 998 is the most characters a mail line may hold; if it is exceeded, the longest length found
    // is printed.
    QVERIFY2(read[u"longest_line"_s].toInt() <= 998, qPrintable(QString::number(read[u"longest_line"_s].toInt())));
    // Despite the non-ASCII headers, text and file names, the whole message must arrive in 7-bit
    // form.
    QVERIFY(!read[u"eight_bit"_s].toBool());
}

// Each way a server can be reached, with and without a login: the note arrives, a password never
// shows in the trace, and 8-bit text goes only to a server that said it takes it.
void TestPNeSMTPRealServer::serverModes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("security");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<bool>("eightBit");
    // Security travels through the rows as an int and is turned back into SmtpSecurity in
    // serverModes.
    const int none = int(SmtpSecurity::None);
    const int startTls = int(SmtpSecurity::StartTls);
    const int tls = int(SmtpSecurity::Tls);
    // The server is given a user and password after --auth; serverModes gives the client the same
    // password on every row.
    const QStringList login{u"--auth"_s, u"jöe"_s, u"sesame ünï"_s};
    // eightBit is whether the server must see 8-bit content; only the row with --no-8bitmime
    // expects false.
    QTest::addRow("plain") << QStringList() << none << QString() << true;
    QTest::addRow("plain, without 8BITMIME") << QStringList{u"--no-8bitmime"_s} << none << QString() << false;
    QTest::addRow("STARTTLS") << QStringList{u"--starttls"_s, u"GOOD"_s} << startTls << QString() << true;
    QTest::addRow("TLS") << QStringList{u"--tls"_s, u"GOOD"_s} << tls << QString() << true;
    QTest::addRow("STARTTLS, AUTH PLAIN")
        << QStringList{u"--starttls"_s, u"GOOD"_s} + login << startTls << u"jöe"_s << true;
    QTest::addRow("TLS, AUTH LOGIN") << QStringList{u"--tls"_s, u"GOOD"_s, u"--login-only"_s} + login << tls << u"jöe"_s
                                     << true;
}

void TestPNeSMTPRealServer::serverModes()
{
    QFETCH(QStringList, options);
    QFETCH(int, security);
    QFETCH(QString, userName);
    QFETCH(bool, eightBit);
    AiosmtpdServer server(serverOptions(options));
    QVERIFY(server.isReady());

    TPNeSMTP client;
    client.Host = u"127.0.0.1"_s;
    client.Port = QString::number(server.port());
    client.Security = SmtpSecurity(security);
    client.UserName = userName;
    // The password is set on every row, so even rows without a login check that it never reaches
    // the trace.
    client.Password = u"sesame ünï"_s;
    QString trace;
    // Collects everything the client reports through OnSendTextToSocket, for the checks at the
    // end.
    connect(&client, &TPNeSMTP::OnSendTextToSocket, this, [&trace](const QString& text) { trace += text; });
    client.Connect();
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));
    TPNeMsg message;
    message.UserName = u"Zoë Sender"_s;
    message.From = u"zoe@example.com"_s;
    message.SendTo = u"ann@example.org"_s;
    message.Subject = u"Café crème"_s;
    message.Text = QStringList{u"Grüße"_s};
    QVERIFY(client.SendMail(message));
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));
    client.Quit();

    QVERIFY(server.waitForMessages(1));
    const QJsonObject read = server.read(1);
    QCOMPARE(read[u"subject"_s].toString(), message.Subject);
    QCOMPARE(read[u"text"_s].toString(), u"Grüße\n\n"_s); // the end of the data leaves an empty line
    QCOMPARE(read[u"eight_bit"_s].toBool(), eightBit);
    const QByteArray password = u"sesame ünï"_s.toUtf8();
    // The password must appear neither raw nor as one Base64 string.
    QVERIFY(!trace.toUtf8().contains(password));
    QVERIFY(!trace.contains(QString::fromLatin1(password.toBase64())));
    // The first 8 Base64 characters encode the first 6 bytes: "jöe" (4 in UTF-8), the NUL and the
    // password's first byte.
    QVERIFY(!trace.contains(QString::fromLatin1(("jöe"_ba + '\0' + password).toBase64().left(8))));
}

// What a server or its certificate refuses is refused, with the reason shown, and nothing is sent.
void TestPNeSMTPRealServer::refusals_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("security");
    // A non-empty password makes the client log in as joe with it; an empty one means no login.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    const int none = int(SmtpSecurity::None);
    const int startTls = int(SmtpSecurity::StartTls);
    const int tls = int(SmtpSecurity::Tls);
    // The server accepts only joe with the password "right".
    const QStringList login{u"--auth"_s, u"joe"_s, u"right"_s};
    QTest::addRow("certificate of another host, STARTTLS")
        << QStringList{u"--starttls"_s, u"WRONG"_s} << startTls << QString()
        << u"certificate cannot be trusted: The host name did not match"_s;
    QTest::addRow("certificate of another host, TLS")
        << QStringList{u"--tls"_s, u"WRONG"_s} << tls << QString()
        << u"certificate cannot be trusted: The host name did not match"_s;
    QTest::addRow("wrong password") << QStringList{u"--starttls"_s, u"GOOD"_s} + login << startTls << u"wrong"_s
                                    << u"535 5.7.8 Sorry, that user name and password do not match"_s;
    QTest::addRow("login required") << QStringList{u"--starttls"_s, u"GOOD"_s} + login << startTls << QString()
                                    << u"530 5.7.0 Authentication required"_s;
    // A plain server while STARTTLS is asked for: the client must fail instead of going on without
    // encryption.
    QTest::addRow("no STARTTLS offered") << QStringList() << startTls << QString() << u"does not offer STARTTLS"_s;
    QTest::addRow("STARTTLS required") << QStringList{u"--starttls"_s, u"GOOD"_s} << none << QString()
                                       << u"530 Must issue a STARTTLS command first"_s;
    // TLS to a plain server fails while connecting, so the only reason given is that the host
    // could not be reached.
    QTest::addRow("TLS to a server that does not speak it")
        << QStringList() << tls << QString() << u"Cannot connect to 127.0.0.1"_s;
}

void TestPNeSMTPRealServer::refusals()
{
    QFETCH(QStringList, options);
    QFETCH(int, security);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    AiosmtpdServer server(serverOptions(options));
    QVERIFY(server.isReady());

    TPNeSMTP client;
    // The other tests leave TimeOut at its default.
    client.TimeOut = 20000;
    client.Host = u"127.0.0.1"_s;
    client.Port = QString::number(server.port());
    client.Security = SmtpSecurity(security);
    if (!password.isEmpty()) {
        client.UserName = u"joe"_s;
        client.Password = password;
    }
    client.Connect();
    // Refusals after the greeting, such as a 530 reply to MAIL, show only once SendMail runs, so
    // it is tried whenever Connect succeeded.
    if (!client.Error()) {
        TPNeMsg message;
        message.From = u"joe@example.com"_s;
        message.SendTo = u"ann@example.org"_s;
        message.Text = QStringList{u"hello"_s};
        client.SendMail(message);
    }
    QVERIFY(client.Error());
    QVERIFY2(client.ErrorText().contains(reason), qPrintable(client.ErrorText()));
    // After any refusal the client must have closed the connection, and the server must hold no
    // message.
    QVERIFY(!client.Connected());
    QCOMPARE(server.messageCount(), 0);
}

// Only after the user has seen the very problems of a certificate, and chosen to go on, does a
// connection go through despite them.
void TestPNeSMTPRealServer::certificateAcceptedByTheUser()
{
    AiosmtpdServer server(serverOptions({u"--starttls"_s, u"WRONG"_s}));
    QVERIFY(server.isReady());
    TPNeSMTP client;
    client.Host = u"127.0.0.1"_s;
    client.Port = QString::number(server.port());
    client.Security = SmtpSecurity::StartTls;
    client.Connect();
    // The first attempt fails because the certificate's host name does not match.
    QVERIFY(client.Error());
    const QList<QSslError> errors = client.CertificateErrors();
    QVERIFY(!errors.isEmpty());
    QCOMPARE(errors.first().error(), QSslError::HostNameMismatch);
    // The error carries the server's own certificate, whose common name is "wrong", so the user is
    // shown the real certificate.
    QCOMPARE(errors.first().certificate().subjectInfo(QSslCertificate::CommonName), QStringList{u"wrong"_s});

    // Accepting exactly the reported errors lets the second Connect on the same client and server
    // go through.
    client.acceptCertificateErrors(errors);
    client.Connect();
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));
    TPNeMsg message;
    message.From = u"joe@example.com"_s;
    message.SendTo = u"ann@example.org"_s;
    message.Text = QStringList{u"hello"_s};
    QVERIFY(client.SendMail(message));
    QVERIFY(!client.Error());
    client.Quit();
    QVERIFY(server.waitForMessages(1));
}

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPNeSMTPRealServer)
#include "tst_pnesmtp_realserver.moc"
