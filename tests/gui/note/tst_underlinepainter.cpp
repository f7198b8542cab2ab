#include "note/PnRichEdit.h"
#include "rtf/RichTextAttributes.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using namespace RichText;

namespace {

// What the screen shows under one underlined run: for each pixel row below the baseline, how many of its pixels
// are marked (differ clearly from the note colour) and the darkest value among them.
struct Underline {
    QList<int> marked;
    QList<int> darkest;
    int width = 0;
    QImage image;
    QRect area;

    // Groups of consecutive rows where most pixels are marked: the lines drawn.
    QList<QPair<int, int>> lines() const
    {
        QList<QPair<int, int>> groups;
        for (int row = 0; row < marked.size(); ++row) {
            if (marked.at(row) * 10 < width * 4)
                continue;
            if (!groups.isEmpty() && groups.last().second == row)
                ++groups.last().second;
            else
                groups.append({row, row + 1});
        }
        return groups;
    }

    // Along the row with the most marked pixels: the lengths of the marked stretches, left to right.
    QList<int> dashes() const
    {
        int best = 0;
        for (int row = 1; row < marked.size(); ++row) {
            if (marked.at(row) > marked.at(best))
                best = row;
        }
        QList<int> runs;
        int run = 0;
        for (int x = area.left(); x <= area.right() + 1; ++x) {
            const bool on = x <= area.right() && qGray(image.pixel(x, area.top() + best)) < 200;
            if (on) {
                ++run;
            } else if (run > 0) {
                runs.append(run);
                run = 0;
            }
        }
        return runs;
    }
};

} // namespace

class TestUnderlinePainter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void kindsLookApart();
    void dashPatterns_data();
    void dashPatterns();
    void wordsOnlyLeavesSpacesOut();

private:
    Underline underlineOf(int kind, const QString& text = QStringLiteral("mmmmmmmmmmmmmmmmmm"));
};

void TestUnderlinePainter::initTestCase()
{
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
}

// Each kind in a note of its own, in a font with no descenders in the text, so that only the underline is below
// the baseline.
Underline TestUnderlinePainter::underlineOf(int kind, const QString& text)
{
    TPnRichEdit editor;
    editor.resize(400, 100);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    editor.document()->setDefaultFont(font);
    QTextCursor cursor(editor.document());
    cursor.insertText(QStringLiteral("a "));
    QTextCharFormat format;
    setUnderlineType(format, kind);
    cursor.insertText(text, format);
    cursor.insertText(QStringLiteral(" b"), QTextCharFormat());
    editor.moveCursor(QTextCursor::Start);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return {};

    const QTextBlock block = editor.document()->firstBlock();
    const QTextLine line = block.layout()->lineAt(0);
    const QPointF origin = editor.document()->documentLayout()->blockBoundingRect(block).topLeft();
    const int left = qCeil(origin.x() + line.cursorToX(2)) + 1;
    const int right = qFloor(origin.x() + line.cursorToX(2 + int(text.size()))) - 2;
    const int baseline = qCeil(origin.y() + line.y() + line.ascent());
    const int bottom = qFloor(origin.y() + line.y() + line.height()) + 3;

    Underline seen;
    seen.image = editor.viewport()->grab().toImage();
    seen.area = QRect(QPoint(left, baseline), QPoint(right, bottom));
    seen.width = seen.area.width();
    for (int y = seen.area.top(); y <= seen.area.bottom(); ++y) {
        int marked = 0;
        int darkest = 255;
        for (int x = left; x <= right; ++x) {
            const int grey = qGray(seen.image.pixel(x, y));
            if (grey < 200)
                ++marked;
            darkest = qMin(darkest, grey);
        }
        seen.marked.append(marked);
        seen.darkest.append(darkest);
    }
    return seen;
}

void TestUnderlinePainter::kindsLookApart()
{
    const Underline single = underlineOf(UnderlineSingle);
    const Underline doubled = underlineOf(UnderlineDouble);
    const Underline thick = underlineOf(UnderlineThick);
    const Underline hairline = underlineOf(UnderlineHairline);

    QCOMPARE(single.lines().size(), 1);
    const QPair<int, int> plain = single.lines().first();
    // Two lines, each as thick as the plain one, the first where the plain one is.
    QCOMPARE(doubled.lines().size(), 2);
    QCOMPARE(doubled.lines().first(), plain);
    QCOMPARE(doubled.lines().last().second - doubled.lines().last().first, plain.second - plain.first);
    QVERIFY(doubled.lines().last().first > plain.second);
    // One line, thicker than the plain one, starting where it starts.
    QCOMPARE(thick.lines().size(), 1);
    QCOMPARE(thick.lines().first().first, plain.first);
    QVERIFY(thick.lines().first().second - thick.lines().first().first > plain.second - plain.first);
    // One line, no thicker and clearly fainter.
    QCOMPARE(hairline.lines().size(), 1);
    QVERIFY(hairline.lines().first().second - hairline.lines().first().first <= plain.second - plain.first);
    QVERIFY(hairline.darkest.at(hairline.lines().first().first) > single.darkest.at(plain.first) + 60);
}

void TestUnderlinePainter::dashPatterns_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("dotsBetweenDashes");
    QTest::addRow("dash") << int(UnderlineDash) << 0;
    QTest::addRow("dash-dot") << int(UnderlineDashDot) << 1;
    QTest::addRow("dash-dot-dot") << int(UnderlineDashDotDot) << 2;
}

// Between two dashes a dash line has nothing, a dash-dot line one dot and a dash-dot-dot line two; a dot is
// clearly shorter than a dash, yet long enough to see.
void TestUnderlinePainter::dashPatterns()
{
    QFETCH(int, kind);
    QFETCH(int, dotsBetweenDashes);
    const QList<int> runs = underlineOf(kind).dashes();
    QVERIFY2(runs.size() >= 6, qPrintable(QString::number(runs.size())));
    const int dash = *std::max_element(runs.begin(), runs.end());
    QList<int> dots;
    int count = -1; // before the first whole dash
    for (const int run : runs.mid(1, runs.size() - 2)) {
        if (run * 2 <= dash) {
            // A dot one pixel long is all but lost beside the dashes.
            QVERIFY2(run >= 2, qPrintable(QString::number(run)));
            if (count >= 0)
                ++count;
        } else {
            QVERIFY2(run * 4 >= dash * 3, qPrintable(QString::number(run)));
            if (count >= 0)
                dots.append(count);
            count = 0;
        }
    }
    QVERIFY(dots.size() >= 2);
    for (const int between : std::as_const(dots))
        QCOMPARE(between, dotsBetweenDashes);
}

void TestUnderlinePainter::wordsOnlyLeavesSpacesOut()
{
    const QString text = QStringLiteral("mmmmmm      mmmmmm");
    const Underline words = underlineOf(UnderlineWords, text);
    const QList<int> runs = words.dashes();
    QCOMPARE(runs.size(), 2);
    QVERIFY(words.width - runs.first() - runs.last() > 20);
}

QTEST_MAIN(TestUnderlinePainter)
#include "tst_underlinepainter.moc"
