#include "mail/SmtpReplyReader.h"

#include <QTest>

using Progress = SmtpReplyReader::Progress;

// The reader on its own, fed as a socket would feed it; the client's handling of what it reads is
// tested against a scripted server and a real one.
class TestSmtpReplyReader : public QObject {
    Q_OBJECT
private slots:
    void readsReplies_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addRow("one line") << QByteArray("250 OK\r\n") << QStringLiteral("250") << QStringLiteral("OK");
        QTest::addRow("continuation lines end at the space")
            << QByteArray("250-mail.example.com\r\n250-SIZE 100\r\n250 HELP\r\n") << QStringLiteral("250")
            << QStringLiteral("HELP");
        QTest::addRow("bare code") << QByteArray("250\r\n") << QStringLiteral("250") << QString();
        QTest::addRow("line feed alone") << QByteArray("221 bye\n") << QStringLiteral("221") << QStringLiteral("bye");
        // The 64 characters after the code include the blank that separates them.
        QTest::addRow("long text is cut") << (QByteArray("550 ") + QByteArray(100, 'x') + "\r\n")
                                          << QStringLiteral("550") << QString(63, QLatin1Char('x'));
    }
    void readsReplies()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, code);
        QFETCH(QString, text);
        // Byte by byte, the way the slowest server would send it.
        SmtpReplyReader reader;
        for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
            reader.append(bytes.mid(i, 1));
            QCOMPARE(reader.advance(), Progress::NeedMore);
        }
        reader.append(bytes.right(1));
        QCOMPARE(reader.advance(), Progress::ReplyComplete);
        QCOMPARE(reader.code(), code);
        QCOMPARE(reader.text(), text);
        QVERIFY(bytes.endsWith(reader.lastLine()));
    }

    void bytesAfterAReplyWaitForTheNext()
    {
        SmtpReplyReader reader;
        reader.append("354 go ahead\r\n250 queued\r\n22");
        QCOMPARE(reader.advance(), Progress::ReplyComplete);
        QCOMPARE(reader.code(), QStringLiteral("354"));
        QCOMPARE(reader.advance(), Progress::ReplyComplete);
        QCOMPARE(reader.code(), QStringLiteral("250"));
        QCOMPARE(reader.advance(), Progress::NeedMore);
        reader.append("1 bye\r\n");
        QCOMPARE(reader.advance(), Progress::ReplyComplete);
        QCOMPARE(reader.text(), QStringLiteral("bye"));
    }

    // A server that never ends a line or a reply must not make the client hold it all.
    void boundsWhatAServerCanSend_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("line without an end") << QByteArray(SmtpReplyReader::maxLineLength + 1, '2');
        QTest::addRow("over-long line with an end")
            << (QByteArray("250 ") + QByteArray(SmtpReplyReader::maxLineLength, 'x') + "\r\n");
        QTest::addRow("reply that never ends")
            << QByteArray("250-more\r\n").repeated(SmtpReplyReader::maxLinesPerReply);
    }
    void boundsWhatAServerCanSend()
    {
        QFETCH(QByteArray, bytes);
        SmtpReplyReader reader;
        reader.append(bytes);
        QCOMPARE(reader.advance(), Progress::Malformed);
        QVERIFY(!reader.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSmtpReplyReader)
#include "tst_smtpreplyreader.moc"
