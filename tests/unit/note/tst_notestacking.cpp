/*
 * Checks NoteStacking::StackNotes, which turns an ordered list of book and note lines into
 * top-left corners for the visible notes. It stacks either one book's notes, or every note with a
 * column per book. The file also checks NoteStacking::freeArea, which gives the part of a screen
 * left beside a docked note list. The lines helper builds the input from a short layout string.
 * Each StackNotes row checks the number of corners, then the corners from one index on.
 */
#include "note/NoteStacking.h"

#include <QTest>

namespace {
// "b1" a book line of level 1, "n" a visible note line, "n34" thirty-four of them; every note
// `width` wide.
QList<NoteStacking::Line> lines(const QString& layout, int width)
{
    QList<NoteStacking::Line> result;
    for (const QString& token : layout.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token.startsWith(QLatin1Char('b'))) {
            result.append(NoteStacking::Line::book(token.mid(1).toInt()));
        } else {
            // A lone "n" is one note and "n34" is 34; any token not starting with 'b' counts as
            // notes.
            const int count = token.size() > 1 ? token.mid(1).toInt() : 1;
            for (int i = 0; i < count; ++i)
                result.append(NoteStacking::Line::note(width));
        }
    }
    return result;
}

const QRect kScreen(0, 0, 1024, 768);
} // namespace

class NoteStackingTest : public QObject {
    Q_OBJECT
private slots:
    void StackNotes_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("bookLevel"); // -1: every note
        QTest::addColumn<int>("H");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstChecked");
        QTest::addColumn<QList<QPoint>>("corners");

        // Notes 160 wide; with H = 22 a book's stack starts 11 pixels right of the one before.
        QTest::addRow("level-1 book") << "n n n" << 1 << 22 << kScreen << 3 << 0
                                      << QList<QPoint>{{66, 35}, {66, 56}, {66, 77}};
        QTest::addRow("all: root notes, then a column for each book in order")
            << "n n b1 n n b1 n" << -1 << 22 << kScreen << 5 << 0
            << QList<QPoint>{{22, 22}, {22, 43}, {193, 35}, {193, 56}, {364, 35}};
        QTest::addRow("all: the first book starts at its own place")
            << "b1 n b1 n" << -1 << 22 << kScreen << 2 << 0 << QList<QPoint>{{44, 35}, {215, 35}};
        QTest::addRow("all: a deeper book keeps its offset down")
            << "b1 n b2 n" << -1 << 22 << kScreen << 2 << 0 << QList<QPoint>{{44, 35}, {215, 48}};
        QTest::addRow("all: a book without visible notes takes no room")
            << "b1 n b1 b1 n" << -1 << 22 << kScreen << 2 << 0 << QList<QPoint>{{44, 35}, {215, 35}};
        // With H 22, notes step 21 down from y 35. The break fits a limit of 0.93 × 768 truncated
        // to 714: index 32 at 707 still fits, but the next at 728 would not, so it starts a new
        // column at the top, 33 pixels (1.5 × H) to the right.
        QTest::addRow("book: new column past 714")
            << "n34" << 1 << 22 << kScreen << 34 << 31 << QList<QPoint>{{66, 686}, {66, 707}, {99, 35}};
        QTest::addRow("all: new column keeps the book offset")
            << "b1 n34" << -1 << 22 << kScreen << 34 << 31 << QList<QPoint>{{44, 686}, {44, 707}, {77, 35}};
        // The first book spills into two columns, at 44 and 77, so the second book starts a note
        // width plus 11 past the second column: 77 + 171 = 248.
        QTest::addRow("all: the next book clears the columns of the last")
            << "b1 n34 b1 n" << -1 << 22 << kScreen << 35 << 33 << QList<QPoint>{{77, 35}, {248, 35}};
        // yoff 12.6, limit 651.93 and a column step of 31.5 all truncate.
        QTest::addRow("truncation") << "n32" << 1 << 21 << QRect(0, 0, 1024, 701) << 32 << 29
                                    << QList<QPoint>{{63, 613}, {63, 633}, {94, 33}};
        // Books with no notes under them give no corners at all.
        QTest::addRow("nothing to stack") << "b1 b2" << -1 << 22 << kScreen << 0 << 0 << QList<QPoint>{};
        // The area starts at x 312, and the expected corner is the usual one shifted by it: 312 +
        // 66 = 378.
        QTest::addRow("book: beside a note list on the left")
            << "n" << 1 << 22 << QRect(312, 0, 712, 768) << 1 << 0 << QList<QPoint>{{378, 35}};
        QTest::addRow("all: beside a note list on the left")
            << "b1 n b1 n" << -1 << 22 << QRect(312, 0, 712, 768) << 2 << 0 << QList<QPoint>{{356, 35}, {527, 35}};
        // Natural starts 44, 215, 386 and 557 would end at 717: the last now ends at the area's edge.
        QTest::addRow("all: books squeezed into a narrow area")
            << "b1 n b1 n b1 n b1 n" << -1 << 22 << QRect(0, 0, 600, 768) << 4 << 0
            << QList<QPoint>{{44, 35}, {176, 35}, {308, 35}, {440, 35}};
        // The area's top is added to the usual y: 100 + 35 = 135.
        QTest::addRow("all: a screen lower down")
            << "b1 n" << -1 << 22 << QRect(0, 100, 1024, 768) << 1 << 0 << QList<QPoint>{{44, 135}};
    }
    void StackNotes()
    {
        QFETCH(QString, layout);
        QFETCH(int, bookLevel);
        QFETCH(int, H);
        QFETCH(QRect, area);
        QFETCH(int, count);
        QFETCH(int, firstChecked);
        QFETCH(QList<QPoint>, corners);

        // -1 in the data stands for no level, which asks StackNotes for every note.
        const std::optional<int> level = bookLevel < 0 ? std::nullopt : std::optional<int>(bookLevel);
        const QList<QPoint> result = NoteStacking::StackNotes(lines(layout, 160), H, area, level);
        QCOMPARE(result.size(), count);
        // Only the tail from firstChecked is compared, so long rows list just the corners around a
        // column break.
        QCOMPARE(result.mid(firstChecked), corners);
    }

    void freeArea_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("noteList");
        QTest::addColumn<QRect>("area");
        const QRect screen(0, 0, 1280, 800);
        QTest::addRow("no note list") << screen << QRect() << screen;
        // The free area begins at the list's right edge, 312, and keeps the screen's full height
        // from y 0, even though the list itself starts at 80.
        QTest::addRow("docked left") << screen << QRect(0, 80, 312, 720) << QRect(312, 0, 968, 800);
        QTest::addRow("docked right") << screen << QRect(968, 80, 312, 720) << QRect(0, 0, 968, 800);
        // The list's right edge is at −20 + 312 = 292, so the area starts there and runs to the
        // screen's edge, 988 wide.
        QTest::addRow("dragged a little off the left edge")
            << screen << QRect(-20, 80, 312, 720) << QRect(292, 0, 988, 800);
        // A list wholly on another screen leaves this screen whole.
        QTest::addRow("on another screen") << screen << QRect(1280, 80, 312, 720) << screen;
        // On the second screen the area starts at 1280 + 312 = 1592 and is 1920 − 312 = 1608 wide.
        QTest::addRow("docked left on a second screen")
            << QRect(1280, 0, 1920, 1080) << QRect(1280, 80, 312, 720) << QRect(1592, 0, 1608, 1080);
    }
    void freeArea()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, noteList);
        QFETCH(QRect, area);
        QCOMPARE(NoteStacking::freeArea(screen, noteList), area);
    }
};

QTEST_GUILESS_MAIN(NoteStackingTest)
#include "tst_notestacking.moc"
