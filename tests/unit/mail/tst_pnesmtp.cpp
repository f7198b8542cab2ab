/*
 * Drives TPNeSMTP against ScriptedSmtpServer, a local server that answers each command with its
 * usual reply unless its script returns another one. The server also records the commands, a log
 * of both sides and each MAIL transaction. Connect reads the greeting, sends EHLO, falls back to
 * HELO when EHLO is not implemented, and returns with the outcome known. SendMail then runs one
 * MAIL, RCPT, DATA transaction per recipient list, each followed by RSET, and Quit sends QUIT.
 * Refused replies, silence past TimeOut, a closed connection or Cancel through setAbort set Error
 * and close the connection, and where the tests count OnError it fires once; a later SendMail
 * throws TPNeSMTPError.
 */
#include "mail/PNeSMTP.h"
#include "unit/mail/ScriptedSmtpServer.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Reply = ScriptedSmtpServer::Reply;

namespace {

TPNeMsg note(int lines = 3)
{
    TPNeMsg message;
    message.From = u"joe@example.com"_s;
    message.SendTo = u"ann@example.org"_s;
    message.Subject = u"Note"_s;
    for (int i = 0; i < lines; ++i)
        message.Text << u"line %1"_s.arg(i);
    return message;
}

// SendMail sets the message's Date, so it needs a message of its own.
bool sendNote(TPNeSMTP& client, TPNeMsg message)
{
    return client.SendMail(message);
}

// A script that answers `verb` with `reply` and everything else as usual.
auto on(const QByteArray& verb, const Reply& reply)
{
    // Matches when the uppercased line starts with verb, so "." matches the end-of-data line;
    // std::nullopt leaves the server's usual reply.
    return [verb, reply](const QByteArray& line) -> std::optional<Reply> {
        if (line.toUpper().startsWith(verb))
            return reply;
        return std::nullopt;
    };
}

QList<QByteArray> verbs(const QList<QByteArray>& commands)
{
    QList<QByteArray> result;
    // The first four characters name the command, and the end-of-data line stays as ".".
    for (const QByteArray& line : commands)
        result << line.left(4);
    return result;
}

} // namespace

class TestPNeSMTP : public QObject {
    Q_OBJECT
private slots:
    void portNumber_data();
    void portNumber();
    void oneTransactionPerRecipientList();
    void multiLineGreetingIsReadToTheEnd();
    void greeting_data();
    void greeting();
    void eightBitOnlyWhenOffered_data();
    void eightBitOnlyWhenOffered();
    void repliesSplitAcrossReads();
    void refusedReplies_data();
    void refusedReplies();
    void refusedGreeting();
    void cannotStart_data();
    void cannotStart();
    void connectionRefused();
    void silentServer_data();
    void silentServer();
    void serverClosesMidTransaction();
    void cancelDuringData();
    void cancelWhileWaitingForAReply_data();
    void cancelWhileWaitingForAReply();
    void quitAfterCancelSendsNoQuit();

private:
    void connectTo(TPNeSMTP& client, ScriptedSmtpServer& server)
    {
        client.Host = u"127.0.0.1"_s;
        client.Port = QString::number(server.port());
        // Connect returns with the greeting and EHLO done, so callers check Error right after it.
        client.Connect();
    }
};

void TestPNeSMTP::portNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    // Text that is not a number, empty text, or values above 65535 such as 70000 fall back to 25.
    QTest::addRow("number") << u"2525"_s << 2525;
    QTest::addRow("not a number") << u"smtp"_s << 25;
    QTest::addRow("empty") << QString() << 25;
    QTest::addRow("out of range") << u"70000"_s << 25;
}

void TestPNeSMTP::portNumber()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QCOMPARE(int(TPNeSMTP::portNumber(text)), port);
}

void TestPNeSMTP::oneTransactionPerRecipientList()
{
    ScriptedSmtpServer server;
    TPNeSMTP client;
    QSignalSpy progress(&client, &TPNeSMTP::OnSendProgress);
    QSignalSpy after(&client, &TPNeSMTP::OnAfterSend);
    connectTo(client, server);
    QVERIFY(!client.Error());
    TPNeMsg message = note(40);
    message.CC = u"Bob <Bob@Example.net>"_s;
    message.BCC = u"carol@example.net, dave@exämple.net,"_s; // an international domain goes as ASCII
    QVERIFY(client.SendMail(message));
    client.Quit();
    QVERIFY(!client.Error());
    QTRY_VERIFY(server.clientGone());

    // Three transactions, each followed by RSET: To, then CC, then both BCC addresses in one; the
    // trailing comma adds no recipient.
    QCOMPARE(verbs(server.commands),
             (QList<QByteArray>{"EHLO", "MAIL", "RCPT", "DATA", ".", "RSET", "MAIL", "RCPT", "DATA", ".", "RSET",
                                "MAIL", "RCPT", "RCPT", "DATA", ".", "RSET", "QUIT"}));
    QCOMPARE(server.commands.first(), "EHLO " + TPNeSMTP::localHostName().toUtf8());
    QCOMPARE(server.transactions.size(), 3);
    QCOMPARE(server.transactions.at(0).recipients, QList<QByteArray>{"<ann@example.org>"});
    // The envelope address is lowercased and stripped of the name, while the CC header keeps the
    // text as given.
    QCOMPARE(server.transactions.at(1).recipients, QList<QByteArray>{"<bob@example.net>"});
    QCOMPARE(server.transactions.at(2).recipients,
             (QList<QByteArray>{"<carol@example.net>", "<dave@xn--exmple-cua.net>"}));
    for (const ScriptedSmtpServer::Transaction& transaction : server.transactions) {
        QCOMPARE(transaction.from, "<joe@example.com>");
        QVERIFY(transaction.complete);
        QVERIFY(transaction.data.contains("\r\nCC: Bob <Bob@Example.net>\r\n"));
        // BCC addresses never reach the message data.
        QVERIFY(!transaction.data.contains("carol"));
        QVERIFY(transaction.data.endsWith("line 39\r\n\r\n"));
    }
    // Date and Message-Id are the same for all three copies: one message, three transactions.
    QCOMPARE(server.transactions.at(1).data, server.transactions.at(0).data);
    // OnAfterSend fires once for the whole SendMail, not once per transaction.
    QCOMPARE(after.size(), 1);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toInt(), 100);
}

void TestPNeSMTP::multiLineGreetingIsReadToTheEnd()
{
    ScriptedSmtpServer server;
    // Three lines in separate pieces; the client must wait for the line without a hyphen before it
    // sends EHLO.
    server.greeting = Reply{{"220-first\r\n", "220-second\r\n", "220 ready\r\n"}, 50};
    TPNeSMTP client;
    QSignalSpy received(&client, &TPNeSMTP::OnReceiveTextFromSocket);
    connectTo(client, server);
    QVERIFY(!client.Error());
    QCOMPARE(server.log.mid(0, 4), (QList<QByteArray>{"S:220-first\r\n", "S:220-second\r\n", "S:220 ready\r\n",
                                                      "C:EHLO " + TPNeSMTP::localHostName().toUtf8()}));
    // OnReceiveTextFromSocket first reports the final line, not the continuation lines.
    QCOMPARE(received.first().at(0).toString(), u"220 ready\r\n"_s);
}

void TestPNeSMTP::greeting_data()
{
    QTest::addColumn<QByteArray>("ehloReply");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<bool>("error");
    // Extensions come from the lines after the first, and 8bitmime comes back as 8BITMIME.
    QTest::addRow("extensions, one per line")
        << QByteArray("250-mail.example.org hello\r\n250-8bitmime\r\n250-AUTH=LOGIN PLAIN\r\n250 SIZE 1000\r\n")
        << QList<QByteArray>{"EHLO"} << QStringList{u"8BITMIME"_s, u"AUTH=LOGIN PLAIN"_s, u"SIZE 1000"_s} << false;
    // 502 to EHLO brings HELO, with no extensions and no error; 421 ends the session with an error
    // and no HELO.
    QTest::addRow("a server without EHLO gets HELO")
        << QByteArray("502 command not implemented\r\n") << QList<QByteArray>{"EHLO", "HELO"} << QStringList() << false;
    QTest::addRow("a server that is going away gets nothing more")
        << QByteArray("421 shutting down\r\n") << QList<QByteArray>{"EHLO"} << QStringList() << true;
}

void TestPNeSMTP::greeting()
{
    QFETCH(QByteArray, ehloReply);
    QFETCH(QList<QByteArray>, sent);
    QFETCH(QStringList, extensions);
    QFETCH(bool, error);
    ScriptedSmtpServer server;
    server.script = on("EHLO", ScriptedSmtpServer::answer(ehloReply));
    TPNeSMTP client;
    connectTo(client, server);
    QCOMPARE(client.Error(), error);
    QCOMPARE(verbs(server.commands), sent);
    QCOMPARE(client.Extensions(), extensions);
}

// 8-bit text goes as it stands only to a server that offered 8BITMIME, and is then announced.
void TestPNeSMTP::eightBitOnlyWhenOffered_data()
{
    QTest::addColumn<QByteArray>("ehloReply");
    QTest::addColumn<QByteArray>("mailFrom");
    QTest::addColumn<QByteArray>("body");
    QTest::addRow("offered") << QByteArray("250-hello\r\n250 8BITMIME\r\n")
                             << QByteArray("MAIL FROM:<joe@example.com> BODY=8BITMIME")
                             << QByteArray("Gr\xfc\xdf"
                                           "e");
    QTest::addRow("not offered") << QByteArray("250 hello\r\n") << QByteArray("MAIL FROM:<joe@example.com>")
                                 << QByteArray("Gr=FC=DFe");
}

void TestPNeSMTP::eightBitOnlyWhenOffered()
{
    QFETCH(QByteArray, ehloReply);
    QFETCH(QByteArray, mailFrom);
    QFETCH(QByteArray, body);
    ScriptedSmtpServer server;
    server.script = on("EHLO", ScriptedSmtpServer::answer(ehloReply));
    TPNeSMTP client;
    connectTo(client, server);
    TPNeMsg message = note(0);
    message.Text = QStringList{u"Grüße"_s};
    QVERIFY(client.SendMail(message));
    QVERIFY(!client.Error());
    // The second command is MAIL FROM, which carries BODY=8BITMIME only when the server offered
    // it; otherwise the body goes as quoted-printable.
    QCOMPARE(server.commands.at(1), mailFrom);
    QVERIFY(server.transactions.first().data.endsWith("\r\n\r\n" + body + "\r\n\r\n"));
}

void TestPNeSMTP::repliesSplitAcrossReads()
{
    ScriptedSmtpServer server;
    // The pieces split even the reply code, so the client has to gather bytes until a whole final
    // reply line has arrived.
    server.greeting = Reply{{"22", "0 rea", "dy\r\n"}, 40};
    server.script = on("RCPT", Reply{{"250-fine\r\n25", "0 ok\r\n"}, 40});
    TPNeSMTP client;
    connectTo(client, server);
    QVERIFY(!client.Error());
    QVERIFY(sendNote(client, note()));
    QVERIFY(!client.Error());
    QCOMPARE(server.transactions.size(), 1);
    QVERIFY(server.transactions.first().complete);
}

void TestPNeSMTP::refusedReplies_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<QByteArray>>("sent");
    // 251 is a 2xx code, yet the client treats it as a refusal of RCPT.
    QTest::addRow("251 to RCPT fails the transaction")
        << QByteArray("RCPT") << QByteArray("251 User not local; will forward\r\n") << 251
        << QList<QByteArray>{"EHLO", "MAIL", "RCPT"};
    QTest::addRow("MAIL refused") << QByteArray("MAIL") << QByteArray("550 no\r\n") << 550
                                  << QList<QByteArray>{"EHLO", "MAIL"};
    QTest::addRow("end of data refused") << QByteArray(".") << QByteArray("552 too big\r\n") << 552
                                         << QList<QByteArray>{"EHLO", "MAIL", "RCPT", "DATA", "."};
}

void TestPNeSMTP::refusedReplies()
{
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(QList<QByteArray>, sent);
    ScriptedSmtpServer server;
    server.script = on(verb, ScriptedSmtpServer::answer(reply));
    TPNeSMTP client;
    QSignalSpy errors(&client, &TPNeSMTP::OnError);
    QSignalSpy after(&client, &TPNeSMTP::OnAfterSend);
    connectTo(client, server);
    TPNeMsg message = note();
    message.CC = u"bob@example.net"_s; // not tried: the connection is closed after the failure
    QVERIFY(client.SendMail(message));
    QVERIFY(client.Error());
    // SendMail still returns true; the failure shows in Error, the closed connection, one OnError
    // with the code, and ErrorText starting with that code.
    QVERIFY(!client.Connected());
    QCOMPARE(after.size(), 1);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).toInt(), code);
    QVERIFY(client.ErrorText().startsWith(QString::number(code)));
    QTRY_VERIFY(server.clientGone());
    // No command follows the refused one, neither the CC transaction nor QUIT.
    QCOMPARE(verbs(server.commands), sent);
    // The connection is gone, so a new SendMail throws.
    QVERIFY_THROWS_EXCEPTION(TPNeSMTPError, client.SendMail(message));
}

void TestPNeSMTP::refusedGreeting()
{
    ScriptedSmtpServer server;
    server.greeting = Reply{{"554-busy\r\n554 go away\r\n"}};
    TPNeSMTP client;
    QSignalSpy errors(&client, &TPNeSMTP::OnError);
    connectTo(client, server);
    QVERIFY(client.Error());
    QVERIFY(!client.Connected());
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).toInt(), 554);
    // OnError gets the code and the text of the last reply line without its code.
    QCOMPARE(errors.first().at(1).toString(), u"go away"_s);
    QTRY_VERIFY(server.clientGone());
    // A refused greeting means no command is sent, not even EHLO.
    QVERIFY(server.commands.isEmpty());
}

void TestPNeSMTP::cannotStart_data()
{
    QTest::addColumn<bool>("connect");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("not connected") << false << QString() << QString() << u"Not connected."_s;
    QTest::addRow("no sender") << true << u"From"_s << QString() << u"\"From\" field not specified."_s;
    QTest::addRow("no recipient") << true << u"SendTo"_s << QString() << u"\"SendTo\" field not specified."_s;
    // CR or LF in an envelope field is refused before any command; the error text is not compared
    // for these rows.
    QTest::addRow("line break in recipient")
        << true << u"SendTo"_s << u"ann@example.org>\r\nRCPT TO:<evil@example.net"_s << QString();
    QTest::addRow("line break in sender") << true << u"From"_s << u"joe@example.com\nDATA"_s << QString();
    QTest::addRow("line feed in CC") << true << u"CC"_s << u"bob@example.net\n"_s << QString();
    // Non-ASCII letters before the @ are refused with a message naming the address, while a
    // non-ASCII domain goes in ASCII form.
    QTest::addRow("letters outside ASCII before the @")
        << true << u"CC"_s << u"Zoë <zoë@example.net>"_s
        << u"The address \"zoë@example.net\" has letters before the @ that mail servers do not take."_s;
}

void TestPNeSMTP::cannotStart()
{
    QFETCH(bool, connect);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, text);
    ScriptedSmtpServer server;
    TPNeSMTP client;
    if (connect)
        connectTo(client, server);
    TPNeMsg message = note();
    if (field == u"From"_s)
        message.From = value;
    else if (field == u"SendTo"_s)
        message.SendTo = value;
    else if (field == u"CC"_s)
        message.CC = value;
    try {
        client.SendMail(message);
        QFAIL("SendMail did not refuse");
    } catch (const TPNeSMTPError& error) {
        if (!text.isEmpty())
            QCOMPARE(error.text(), text);
    }
    // A refusal before sending leaves the connection open, so Quit still sends QUIT.
    client.Quit();
    QTRY_VERIFY(server.clientGone());
    // Apart from QUIT, nothing after EHLO reached the server.
    QCOMPARE(verbs(server.commands), connect ? (QList<QByteArray>{"EHLO", "QUIT"}) : QList<QByteArray>{});
}

void TestPNeSMTP::connectionRefused()
{
    quint16 port = 0;
    {
        ScriptedSmtpServer closed;
        // Only the port number outlives the block, so the client connects to a port whose server
        // no longer listens.
        port = closed.port();
    }
    TPNeSMTP client;
    QSignalSpy errors(&client, &TPNeSMTP::OnError);
    client.Host = u"127.0.0.1"_s;
    client.Port = QString::number(port);
    client.Connect();
    QVERIFY(client.Error());
    QVERIFY(!client.Connected());
    QCOMPARE(errors.size(), 1);
    QVERIFY(!client.ErrorText().isEmpty());
}

void TestPNeSMTP::silentServer_data()
{
    QTest::addColumn<QByteArray>("silentAt");
    QTest::addRow("no greeting") << QByteArray();
    QTest::addRow("no answer to EHLO") << QByteArray("EHLO");
    QTest::addRow("no answer to DATA") << QByteArray("DATA");
    QTest::addRow("no answer after the data") << QByteArray(".");
}

void TestPNeSMTP::silentServer()
{
    QFETCH(QByteArray, silentAt);
    ScriptedSmtpServer server;
    if (silentAt.isEmpty())
        server.greeting = ScriptedSmtpServer::silence();
    else
        server.script = on(silentAt, ScriptedSmtpServer::silence());
    TPNeSMTP client;
    // A TimeOut of 200 is reported below as 1 seconds.
    client.TimeOut = 200;
    QSignalSpy errors(&client, &TPNeSMTP::OnError);
    connectTo(client, server);
    // Silence at the greeting or at EHLO fails Connect itself; later silence makes SendMail throw.
    if (silentAt.isEmpty() || silentAt == "EHLO") {
        QVERIFY(client.Error());
    } else {
        QVERIFY(!client.Error());
        try {
            sendNote(client, note());
            QFAIL("the silence went unnoticed");
        } catch (const TPNeSMTPError& error) {
            // Silence after the whole message leaves open whether the server took it.
            QCOMPARE(error.text().endsWith(u"it may have been delivered."_s), silentAt == ".");
        }
        QVERIFY(client.Error());
    }
    QVERIFY(!client.Connected());
    QCOMPARE(errors.size(), 1);
    // Every silent point gives the same error text.
    QCOMPARE(client.ErrorText(), u"The mail server did not answer within 1 seconds."_s);
    QTRY_VERIFY(server.clientGone());
}

void TestPNeSMTP::serverClosesMidTransaction()
{
    ScriptedSmtpServer server;
    // The server drops the connection when it gets RCPT.
    server.script = on("RCPT", ScriptedSmtpServer::hangUp());
    TPNeSMTP client;
    connectTo(client, server);
    try {
        sendNote(client, note());
        QFAIL("a dropped connection went unnoticed");
    } catch (const TPNeSMTPError& error) {
        QCOMPARE(error.text(), u"The mail server closed the connection."_s);
    }
    QVERIFY(client.Error());
    QVERIFY(!client.Connected());
    client.Quit(); // nothing left to say goodbye to
    // After the drop, SendMail throws.
    QVERIFY_THROWS_EXCEPTION(TPNeSMTPError, sendNote(client, note()));
}

void TestPNeSMTP::cancelDuringData()
{
    ScriptedSmtpServer server;
    TPNeSMTP client;
    // Progress is reported every 5 percent, and the handler sets abort at the first value of 20 or
    // more.
    client.SendProgressStep = 5;
    QList<int> percents;
    connect(&client, &TPNeSMTP::OnSendProgress, this, [&](quint16 percent) {
        percents << percent;
        if (percent >= 20)
            client.setAbort(true);
    });
    connectTo(client, server);
    // Cancel makes SendMail return true, with Error set and the connection closed.
    QVERIFY(sendNote(client, note(100)));
    QVERIFY(client.Error());
    QVERIFY(!client.Connected());
    QTRY_VERIFY(server.clientGone());
    // The end-of-data line never went out, so the server records the transaction as incomplete.
    QCOMPARE(verbs(server.commands), (QList<QByteArray>{"EHLO", "MAIL", "RCPT", "DATA"}));
    QVERIFY(!server.transactions.first().complete);
    QCOMPARE(percents.last(), 100); // the message is done with, sent or not
    QVERIFY(percents.contains(20));
    QVERIFY_THROWS_EXCEPTION(TPNeSMTPError, sendNote(client, note()));
}

void TestPNeSMTP::cancelWhileWaitingForAReply_data()
{
    QTest::addColumn<QByteArray>("silentAt");
    QTest::addColumn<bool>("mayHaveBeenDelivered");
    QTest::addRow("DATA") << QByteArray("DATA") << false;
    QTest::addRow("the end of the data") << QByteArray(".") << true;
}

void TestPNeSMTP::cancelWhileWaitingForAReply()
{
    // A server that never answers: Cancel must end the wait long before the time-out. Once the
    // server has the whole message, it may deliver it whatever its answer would have been.
    QFETCH(QByteArray, silentAt);
    QFETCH(bool, mayHaveBeenDelivered);
    ScriptedSmtpServer server;
    // Silence at DATA or after the data; the long TimeOut means only Cancel can end the wait.
    server.script = on(silentAt, ScriptedSmtpServer::silence());
    TPNeSMTP client;
    client.TimeOut = 600000;
    connectTo(client, server);
    // The timer fires during SendMail's wait, so SendMail keeps processing events while it waits
    // for a reply.
    QTimer::singleShot(100, &client, [&client] { client.setAbort(true); });
    QVERIFY(sendNote(client, note()));
    QVERIFY(client.Error());
    QVERIFY(!client.Connected());
    // Only a wait after the end of the data leaves delivery possible.
    QCOMPARE(client.MayHaveBeenDelivered(), mayHaveBeenDelivered);
    QTRY_VERIFY(server.clientGone());
}

void TestPNeSMTP::quitAfterCancelSendsNoQuit()
{
    ScriptedSmtpServer server;
    TPNeSMTP client;
    connectTo(client, server);
    QVERIFY(!client.Error());
    // With abort set, Quit closes the connection without sending QUIT.
    client.setAbort(true);
    client.Quit();
    QVERIFY(!client.Connected());
    QTRY_VERIFY(server.clientGone());
    QCOMPARE(verbs(server.commands), QList<QByteArray>{"EHLO"});
    // A new connection clears the earlier Cancel.
    ScriptedSmtpServer next;
    connectTo(client, next);
    QVERIFY(!client.Error());
    // Connect cleared the abort flag set earlier.
    QVERIFY(!client.Abort());
    QVERIFY(sendNote(client, note()));
    QCOMPARE(next.transactions.size(), 1);
}

QTEST_GUILESS_MAIN(TestPNeSMTP)
#include "tst_pnesmtp.moc"
