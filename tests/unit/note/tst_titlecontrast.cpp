/*
 * Checks TitleContrast::textOver, which picks white or black title text. It decides from the
 * picture behind a note's title bar and the colour under that picture. The rows expect transparent
 * parts of the picture to show the colour under them. They also expect the line between light and
 * dark to fall on the sum of red, green and blue: 445 is light and 444 is dark.
 */
#include "note/TitleContrast.h"

#include <QTest>

namespace {

// A title bar's worth of picture: `share` of its columns, from the left, in the first colour, the rest in the
// second.
QImage strip(const QColor& first, const QColor& second = QColor(), double share = 1.0)
{
    QImage image(160, 18, QImage::Format_ARGB32);
    // The whole strip starts in the second colour, or in the first when no second is given, so a
    // share of 1 gives a plain strip.
    image.fill(second.isValid() ? second : first);
    // Columns truncate: a share of 2/3 colours 106 of the 160 columns, and 1/3 colours 53.
    const int columns = static_cast<int>(image.width() * share);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < columns; ++x)
            image.setPixelColor(x, y, first);
    return image;
}

const QColor kNavy(0, 0, 128);
const QColor kYellow(255, 255, 0);
const QColor kBlackFrame(Qt::black);

} // namespace

class TitleContrastTest : public QObject {
    Q_OBJECT
private slots:
    void textOver_data()
    {
        QTest::addColumn<QImage>("behind");
        QTest::addColumn<QColor>("under");
        QTest::addColumn<QColor>("expected");

        // With no picture only the note colour counts: navy sums to 128 and gets white, while
        // yellow sums to 510 and gets black.
        QTest::addRow("no picture: a dark note's title is white") << QImage() << kNavy << QColor(Qt::white);
        QTest::addRow("no picture: a light note's title is black") << QImage() << kYellow << QColor(Qt::black);
        QTest::addRow("a light picture behind a dark note's title")
            << strip(QColor(250, 245, 230)) << kBlackFrame << QColor(Qt::black);
        QTest::addRow("a dark picture") << strip(QColor(40, 30, 60)) << kBlackFrame << QColor(Qt::white);
        QTest::addRow("a metafile's empty area shows the black frame")
            << strip(Qt::transparent) << kBlackFrame << QColor(Qt::white);
        QTest::addRow("an empty area over a light colour")
            << strip(Qt::transparent) << QColor(Qt::white) << QColor(Qt::black);
        // Half-strength white over black blends to roughly 128 per channel, a sum near 384, well
        // under 445.
        QTest::addRow("white at half strength over black is dark")
            << strip(QColor(255, 255, 255, 128)) << kBlackFrame << QColor(Qt::white);
        QTest::addRow("two thirds light, a third dark")
            << strip(Qt::white, Qt::black, 2.0 / 3) << kBlackFrame << QColor(Qt::black);
        // A third white, with two thirds showing the black frame, reads as mostly dark.
        QTest::addRow("a third light, two thirds empty")
            << strip(Qt::white, Qt::transparent, 1.0 / 3) << kBlackFrame << QColor(Qt::white);
        // The program's own rule draws the line between light and dark where the note colours do.
        QTest::addRow("just light enough: 445") << strip(QColor(149, 148, 148)) << kBlackFrame << QColor(Qt::black);
        QTest::addRow("just too dark: 444") << strip(QColor(148, 148, 148)) << kBlackFrame << QColor(Qt::white);
    }

    void textOver()
    {
        QFETCH(QImage, behind);
        QFETCH(QColor, under);
        QTEST(TitleContrast::textOver(behind, under), "expected");
    }
};

QTEST_GUILESS_MAIN(TitleContrastTest)
#include "tst_titlecontrast.moc"
