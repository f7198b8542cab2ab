/*
 * Feeds RtfReader byte strings and test files, then checks the QTextDocument it fills. The checks
 * cover block text, character and paragraph formats read back through the RichText attribute
 * codes, QTextList grouping, and embedded images. Most cases are data-driven: a _data slot builds
 * rows of RTF and expected values, and the matching slot reads each row into a fresh document.
 * Format rows are appended to the shared Header, whose font and colour tables they refer to. Input
 * that does not open an RTF group must make read return false with an error; the hostile rows, by
 * contrast, must all read successfully.
 */
#include "rtf/RichTextAttributes.h"
#include "rtf/RtfReader.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

using namespace RichText;

// Reads RTF as rich edit and word processors write it, and RTF written to break readers.
class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void notRtf();
    void characterFormat_data();
    void characterFormat();
    void paragraphFormat_data();
    void paragraphFormat();
    void formatsStayWithTheirParagraphs();
    void listsGroupParagraphs();
    void pictures();
    void libreOfficeFile();
    void libreOfficeUnderlines_data();
    void libreOfficeUnderlines();
    void pandocFile();
    void hostileInput_data();
    void hostileInput();
};

namespace {

// The blocks' own text: unlike toPlainText() it keeps line separators and no-break spaces as they are.
QString blockTexts(const QTextDocument& doc)
{
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text();
    return blocks.join(QLatin1Char('\n'));
}

// The cursor goes one past position because it reports the format of the character before it, so
// the result is the format of the character at position.
QTextCharFormat formatAt(QTextDocument* doc, int position)
{
    QTextCursor cursor(doc);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Font 0 (Tahoma) is the default through \deff0, and font 2 declares its own charset, so the same
// byte reads differently under \f2 and \f0. Colour entry 0 is empty, meaning automatic; red is 1
// and blue is 2. The outer group is left open so callers can append a body and the closing brace.
const char Header[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}{\\f1\\fswiss "
                      "Arial;}{\\f2\\fnil\\fcharset204 Arial CYR;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0"
                      "\\blue255;}";

} // namespace

void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::addRow("plain") << QByteArray("{\\rtf1\\ansi hello}") << QStringLiteral("hello");
    QTest::addRow("leading white space") << QByteArray(" \r\n{\\rtf1 x}") << QStringLiteral("x");
    // The final \par closes the last paragraph instead of opening an empty one, so two marks give
    // two blocks.
    QTest::addRow("paragraphs, last mark ends the last one")
        << QByteArray("{\\rtf1 a\\par b\\par\r\n}") << QStringLiteral("a\nb");
    QTest::addRow("empty paragraphs") << QByteArray("{\\rtf1 \\par a\\par\\par b}") << QStringLiteral("\na\n\nb");
    // A backslash followed by a raw newline counts as \par.
    QTest::addRow("backslash newline is a paragraph") << QByteArray("{\\rtf1 a\\\nb}") << QStringLiteral("a\nb");
    QTest::addRow("line ends in the source are not text") << QByteArray("{\\rtf1 a\r\nb\nc}") << QStringLiteral("abc");
    QTest::addRow("tables are not text") << (QByteArray(Header) +
                                             "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}\\f1 x}")
                                         << QStringLiteral("x");
    // The space after a control word is its delimiter and is dropped, so of the two spaces after
    // \b0 one remains. In \fs20-x and \fs-20;y the number ends at the first non-digit after an
    // optional sign, leaving -x and ;y as text.
    QTest::addRow("control word delimiters")
        << QByteArray("{\\rtf1\\b bold\\b0  two\\fs20-x\\fs-20;y}") << QStringLiteral("bold two-x;y");
    QTest::addRow("escaped specials") << QByteArray("{\\rtf1 \\{\\}\\\\}") << QStringLiteral("{}\\");
    // Hex escapes decode through the code page, including the 0x80 to 0x9F range where
    // windows-1252 differs from Latin-1.
    QTest::addRow("hex escapes in windows-1252")
        << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80\\'93\\'9F}") << QStringLiteral(u"caf\u00e9 \u20ac\u201c\u0178");
    QTest::addRow("raw 8-bit bytes") << QByteArray("{\\rtf1\\ansi caf\xe9}") << QStringLiteral(u"caf\u00e9");
    QTest::addRow("ansicpg 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0}")
                                  << QStringLiteral(u"\u0414\u0430");
    QTest::addRow("font charset") << (QByteArray(Header) + "\\f2\\'c4\\f0\\'c4}") << QStringLiteral(u"\u0414\u00c4");
    // In a double-byte code page, two escapes make one character.
    QTest::addRow("double-byte code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}") << QStringLiteral(u"\u3042");
    QTest::addRow("unicode with fallback") << QByteArray("{\\rtf1\\uc1\\u8364?x}") << QStringLiteral(u"\u20acx");
    // Negative values are taken modulo 65536: -4064 gives 61472, which is U+F020.
    QTest::addRow("negative unicode") << QByteArray("{\\rtf1\\u-4064?}") << QStringLiteral(u"\uf020");
    // Each negative value yields one UTF-16 half: -10179 + 65536 = 0xD83D and -8704 + 65536 =
    // 0xDE00, which together form one character.
    QTest::addRow("surrogate pair") << QByteArray("{\\rtf1\\u-10179?\\u-8704?}") << QStringLiteral(u"\U0001F600");
    QTest::addRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2\\u233 ab\\u233\\'e9\\'e9c}")
                                   << QStringLiteral(u"\u00e9\u00e9c");
    QTest::addRow("uc0 skips nothing") << QByteArray("{\\rtf1\\uc0\\u233 x}") << QStringLiteral(u"\u00e9x");
    QTest::addRow("uc is scoped by groups") << QByteArray("{\\rtf1{\\uc3}\\u233?x}") << QStringLiteral(u"\u00e9x");
    // Skipping five characters stops at the closing brace, so the x outside the group is kept.
    QTest::addRow("skip stops at a group end") << QByteArray("{\\rtf1{\\uc5\\u233}x}") << QStringLiteral(u"\u00e9x");
    // \line gives U+2028 inside the block rather than a new block. \~, \- and \_ give a no-break
    // space, a soft hyphen and a non-breaking hyphen.
    QTest::addRow("symbols") << QByteArray("{\\rtf1 \\tab\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote"
                                           "\\rdblquote\\~\\-\\_\\emspace\\enspace\\line.}")
                             << QStringLiteral(u"\t\u2014\u2013\u2022\u2018\u2019\u201c\u201d\u00a0\u00ad\u2011"
                                               u"\u2003\u2002\u2028.");
    QTest::addRow("raw tab") << QByteArray("{\\rtf1 a\tb}") << QStringLiteral("a\tb");
    QTest::addRow("unknown words are ignored") << QByteArray("{\\rtf1\\foo12\\bar x}") << QStringLiteral("x");
    // Groups starting with \* whose word the reader does not know are dropped whole, nested groups
    // included.
    QTest::addRow("unknown starred destinations are skipped")
        << QByteArray("{\\rtf1{\\*\\foo bar{\\b baz}}{\\*\\generator Msftedit 5.41;}x}") << QStringLiteral("x");
    // Without \*, the text of an unknown group is kept.
    QTest::addRow("unknown plain groups are read") << QByteArray("{\\rtf1{\\foo bar}x}") << QStringLiteral("barx");
    // \pntext and \listtext hold the number or bullet as text, which must not reach the block,
    // since numbering comes from the list.
    QTest::addRow("numbering text is skipped")
        << QByteArray("{\\rtf1\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}a\\par"
                      "{\\listtext\\'95\\tab}b}")
        << QStringLiteral("a\nb");
    // Of a field, only \fldrslt contributes text.
    QTest::addRow("field shows its result")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}")
        << QStringLiteral("link");
    // Neither picture group here yields an object: \nonshppict is the fallback copy, and the
    // \shppict data is no loadable image, so a and b end up adjacent.
    QTest::addRow("shape picture fallback skipped")
        << QByteArray("{\\rtf1 a{\\*\\shppict{\\pict\\pngblip 00}}{\\nonshppict{\\pict\\wmetafile8 00}}b}")
        << QStringLiteral("ab");
    // \v hides text both as a group and as a switch ended by \v0.
    QTest::addRow("hidden text skipped") << QByteArray("{\\rtf1 a{\\v hidden}b\\v c\\v0 d}") << QStringLiteral("abd");
    QTest::addRow("header and footnote skipped")
        << QByteArray("{\\rtf1{\\header head}{\\footnote note}body}") << QStringLiteral("body");
    // \bin4 takes the next four raw bytes, here {}\x, as data, so their braces and backslash must
    // not change nesting or start a control word.
    QTest::addRow("binary data skipped") << QByteArray("{\\rtf1{\\*\\blob\\bin4 {}\\x}y}") << QStringLiteral("y");
    // Reading ends when the outermost group closes; whatever follows, even another RTF group, adds
    // nothing.
    QTest::addRow("trailer after the outer group")
        << QByteArray("{\\rtf1 body\\par\r\n}\r\n\xB7\xB7Plim Notes 1.0.0.0\r\ntitle {\\rtf1 more}")
        << QStringLiteral("body");
    QTest::addRow("group closes inside text") << QByteArray("{\\rtf1 a{\\b b}c}") << QStringLiteral("abc");
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    RtfReader reader;
    QVERIFY(reader.read(rtf, &doc));
    // A true result is not enough; no error may be recorded either.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(blockTexts(doc), expected);
}

void TestRtfReader::notRtf()
{
    QTextDocument doc;
    // The earlier text must survive each failed read, so a rejected input leaves the document
    // untouched.
    doc.setPlainText(QStringLiteral("kept"));
    RtfReader reader;
    // Inputs: empty, plain text, a group without the backslash, and a control word without the
    // opening brace.
    for (const QByteArray& input :
         {QByteArray(), QByteArray("plain text"), QByteArray("{rtf1 x}"), QByteArray("\\rtf1 x}")}) {
        QVERIFY(!reader.read(input, &doc));
        QVERIFY(reader.hasError());
        QVERIFY(!reader.errorString().isEmpty());
        QCOMPARE(doc.toPlainText(), QStringLiteral("kept"));
    }
}

void TestRtfReader::characterFormat_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("underline");
    QTest::addColumn<int>("vertical");

    const QColor none;
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    const QString tahoma = QStringLiteral("Tahoma");
    const QString arial = QStringLiteral("Arial");
    // With no \f or \fs, the default font 0 and 12 points apply.
    QTest::addRow("defaults") << QByteArray("x") << tahoma << 12.0 << none << false << false << 0 << 0;
    // \fs counts half-points, so 17 is 8.5 points, and \cf2 is the second table colour, blue.
    QTest::addRow("font size colour") << QByteArray("\\f1\\fs17\\cf2 x") << arial << 8.5 << blue << false << false << 0
                                      << 0;
    QTest::addRow("bold italic") << QByteArray("\\b\\i x") << tahoma << 12.0 << none << true << true << 0 << 0;
    QTest::addRow("switched off") << QByteArray("\\b\\i\\ul\\b0\\i0\\ul0 x") << tahoma << 12.0 << none << false << false
                                  << 0 << 0;
    // Changes inside a group end with it, so the x after it has the defaults.
    QTest::addRow("group restores") << QByteArray("{\\b\\cf1\\f1 a}x") << tahoma << 12.0 << none << false << false << 0
                                    << 0;
    // \plain resets every character property set before it.
    QTest::addRow("plain resets") << QByteArray("\\f1\\b\\cf1\\fs40\\plain x") << tahoma << 12.0 << none << false
                                  << false << 0 << 0;
    // \cf0 is the automatic colour: no foreground brush, compared as an invalid QColor.
    QTest::addRow("colour 0 is automatic")
        << QByteArray("\\cf1\\cf0 x") << tahoma << 12.0 << none << false << false << 0 << 0;
    // Colour and font indexes with no table entry leave the defaults in place.
    QTest::addRow("unknown colour") << QByteArray("\\cf9 x") << tahoma << 12.0 << none << false << false << 0 << 0;
    QTest::addRow("unknown font keeps the default")
        << QByteArray("\\f7 x") << tahoma << 12.0 << none << false << false << 0 << 0;
    const QList<QPair<QByteArray, int>> underlines{
        {"\\ul", 1},
        {"\\ulw", 2},
        {"\\uldb", 3},
        {"\\uld", 4},
        {"\\uldash", 5},
        {"\\uldashd", 6},
        {"\\uldashdd", 7},
        {"\\ulwave", 8},
        {"\\ulth", 9},
        {"\\ulhair", 10},
        {"\\ul\\ulnone", 0},
        // Kinds a note cannot hold read as the nearest one it can: the pattern of a thick or long line.
        {"\\ulthd", 4},
        {"\\ulthdash", 5},
        {"\\ulldash", 5},
        {"\\ulthldash", 5},
        {"\\ulthdashd", 6},
        {"\\ulthdashdd", 7},
        {"\\ulhwave", 8},
        {"\\ululdbwave", 8},
    };
    for (const auto& u : underlines)
        QTest::addRow("underline %s", u.first.constData())
            << (u.first + " x") << tahoma << 12.0 << none << false << false << u.second << 0;
    QTest::addRow("sub") << QByteArray("\\sub x") << tahoma << 12.0 << none << false << false << 0 << 1;
    QTest::addRow("super") << QByteArray("\\super x") << tahoma << 12.0 << none << false << false << 0 << 2;
    QTest::addRow("nosupersub") << QByteArray("\\super\\nosupersub x") << tahoma << 12.0 << none << false << false << 0
                                << 0;
    // \dn, which lowers text, reads as subscript.
    QTest::addRow("up and dn") << QByteArray("\\dn6 x") << tahoma << 12.0 << none << false << false << 0 << 1;
    // An oversized \fs is clamped to a fixed cap instead of wrapping or failing.
    QTest::addRow("huge size is capped") << QByteArray("\\fs99999999999 x") << tahoma << 1638.0 << none << false
                                         << false << 0 << 0;
    QTest::addRow("colour red") << QByteArray("\\cf1 x") << tahoma << 12.0 << red << false << false << 0 << 0;
}

void TestRtfReader::characterFormat()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(int, underline);
    QFETCH(int, vertical);

    QTextDocument doc;
    RtfReader reader;
    // Header leaves the outer group open; the body and the closing brace complete it.
    QVERIFY(reader.read(QByteArray(Header) + body + "}", &doc));
    const QString text = doc.toPlainText();
    // Every body ends with the character x, whose format is the one checked.
    QVERIFY(text.endsWith(QLatin1Char('x')));
    const QTextCharFormat format = formatAt(&doc, int(text.size()) - 1);
    QCOMPARE(format.fontFamilies().toStringList().value(0), family);
    QCOMPARE(format.fontPointSize(), points);
    // A format with no brush stands for the automatic colour, which the rows give as an invalid
    // QColor.
    QCOMPARE(format.foreground().style() == Qt::NoBrush ? QColor() : format.foreground().color(), colour);
    QCOMPARE(format.fontWeight() == QFont::Bold, bold);
    QCOMPARE(format.fontItalic(), italic);
    QCOMPARE(underlineType(format), underline);
    QCOMPARE(verticalPosition(format), vertical);
}

void TestRtfReader::paragraphFormat_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<qreal>("first");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("numbering");

    // Alignment 1 is right and 2 centre, with 0 the default; spacing 0 is single, 1 one and a
    // half, and 2 double.
    QTest::addRow("defaults") << QByteArray("x") << 0 << 0.0 << 0.0 << 0 << 0;
    QTest::addRow("alignment") << QByteArray("\\qr x") << 1 << 0.0 << 0.0 << 0 << 0;
    QTest::addRow("centre") << QByteArray("\\qc x") << 2 << 0.0 << 0.0 << 0 << 0;
    // \pard resets every paragraph property set before it.
    QTest::addRow("pard resets") << QByteArray("\\qc\\li400\\sl360\\slmult1\\pard x") << 0 << 0.0 << 0.0 << 0 << 0;
    // Twips become points by dividing by 20: \li720 is 36 and \fi-360 is -18. So the first line
    // starts at 18, and the following lines sit 18 to its right.
    QTest::addRow("indents") << QByteArray("\\li720\\fi-360 x") << 0 << 18.0 << 18.0 << 0 << 0;
    // \fi240 alone puts the first line at 12 and the following lines back at 0, which is 12 to the
    // left of it.
    QTest::addRow("first line indent") << QByteArray("\\fi240 x") << 0 << 12.0 << -12.0 << 0 << 0;
    // With \slmult1, \sl counts in 240ths of a line: 360 is one and a half, 480 double.
    QTest::addRow("one and a half") << QByteArray("\\sl360\\slmult1 x") << 0 << 0.0 << 0.0 << 1 << 0;
    QTest::addRow("double") << QByteArray("\\sl480\\slmult1 x") << 0 << 0.0 << 0.0 << 2 << 0;
    // A negative \sl is an exact spacing, which has no code and reads as single.
    QTest::addRow("exact spacing reads as single") << QByteArray("\\sl-480 x") << 0 << 0.0 << 0.0 << 0 << 0;
    // Properties given before \par apply to the paragraph that mark ends, even when they follow
    // its text.
    QTest::addRow("properties at the paragraph mark count") << QByteArray("x\\qc\\par") << 2 << 0.0 << 0.0 << 0 << 0;
    // \fi-200\li200 puts the first line at 0 and the rest 10 points to its right. The bullet in
    // \pntext is not text.
    QTest::addRow("rich-edit bullet") << QByteArray("{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0"
                                                    "{\\pntxtb\\'B7}}\\fi-200\\li200 x")
                                      << 0 << 0.0 << 10.0 << 0 << 1;
    const QList<QPair<QByteArray, int>> kinds{
        {"\\pndec", 2}, {"\\pnlcltr", 3}, {"\\pnucltr", 4}, {"\\pnlcrm", 5}, {"\\pnucrm", 6}};
    // The rich-edit kinds \pndec, \pnlcltr, \pnucltr, \pnlcrm and \pnucrm read as codes 2 to 6.
    for (const auto& k : kinds)
        QTest::addRow("rich-edit %s", k.first.constData())
            << ("{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1" + k.first +
                "{\\pntxta.}}\\fi-360\\li360 x")
            << 0 << 0.0 << 18.0 << 0 << k.second;
    // \pard clears the numbering set by \pn.
    QTest::addRow("pard ends numbering") << QByteArray("{\\*\\pn\\pnlvlblt}\\pard x") << 0 << 0.0 << 0.0 << 0 << 0;

    // Two lists: list 100 has a bullet first level and a lettered second level, and list 200 is
    // roman. Paragraphs reach them through \ls1 and \ls2 in the override table.
    const QByteArray listTable =
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u8226 ?;}"
        "{\\levelnumbers;}\\fi-360\\li720}{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}"
        "\\listid100}{\\list\\listtemplateid2{\\listlevel\\levelnfc2{\\leveltext\\'02\\'00.;}}\\listid200}}"
        "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}{\\listoverride\\listid200"
        "\\listoverridecount0\\ls2}}";
    QTest::addRow("word list bullet") << (listTable + "{\\listtext\\'95\\tab}\\ls1\\ilvl0\\li720\\fi-360 x") << 0
                                      << 18.0 << 18.0 << 0 << 1;
    // \ilvl1 picks the second level, code 3, and \li1440\fi-360 puts the first line at 72 - 18 =
    // 54 points.
    QTest::addRow("word list level 2") << (listTable + "\\ls1\\ilvl1\\li1440\\fi-360 x") << 0 << 54.0 << 18.0 << 0 << 3;
    QTest::addRow("word list roman") << (listTable + "\\ls2 x") << 0 << 0.0 << 0.0 << 0 << 5;
    // An \ls with no list table still makes the paragraph a list, read as a bullet.
    QTest::addRow("word list without table") << QByteArray("\\ls5 x") << 0 << 0.0 << 0.0 << 0 << 1;
}

void TestRtfReader::paragraphFormat()
{
    QFETCH(QByteArray, body);
    QFETCH(int, alignment);
    QFETCH(qreal, first);
    QFETCH(qreal, left);
    QFETCH(int, spacing);
    QFETCH(int, numbering);

    QTextDocument doc;
    RtfReader reader;
    // "\pard " starts each body from default paragraph properties, and the result must be the
    // single paragraph x.
    QVERIFY(reader.read(QByteArray(Header) + "\\pard " + body + "}", &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("x"));
    const QTextCursor cursor(&doc);
    // ::alignment and ::numbering reach the free functions, which the fetched local variables of
    // the same names hide.
    QCOMPARE(::alignment(cursor), alignment);
    QCOMPARE(firstIndent(cursor), first);
    QCOMPARE(leftIndent(cursor), left);
    QCOMPARE(lineSpacing(cursor), spacing);
    QCOMPARE(::numbering(cursor), numbering);
}

void TestRtfReader::formatsStayWithTheirParagraphs()
{
    QTextDocument doc;
    RtfReader reader;
    // \pard resets alignment but not font size, so 20 points (\fs40) run from a through c and only
    // a is centred. \qr\fs20 makes d right-aligned at 10 points, a size the empty paragraph after
    // it keeps. The \pn numbers only e, and the \pard before f ends it.
    QVERIFY(reader.read("{\\rtf1\\fs40\\qc a\\par\\pard b\\par\\par c\\par\\qr\\fs20 d\\par\\pard\\par "
                        "{\\*\\pn\\pnlvlblt}e\\par\\pard f\\par}",
                        &doc));
    QCOMPARE(blockTexts(doc), QStringLiteral("a\nb\n\nc\nd\n\ne\nf"));
    QList<int> alignments, numbers;
    QList<qreal> sizes;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        alignments << alignment(b.blockFormat());
        numbers << (b.textList() ? 1 : 0);
        // An empty block has no fragment, so its size comes from the block's own char format.
        sizes << (b.length() > 1 ? QTextCursor(b).block().begin().fragment().charFormat() : b.charFormat())
                     .fontPointSize();
    }
    QCOMPARE(alignments, QList<int>({2, 0, 0, 0, 1, 0, 0, 0}));
    QCOMPARE(numbers, QList<int>({0, 0, 0, 0, 0, 0, 1, 0}));
    // An empty paragraph keeps the size of the text around it.
    QCOMPARE(sizes, QList<qreal>({20, 20, 20, 20, 10, 10, 10, 10}));
}

void TestRtfReader::listsGroupParagraphs()
{
    // Rich edit: the numbering lasts until \pard; a different kind starts a new list.
    const QByteArray richEdit =
        "{\\rtf1\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}\\fi-200\\li200 a\\par{\\pntext 2.\\tab}b\\par"
        "\\pard{\\*\\pn\\pnlvlbody\\pnlcltr}c\\par\\pard plain\\par\\pard{\\*\\pn\\pnlvlbody\\pnlcltr}d\\par}";
    QTextDocument doc;
    RtfReader reader;
    QVERIFY(reader.read(richEdit, &doc));
    QCOMPARE(blockTexts(doc), QStringLiteral("a\nb\nc\nplain\nd"));
    QTextList* first = doc.findBlockByNumber(0).textList();
    QVERIFY(first);
    // a and b share one list, and b is its second item.
    QCOMPARE(doc.findBlockByNumber(1).textList(), first);
    QCOMPARE(first->itemText(doc.findBlockByNumber(1)), QStringLiteral("2."));
    // A different kind starts a new list for c.
    QVERIFY(doc.findBlockByNumber(2).textList() != first);
    QVERIFY(!doc.findBlockByNumber(3).textList());
    // Even with the same kind as c, the plain paragraph between them makes d a separate list.
    QVERIFY(doc.findBlockByNumber(4).textList() != doc.findBlockByNumber(2).textList());

    // Word processors: paragraphs of one \ls and level form one list even when others come between.
    const QByteArray word = "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid7}}{\\*\\listoverridetable"
                            "{\\listoverride\\listid7\\ls1}}\\pard\\ls1 a\\par\\pard plain\\par\\pard\\ls1 b\\par}";
    // The same reader and document are reused; as the block text shows, a read replaces the
    // earlier content.
    QVERIFY(reader.read(word, &doc));
    QCOMPARE(blockTexts(doc), QStringLiteral("a\nplain\nb"));
    QTextList* list = doc.findBlockByNumber(0).textList();
    QVERIFY(list);
    // Unlike rich-edit numbering, \ls1 joins b to a's list across the plain paragraph, so b is
    // item 2.
    QCOMPARE(doc.findBlockByNumber(2).textList(), list);
    QCOMPARE(list->itemText(doc.findBlockByNumber(2)), QStringLiteral("2."));

    // A long numbered list keeps counting.
    QVERIFY(
        reader.read("{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec}" + QByteArray("item\\par ").repeated(300) + "}", &doc));
    QCOMPARE(doc.blockCount(), 300);
    const QTextBlock last = doc.lastBlock();
    QCOMPARE(last.textList()->itemText(last), QStringLiteral("300."));
}

void TestRtfReader::pictures()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));
    // \picwgoal300 and \pichgoal150 are twips, 15 by 7.5 points, and read back as 20 by 10, which
    // is points times 4/3. The \r\n before the hex data must not end up in it.
    const QByteArray pict = "{\\pict\\pngblip\\picw3\\pich2\\picwgoal300\\pichgoal150\r\n" + png.toHex() + "}";

    QTextDocument doc;
    RtfReader reader;
    // The same picture appears bare and inside \shppict. The metafile, the bad PNG and the empty
    // JPEG must each add nothing, leaving two object characters.
    QVERIFY(reader.read("{\\rtf1 a" + pict + "b{\\*\\shppict" + pict +
                            "}{\\pict\\wmetafile8 0102}{\\pict\\pngblip 0badc0de}{\\pict\\jpegblip}c}",
                        &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral(u"a\ufffcb\ufffcc"));
    // Positions 1 and 3 hold the two object replacement characters.
    for (const int position : {1, 3}) {
        const QTextCharFormat format = formatAt(&doc, position);
        QVERIFY(format.isImageFormat());
        QCOMPARE(format.toImageFormat().width(), 20.0);
        QCOMPARE(format.toImageFormat().height(), 10.0);
        QImage shown;
        // The image format names a document resource holding the encoded picture, which must
        // decode to the blue source pixels.
        QVERIFY(shown.loadFromData(
            doc.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())).toByteArray()));
        QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::blue));
    }
}

namespace {

QTextDocument* readFile(const QString& name, QObject* parent)
{
    QFile file(QStringLiteral(PLIM_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // The document is a child of parent, which deletes it. Null is returned when the file cannot
    // be opened, the read fails or an error is recorded, with a warning in the last two cases.
    auto* doc = new QTextDocument(parent);
    RtfReader reader;
    if (!reader.read(file.readAll(), doc) || reader.hasError()) {
        qWarning() << name << reader.errorString();
        return nullptr;
    }
    return doc;
}

// The format of the first character of `text`, which must occur in the document.
QTextCharFormat formatOf(QTextDocument* doc, const QString& text)
{
    // find selects the first match, so selectionStart is the first character of text.
    const QTextCursor found = doc->find(text);
    if (found.isNull())
        qWarning() << "not found:" << text;
    return formatAt(doc, found.selectionStart());
}

} // namespace

void TestRtfReader::libreOfficeFile()
{
    QTextDocument* doc = readFile(QStringLiteral("rtf-libreoffice.rtf"), this);
    QVERIFY(doc);
    const QStringList expected{
        QStringLiteral("Plain bold italic underline double wave dotted struck"),
        QStringLiteral(u"Red big mono E=mc2 H2O marked"),
        QStringLiteral(u"Accents: caf\u00e9 na\u00efve \u20ac \u201cquotes\u201d \u2014 dash; Cyrillic "
                       u"\u041f\u0440\u0438\u0432\u0435\u0442; Greek \u03b1\u03b2\u03b3; CJK \u4e2d\u6587; emoji "
                       u"\U0001F600"),
        QStringLiteral("Centred"),
        QStringLiteral("Right"),
        QStringLiteral("Hanging indent paragraph"),
        QStringLiteral("One and a half"),
        QStringLiteral("Double"),
        QStringLiteral("Bullet one"),
        QStringLiteral("Bullet two"),
        QStringLiteral("First"),
        QStringLiteral("Second"),
        QStringLiteral("Third"),
        QStringLiteral("Roman one"),
        QStringLiteral("Roman two"),
        QStringLiteral(u"Tab\tafter\u2028new line"),
        QStringLiteral(u"Picture: \ufffc end"),
    };
    QCOMPARE(blockTexts(*doc), expected.join(QLatin1Char('\n')));

    QCOMPARE(formatOf(doc, QStringLiteral("Plain")).fontFamilies().toStringList().value(0),
             QStringLiteral("Liberation Serif"));
    QCOMPARE(formatOf(doc, QStringLiteral("Plain")).fontPointSize(), 12.0);
    QCOMPARE(formatOf(doc, QStringLiteral("bold")).fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(doc, QStringLiteral("italic")).fontItalic());
    QCOMPARE(underlineType(formatOf(doc, QStringLiteral("underline"))), 1);
    QCOMPARE(underlineType(formatOf(doc, QStringLiteral("double"))), 3);
    QCOMPARE(underlineType(formatOf(doc, QStringLiteral("wave"))), 8);
    QCOMPARE(underlineType(formatOf(doc, QStringLiteral("dotted"))), 4);
    QVERIFY(formatOf(doc, QStringLiteral("struck")).fontStrikeOut());
    QCOMPARE(formatOf(doc, QStringLiteral("Red")).foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatOf(doc, QStringLiteral("Red")).fontPointSize(), 18.0);
    QCOMPARE(formatOf(doc, QStringLiteral("mono")).fontFamilies().toStringList().value(0),
             QStringLiteral("Liberation Mono"));
    // "2 H" finds the superscript 2 of E=mc2 just before H2O, and "2O" the subscript 2 inside H2O.
    QCOMPARE(verticalPosition(formatOf(doc, QStringLiteral("2 H"))), 2);
    QCOMPARE(verticalPosition(formatOf(doc, QStringLiteral("2O"))), 1);
    QCOMPARE(formatOf(doc, QStringLiteral("marked")).background().color(), QColor(255, 255, 0));

    // Blocks by number: 3 centred, 4 right, 5 hanging indent, 6 and 7 line spacing, 8 to 14 the
    // lists, and 15 the tab line.
    const auto block = [doc](int n) { return QTextCursor(doc->findBlockByNumber(n)); };
    QCOMPARE(::alignment(block(3)), 2);
    QCOMPARE(::alignment(block(4)), 1);
    QCOMPARE(firstIndent(block(5)), 18.0);
    QCOMPARE(leftIndent(block(5)), 18.0);
    QCOMPARE(lineSpacing(block(6)), 1);
    QCOMPARE(lineSpacing(block(7)), 2);
    // Two bullets, three decimal items and two lower-roman items; "Third", block 12, must be item
    // 3 of its list.
    const QList<int> numbers{1, 1, 2, 2, 2, 5, 5};
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(::numbering(block(8 + i)), numbers.at(i));
    QCOMPARE(doc->findBlockByNumber(12).textList()->itemText(doc->findBlockByNumber(12)), QStringLiteral("3."));
    QCOMPARE(::numbering(block(15)), 0);

    const QTextCharFormat picture = formatOf(doc, QString(QChar::ObjectReplacementCharacter));
    QVERIFY(picture.isImageFormat());
    QCOMPARE(picture.toImageFormat().width(), 48.0); // half an inch
    QImage image;
    QVERIFY(image.loadFromData(
        doc->resource(QTextDocument::ImageResource, QUrl(picture.toImageFormat().name())).toByteArray()));
    // The resource keeps the source's pixel size, 4 by 3, while the format width is in layout
    // units.
    QCOMPARE(image.size(), QSize(4, 3));
    QCOMPARE(image.pixelColor(0, 0), QColor(0, 128, 0));
}

// Every underline LibreOffice writes, each in a paragraph "kind: kind end".
void TestRtfReader::libreOfficeUnderlines_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    const QList<QPair<const char*, int>> kinds{
        {"single", 1},
        {"double", 3},
        {"thick", 9},
        {"dotted", 4},
        {"thick-dotted", 4},
        {"dash", 5},
        {"thick-dash", 5},
        {"long-dash", 5},
        {"thick-long-dash", 5},
        {"dash-dot", 6},
        {"thick-dash-dot", 6},
        {"dash-dot-dot", 7},
        {"thick-dash-dot-dot", 7},
        {"wave", 8},
        {"thick-wave", 8},
        {"double-wave", 8},
    };
    for (const auto& kind : kinds)
        QTest::addRow("%s", kind.first) << QString::fromLatin1(kind.first) << kind.second;
}

void TestRtfReader::libreOfficeUnderlines()
{
    QFETCH(QString, kind);
    QFETCH(int, expected);
    // Static, so the file is read once and shared by every data row.
    static QTextDocument* doc = readFile(QStringLiteral("rtf-underlines-libreoffice.rtf"), this);
    QVERIFY(doc);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // Each paragraph is the label "kind: " followed by the kind's name written in that
        // underline.
        const QString label = kind + QStringLiteral(": ");
        if (block.text() != label + kind + QStringLiteral(" end"))
            continue;
        // The label must carry no underline; the underlined word starts right after it.
        QCOMPARE(underlineType(formatAt(doc, block.position())), 0);
        QCOMPARE(underlineType(formatAt(doc, block.position() + int(label.size()))), expected);
        return;
    }
    // Reached only when no paragraph matches the row's kind.
    QFAIL("paragraph not found");
}

void TestRtfReader::pandocFile()
{
    QTextDocument* doc = readFile(QStringLiteral("rtf-pandoc.rtf"), this);
    QVERIFY(doc);
    // Bullets and numbers arrive as literal text followed by a tab inside the blocks.
    QCOMPARE(blockTexts(*doc),
             QStringLiteral(u"Shopping\nBuy milk and bread at the caf\u00e9 \u2014 before 5 pm.\n\u2022\tapples\n"
                            u"\u2022\tpears\n1.\tfirst\n2.\tsecond\nUnicode: \u041f\u0440\u0438\u0432\u0435\u0442, "
                            u"\u4e2d\u6587, \u201cquoted\u201d."));
    QCOMPARE(formatOf(doc, QStringLiteral("Shopping")).fontPointSize(), 18.0);
    QCOMPARE(formatOf(doc, QStringLiteral("Shopping")).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(doc, QStringLiteral("Buy")).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatOf(doc, QStringLiteral("milk")).fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(doc, QStringLiteral("bread")).fontItalic());
    QCOMPARE(formatOf(doc, QStringLiteral("Buy")).fontFamilies().toStringList().value(0), QStringLiteral("Helvetica"));
    const QTextCursor apples(doc->findBlockByNumber(2));
    QCOMPARE(firstIndent(apples), 0.0);
    QCOMPARE(leftIndent(apples), 18.0);
}

void TestRtfReader::hostileInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected"); // a null string: anything goes, as long as reading ends

    const int deep = 100000;
    // Closing braces after the outer group, and text beyond them, are ignored.
    QTest::addRow("unbalanced closing braces") << QByteArray("{\\rtf1 a}}}}b") << QStringLiteral("a");
    // Text in groups still open at the end of input is kept.
    QTest::addRow("unterminated") << QByteArray("{\\rtf1 a{\\b b") << QStringLiteral("ab");
    // 100000 nested levels must not exhaust the stack; nesting that closes normally keeps both x
    // and b.
    QTest::addRow("nested very deep") << ("{\\rtf1 a" + QByteArray(deep, '{') + "x" + QByteArray(deep, '}') + "b}")
                                      << QStringLiteral("ab");
    // Left open at that depth, x is not kept; only the text before the groups remains.
    QTest::addRow("deep and never closed") << ("{\\rtf1 a" + QByteArray(deep, '{') + "x") << QStringLiteral("a");
    // A \bin count larger than the input takes the rest as data, so only a remains. A count beyond
    // int must do the same.
    QTest::addRow("huge bin") << QByteArray("{\\rtf1 a\\bin2147483647 xyz}") << QStringLiteral("a");
    QTest::addRow("bin beyond int") << QByteArray("{\\rtf1 a\\bin99999999999999999999 xyz}") << QStringLiteral("a");
    // A negative count reads no data, and the space after it is the delimiter, so xyz is text.
    QTest::addRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 xyz}") << QStringLiteral("axyz");
    QTest::addRow("huge uc") << QByteArray("{\\rtf1{\\uc2147483647\\u65 skipped}b}") << QStringLiteral("Ab");
    // Code points out of range read as U+FFFD.
    QTest::addRow("unicode out of range")
        << QByteArray("{\\rtf1\\u99999999?\\u-99999999?}") << QStringLiteral(u"\ufffd\ufffd");
    QTest::addRow("numbers out of range")
        << QByteArray("{\\rtf1\\fs-99999999999\\fi-99999999999\\li99999999999\\cf99999\\f-5\\sl-2147483648 x}")
        << QStringLiteral("x");
    // Malformed hex escapes must not stop the read; the expected text pins down what is kept of
    // them.
    QTest::addRow("bad hex") << QByteArray("{\\rtf1 a\\'zz\\'4g\\'}") << QStringLiteral("azzg");
    // Input that ends inside a control word or a hex escape keeps the text before it.
    QTest::addRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    QTest::addRow("quote at the end") << QByteArray("{\\rtf1 a\\'") << QStringLiteral("a");
    // Million-byte keywords and numbers must be consumed whole, leaving only the text around them.
    QTest::addRow("very long keyword") << ("{\\rtf1 a\\" + QByteArray(1000000, 'k') + " b}") << QStringLiteral("ab");
    QTest::addRow("very long number") << ("{\\rtf1 a\\fs" + QByteArray(1000000, '9') + " b}") << QStringLiteral("ab");
    // 200000 sibling groups, each saving and restoring state.
    QTest::addRow("many tiny groups") << ("{\\rtf1 " + QByteArray("{\\b}").repeated(200000) + "x}")
                                      << QStringLiteral("x");
    // No text is expected; only a completed read matters.
    QTest::addRow("font table never closed") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial") << QString();
    // A negative goal width, a zero scale and non-hex picture data must not stop the read or add
    // text.
    QTest::addRow("picture garbage") << QByteArray("{\\rtf1{\\pict\\pngblip\\picwgoal-5\\picscalex0 89504e47zz}x}")
                                     << QStringLiteral("x");
    QTest::addRow("no structure from escapes")
        << QByteArray("{\\rtf1 a\\u-560?\\u-559?\\u8233?\\u13?\\u10?\\u-4?\\'0d\\'0a\\u9?b}") << QStringLiteral("a\tb");
    // The explicit length keeps the NUL byte, which would otherwise end the literal; it adds no
    // text.
    QTest::addRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 11) << QStringLiteral("ab");

    // A fixed seed makes every run produce the same garbage, so a failure repeats.
    QRandomGenerator random(20261212);
    for (int round = 0; round < 20; ++round) {
        QByteArray garbage(20000, Qt::Uninitialized);
        for (char& c : garbage) {
            // Lean on the bytes that steer the reader.
            static const char interesting[] = "{}\\'*0123456789-abuclnpfs";
            // Half the bytes come from the characters that steer RTF parsing; sizeof - 1 leaves
            // out the terminating NUL. The other half are arbitrary bytes.
            c = random.bounded(2) ? interesting[random.bounded(int(sizeof interesting) - 1)]
                                  : char(random.bounded(256));
        }
        // A null expectation means only a successful read is required.
        QTest::addRow("random %d", round) << ("{\\rtf1 " + garbage) << QString();
    }
}

void TestRtfReader::hostileInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    RtfReader reader;
    // Every hostile row, random garbage included, must read as success; the text is compared only
    // where the row gives one.
    QVERIFY(reader.read(rtf, &doc));
    if (!expected.isNull())
        QCOMPARE(blockTexts(doc), expected);
}

// Nothing here lays text out, so no GUI application is created.
QTEST_GUILESS_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
