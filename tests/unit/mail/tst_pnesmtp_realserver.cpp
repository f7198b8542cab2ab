#include "mail/PNeSMTP.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Sends a note through Debian's aiosmtpd and reads back what the server accepted.
class TestPNeSMTPRealServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noteArrivesWhole();

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    quint16 m_port = 0;
};

void TestPNeSMTPRealServer::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkdir(u"out"_s));
    {
        QTcpServer probe; // a free loopback port, given back at once for the server to take
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        m_port = probe.serverPort();
    }
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(u"/usr/bin/python3"_s,
                   {QStringLiteral(MAIL_TEST_DIR "/smtp_sink.py"), QString::number(m_port), m_dir.filePath(u"out"_s)});
    QVERIFY2(m_server.waitForStarted(), "/usr/bin/python3 does not start");
    QVERIFY2(m_server.waitForReadyRead(30000), "the aiosmtpd server did not start (is python3-aiosmtpd installed?)");
    QCOMPARE(m_server.readLine().trimmed(), QByteArray("ready"));
}

void TestPNeSMTPRealServer::cleanupTestCase() {
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(10000))
        m_server.kill();
    m_server.waitForFinished();
}

void TestPNeSMTPRealServer::noteArrivesWhole() {
    QByteArray attachment(5000, Qt::Uninitialized);
    QRandomGenerator generator(11);
    for (char& c : attachment)
        c = char(generator.bounded(256));
    QFile file(m_dir.filePath(u"picture.bin"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(attachment);
    file.close();

    TPNeMsg message;
    message.UserName = u"Joe Bloggs"_s;
    message.From = u"joe@example.com"_s;
    message.ReplyTo = message.From;
    message.SendTo = u"ann@example.org"_s;
    message.CC = u"Bob <bob@example.net>"_s;
    message.Subject = u"Shopping list"_s;
    const QStringList text{u"milk"_s, u"."_s, u".. two dots"_s, u""_s, u"Grüße"_s, u"end"_s};
    message.Text = text;
    message.Attachments.append({u"picture.bin"_s, file.fileName(), u"application/octet-stream"_s, {}});

    TPNeSMTP client;
    QByteArray wire; // what went out between DATA and the end-of-data marker, dots as sent
    bool inData = false;
    connect(&client, &TPNeSMTP::OnSendTextToSocket, this, [&](const QString& text) {
        if (text == u"\r\n.\r\n"_s)
            inData = false;
        else if (inData)
            wire += text.toLatin1();
        if (text == u"DATA\r\n"_s && wire.isEmpty())
            inData = true;
    });
    client.Host = u"127.0.0.1"_s;
    client.Port = QString::number(m_port);
    client.Connect();
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));
    QVERIFY(client.SendMail(message));
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));
    client.Quit();
    QVERIFY2(!client.Error(), qPrintable(client.ErrorText()));

    const QDir out(m_dir.filePath(u"out"_s));
    QTRY_COMPARE_WITH_TIMEOUT(out.entryList({u"*.eml"_s}).size(), 2, 20000);
    QByteArray first;
    for (int n = 1; n <= 2; ++n) {
        QFile envelope(out.filePath(u"%1.env"_s.arg(n)));
        QVERIFY(envelope.open(QIODevice::ReadOnly));
        QCOMPARE(envelope.readAll(), n == 1 ? QByteArray("joe@example.com\nann@example.org\n")
                                            : QByteArray("joe@example.com\nbob@example.net\n"));
        QFile received(out.filePath(u"%1.eml"_s.arg(n)));
        QVERIFY(received.open(QIODevice::ReadOnly));
        const QByteArray content = received.readAll();
        if (n == 1)
            first = content;
        else
            QCOMPARE(content, first); // the same message in both transactions
    }

    // Exactly what was composed arrives, with the doubled dots undone by the server.
    QByteArray unstuffed;
    for (const QByteArray& line : wire.split('\n'))
        unstuffed += (line.startsWith('.') ? line.mid(1) : line) + '\n';
    unstuffed.chop(1);
    QCOMPARE(first, unstuffed + "\r\n");
    QVERIFY(wire.contains("\r\nmilk\r\n..\r\n... two dots\r\n"));

    const QStringList lines = QString::fromLatin1(first).split(u"\r\n"_s);
    const qsizetype gap = lines.indexOf(QString());
    const QStringList headers = lines.mid(0, gap);
    QCOMPARE(headers.at(1), u"Date: "_s + message.Date);
    QCOMPARE(headers.mid(2, 7),
             (QStringList{u"X-Priority: 3"_s, u"From: \"Joe Bloggs\" <joe@example.com>"_s,
                          u"Reply-To: joe@example.com"_s, u"X-Mailer: Plim Notes"_s, u"To: ann@example.org"_s,
                          u"CC: Bob <bob@example.net>"_s, u"MIME-Version: 1.0"_s}));
    QCOMPARE(headers.at(9), u"Subject: Shopping list"_s);
    const QString boundary = headers.at(10).section(QLatin1Char('"'), 1, 1);
    QCOMPARE(headers.at(10), u"Content-Type: multipart/mixed; boundary=\""_s + boundary + u"\""_s);
    const QString delimiter = u"--"_s + boundary;

    const QStringList body = lines.mid(gap + 1);
    QCOMPARE(body.mid(0, 4), (QStringList{delimiter, u"Content-Type: Text/Plain; charset=ISO-8859-1"_s,
                                          u"Content-Transfer-Encoding: 8Bit"_s, QString()}));
    QStringList expectedText = text;
    expectedText[4] = QString::fromLatin1(u"Grüße"_s.toLatin1()); // the wire holds Latin-1 bytes
    QCOMPARE(body.mid(4, text.size()), expectedText);
    const qsizetype part = 4 + text.size();
    QCOMPARE(body.at(part), delimiter);
    const qsizetype closing = body.indexOf(delimiter + u"--"_s);
    QVERIFY(closing > part);
    const QStringList encoded = body.mid(part + 5, closing - part - 6);
    QCOMPARE(body.at(closing - 1), QString());
    QCOMPARE(QByteArray::fromBase64(encoded.join(QString()).toLatin1()), attachment);
    QVERIFY(first.endsWith(delimiter.toLatin1() + "--\r\n\r\n\r\n"));
}

QTEST_GUILESS_MAIN(TestPNeSMTPRealServer)
#include "tst_pnesmtp_realserver.moc"
