/*
 * Checks how TPNeSMTP::ComposeMessage turns a TPNeMsg into the lines of a mail message: header
 * lines, one empty line, then the body, or no lines at all when composing is aborted. The helpers
 * split, unfolded, names and header take that list apart the way a mail reader would, so tests
 * compare header order, single header values and body lines. Cases cover From formatting, priority
 * digits, the choice of transfer encoding, encoded words and folding in headers, line breaks
 * inside fields, and multipart output for attachments with its encode signals. initTestCase points
 * TMPDIR at a private directory so that temporary files the composer leaves behind can be counted.
 * m_client is shared by every test function, so anything one test sets on it, such as abort, must
 * be put back.
 */
#include "mail/MimeText.h"
#include "mail/PNeSMTP.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The Date is fixed so the header can be compared as given; the body is two plain ASCII lines.
TPNeMsg plainMessage()
{
    TPNeMsg message;
    message.UserName = u"Joe Bloggs"_s;
    message.From = u"joe@example.com"_s;
    message.SendTo = u"ann@example.org"_s;
    message.Subject = u"Shopping"_s;
    message.Date = u"Tue, 5 Mar 2024 09:05:03 +0100"_s;
    message.Text = QStringList{u"milk"_s, u"bread"_s};
    return message;
}

// The header lines (up to the first empty line) and the lines after it.
struct Parts {
    QStringList headers;
    QStringList body;
};

Parts split(const QStringList& lines)
{
    // The first empty line ends the headers; everything after it is body, including later empty
    // lines.
    const qsizetype gap = lines.indexOf(QString());
    return {lines.mid(0, gap), lines.mid(gap + 1)};
}

// Header fields each on one line, as a reader takes them: a line that starts with a space continues
// the one before.
QStringList unfolded(const QStringList& headers)
{
    QStringList result;
    for (const QString& line : headers) {
        // A continuation keeps its leading space, so "Subject: a" followed by " b" becomes
        // "Subject: a b".
        if (line.startsWith(u' ') && !result.isEmpty())
            result.last() += line;
        else
            result << line;
    }
    return result;
}

QStringList names(const QStringList& headers)
{
    QStringList result;
    for (const QString& line : headers)
        result << line.section(QLatin1Char(':'), 0, 0);
    return result;
}

QString header(const QStringList& headers, const QString& name)
{
    for (const QString& line : headers) {
        // Matches case-sensitively on the name followed by a colon and a space, and returns the
        // first match; an absent header gives an empty string.
        if (line.startsWith(name + u": "_s))
            return line.mid(name.size() + 2);
    }
    return {};
}

} // namespace

class TestMessageComposer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void headerOrder();
    void fromLine_data();
    void fromLine();
    void priority_data();
    void priority();
    void bodyEncoding_data();
    void bodyEncoding();
    void quotedPrintableKeepsEveryByte();
    void encodedHeaders_data();
    void encodedHeaders();
    void longHeadersFold_data();
    void longHeadersFold();
    void base64SubjectAndBody();
    void bareLineBreaksSplitTheBody();
    void charactersOutsideTheCharsetGoAsUtf8();
    void lineBreaksNeverMakeHeaderLines();
    void attachments();
    void abortWhileEncoding();
    void missingAttachmentIsAnError();

private:
    // Files whose names start with PNe in the temporary directory; composing should leave none
    // behind.
    QStringList tempFiles() const { return QDir(m_temp.path()).entryList({u"PNe*"_s}, QDir::Files); }
    QString writeFile(const QString& name, const QByteArray& bytes) const;

    QTemporaryDir m_temp;
    TPNeSMTP m_client;
};

void TestMessageComposer::initTestCase()
{
    QVERIFY(m_temp.isValid());
    // Set before any composing, so QDir::tempPath, read next, returns the private directory; the
    // comparison stops the run on a platform that ignores TMPDIR, instead of counting files in the
    // wrong place.
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    QCOMPARE(QDir(QDir::tempPath()).canonicalPath(), QDir(m_temp.path()).canonicalPath());
    // Supplies the domain that From addresses without an @ receive.
    m_client.Host = u"mail.example.com"_s;
}

QString TestMessageComposer::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(m_temp.filePath(name));
    // An empty path is returned unless every byte was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

void TestMessageComposer::headerOrder()
{
    TPNeMsg message = plainMessage();
    message.InReplyTo = u"<x@y>"_s;
    message.ReplyTo = u"joe@example.com"_s;
    message.CC = u"Bob <bob@example.net>"_s;
    message.BCC = u"secret@example.net"_s;
    message.ExtraHeaders = QStringList{u"X-Extra: 1"_s};
    const std::optional<QStringList> lines = m_client.ComposeMessage(message);
    QVERIFY(lines);
    const Parts parts = split(*lines);
    // Expected order with every optional field set: optional headers sit at fixed places, the
    // caller's extra headers come last, and BCC appears nowhere.
    QCOMPARE(names(parts.headers),
             (QStringList{u"Message-Id"_s, u"In-Reply-To"_s, u"Date"_s, u"X-Priority"_s, u"From"_s, u"Reply-To"_s,
                          u"X-Mailer"_s, u"To"_s, u"CC"_s, u"MIME-Version"_s, u"Subject"_s, u"Content-Type"_s,
                          u"Content-Transfer-Encoding"_s, u"X-Extra"_s}));
    QCOMPARE(header(parts.headers, u"Date"_s), message.Date);
    QCOMPARE(header(parts.headers, u"X-Mailer"_s), u"Plim Notes"_s);
    QCOMPARE(header(parts.headers, u"CC"_s), u"Bob <bob@example.net>"_s);
    // ASCII-only text gives ISO-8859-1 and 7bit.
    QCOMPARE(header(parts.headers, u"Content-Type"_s), u"Text/Plain; charset=ISO-8859-1"_s);
    QCOMPARE(header(parts.headers, u"Content-Transfer-Encoding"_s), u"7bit"_s);
    // The BCC address is absent from every line, headers and body alike.
    QVERIFY(!lines->join(u"\n"_s).contains(u"secret"_s));
    QCOMPARE(parts.body, message.Text);

    // Optional headers stay out when empty.
    const Parts bare = split(*m_client.ComposeMessage(plainMessage()));
    QCOMPARE(names(bare.headers),
             (QStringList{u"Message-Id"_s, u"Date"_s, u"X-Priority"_s, u"From"_s, u"X-Mailer"_s, u"To"_s,
                          u"MIME-Version"_s, u"Subject"_s, u"Content-Type"_s, u"Content-Transfer-Encoding"_s}));
}

void TestMessageComposer::fromLine_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("line");
    // A name is quoted and followed by the address in angle brackets. An address without @ gains @
    // and the Host set in initTestCase. Without a name, the address goes as given, unchanged even
    // without @.
    QTest::addRow("name and address") << u"Joe"_s << u"joe@example.com"_s << u"\"Joe\" <joe@example.com>"_s;
    QTest::addRow("name, address without @ gets the server")
        << u"Joe"_s << u"joe"_s << u"\"Joe\" <joe@mail.example.com>"_s;
    QTest::addRow("no name") << QString() << u"joe"_s << u"joe"_s;
}

void TestMessageComposer::fromLine()
{
    QFETCH(QString, userName);
    QFETCH(QString, from);
    QFETCH(QString, line);
    TPNeMsg message = plainMessage();
    message.UserName = userName;
    message.From = from;
    QCOMPARE(header(split(*m_client.ComposeMessage(message)).headers, u"From"_s), line);
}

void TestMessageComposer::priority_data()
{
    QTest::addColumn<int>("priority");
    QTest::addColumn<QString>("digit");
    // X-Priority carries 1 for highest, 3 for normal and 5 for lowest.
    QTest::addRow("highest") << int(prHighest) << u"1"_s;
    QTest::addRow("normal") << int(prNormal) << u"3"_s;
    QTest::addRow("lowest") << int(prLowest) << u"5"_s;
}

void TestMessageComposer::priority()
{
    QFETCH(int, priority);
    QFETCH(QString, digit);
    TPNeMsg message = plainMessage();
    message.Priority = TPriority(priority);
    QCOMPARE(header(split(*m_client.ComposeMessage(message)).headers, u"X-Priority"_s), digit);
}

// In the 8-bit row, ü and ß become =FC and =DF, the leading dot becomes =2E, = becomes =3D and the
// trailing space becomes =20.
void TestMessageComposer::bodyEncoding_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<QStringList>("body");
    const QStringList dots{u"."_s, u".hidden"_s, u"a.b"_s, u""_s, u"..."_s};
    // te8Bit with only ASCII text still gives 7bit. A line that starts with a dot gets one more,
    // so . becomes .. and ... becomes ...., while a.b is untouched.
    QTest::addRow("7 bit doubles leading dots")
        << int(te8Bit) << dots << u"7bit"_s << QStringList{u".."_s, u"..hidden"_s, u"a.b"_s, u""_s, u"...."_s};
    // Base64 encodes the lines joined by CRLF, with a CRLF after the last one, and doubles no
    // dots; these 24 bytes make 32 characters, one body line.
    QTest::addRow("base64 adds none") << int(teBase64) << dots << u"base64"_s
                                      << QStringList{QString::fromLatin1(
                                             QByteArray(".\r\n.hidden\r\na.b\r\n\r\n...\r\n").toBase64())};
    // No server has said it takes 8-bit data.
    QTest::addRow("8-bit text is quoted-printable")
        << int(te8Bit) << QStringList{u"Grüße"_s, u".dot"_s, u"a = b "_s} << u"quoted-printable"_s
        << QStringList{u"Gr=FC=DFe"_s, u"=2Edot"_s, u"a =3D b=20"_s};
    // 1000 characters: 13 lines of 75 plus a soft-break = hold 975, and the last 25 stand alone.
    QTest::addRow("a line longer than mail lines is quoted-printable")
        << int(te8Bit) << QStringList{QString(1000, u'x')} << u"quoted-printable"_s
        << QStringList(13, QString(75, u'x') + u'=') + QStringList{QString(25, u'x')};
}

void TestMessageComposer::bodyEncoding()
{
    QFETCH(int, encoding);
    QFETCH(QStringList, text);
    QFETCH(QString, transfer);
    QFETCH(QStringList, body);
    TPNeMsg message = plainMessage();
    message.Text = text;
    message.TextEncoding = TTextEncoding(encoding);
    const Parts parts = split(*m_client.ComposeMessage(message));
    QCOMPARE(header(parts.headers, u"Content-Transfer-Encoding"_s), transfer);
    QCOMPARE(parts.body, body);
}

// Awkward text, quoted-printable: short 7-bit lines that no server or reader can misread, and
// exactly the text again when decoded.
void TestMessageComposer::quotedPrintableKeepsEveryByte()
{
    QByteArray text;
    // Lengths sit around the 76-character line limit and near 998 and 999; each length yields
    // three lines: the pattern, the pattern after a dot with a trailing space, and a run of = with
    // a trailing tab.
    for (int length : {0, 1, 74, 75, 76, 77, 150, 998, 999, 5000}) {
        QByteArray line;
        for (int i = 0; i < length; ++i)
            line += "a. =\t\xc3\xa9 "[i % 9];
        text += line + "\r\n";
        text += "." + line + " \r\n";
        text += QByteArray(length, '=') + "\t\r\n";
    }
    const QByteArray encoded = MimeText::quotedPrintable(text);
    for (const QByteArray& line : encoded.split('\n')) {
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        // Each encoded line, without its CR, holds at most 76 characters, never starts with a dot,
        // never ends in a space or tab, and has only printable ASCII or tab.
        QVERIFY2(bare.size() <= 76, bare.constData());
        QVERIFY(!bare.startsWith('.'));
        QVERIFY(!bare.endsWith(' ') && !bare.endsWith('\t'));
        QVERIFY(std::all_of(bare.cbegin(), bare.cend(), [](char c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; }));
    }
    QByteArray decoded = encoded;
    // Soft breaks are removed first, so no =XX escape is split by a line end when decoding.
    decoded.replace("=\r\n", "");
    for (qsizetype i = decoded.indexOf('='); i >= 0; i = decoded.indexOf('=', i + 1))
        decoded.replace(i, 3, QByteArray::fromHex(decoded.mid(i + 1, 2)));
    QCOMPARE(decoded, text);
}

void TestMessageComposer::encodedHeaders_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    QTest::addRow("ASCII subject as it stands") << u"Subject"_s << u"Shopping list"_s << u"Subject: Shopping list"_s;
    // Latin-1 text becomes an ISO-8859-1 Q encoded word with spaces as _; text beyond Latin-1 uses
    // UTF-8.
    QTest::addRow("Latin subject") << u"Subject"_s << u"Café crème"_s << u"Subject: =?ISO-8859-1?Q?Caf=E9_cr=E8me?="_s;
    QTest::addRow("subject beyond Latin-1") << u"Subject"_s << u"5 €"_s << u"Subject: =?UTF-8?Q?5_=E2=82=AC?="_s;
    // Text shaped like an encoded word is itself encoded, each = and ? escaped, so a reader shows
    // it as typed.
    QTest::addRow("subject that reads as an encoded word")
        << u"Subject"_s << u"=?x?Q?y?="_s << u"Subject: =?ISO-8859-1?Q?=3D=3Fx=3FQ=3Fy=3F=3D?="_s;
    QTest::addRow("name with letters outside ASCII")
        << u"UserName"_s << u"Zoë Sender"_s << u"From: =?ISO-8859-1?Q?Zo=EB_Sender?= <joe@example.com>"_s;
    // A plain ASCII name with quotes and a comma is quoted, with its inner quotes escaped by a
    // backslash, instead of being encoded.
    QTest::addRow("name with quotes and a comma") << u"UserName"_s << u"Joe \"JB\" Bloggs, Esq."_s
                                                  << u"From: \"Joe \\\"JB\\\" Bloggs, Esq.\" <joe@example.com>"_s;
    // In CC, the display name is encoded with its comma and dot escaped, and the non-ASCII domain
    // goes in its xn-- ASCII form; the second address stays as it is.
    QTest::addRow("copy to a name and a domain outside ASCII")
        << u"CC"_s << u"\"Björn, A.\" <bjorn@exämple.org>, ann@example.org"_s
        << u"CC: =?ISO-8859-1?Q?Bj=F6rn=2C_A=2E?= <bjorn@xn--exmple-cua.org>, ann@example.org"_s;
}

void TestMessageComposer::encodedHeaders()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, line);
    TPNeMsg message = plainMessage();
    if (field == u"Subject"_s)
        message.Subject = value;
    else if (field == u"UserName"_s)
        message.UserName = value;
    else
        message.CC = value;
    // Unfolded first, since an encoded value may be split over several lines.
    const QStringList headers = unfolded(split(*m_client.ComposeMessage(message)).headers);
    QVERIFY2(headers.contains(line), qPrintable(headers.join(u'\n')));
}

// Long values are folded into lines a reader expects, each piece of an encoded value whole.
void TestMessageComposer::longHeadersFold_data()
{
    QTest::addColumn<QString>("subject");
    // 60 four-letter words joined by spaces make 299 characters.
    QTest::addRow("ASCII words") << QStringList(60, u"word"_s).join(u' ');
    // A 2000-character word has no space to fold at.
    QTest::addRow("one long ASCII word") << QString(2000, u'w');
    // 300 copies of a character beyond Latin-1, so the value becomes UTF-8 encoded words.
    QTest::addRow("letters outside ASCII") << QString(300, QChar(0x65E5));
}

void TestMessageComposer::longHeadersFold()
{
    QFETCH(QString, subject);
    TPNeMsg message = plainMessage();
    message.Subject = subject;
    const QStringList headers = split(*m_client.ComposeMessage(message)).headers;
    const QString line = header(unfolded(headers), u"Subject"_s);
    // The unfolded value is longer than 78, so folding had to happen.
    QVERIFY(line.size() > 78);
    for (const QString& line : headers) {
        // Every physical header line, folded or not, is at most 78 characters of printable ASCII.
        QVERIFY2(line.size() <= 78, qPrintable(line));
        QVERIFY(MimeText::isPrintableAscii(line));
    }
    // ASCII words fold only at their spaces, so unfolding gives the subject back exactly.
    if (MimeText::isPrintableAscii(subject) && subject.contains(u' '))
        QCOMPARE(line, subject);
}

void TestMessageComposer::base64SubjectAndBody()
{
    TPNeMsg message = plainMessage();
    message.Subject = u"Grüße"_s;
    message.Text = QStringList{QString(100, QLatin1Char('x')), u"Ende ä"_s};
    message.TextEncoding = teBase64;
    const Parts parts = split(*m_client.ComposeMessage(message));
    // With teBase64 the subject is B-encoded too: five Latin-1 bytes give eight characters, the
    // last one the = padding.
    QCOMPARE(header(parts.headers, u"Subject"_s), u"=?ISO-8859-1?B?R3L832U=?="_s);
    QCOMPARE(header(parts.headers, u"Content-Transfer-Encoding"_s), u"base64"_s);
    // The body is 100 + 2 + 6 + 2 = 110 bytes, with ä taking one byte in ISO-8859-1; the first
    // line holds 57 of them as 76 characters.
    QCOMPARE(parts.body.first().size(), 76);
    const QByteArray decoded = QByteArray::fromBase64(parts.body.join(QString()).toLatin1());
    QCOMPARE(decoded, QByteArray(100, 'x') + "\r\nEnde \xe4\r\n");
}

void TestMessageComposer::bareLineBreaksSplitTheBody()
{
    TPNeMsg message = plainMessage();
    message.Text = QStringList{u"first"_s, u"___\rBrought to you by:\rPlim Notes 1.0\r"_s};
    // A bare CR inside a text line splits it, and the trailing CR leaves a final empty line.
    QCOMPARE(split(*m_client.ComposeMessage(message)).body,
             (QStringList{u"first"_s, u"___"_s, u"Brought to you by:"_s, u"Plim Notes 1.0"_s, u""_s}));
}

void TestMessageComposer::charactersOutsideTheCharsetGoAsUtf8()
{
    TPNeMsg message = plainMessage();
    message.Text = QStringList{u"Price: 5 €"_s};
    const Parts parts = split(*m_client.ComposeMessage(message));
    // One character outside Latin-1 makes the whole body UTF-8, sent as quoted-printable with the
    // euro sign as three escaped bytes.
    QCOMPARE(header(parts.headers, u"Content-Type"_s), u"Text/Plain; charset=UTF-8"_s);
    QCOMPARE(parts.body.first(), u"Price: 5 =E2=82=AC"_s);

    message.Text = QStringList{u"Preis: 5 DM, Grüße"_s};
    const Parts latin = split(*m_client.ComposeMessage(message));
    // Latin-1 letters alone keep ISO-8859-1.
    QCOMPARE(header(latin.headers, u"Content-Type"_s), u"Text/Plain; charset=ISO-8859-1"_s);
    QCOMPARE(latin.body.first(), u"Preis: 5 DM, Gr=FC=DFe"_s);
}

void TestMessageComposer::lineBreaksNeverMakeHeaderLines()
{
    TPNeMsg message = plainMessage();
    message.Subject = u"Hi\r\nBcc: victim@example.net"_s;
    message.UserName = u"Joe\nX-Evil: 1"_s;
    message.CC = u"bob@example.net\r\nX-Evil: 2"_s;
    message.ExtraHeaders = QStringList{u"X-Extra: a\r\nX-Evil: 3"_s};
    const Parts parts = split(*m_client.ComposeMessage(message));
    // Ten usual headers plus CC and X-Extra: no field added a header line of its own.
    QCOMPARE(parts.headers.size(), 12);
    for (const QString& line : parts.headers) {
        QVERIFY2(!line.startsWith(u"Bcc"_s) && !line.startsWith(u"X-Evil"_s), qPrintable(line));
        QVERIFY(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    }
    // The CRLF in the subject became two spaces.
    QCOMPARE(header(parts.headers, u"Subject"_s), u"Hi  Bcc: victim@example.net"_s);
}

void TestMessageComposer::attachments()
{
    QByteArray bytes(3000, Qt::Uninitialized);
    // Seed 3 fixes the 3000 random bytes.
    QRandomGenerator generator(3);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    TPNeMsg message = plainMessage();
    message.Text = QStringList{u".dot"_s};
    message.Attachments.append({u"data.bin"_s, writeFile(u"data.bin"_s, bytes), u"application/octet-stream"_s, {}});
    message.Attachments.append({u"empty.txt"_s, writeFile(u"empty.txt"_s, {}), u"text/plain"_s, {}});

    QSignalSpy starts(&m_client, &TPNeSMTP::OnEncodeStart);
    QSignalSpy progress(&m_client, &TPNeSMTP::OnEncodeProgress);
    QSignalSpy ends(&m_client, &TPNeSMTP::OnEncodeEnd);
    const Parts parts = split(*m_client.ComposeMessage(message));

    const QString contentType = header(parts.headers, u"Content-Type"_s);
    QVERIFY(contentType.startsWith(u"multipart/mixed; boundary=\"--_PNe_bound_"_s));
    // The boundary is the quoted part of Content-Type. Each part starts with -- and the boundary,
    // which is why the first body line starts with four dashes.
    const QString delimiter = u"--"_s + contentType.section(QLatin1Char('"'), 1, 1);
    QVERIFY(parts.body.first().startsWith(u"----_PNe_bound_"_s));
    const QStringList expectedStart{delimiter,
                                    u"Content-Type: Text/Plain; charset=ISO-8859-1"_s,
                                    u"Content-Transfer-Encoding: 7bit"_s,
                                    u""_s,
                                    u"..dot"_s,
                                    delimiter,
                                    u"Content-Type: application/octet-stream; name=\"data.bin\""_s,
                                    u"Content-Transfer-Encoding: base64"_s,
                                    u"Content-Disposition: inline; FileName=\"data.bin\""_s,
                                    u""_s};
    // The text part keeps dot doubling, and the attachment part declares base64 and its file name.
    QCOMPARE(parts.body.mid(0, expectedStart.size()), expectedStart);
    const qsizetype second = parts.body.indexOf(delimiter, expectedStart.size());
    const QStringList encoded = parts.body.mid(expectedStart.size(), second - expectedStart.size());
    QCOMPARE(encoded.size(), 53); // 3000 bytes: 52 full lines of 76 and one of 48
    QCOMPARE(QByteArray::fromBase64(encoded.join(QString()).toLatin1()), bytes);
    // Skips five lines from the second delimiter, as the data part's delimiter, its three headers
    // and its empty line take five.
    QCOMPARE(parts.body.mid(second + 5),
             (QStringList{u""_s, delimiter + u"--"_s, u""_s})); // the empty file gives no lines at all

    QCOMPARE(starts.size(), 2);
    // OnEncodeStart gives each attachment's name and its size in bytes.
    QCOMPARE(starts.at(0).at(0).toString(), u"data.bin"_s);
    QCOMPARE(starts.at(0).at(1).toLongLong(), 3000);
    QCOMPARE(ends.size(), 2);
    QList<int> percents;
    for (const QList<QVariant>& event : progress)
        percents << event.at(0).toInt();
    // 3 blocks of 1024 bytes: 34 %, 68 %, 100 %, with a step of 10 one event per block; then 100 for
    // the empty file.
    QCOMPARE(percents, (QList<int>{34, 68, 100, 100}));
    // The composer's temporary files are gone once it returns.
    QVERIFY(tempFiles().isEmpty());
}

void TestMessageComposer::abortWhileEncoding()
{
    TPNeMsg message = plainMessage();
    message.Attachments.append({u"big.bin"_s, writeFile(u"big.bin"_s, QByteArray(50000, 'a')), u"x/y"_s, {}});
    int events = 0;
    // Aborts from inside the second progress event; a final count of two shows that encoding
    // stopped without another event.
    const auto connection = connect(&m_client, &TPNeSMTP::OnEncodeProgress, this, [&] {
        if (++events == 2)
            m_client.setAbort(true);
    });
    const std::optional<QStringList> lines = m_client.ComposeMessage(message);
    // Disconnecting and clearing abort lets the shared m_client work in later tests.
    disconnect(connection);
    m_client.setAbort(false);
    // An abort gives no lines rather than a partial message.
    QVERIFY(!lines);
    QCOMPARE(events, 2);
    QVERIFY(tempFiles().isEmpty());
}

void TestMessageComposer::missingAttachmentIsAnError()
{
    TPNeMsg message = plainMessage();
    message.Attachments.append({u"gone"_s, m_temp.filePath(u"gone.bin"_s), u"x/y"_s, {}});
    // A missing attachment throws, and the temporary files are still removed.
    QVERIFY_THROWS_EXCEPTION(TPNeSMTPError, m_client.ComposeMessage(message));
    QVERIFY(tempFiles().isEmpty());
}

QTEST_GUILESS_MAIN(TestMessageComposer)
#include "tst_messagecomposer.moc"
