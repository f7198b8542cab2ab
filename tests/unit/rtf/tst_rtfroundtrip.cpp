/*
 * Checks the RTF writer and reader together by building QTextDocuments in code, writing them with
 * RtfWriter, reading the bytes back with RtfReader into a second document, and comparing text and
 * formats. Each test uses its own fresh documents, so no state passes between tests. The helpers
 * in the anonymous namespace give a block-by-block text dump and a write-then-read step that also
 * returns the written bytes, so the raw form can be checked too. The source's formats are set and
 * the result's formats are read through the same RichTextAttributes getters and setters, so both
 * sides are measured alike. A few tests read fixed RTF input directly, such as a fuzzer finding
 * and a hand-written paragraph with spacing and tab stops.
 */
#include "rtf/RichTextAttributes.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

using namespace RichText;

// Writes documents, reads them back and compares what the user would see and what the editor would report.
class TestRtfRoundTrip : public QObject {
    Q_OBJECT
private slots:
    // Found by the fuzzer: a picture whose data is cut short must not show and then vanish on save.
    void brokenPictureDoesNotChangeTheTextOnSave()
    {
        // The file is opened through the test data directory; if it cannot be opened, the test
        // fails before any parsing.
        QFile file(QStringLiteral(PLIM_TEST_DATA_DIR "/../fuzz/findings/rtf_reader_broken_png.rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument first;
        RtfReader().read(file.readAll(), &first);
        QTextDocument second;
        // The second document is what would show after one save and reload, so its text must equal
        // what the first read showed.
        RtfReader().read(RtfWriter::write(first), &second);
        QCOMPARE(second.toPlainText(), first.toPlainText());
    }

    void text_data();
    void text();
    void writtenForm();
    void characterAttributes();
    void fontTableNamesFamilies_data();
    void fontTableNamesFamilies();
    void underlineWordsOtherReadersKnow_data();
    void underlineWordsOtherReadersKnow();
    void paragraphAttributes();
    void spacingAndTabStops();
    void image();
};

namespace {

// Joins the text of every block with a newline. toPlainText turns non-breaking spaces into plain
// ones, but this dump keeps each character as the block holds it, so rows with U+00A0 compare
// exactly.
QString blockTexts(const QTextDocument& doc)
{
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text();
    return blocks.join(QLatin1Char('\n'));
}

// Writes source, reads the bytes into target and returns the bytes so callers can also check the
// written form. A failed read only logs a warning; the comparisons that follow are what fail the
// test.
QByteArray roundTrip(const QTextDocument& source, QTextDocument* target)
{
    const QByteArray rtf = RtfWriter::write(source);
    RtfReader reader;
    if (!reader.read(rtf, target) || reader.hasError())
        qWarning() << "read failed:" << reader.errorString();
    return rtf;
}

} // namespace

void TestRtfRoundTrip::text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << QString();
    QTest::addRow("one word") << QStringLiteral("hello");
    QTest::addRow("paragraphs") << QStringLiteral("one\ntwo\nthree");
    QTest::addRow("empty paragraphs") << QStringLiteral("\n\na\n\n");
    // Braces and backslashes, including text that looks like RTF control words, must be escaped on
    // write and come back as literal text.
    QTest::addRow("rtf specials") << QStringLiteral("{braces} \\back\\slash \\par {\\rtf1");
    QTest::addRow("spaces and digits after words") << QStringLiteral("  lead\ttab 123\t456  trail  ");
    QTest::addRow("windows-1252") << QStringLiteral(u"caf\u00e9 \u20ac5 \u201cq\u201d \u2014 \u00ff\u0152");
    QTest::addRow("outside 1252") << QStringLiteral(u"\u0414\u0430 \u03b1\u03b2 \u4e2d\u6587 \u00a0\u00ad\u2011");
    QTest::addRow("surrogates") << QStringLiteral(u"smile \U0001F600 end");
    QTest::addRow("line break") << QStringLiteral(u"first\u2028second");
}

void TestRtfRoundTrip::text()
{
    QFETCH(QString, text);
    QTextDocument source;
    QTextCursor(&source).insertText(text);
    QTextDocument target;
    const QByteArray rtf = roundTrip(source, &target);
    QCOMPARE(blockTexts(target), blockTexts(source));
    // Every written byte must be below 0x80, so the file stays pure ASCII whatever characters the
    // text holds. On failure the whole RTF is printed.
    for (const char c : rtf)
        QVERIFY2(static_cast<unsigned char>(c) < 0x80, rtf.constData());
}

void TestRtfRoundTrip::writtenForm()
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("a\nb"));
    const QByteArray rtf = RtfWriter::write(doc);
    // The header, the start of the font table and the body start are fixed strings, and the font
    // table always opens with entry f0.
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"), rtf.constData());
    QVERIFY(rtf.contains("{\\fonttbl{\\f0"));
    QVERIFY(rtf.contains("\\viewkind4\\uc1\\pard"));
    QVERIFY(rtf.endsWith("}\r\n"));
    // Together these two counts show that every line break in the output is CRLF: each \n and each
    // \r belongs to a \r\n pair.
    QCOMPARE(rtf.count('\n'), rtf.count("\r\n"));
    QCOMPARE(rtf.count('\r'), rtf.count("\r\n"));

    // Windows-1252 characters as hex escapes, others as \\u with one fallback character.
    QTextDocument accents;
    QTextCursor(&accents).insertText(QStringLiteral(u"\u00e9\u20ac\u0414\U0001F600"));
    QVERIFY2(RtfWriter::write(accents).contains("\\'e9\\'80\\u1044?\\u-10179?\\u-8704?"),
             RtfWriter::write(accents).constData());

    // A note file: the trailer after the body must not reach the text.
    QTextDocument read;
    RtfReader reader;
    // Bytes after the closing brace of the RTF group must be ignored without raising an error,
    // even when they contain braces and control words.
    QVERIFY(reader.read(rtf + "\r\n\xB7\xB7Plim Notes 1.0.0.0\r\nTitle {\\b x}\r\n", &read));
    QVERIFY(!reader.hasError());
    QCOMPARE(blockTexts(read), QStringLiteral("a\nb"));
}

void TestRtfRoundTrip::characterAttributes()
{
    // One entry per run. An invalid colour or background means no brush is set, and the
    // comparisons below map an unset brush back to an invalid QColor.
    struct Run {
        QString family;
        qreal points;
        QColor colour;
        QColor background;
        bool bold;
        bool italic;
        bool strike;
        int underline;
        int vertical;
    };
    QList<Run> runs;
    const QStringList families{QStringLiteral("Tahoma"), QStringLiteral("Courier New"), QStringLiteral("Arial")};
    for (int i = 0; i <= 10; ++i) {
        // The eleven runs vary each attribute on its own cycle. Example i = 3: family Tahoma (3 %
        // 3 = 0), 8 + 4.5 = 12.5 pt, colour (255, 0, 60), no background, not bold, italic, no
        // strike-out, underline 3, vertical position 0.
        runs.append({families.at(i % 3), 8.0 + i * 1.5, i % 2 ? QColor(255, 0, i * 20) : QColor(),
                     i % 4 == 1 ? QColor(Qt::yellow) : QColor(), i % 2 == 0, i % 3 == 0, i == 7, i, i % 3});
    }

    QTextDocument source;
    QTextCursor cursor(&source);
    for (const Run& run : std::as_const(runs)) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{run.family});
        format.setFontPointSize(run.points);
        if (run.colour.isValid())
            format.setForeground(run.colour);
        if (run.background.isValid())
            format.setBackground(run.background);
        format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.italic);
        format.setFontStrikeOut(run.strike);
        setUnderlineType(format, run.underline);
        setVerticalPosition(format, run.vertical);
        // Each run is three characters, so run i occupies positions 3i to 3i+2.
        cursor.insertText(QStringLiteral("ab1"), format);
    }

    QTextDocument target;
    const QByteArray rtf = roundTrip(source, &target);
    QCOMPARE(target.toPlainText(), source.toPlainText());
    for (int i = 0; i < runs.size(); ++i) {
        QTextCursor c(&target);
        // A cursor reports the format of the character before it, so position 3i+2 reads the
        // middle character of run i, away from the edges where neighbouring runs meet.
        c.setPosition(i * 3 + 2);
        const QTextCharFormat format = c.charFormat();
        const Run& run = runs.at(i);
        QCOMPARE(format.fontFamilies().toStringList().value(0), run.family);
        QCOMPARE(format.fontPointSize(), run.points);
        // An unset brush still yields a colour, so NoBrush is mapped to an invalid QColor to match
        // runs that set none.
        QCOMPARE(format.foreground().style() == Qt::NoBrush ? QColor() : format.foreground().color(), run.colour);
        QCOMPARE(format.background().style() == Qt::NoBrush ? QColor() : format.background().color(), run.background);
        QCOMPARE(format.fontWeight() == QFont::Bold, run.bold);
        QCOMPARE(format.fontItalic(), run.italic);
        QCOMPARE(format.fontStrikeOut(), run.strike);
        QCOMPARE(underlineType(format), run.underline);
        QCOMPARE(verticalPosition(format), run.vertical);
    }
}

// Qt names a family that two foundries make "Family [foundry]"; the font table holds the family, the one name other
// programs can find.
void TestRtfRoundTrip::fontTableNamesFamilies_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QByteArray>("fontTable");
    // The default font Tahoma takes f0, so the first family used in the text becomes f1.
    QTest::addRow("foundry") << QStringList{QStringLiteral("P052 [urw]")}
                             << QByteArray("{\\f1\\fnil\\fcharset0 P052;}");
    QTest::addRow("foundry ending in a space")
        << QStringList{QStringLiteral("Nimbus Sans [URW ]")} << QByteArray("{\\f1\\fnil\\fcharset0 Nimbus Sans;}");
    // The three names reduce to one family, so the table must close right after f1. The expected
    // text therefore ends with the font table's closing brace, and no f2 may follow.
    QTest::addRow("two foundries of one family, one entry")
        << QStringList{QStringLiteral("P052 [urw]"), QStringLiteral("P052 [UKWN]"), QStringLiteral("P052")}
        << QByteArray("{\\f1\\fnil\\fcharset0 P052;}}");
    QTest::addRow("no foundry") << QStringList{QStringLiteral("Courier New")}
                                << QByteArray("{\\f1\\fnil\\fcharset0 Courier New;}");
    // A name made only of brackets keeps them; only a bracketed part after a family name counts as
    // a foundry.
    QTest::addRow("brackets that are the name")
        << QStringList{QStringLiteral("[x]")} << QByteArray("{\\f1\\fnil\\fcharset0 [x];}");
}

void TestRtfRoundTrip::fontTableNamesFamilies()
{
    QFETCH(QStringList, families);
    QFETCH(QByteArray, fontTable);
    QTextDocument source;
    source.setDefaultFont(QFont(QStringLiteral("Tahoma")));
    QTextCursor cursor(&source);
    for (const QString& family : std::as_const(families)) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{family});
        cursor.insertText(QStringLiteral("x"), format);
    }
    const QByteArray rtf = RtfWriter::write(source);
    // The whole start of the table is compared, so an extra entry or a different order fails the
    // test.
    QVERIFY2(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}" + fontTable), rtf.constData());
}

void TestRtfRoundTrip::underlineWordsOtherReadersKnow_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("seenByOthers");
    // Each kind from single to thick must be written with a standard word that itself means that
    // kind.
    for (int kind = UnderlineSingle; kind <= UnderlineThick; ++kind)
        QTest::addRow("kind %d", kind) << kind << kind;
    // No standard word says hairline: the nearest is a plain single line.
    QTest::addRow("hairline") << int(UnderlineHairline) << int(UnderlineSingle);
}

// Another reader skips the control words it does not know; what it is left with must still be the underline, or
// the nearest kind it knows.
void TestRtfRoundTrip::underlineWordsOtherReadersKnow()
{
    QFETCH(int, kind);
    QFETCH(int, seenByOthers);

    QTextDocument source;
    QTextCharFormat format;
    setUnderlineType(format, kind);
    QTextCursor(&source).insertText(QStringLiteral("x"), format);
    const QByteArray rtf = RtfWriter::write(source);

    // The underline words of the RTF specification (1.9.1).
    static const QSet<QByteArray> standard{
        "ul",         "ulc",       "uld",        "uldash", "uldashd", "uldashdd", "uldb",
        "ulhwave",    "ulldash",   "ulnone",     "ulth",   "ulthd",   "ulthdash", "ulthdashd",
        "ulthdashdd", "ulthldash", "ululdbwave", "ulw",    "ulwave",
    };
    QByteArray known = rtf;
    // Matches a backslash, "ul" and any letters after it, with an optional signed numeric
    // parameter, which covers the underline words and their arguments.
    static const QRegularExpression underlineWord(QStringLiteral("\\\\(ul[a-z]*)(-?[0-9]+)?"));
    int standardWords = 0;
    for (auto it = underlineWord.globalMatch(QString::fromLatin1(rtf)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (standard.contains(match.captured(1).toLatin1()))
            ++standardWords;
        else
            known.replace(match.captured(0).toLatin1(), QByteArray());
    }
    // Exactly one standard word must remain, so a fallback never competes with a second standard
    // underline word.
    QCOMPARE(standardWords, 1);

    QTextDocument seen;
    QVERIFY(RtfReader().read(known, &seen));
    QTextCursor probe(&seen);
    // Position 1 reads the format of the only character, 'x'.
    probe.setPosition(1);
    QCOMPARE(underlineType(probe.charFormat()), seenByOthers);
}

void TestRtfRoundTrip::paragraphAttributes()
{
    struct Para {
        int alignment;
        qreal first;
        qreal left;
        int spacing;
        int numbering;
    };
    // Thirteen paragraphs. Block 3 pairs a positive first-line indent with a negative left indent.
    // Blocks 4–5 share bullets and blocks 6–7 share Arabic numbering. Block 8 switches to
    // lower-case letters right after them.
    const QList<Para> paras{
        {AlignLeft, 0, 0, SpacingSingle, NumberingNone},
        {AlignRight, 12, 0, SpacingOneAndHalf, NumberingNone},
        {AlignCentre, 0, 18, SpacingDouble, NumberingNone},
        {AlignLeft, 20, -10, SpacingSingle, NumberingNone},
        {AlignLeft, 0, 10, SpacingSingle, NumberingBullet},
        {AlignLeft, 0, 10, SpacingSingle, NumberingBullet},
        {AlignLeft, 5, 15, SpacingSingle, NumberingArabic},
        {AlignLeft, 5, 15, SpacingSingle, NumberingArabic},
        {AlignLeft, 0, 10, SpacingSingle, NumberingLowerLetters},
        {AlignLeft, 0, 10, SpacingSingle, NumberingUpperLetters},
        {AlignLeft, 0, 10, SpacingSingle, NumberingLowerRoman},
        {AlignLeft, 0, 10, SpacingSingle, NumberingUpperRoman},
        {AlignCentre, 0, 0, SpacingSingle, NumberingNone},
    };
    QTextDocument source;
    QTextCursor cursor(&source);
    for (int i = 0; i < paras.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("paragraph %1").arg(i));
        const Para& p = paras.at(i);
        setNumbering(cursor, p.numbering);
        setAlignment(cursor, p.alignment);
        setLineSpacing(cursor, p.spacing);
        setFirstIndent(cursor, p.first);
        setLeftIndent(cursor, p.left);
    }

    QTextDocument target;
    const QByteArray rtf = roundTrip(source, &target);
    // Equal block counts let block i of the target be checked against entry i of paras.
    QCOMPARE(target.blockCount(), paras.size());
    QTextBlock block = target.begin();
    for (int i = 0; i < paras.size(); ++i, block = block.next()) {
        const Para& p = paras.at(i);
        QTextCursor c(block);
        QCOMPARE(block.text(), QStringLiteral("paragraph %1").arg(i));
        QCOMPARE(alignment(c), p.alignment);
        QCOMPARE(firstIndent(c), p.first);
        QCOMPARE(leftIndent(c), p.left);
        QCOMPARE(lineSpacing(c), p.spacing);
        QCOMPARE(numbering(c), p.numbering);
    }
    // Consecutive paragraphs with the same numbering stay one list, so the numbers run on.
    QTextBlock seventh = target.findBlockByNumber(7);
    QCOMPARE(seventh.textList(), target.findBlockByNumber(6).textList());
    // itemNumber counts from 0, so 1 means block 7 is the second item of the list that block 6
    // began.
    QCOMPARE(seventh.textList()->itemNumber(seventh), 1);
    // Block 8 uses lower-case letters, so it must start a new list even though it directly follows
    // the Arabic one.
    QVERIFY(target.findBlockByNumber(8).textList() != seventh.textList());
}

// Word processors space paragraphs and set tab stops on nearly every paragraph; both must show when
// such a file is imported and survive the note's next save. \pard ends them.
void TestRtfRoundTrip::spacingAndTabStops()
{
    // Distances are in twips, 20 to a point: \sb240 gives 12 pt before, \sa120 gives 6 pt after,
    // and \ri360 gives an 18 pt right indent. A tab kind word applies to the \tx after it: \tx720
    // is a left tab at 36 pt, \tqr\tx4320 a right tab at 216 pt, and \tqc\tx2880 a centre tab at
    // 144 pt.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0"
                           "\\pard\\sb240\\sa120\\ri360\\tx720\\tqr\\tx4320\\tqc\\tx2880 Name\\tab Price\\par"
                           "\\pard plain\\par}";
    QTextDocument read;
    QVERIFY(RtfReader().read(rtf, &read));
    QTextDocument saved;
    roundTrip(read, &saved);
    // The same checks run on the imported document and on its rewrite, so a value that is read in
    // but not written fails on the second pass.
    for (const QTextDocument* doc : {&read, &saved}) {
        const QTextBlockFormat spaced = doc->begin().blockFormat();
        QCOMPARE(spaceBefore(spaced), 12.0);
        QCOMPARE(spaceAfter(spaced), 6.0);
        QCOMPARE(rightIndent(spaced), 18.0);
        // In position order, as Qt needs them, though the file lists them otherwise.
        const QList<QTextOption::Tab> expected{QTextOption::Tab(36, QTextOption::LeftTab),
                                               QTextOption::Tab(144, QTextOption::CenterTab),
                                               QTextOption::Tab(216, QTextOption::RightTab)};
        QCOMPARE(tabStops(spaced), expected);
        QCOMPARE(doc->begin().text(), QStringLiteral("Name\tPrice"));
        const QTextBlockFormat plain = doc->begin().next().blockFormat();
        // None of the first paragraph's spacing, right indent or tab stops may carry past the
        // second \pard.
        QCOMPARE(spaceBefore(plain) + spaceAfter(plain) + rightIndent(plain), 0.0);
        QVERIFY(tabStops(plain).isEmpty());
    }
}

void TestRtfRoundTrip::image()
{
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QTextDocument source;
    // The picture is stored as a document resource under the name that the image format refers to.
    source.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:pic")), picture);
    QTextCursor cursor(&source);
    cursor.insertText(QStringLiteral("before "));
    QTextImageFormat format;
    format.setName(QStringLiteral("mem:pic"));
    // The display size 12×8 is twice the 6×4 pixel size, so the size read back must come from the
    // written display size and not from the picture.
    format.setWidth(12);
    format.setHeight(8);
    cursor.insertImage(format);
    cursor.insertText(QStringLiteral(" after"));

    QTextDocument target;
    const QByteArray rtf = roundTrip(source, &target);
    QVERIFY(rtf.contains("{\\pict\\pngblip"));
    QCOMPARE(target.toPlainText(), source.toPlainText());
    QTextCursor c(&target);
    // "before " is seven characters, so the image sits at index 7 and a cursor at 8 reads its
    // format.
    c.setPosition(8);
    QVERIFY(c.charFormat().isImageFormat());
    const QTextImageFormat read = c.charFormat().toImageFormat();
    QCOMPARE(read.width(), 12.0);
    QCOMPARE(read.height(), 8.0);
    QImage loaded;
    // The resource is fetched under the name the read format carries and is decoded here from its
    // bytes.
    QVERIFY(loaded.loadFromData(target.resource(QTextDocument::ImageResource, QUrl(read.name())).toByteArray()));
    QCOMPARE(loaded.size(), picture.size());
    // Pixel (2, 2) lies inside the 6×4 picture, and PNG is lossless, so the red must come back
    // exactly.
    QCOMPARE(loaded.pixelColor(2, 2), QColor(Qt::red));
}

QTEST_GUILESS_MAIN(TestRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
