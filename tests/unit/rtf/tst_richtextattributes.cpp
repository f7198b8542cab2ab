/*
 * Tests the RichText free functions that store editor attributes in Qt text formats and read them
 * back as small integer codes. The attributes covered are underline kind, vertical position,
 * indents, numbering, alignment and line spacing. Each slot sets a value and reads it back, then
 * checks what Qt itself makes of it: the underline style, the subscript alignment, where laid-out
 * lines start, and which QTextList a block joins. The assertions fix the codes: numbering 0 is
 * none, 1 a bullet, and 2 to 6 the decimal, letter and roman styles; alignment 2 and spacing 2 are
 * centred and double.
 */
#include "rtf/RichTextAttributes.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QtTest>

using namespace RichText;

// The editor's attribute model: exact values in, exact values out, and what Qt makes of them on screen.
class TestRichTextAttributes : public QObject {
    Q_OBJECT
private slots:
    void underline_data();
    void underline();
    void underlineChangedByQt();
    void verticalPosition();
    void indentsAsRichEditDefinesThem();
    void numberingAdjustsLeftIndent();
    void numberingSteps();
    void selectionAppliesToEveryParagraph();
};

// Codes 0 to 10 paired with the Qt style each must show. Kinds Qt cannot draw (words, double,
// thick, hairline) fall back to a single line, so only the stored code tells them apart.
void TestRichTextAttributes::underline_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("qtStyle");
    QTest::addRow("none") << 0 << int(QTextCharFormat::NoUnderline);
    QTest::addRow("single") << 1 << int(QTextCharFormat::SingleUnderline);
    QTest::addRow("words") << 2 << int(QTextCharFormat::SingleUnderline);
    QTest::addRow("double") << 3 << int(QTextCharFormat::SingleUnderline);
    QTest::addRow("dotted") << 4 << int(QTextCharFormat::DotLine);
    QTest::addRow("dash") << 5 << int(QTextCharFormat::DashUnderline);
    QTest::addRow("dash-dot") << 6 << int(QTextCharFormat::DashDotLine);
    QTest::addRow("dash-dot-dot") << 7 << int(QTextCharFormat::DashDotDotLine);
    QTest::addRow("wave") << 8 << int(QTextCharFormat::WaveUnderline);
    QTest::addRow("thick") << 9 << int(QTextCharFormat::SingleUnderline);
    QTest::addRow("hairline") << 10 << int(QTextCharFormat::SingleUnderline);
}

void TestRichTextAttributes::underline() {
    QFETCH(int, type);
    QFETCH(int, qtStyle);
    QTextCharFormat format;
    setUnderlineType(format, type);
    // The round trip must give back the exact code even where Qt's style is the same; for example,
    // 3 and 9 both show SingleUnderline.
    QCOMPARE(underlineType(format), type);
    QCOMPARE(int(format.underlineStyle()), qtStyle);

    // Applied to text and read back from it, as the editor does.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("plain "));
    cursor.insertText(QStringLiteral("marked"), format);
    // "plain " fills positions 0 to 5 and "marked" fills 6 to 11. A cursor reports the format of
    // the character before it, so position 8 reads the a at index 7, inside the marked text.
    cursor.setPosition(8);
    QCOMPARE(underlineType(cursor.charFormat()), type);
    // Position 3 reads index 2 of the unformatted text, which must give code 0.
    cursor.setPosition(3);
    QCOMPARE(underlineType(cursor.charFormat()), 0);
}

void TestRichTextAttributes::underlineChangedByQt() {
    // Text underlined or cleared through Qt's own calls must not report a stale stored code.
    QTextCharFormat format;
    setUnderlineType(format, 3);
    // Clearing the underline through Qt leaves the stored 3 behind; the reader must follow Qt's
    // flag and report 0.
    format.setFontUnderline(false);
    QCOMPARE(underlineType(format), 0);
    setUnderlineType(format, 0);
    // Turning on Qt's underline with no stored kind reads as a single line, code 1.
    format.setFontUnderline(true);
    QCOMPARE(underlineType(format), 1);

    // Codes outside 0 to 10, above or below, read as no underline.
    setUnderlineType(format, 11);
    QCOMPARE(underlineType(format), 0);
    setUnderlineType(format, -1);
    QCOMPARE(underlineType(format), 0);
}

void TestRichTextAttributes::verticalPosition() {
    QTextCharFormat format;
    // The :: prefix reaches the free function, which the slot of the same name hides inside this
    // class. A fresh format reads as 0, the normal position.
    QCOMPARE(::verticalPosition(format), 0);
    // The loop ends on 0, so the return to normal is checked after both other positions.
    for (int position : {1, 2, 0}) {
        setVerticalPosition(format, position);
        QCOMPARE(::verticalPosition(format), position);
    }
    setVerticalPosition(format, 1);
    // Code 1 must be subscript as Qt sees it.
    QCOMPARE(format.verticalAlignment(), QTextCharFormat::AlignSubScript);
}

void TestRichTextAttributes::indentsAsRichEditDefinesThem() {
    // First indent places the first line; left indent places the following lines relative to it.
    QTextDocument doc;
    // With no margin, the x of each laid-out line is the indent alone.
    doc.setDocumentMargin(0);
    // A fixed width of 200 makes the 300 characters wrap, so there are following lines to measure.
    doc.setTextWidth(200);
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("word ").repeated(60));
    setFirstIndent(cursor, 30);
    // A negative left indent puts the following lines left of the first: 30 + (-12) = 18 points,
    // as checked below.
    setLeftIndent(cursor, -12);
    QCOMPARE(firstIndent(cursor), 30.0);
    QCOMPARE(leftIndent(cursor), -12.0);

    doc.documentLayout()->documentSize(); // lays the text out
    const QTextLayout* layout = doc.begin().layout();
    QVERIFY(layout->lineCount() > 2);
    // Indents are stored in points while layout reports pixels, hence the PixelsPerPoint factor.
    QCOMPARE(layout->lineAt(0).x(), 30 * PixelsPerPoint);
    QCOMPARE(layout->lineAt(1).x(), 18 * PixelsPerPoint);

    // Changing one keeps the other.
    setFirstIndent(cursor, 10);
    // Each setter touches only its own value, so the left indent stays -12, now relative to a
    // first indent of 10.
    QCOMPARE(leftIndent(cursor), -12.0);
    setLeftIndent(cursor, 5);
    QCOMPARE(firstIndent(cursor), 10.0);
}

void TestRichTextAttributes::numberingAdjustsLeftIndent() {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("item"));
    setFirstIndent(cursor, 6);
    setLeftIndent(cursor, 4);

    // With first 6 and left 4, switching a bullet on leaves the first indent alone, raises the
    // left indent to 10, and puts the block in a QTextList.
    setNumbering(cursor, NumberingBullet);
    QCOMPARE(numbering(cursor), 1);
    QCOMPARE(leftIndent(cursor), 10.0);
    QCOMPARE(firstIndent(cursor), 6.0);
    QVERIFY(cursor.block().textList());

    setLeftIndent(cursor, 25);
    // A left indent already as large as 25 survives a change of numbering kind.
    setNumbering(cursor, NumberingArabic);
    QCOMPARE(leftIndent(cursor), 25.0);

    // Turning numbering off takes the block out of its list and resets the left indent to 0, while
    // the first indent of 6 stays. Qt's own indent level must also be back at 0.
    setNumbering(cursor, NumberingNone);
    QCOMPARE(numbering(cursor), 0);
    QVERIFY(!cursor.block().textList());
    QCOMPARE(leftIndent(cursor), 0.0);
    QCOMPARE(firstIndent(cursor), 6.0);
    QCOMPARE(cursor.blockFormat().indent(), 0);
}

void TestRichTextAttributes::numberingSteps() {
    // Stepping through every kind on one paragraph, as the editor's key does.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("one"));
    const QList<QTextListFormat::Style> styles{
        QTextListFormat::ListDisc,       QTextListFormat::ListDecimal,    QTextListFormat::ListLowerAlpha,
        QTextListFormat::ListUpperAlpha, QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman,
    };
    for (int n = 1; n <= 6; ++n) {
        // (n + 1) % 7 steps the code through 1 to 6. Each step must give the QTextList style at
        // the same place in styles.
        setNumbering(cursor, (numbering(cursor) + 1) % 7);
        QCOMPARE(numbering(cursor), n);
        QCOMPARE(cursor.block().textList()->format().style(), styles.at(n - 1));
    }
    // The seventh step wraps 6 to 0, which drops the numbering and, with it, the left indent.
    setNumbering(cursor, (numbering(cursor) + 1) % 7);
    QCOMPARE(numbering(cursor), 0);
    QCOMPARE(leftIndent(cursor), 0.0);
}

void TestRichTextAttributes::selectionAppliesToEveryParagraph() {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // insertText turns each newline into a new block, giving four: a at 0, b at 2, c at 4 and d at
    // 6, with separators at 1, 3 and 5.
    cursor.insertText(QStringLiteral("a\nb\nc\nd"));
    // The selection runs from the start of b to position 5, the end of c, so exactly blocks 1 and
    // 2 change and a and d must stay at 0.
    cursor.setPosition(2);
    cursor.setPosition(5, QTextCursor::KeepAnchor); // b and c
    setAlignment(cursor, AlignCentre);
    setLineSpacing(cursor, SpacingDouble);
    setNumbering(cursor, NumberingArabic);

    QList<int> aligned, spaced, numbered;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        aligned << alignment(b.blockFormat());
        spaced << lineSpacing(b.blockFormat());
        // Blocks outside any list count as 0. Listed blocks are read back from their QTextList
        // style, not from the block format.
        numbered << (b.textList() ? numbering(b.textList()->format().style()) : 0);
    }
    QCOMPARE(aligned, QList<int>({0, 2, 2, 0}));
    QCOMPARE(spaced, QList<int>({0, 2, 2, 0}));
    QCOMPARE(numbered, QList<int>({0, 2, 2, 0}));
    // Both selected paragraphs share one decimal list, so c, its second paragraph, shows "2.".
    QCOMPARE(doc.findBlockByNumber(2).textList()->itemText(doc.findBlockByNumber(2)), QStringLiteral("2."));

    // One undo step takes the whole change back.
    doc.undo();
    // Only the numbering is checked after the undo.
    QVERIFY(!doc.findBlockByNumber(1).textList());
}

// Laying text out needs the font database, hence a GUI application (on the offscreen platform).
QTEST_MAIN(TestRichTextAttributes)
#include "tst_richtextattributes.moc"
