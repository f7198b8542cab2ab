/*
 * Checks where a new note window is put. NewNotePlace::designed maps a slot number to a cascading
 * top-left corner. NewNotePlace::clearOf takes a note's rectangle, a covering rectangle such as
 * the note list, and the screen, and returns the note moved off the cover. Each clearOf row gives
 * only the expected top-left, since the size must come back unchanged.
 */
#include "note/NewNotePlace.h"

#include <QTest>

namespace {
const QRect kScreen(0, 0, 1280, 800);
// The note list at its designed place, docked left or right, a tenth of the screen down.
const QRect kListLeft(0, 80, 312, 720);
// 968 is 1280 − 312, so this list's right edge meets the screen's right edge.
const QRect kListRight(968, 80, 312, 720);
const QSize kNote(165, 200);
} // namespace

class NewNotePlaceTest : public QObject {
    Q_OBJECT
private slots:
    // The expected corners fit 25 pixels per slot along the diagonal, wrapping after 20: slot 6 is
    // 6 × 25 = 150, slot 20 returns to the origin and slot 21 repeats slot 1.
    void designedPlaceCascadesBySlot()
    {
        QCOMPARE(NewNotePlace::designed(1), QPoint(25, 25));
        QCOMPARE(NewNotePlace::designed(6), QPoint(150, 150));
        QCOMPARE(NewNotePlace::designed(20), QPoint(0, 0));
        QCOMPARE(NewNotePlace::designed(21), QPoint(25, 25));
    }

    void clearOf_data()
    {
        QTest::addColumn<QRect>("note");
        QTest::addColumn<QRect>("cover");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");

        QTest::addRow("slot 5 wholly under a list docked left: beside it")
            << QRect(QPoint(125, 125), kNote) << kListLeft << kScreen << QPoint(312, 125);
        QTest::addRow("slot 1, its title bar above the list: beside it too")
            << QRect(QPoint(25, 25), kNote) << kListLeft << kScreen << QPoint(312, 25);
        // The list's last column is 311, so a note at x 300 overlaps it by 12 pixels; moving 12 to
        // the right is shorter than lifting the 200-high note above the list's top at 80.
        QTest::addRow("slot 12, 12 pixels under the list: 12 to the right")
            << QRect(QPoint(300, 300), kNote) << kListLeft << kScreen << QPoint(312, 300);
        QTest::addRow("slot 13 clear of the list stays")
            << QRect(QPoint(325, 325), kNote) << kListLeft << kScreen << QPoint(325, 325);
        QTest::addRow("touching the list's edge is clear")
            << QRect(QPoint(312, 25), kNote) << kListLeft << kScreen << QPoint(312, 25);
        QTest::addRow("list docked right: the designed places stay")
            << QRect(QPoint(475, 475), kNote) << kListRight << kScreen << QPoint(475, 475);
        // The note spans 900 to 1064 and the list fills 968 to the screen's edge, so the note goes
        // just left of the list, at 968 − 165 = 803.
        QTest::addRow("under a list docked right, with no room past it: to its left")
            << QRect(QPoint(900, 100), kNote) << kListRight << kScreen << QPoint(803, 100);
        // The note reaches y 224 and the cover starts at 200, so 25 pixels up to y 0 beats 375 to
        // the right.
        QTest::addRow("a low cover: the shorter way is up")
            << QRect(QPoint(25, 25), kNote) << QRect(0, 200, 400, 600) << kScreen << QPoint(25, 0);
        // A 1000-wide note fits neither right of the list (312 + 1000 > 1280) nor above the list's
        // top at 80.
        QTest::addRow("no room on any side: stays")
            << QRect(QPoint(100, 100), QSize(1000, 200)) << kListLeft << kScreen << QPoint(100, 100);
        QTest::addRow("a cover over the whole screen: stays")
            << QRect(QPoint(25, 25), kNote) << kScreen << kScreen << QPoint(25, 25);
        QTest::addRow("on a second screen to the right")
            << QRect(QPoint(1305, 25), kNote) << kListLeft.translated(1280, 0) << kScreen.translated(1280, 0)
            << QPoint(1592, 25);
    }

    void clearOf()
    {
        QFETCH(QRect, note);
        QFETCH(QRect, cover);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        const QRect placed = NewNotePlace::clearOf(note, cover, screen);
        QCOMPARE(placed, QRect(expected, note.size()));
    }
};

QTEST_GUILESS_MAIN(NewNotePlaceTest)
#include "tst_newnoteplace.moc"
