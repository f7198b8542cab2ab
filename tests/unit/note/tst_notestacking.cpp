#include "note/NoteStacking.h"

#include <QTest>

namespace {
// "b1" a book line of level 1, "n" a visible note line, "n34" thirty-four of them.
QList<NoteStacking::Line> lines(const QString& layout)
{
    QList<NoteStacking::Line> result;
    for (const QString& token : layout.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token.startsWith(QLatin1Char('b'))) {
            result.append(NoteStacking::Line::book(token.mid(1).toInt()));
        } else {
            const int count = token.size() > 1 ? token.mid(1).toInt() : 1;
            for (int i = 0; i < count; ++i)
                result.append(NoteStacking::Line::note());
        }
    }
    return result;
}
} // namespace

class NoteStackingTest : public QObject {
    Q_OBJECT
private slots:
    void StackNotes_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("bookLevel"); // -1: every note
        QTest::addColumn<int>("H");
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstChecked");
        QTest::addColumn<QList<QPoint>>("corners");

        QTest::addRow("level-1 book") << "n n n" << 1 << 22 << 768 << 3 << 0
                                      << QList<QPoint>{{66, 35}, {66, 56}, {66, 77}};
        QTest::addRow("all: root notes, then books of one level share a start")
            << "n n b1 n n b1 n" << -1 << 22 << 768 << 5 << 0
            << QList<QPoint>{{22, 22}, {22, 43}, {44, 35}, {44, 56}, {44, 35}};
        QTest::addRow("all: deeper book")
            << "b1 n b2 n" << -1 << 22 << 768 << 2 << 0 << QList<QPoint>{{44, 35}, {88, 48}};
        QTest::addRow("book: new column past 714")
            << "n34" << 1 << 22 << 768 << 34 << 31 << QList<QPoint>{{66, 686}, {66, 707}, {99, 35}};
        QTest::addRow("all: new column keeps the book offset")
            << "b1 n34" << -1 << 22 << 768 << 34 << 31 << QList<QPoint>{{44, 686}, {44, 707}, {77, 35}};
        // yoff 12.6, limit 651.93 and a column step of 31.5 all truncate.
        QTest::addRow("truncation") << "n32" << 1 << 21 << 701 << 32 << 29
                                    << QList<QPoint>{{63, 613}, {63, 633}, {94, 33}};
        QTest::addRow("nothing to stack") << "b1 b2" << -1 << 22 << 768 << 0 << 0 << QList<QPoint>{};
    }
    void StackNotes()
    {
        QFETCH(QString, layout);
        QFETCH(int, bookLevel);
        QFETCH(int, H);
        QFETCH(int, screenHeight);
        QFETCH(int, count);
        QFETCH(int, firstChecked);
        QFETCH(QList<QPoint>, corners);

        const std::optional<int> level = bookLevel < 0 ? std::nullopt : std::optional<int>(bookLevel);
        const QList<QPoint> result = NoteStacking::StackNotes(lines(layout), H, screenHeight, level);
        QCOMPARE(result.size(), count);
        QCOMPARE(result.mid(firstChecked), corners);
    }
};

QTEST_GUILESS_MAIN(NoteStackingTest)
#include "tst_notestacking.moc"
