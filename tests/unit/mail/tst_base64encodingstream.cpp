/*
 * Checks TBase64EncodingStream, which base64-encodes the bytes written to it onto a QIODevice and
 * breaks the text into lines of 76 characters, each ended by CRLF. Whole groups of three input
 * bytes go out at once. A trailing group of one or two bytes is held back and written with its
 * padding only when the stream is destroyed, so each test scopes or resets the stream before
 * reading the buffer. Reading fails, and seeking answers only in the rows that land on the current
 * output position.
 */
#include "mail/Base64EncodingStream.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestBase64EncodingStream : public QObject {
    Q_OBJECT
private slots:
    void encodes_data();
    void encodes();
    void linesOf76DecodeBack();
    void paddingOnlyWhenDestroyed();
    void readAndSeek_data();
    void readAndSeek();
};

// Each row gives the input and the exact device bytes after destruction. 57 bytes are 19 groups,
// which make 76 characters, one full line, so the line end follows. A 58th byte starts a new
// group, padded as eQ== on the next line, with no line end after it.
void TestBase64EncodingStream::encodes_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::addRow("one byte gives two characters and ==") << QByteArray("M") << QByteArray("TQ==");
    QTest::addRow("two bytes give three and =") << QByteArray("Ma") << QByteArray("TWE=");
    QTest::addRow("three bytes, no padding") << QByteArray("Man") << QByteArray("TWFu");
    QTest::addRow("high bytes") << QByteArray("\xff\xfe\x00", 3) << QByteArray("//4A");
    QTest::addRow("nothing") << QByteArray() << QByteArray();
    const QByteArray line57(57, 'x');
    QTest::addRow("57 bytes make exactly one line") << line57 << line57.toBase64() + "\r\n";
    QTest::addRow("58 bytes: padded group on a line of its own")
        << line57 + 'y' << line57.toBase64() + "\r\n" + QByteArray("eQ==");
}

void TestBase64EncodingStream::encodes() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the stream before the comparison, which is when the last
        // partial group and its padding reach the buffer.
        TBase64EncodingStream stream(&buffer);
        // write reports the number of input bytes taken, not the number of characters produced.
        QCOMPARE(stream.write(input), qint64(input.size()));
    }
    QCOMPARE(buffer.data(), output);
}

void TestBase64EncodingStream::linesOf76DecodeBack() {
    // Written in uneven pieces, so groups of three straddle the writes.
    QByteArray input(5000, Qt::Uninitialized);
    // A fixed seed gives the same 5000 bytes on every run.
    QRandomGenerator generator(7);
    for (char& c : input)
        c = char(generator.bounded(256));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TBase64EncodingStream stream(&buffer);
        // Piece sizes cycle 1, 2, ..., 7, 1 through piece % 7 + 1, so groups of three begin at
        // every offset within the pieces.
        for (qsizetype at = 0, piece = 1; at < input.size(); at += piece, piece = piece % 7 + 1)
            stream.write(input.mid(at, piece));
        QCOMPARE(stream.totalIn(), qint64(input.size()));
        // outCount counts encoded characters without line ends. 5000 / 3 gives 1666 whole groups,
        // or 6664 characters, while the last 2 bytes wait for the destructor.
        QCOMPARE(stream.outCount(), qint64(input.size() / 3 * 4));
    }
    const QList<QByteArray> lines = buffer.data().split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QCOMPARE(lines.at(i), lines.at(i).left(76) + '\r');
    QVERIFY(lines.last().size() <= 76);
    QCOMPARE(QByteArray::fromBase64(QByteArray(buffer.data()).replace("\r\n", "")), input);
}

void TestBase64EncodingStream::paddingOnlyWhenDestroyed() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    auto stream = std::make_unique<TBase64EncodingStream>(&buffer);
    // abc is a whole group and is written at once as YWJj, while d stays held.
    stream->write(QByteArray("abcd"));
    QCOMPARE(buffer.data(), QByteArray("YWJj"));
    stream.reset();
    // Destroying the stream writes the held byte with its padding.
    QCOMPARE(buffer.data(), QByteArray("YWJjZA=="));
}

// After abcd the output position is 4. So 0 from the current position, 0 from the end and 4 from
// the beginning all name it and return 4; the other rows return -1 and set the error text.
void TestBase64EncodingStream::readAndSeek_data() {
    QTest::addColumn<int>("origin");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("answered");
    QTest::addRow("0 from current") << int(TBase64EncodingStream::FromCurrent) << qint64(0) << true;
    QTest::addRow("0 from end") << int(TBase64EncodingStream::FromEnd) << qint64(0) << true;
    QTest::addRow("OutCount from beginning") << int(TBase64EncodingStream::FromBeginning) << qint64(4) << true;
    QTest::addRow("0 from beginning") << int(TBase64EncodingStream::FromBeginning) << qint64(0) << false;
    QTest::addRow("back from current") << int(TBase64EncodingStream::FromCurrent) << qint64(-1) << false;
}

void TestBase64EncodingStream::readAndSeek() {
    QFETCH(int, origin);
    QFETCH(qint64, offset);
    QFETCH(bool, answered);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TBase64EncodingStream stream(&buffer);
    stream.write(QByteArray("abcd"));
    QCOMPARE(stream.seek(offset, TBase64EncodingStream::Origin(origin)), answered ? qint64(4) : qint64(-1));
    QCOMPARE(stream.errorString(), answered ? QString() : u"Invalid stream operation"_s);
    char c;
    // Reading fails and sets the same error text whether or not the seek before it succeeded.
    QCOMPARE(stream.read(&c, 1), qint64(-1));
    QCOMPARE(stream.errorString(), u"Invalid stream operation"_s);
}

QTEST_GUILESS_MAIN(TestBase64EncodingStream)
#include "tst_base64encodingstream.moc"
