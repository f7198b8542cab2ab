#include "mail/PNeSMTP.h"
#include "unit/mail/AiosmtpdServer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonArray mailbox(const QString& name, const QString& address)
{
    return QJsonArray{QJsonArray{name, address}};
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The names of the header fields, in order, continuation lines joined to their field.
QStringList headerNames(const QByteArray& raw)
{
    QStringList names;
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

private:
    QString writeFile(const QString& name, const QByteArray& bytes);

    QTemporaryDir m_dir;
};

void TestPNeSMTPRealServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestPNeSMTPRealServer::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(m_dir.filePath(name));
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

    QByteArray binary(2 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(11);
    for (char& c : binary)
        c = char(generator.bounded(256));
    QString paragraph;
    while (paragraph.size() < 5000)
        paragraph += u"Crème brûlée = 3 € · naïve café; "_s;
    paragraph.truncate(5000);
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
    message.Attachments.append(
        {u"Übersicht 2024.bin"_s, writeFile(u"picture.bin"_s, binary), u"application/octet-stream"_s, {}});
    const QString longName = u"Ein sehr langer Name für eine Notiz, mit Umlauten: äöü ÄÖÜ ß und noch mehr.rtf"_s;
    const QByteArray rtf = "{\\rtf1\\ansi Caf\\'e9}";
    message.Attachments.append({longName, writeFile(u"note.rtf"_s, rtf), u"application/rtf"_s, {}});

    TPNeSMTP client;
    client.Host = u"127.0.0.1"_s;
    client.Port = QString::number(server.port());
    client.Connect();
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));
    QVERIFY(client.SendMail(message));
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));
    client.Quit();
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));

    QVERIFY(server.waitForMessages(2));
    QCOMPARE(server.envelope(1), "zoe@example.com\nann@example.org\n");
    QCOMPARE(server.envelope(2), "zoe@example.com\nbjorn@example.net\n");
    QCOMPARE(server.raw(2), server.raw(1)); // one message, a transaction for each recipient list
    QCOMPARE(headerNames(server.raw(1)),
             (QStringList{u"Message-Id"_s, u"Date"_s, u"X-Priority"_s, u"From"_s, u"Reply-To"_s, u"X-Mailer"_s, u"To"_s,
                          u"CC"_s, u"MIME-Version"_s, u"Subject"_s, u"Content-Type"_s}));

    const QJsonObject read = server.read(1);
    QVERIFY(!read.isEmpty());
    QCOMPARE(read[u"defects"_s].toArray(), QJsonArray());
    QCOMPARE(read[u"subject"_s].toString(), message.Subject);
    QCOMPARE(read[u"from"_s].toArray(), mailbox(u"Zoë Sender"_s, u"zoe@example.com"_s));
    QCOMPARE(read[u"to"_s].toArray(), mailbox(QString(), u"ann@example.org"_s));
    QCOMPARE(read[u"cc"_s].toArray(), mailbox(u"Björn Åberg"_s, u"bjorn@example.net"_s));
    // The line break before a part's delimiter belongs to the delimiter, so the text's last one goes.
    QCOMPARE(read[u"text"_s].toString(), text.join(u'\n'));
    const QJsonArray attachments = read[u"attachments"_s].toArray();
    QCOMPARE(attachments.size(), 2);
    QCOMPARE(attachments[0][u"filename"_s].toString(), u"Übersicht 2024.bin"_s);
    QCOMPARE(attachments[0][u"size"_s].toInt(), binary.size());
    QCOMPARE(attachments[0][u"sha256"_s].toString(), sha256(binary));
    QCOMPARE(attachments[1][u"filename"_s].toString(), longName);
    QCOMPARE(attachments[1][u"type"_s].toString(), u"application/rtf"_s);
    QCOMPARE(attachments[1][u"sha256"_s].toString(), sha256(rtf));
    QVERIFY2(read[u"longest_line"_s].toInt() <= 998, qPrintable(QString::number(read[u"longest_line"_s].toInt())));
    QVERIFY(!read[u"eight_bit"_s].toBool());
}

QTEST_GUILESS_MAIN(TestPNeSMTPRealServer)
#include "tst_pnesmtp_realserver.moc"
