/*
 * Checks MailToListFile, which reads and writes a line-based settings file for a MailToList. The
 * file holds a header line and a line of two flag letters, then name, sender, server, CC, send
 * mode, timeout and new address. After those comes one address per line, each prefixed by a 1 or 0
 * check mark. Each test writes bytes into a temporary directory with put and compares the fields
 * read, or compares written bytes with an altered copy of the sample. read returns false for a
 * missing file and reads what it can from short or odd files.
 */
#include "mail/MailToListFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A valid file with unsorted, checked and unchecked addresses and a Windows-1252 character.
const QByteArray sample = "\xb7Plim Notes 1.0\r\n"
                          "FT\r\n"
                          "Ren\xe9\r\n"
                          "rene@example.com\r\n"
                          "smtp.example.com\r\n"
                          "boss@example.com\r\n"
                          "2\r\n"
                          "30\r\n"
                          "new@example.com\r\n"
                          "1zed@example.com\r\n"
                          "0Ann@example.com\r\n"
                          "1bob@example.com\r\n";

// Replaces the 1-based line number with text, putting back the CR that splitting on LF leaves at
// each line end; withLine(7, "9") swaps the send mode 2 for 9.
QByteArray withLine(int number, const QByteArray& text)
{
    QList<QByteArray> lines = sample.split('\n');
    lines[number - 1] = text + '\r';
    return lines.join('\n');
}

} // namespace

class TestMailToListFile : public QObject {
    Q_OBJECT
private slots:
    void readsEveryField();
    void oddContent_data();
    void oddContent();
    void missingFileChangesNothing();
    void writesTheExactFormat();

private:
    // Always writes the same file name, overwriting the previous one; if the file cannot be opened
    // it returns an empty path, which read is then given.
    QString put(const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(u"MailToList.txt"_s));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return file.fileName();
    }
    QTemporaryDir m_dir;
};

void TestMailToListFile::readsEveryField()
{
    MailToList list;
    // A default address, so the test shows that the file's addresses replace the list rather than
    // add to it.
    list.addresses = {{u"default@example.com"_s, false}};
    QVERIFY(MailToListFile::read(put(sample), list));
    // The flags line FT reads as warn false and keepChecked true; the second letter is the one the
    // odd rows vary.
    QCOMPARE(list.warn, false);
    QCOMPARE(list.keepChecked, true);
    QCOMPARE(list.friendlyName, u"René"_s);
    QCOMPARE(list.senderEmail, u"rene@example.com"_s);
    QCOMPARE(list.mailServer, u"smtp.example.com"_s);
    QCOMPARE(list.cc, u"boss@example.com"_s);
    QCOMPARE(list.sendBunch, 2);
    QCOMPARE(list.timeOut, u"30"_s);
    QCOMPARE(list.newAddr, u"new@example.com"_s);
    QCOMPARE(list.addresses.size(), 3);
    // Addresses keep their file order, and the leading 1 or 0 becomes the checked flag, stripped
    // from the address.
    QCOMPARE(list.addresses.at(0).address, u"zed@example.com"_s);
    QCOMPARE(list.addresses.at(0).checked, true);
    QCOMPARE(list.addresses.at(1).address, u"Ann@example.com"_s);
    QCOMPARE(list.addresses.at(1).checked, false);
    QCOMPARE(list.addresses.at(2).address, u"bob@example.com"_s);
    QCOMPARE(list.addresses.at(2).checked, true);
}

void TestMailToListFile::oddContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sendBunch");
    QTest::addColumn<bool>("keepChecked");
    QTest::addColumn<int>("addresses");
    // Traced rows: abc reads as 0, spaces around 1 are trimmed, 9 is capped at 2 and -1 passes
    // through. A flags line of T or TF makes keepChecked false. LF line ends and a missing final
    // line end still give three addresses, and an address that differs only in case is dropped. A
    // file cut before the send mode gives 0, the default timeout and no addresses.
    QTest::addRow("send mode not a number") << withLine(7, "abc") << 0 << true << 3;
    QTest::addRow("send mode with spaces") << withLine(7, " 1 ") << 1 << true << 3;
    QTest::addRow("send mode above 2") << withLine(7, "9") << 2 << true << 3;
    QTest::addRow("negative send mode chooses none") << withLine(7, "-1") << -1 << true << 3;
    QTest::addRow("short line 2") << withLine(2, "T") << 2 << false << 3;
    QTest::addRow("check marks not kept") << withLine(2, "TF") << 2 << false << 3;
    QTest::addRow("LF line ends, no end on the last")
        << QByteArray(sample).replace("\r\n", "\n").chopped(1) << 2 << true << 3;
    QTest::addRow("duplicate in another case") << sample + "1BOB@example.com\r\n" << 2 << true << 3;
    QTest::addRow("file ends early") << sample.left(sample.indexOf("2\r\n30")) << 0 << true << 0;
}

void TestMailToListFile::oddContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, sendBunch);
    QFETCH(bool, keepChecked);
    QFETCH(int, addresses);
    MailToList list;
    list.addresses = {{u"default@example.com"_s, false}};
    QVERIFY(MailToListFile::read(put(bytes), list));
    QCOMPARE(list.sendBunch, sendBunch);
    QCOMPARE(list.keepChecked, keepChecked);
    QCOMPARE(list.cc, u"boss@example.com"_s); // the lines before a bad one are read
    // Expects 0 when the file ends early: the default address is removed even though no address
    // line was read.
    QCOMPARE(list.addresses.size(), addresses);
    if (addresses > 0) {
        QCOMPARE(list.newAddr, u"new@example.com"_s); // and those after it
        // The third address is marked 1 in the file, but its checked flag follows keepChecked, so
        // in the TF row it is read as unchecked.
        QCOMPARE(list.addresses.at(2).checked, keepChecked);
    } else {
        QCOMPARE(list.timeOut, u"60"_s); // missing lines keep their defaults
    }
}

void TestMailToListFile::missingFileChangesNothing()
{
    MailToList list;
    list.addresses = {{u"default@example.com"_s, true}};
    // The missing file returns false and leaves the list's earlier name and its single address.
    QVERIFY(!MailToListFile::read(m_dir.filePath(u"none.txt"_s), list));
    QCOMPARE(list.friendlyName, u"FriendlyName"_s);
    QCOMPARE(list.addresses.size(), 1);
}

void TestMailToListFile::writesTheExactFormat()
{
    MailToList list;
    QVERIFY(MailToListFile::read(put(sample), list));
    list.cc = u"a@example.com\r\nb@example.com"_s; // must stay one line
    const QString path = m_dir.filePath(u"written.txt"_s);
    // Writing with version 1.0 reproduces the sample byte for byte except the CC line, where the
    // CRLF became two spaces.
    QVERIFY(MailToListFile::write(path, list, u"1.0"_s));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), withLine(6, "a@example.com  b@example.com"));
    file.close();

    // A name the code page cannot hold keeps every letter; the other lines stay in the code page.
    list.friendlyName = u"Иван Петров"_s;
    QVERIFY(MailToListFile::write(path, list, u"1.0"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The header and flags lines are unchanged and the name follows in a multi-byte form; reading
    // the file back gives the name and the later lines intact.
    QVERIFY(file.readAll().startsWith("\xb7Plim Notes 1.0\r\nFT\r\n\xd0\x98"));
    MailToList again;
    QVERIFY(MailToListFile::read(path, again));
    QCOMPARE(again.friendlyName, u"Иван Петров"_s);
    QCOMPARE(again.senderEmail, u"rene@example.com"_s);
}

QTEST_GUILESS_MAIN(TestMailToListFile)
#include "tst_mailtolistfile.moc"
