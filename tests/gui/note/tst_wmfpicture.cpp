#include "note/WmfPicture.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Metafile pictures: files LibreOffice wrote, records built here to pin one rule each, and damaged
// or hostile files. Drawing text needs fonts, so this runs with a (headless) GUI.

namespace {

// Builds a metafile record by record, with or without the placeable header.
class WmfBuilder {
public:
    WmfBuilder& record(quint16 function, const QList<qint16>& words, const QByteArray& tail = {})
    {
        QByteArray body;
        for (const qint16 word : words)
            appendWord(body, quint16(word));
        body += tail;
        if (body.size() % 2)
            body += '\0';
        appendLong(m_records, quint32(3 + body.size() / 2));
        appendWord(m_records, function);
        m_records += body;
        return *this;
    }
    WmfBuilder& window(qint16 x, qint16 y, qint16 width, qint16 height)
    {
        record(0x020B, {y, x});
        return record(0x020C, {height, width});
    }
    // COLORREF as two words: red and green, then blue and the unused byte.
    static QList<qint16> color(int red, int green, int blue) { return {qint16(red | green << 8), qint16(blue)}; }
    WmfBuilder& solidBrush(int red, int green, int blue)
    {
        return record(0x02FC, QList<qint16>{0} + color(red, green, blue) + QList<qint16>{0});
    }
    WmfBuilder& nullPen() { return record(0x02FA, QList<qint16>{5, 0, 0} + color(0, 0, 0)); }
    WmfBuilder& select(qint16 index) { return record(0x012D, {index}); }
    WmfBuilder& rectangle(qint16 left, qint16 top, qint16 right, qint16 bottom)
    {
        return record(0x041B, {bottom, right, top, left});
    }

    QByteArray file(quint16 objects = 16) const
    {
        QByteArray bytes;
        appendWord(bytes, 1);
        appendWord(bytes, 9);
        appendWord(bytes, 0x0300);
        appendLong(bytes, quint32(9 + m_records.size() / 2 + 3));
        appendWord(bytes, objects);
        appendLong(bytes, 0);
        appendWord(bytes, 0);
        bytes += m_records;
        appendLong(bytes, 3);
        appendWord(bytes, 0);
        return bytes;
    }
    // With the placeable header: a box in logical units and how many of them make an inch.
    QByteArray placeableFile(QRect box, quint16 unitsPerInch) const
    {
        QByteArray bytes;
        appendLong(bytes, 0x9AC6CDD7);
        appendWord(bytes, 0);
        for (const int value : {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()})
            appendWord(bytes, quint16(value));
        appendWord(bytes, unitsPerInch);
        appendLong(bytes, 0);
        appendWord(bytes, 0);
        return bytes + file();
    }

private:
    static void appendWord(QByteArray& to, quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        to.append(bytes, 2);
    }
    static void appendLong(QByteArray& to, quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        to.append(bytes, 4);
    }
    QByteArray m_records;
};

// A bottom-up bitmap, 24 bits a pixel unless told; `rest` holds its palette (with `paletteSize`
// colours) and its rows, each padded to four bytes by the caller.
QByteArray dib(qint32 width, qint32 height, const QByteArray& rest, quint16 bits = 24, quint32 compression = 0,
               quint32 paletteSize = 0)
{
    QByteArray header(40, '\0');
    qToLittleEndian<quint32>(40, header.data());
    qToLittleEndian<qint32>(width, header.data() + 4);
    qToLittleEndian<qint32>(height, header.data() + 8);
    qToLittleEndian<quint16>(1, header.data() + 12);
    qToLittleEndian<quint16>(bits, header.data() + 14);
    qToLittleEndian<quint32>(compression, header.data() + 16);
    qToLittleEndian<quint32>(paletteSize, header.data() + 32);
    return header + rest;
}

QByteArray readData(const QString& name)
{
    QFile file(QStringLiteral(PLIM_TEST_DATA_DIR "/wmf/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The colour at a point given as fractions of the picture's size, which survive small changes in
// how a size is rounded.
QColor colorAt(const QImage& image, qreal x, qreal y)
{
    return image.pixelColor(int(x * image.width()), int(y * image.height()));
}

bool near(const QColor& actual, const QColor& expected)
{
    return qAbs(actual.red() - expected.red()) < 40 && qAbs(actual.green() - expected.green()) < 40 &&
           qAbs(actual.blue() - expected.blue()) < 40 && actual.alpha() > 200;
}

// Draws `bytes` in a child process that may take `room` bytes of address space beyond what this
// test holds, so that a file asking for gigabytes fails there rather than filling the machine.
// Gives the colour at the picture's centre, or an invalid colour when the child could not draw.
QColor centreDrawnInChild(const QByteArray& bytes, qint64 room)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        QFile statm(QStringLiteral("/proc/self/statm"));
        const qint64 pages = statm.open(QIODevice::ReadOnly) ? statm.readLine().split(' ').value(0).toLongLong() : 0;
        const rlim_t size = rlim_t(pages * sysconf(_SC_PAGESIZE) + room);
        const rlimit limit{size, size};
        if (pages <= 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(1);
        QRgb centre = 0;
        try {
            const QImage image = WmfPicture::render(bytes);
            centre = image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
        } catch (const std::bad_alloc&) {
            _exit(1);
        }
        _exit(write(channel[1], &centre, sizeof centre) == sizeof centre ? 0 : 1);
    }
    close(channel[1]);
    QRgb centre = 0;
    const bool read = child > 0 && ::read(channel[0], &centre, sizeof centre) == sizeof centre;
    close(channel[0]);
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child || !read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return QColor::fromRgba(centre);
}

} // namespace

class WmfPictureTest : public QObject {
    Q_OBJECT
private slots:
    // Made by LibreOffice Draw from the SVG files beside them.
    void drawsFilesFromLibreOffice_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QColor>("color");
        const QSize shapes(188, 108);
        QTest::addRow("background") << QStringLiteral("shapes.wmf") << shapes << QPointF(0.5, 0.03)
                                    << QColor(Qt::yellow);
        QTest::addRow("rectangle") << QStringLiteral("shapes.wmf") << shapes << QPointF(0.25, 0.25) << QColor(Qt::red);
        QTest::addRow("ellipse") << QStringLiteral("shapes.wmf") << shapes << QPointF(0.75, 0.33) << QColor(Qt::blue);
        QTest::addRow("polygon") << QStringLiteral("shapes.wmf") << shapes << QPointF(0.3, 0.85) << QColor(0, 170, 0);
        const QSize bitmap(150, 90);
        QTest::addRow("bitmap, red square")
            << QStringLiteral("bitmap.wmf") << bitmap << QPointF(0.1, 0.2) << QColor(Qt::red);
        QTest::addRow("bitmap, blue square")
            << QStringLiteral("bitmap.wmf") << bitmap << QPointF(0.22, 0.2) << QColor(Qt::blue);
        QTest::addRow("beside the bitmap")
            << QStringLiteral("bitmap.wmf") << bitmap << QPointF(0.95, 0.95) << QColor(Qt::white);
    }
    void drawsFilesFromLibreOffice()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QPointF, at);
        QFETCH(QColor, color);
        const QImage image = WmfPicture::render(readData(file));
        QCOMPARE(image.size(), size);
        const QColor actual = colorAt(image, at.x(), at.y());
        QVERIFY2(near(actual, color), qPrintable(actual.name()));
    }

    void sizeComesFromThePlaceableBoxOrTheWindow()
    {
        WmfBuilder builder;
        builder.window(0, 0, 2880, 1440)
            .nullPen()
            .solidBrush(255, 0, 0)
            .select(0)
            .select(1)
            .rectangle(0, 0, 1440, 1440);
        // Two inches by one at 1440 units an inch is 192 by 96 pixels; the left half is red.
        const QImage placed = WmfPicture::render(builder.placeableFile(QRect(0, 0, 2880, 1440), 1440));
        QCOMPARE(placed.size(), QSize(192, 96));
        QVERIFY(near(colorAt(placed, 0.25, 0.5), Qt::red));
        QCOMPARE(colorAt(placed, 0.75, 0.5).alpha(), 0);
        // Without the box, one window unit is one pixel, scaled down to the largest side.
        QCOMPARE(WmfPicture::render(builder.file()).size(), QSize(WmfPicture::maxSide, WmfPicture::maxSide / 2));
    }

    // Windows with the y axis pointing up are common in exported drawings.
    void upwardWindowIsDrawnTheRightWayUp()
    {
        WmfBuilder builder;
        builder.window(0, 100, 100, -100).nullPen().solidBrush(0, 0, 255).select(0).select(1).rectangle(0, 0, 100, 50);
        const QImage image = WmfPicture::render(builder.file());
        QCOMPARE(image.size(), QSize(100, 100));
        QVERIFY(near(colorAt(image, 0.5, 0.75), Qt::blue));
        QCOMPARE(colorAt(image, 0.5, 0.25).alpha(), 0);
    }

    // Pies and arcs run counter-clockwise from the start radial to the end one.
    void piesRunCounterClockwise()
    {
        WmfBuilder builder;
        builder.window(0, 0, 100, 100).nullPen().select(0).solidBrush(255, 0, 0).select(1);
        // From three o'clock to twelve: the upper right quarter.
        builder.record(0x081A, {0, 50, 50, 100, 100, 100, 0, 0});
        const QImage image = WmfPicture::render(builder.file());
        QVERIFY(near(colorAt(image, 0.7, 0.3), Qt::red));
        QCOMPARE(colorAt(image, 0.3, 0.3).alpha(), 0);
        QCOMPARE(colorAt(image, 0.7, 0.7).alpha(), 0);
    }

    // A pen thinner than a pixel on this picture is still drawn a pixel wide, as GDI does.
    void thinPensStayVisible()
    {
        WmfBuilder builder;
        builder.window(0, 0, 20000, 20000).record(0x02FA, QList<qint16>{0, 1, 0} + WmfBuilder::color(0, 0, 0));
        builder.select(0).record(0x0214, {10000, 0}).record(0x0213, {10000, 20000});
        const QImage image = WmfPicture::render(builder.file());
        int darkest = 0;
        for (int y = image.height() / 2 - 2; y <= image.height() / 2 + 2; ++y)
            darkest = qMax(darkest, image.pixelColor(image.width() / 2, y).alpha());
        // An unscaled pen half a pixel off the grid covers two rows at half strength.
        QVERIFY2(darkest >= 120, qPrintable(QString::number(darkest)));
    }

    // Writers flip bitmaps with a negative destination height, to keep them upright in upward
    // windows or to mirror them.
    void bitmapsWithANegativeSizeAreMirrored()
    {
        // Bottom-up: the first row is the bottom one; pixels are blue, green, red bytes.
        const QByteArray bitmap = dib(2, 2, QByteArray::fromHex("0000ff0000ff0000ff0000ff00000000"));
        WmfBuilder builder;
        builder.window(0, 0, 100, 100).record(0x0F43, {0x0020, 0x00CC, 0, 2, 2, 0, 0, -100, 100, 100, 0}, bitmap);
        const QImage image = WmfPicture::render(builder.file());
        QVERIFY(near(colorAt(image, 0.5, 0.25), Qt::red));
        QVERIFY(near(colorAt(image, 0.5, 0.75), Qt::blue));
    }

    // A mask ANDed in and its picture ORed over it leave the picture's surroundings see-through.
    void maskedBitmapsKeepTheirSurroundingsClear()
    {
        const QByteArray mask = dib(2, 1, QByteArray::fromHex("ffffff00000000ff"));    // white, black
        const QByteArray picture = dib(2, 1, QByteArray::fromHex("0000000000ff0000")); // black, red
        WmfBuilder builder;
        builder.window(0, 0, 100, 50)
            .record(0x0F43, {0x00C6, 0x0088, 0, 1, 2, 0, 0, 50, 100, 0, 0}, mask)
            .record(0x0F43, {0x0086, 0x00EE, 0, 1, 2, 0, 0, 50, 100, 0, 0}, picture);
        const QImage image = WmfPicture::render(builder.file());
        QCOMPARE(colorAt(image, 0.25, 0.5).alpha(), 0);
        QVERIFY(near(colorAt(image, 0.75, 0.5), Qt::red));
    }

    // Each clip rectangle narrows the last, until a saved state is restored.
    void clipRectanglesNarrowUntilRestored()
    {
        WmfBuilder builder;
        builder.window(0, 0, 100, 100).nullPen().select(0).solidBrush(255, 0, 0).select(1);
        builder.record(0x001E, {}).record(0x0416, {100, 50, 0, 0}).record(0x0416, {50, 100, 0, 0});
        builder.rectangle(0, 0, 100, 100).record(0x0127, {-1});
        builder.solidBrush(0, 0, 255).select(2).rectangle(0, 50, 100, 100);
        const QImage image = WmfPicture::render(builder.file());
        QVERIFY(near(colorAt(image, 0.25, 0.25), Qt::red));
        QCOMPARE(colorAt(image, 0.75, 0.25).alpha(), 0);
        QVERIFY(near(colorAt(image, 0.75, 0.75), Qt::blue));
    }

    // A new object takes the lowest free place in the table, so later indices depend on deletions.
    void objectsReuseTheLowestFreePlace()
    {
        WmfBuilder builder;
        builder.window(0, 0, 10, 10)
            .nullPen()             // 0
            .solidBrush(255, 0, 0) // 1
            .record(0x01F0, {1})   // delete the red brush
            .solidBrush(0, 255, 0) // takes place 1 again
            .solidBrush(0, 0, 255) // 2
            .select(0)
            .select(1)
            .rectangle(0, 0, 10, 10);
        QVERIFY(near(colorAt(WmfPicture::render(builder.file()), 0.5, 0.5), Qt::green));
    }

    // Writers name the source part of a bitmap in pixels; a part reaching past the bitmap draws the
    // bitmap's own pixels where they land and nothing beyond them.
    void bitmapsDrawOnlyTheirOwnPixels_data()
    {
        QTest::addColumn<QList<qint16>>("words");
        QTest::addColumn<QByteArray>("bitmap");
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        const QByteArray red = dib(1, 1, QByteArray::fromHex("0000ff00"));
        const QColor clear(Qt::transparent);
        // StretchDIB: operation, usage, source height, width, y, x, then the target's.
        QTest::addRow("source twice as wide")
            << QList<qint16>{0x0020, 0x00CC, 0, 1, 2, 0, 0, 50, 100, 0, 0} << red << QColor(Qt::red) << clear;
        QTest::addRow("source starting left of it")
            << QList<qint16>{0x0020, 0x00CC, 0, 1, 2, 0, -1, 50, 100, 0, 0} << red << clear << QColor(Qt::red);
        QTest::addRow("mirrored") << QList<qint16>{0x0020, 0x00CC, 0, 1, 2, 0, 0, 50, -100, 0, 100} << red << clear
                                  << QColor(Qt::red);
        // Run-length coded, 4000 by 4000 pixels: a red palette entry, then the end of the bitmap at
        // once. Sixteen million pixels cannot come from two bytes.
        const QByteArray hollow = dib(4000, 4000, QByteArray::fromHex("0000ff000001"), 8, 1, 1);
        QTest::addRow("compressed, far larger than its data")
            << QList<qint16>{0x0020, 0x00CC, 0, 0, 0, 0, 0, 50, 100, 0, 0} << hollow << clear << clear;
    }
    void bitmapsDrawOnlyTheirOwnPixels()
    {
        QFETCH(QList<qint16>, words);
        QFETCH(QByteArray, bitmap);
        QFETCH(QColor, left);
        QFETCH(QColor, right);
        WmfBuilder builder;
        builder.window(0, 0, 100, 50).record(0x0F43, words, bitmap);
        const QImage image = WmfPicture::render(builder.file());
        for (const auto& [x, expected] : {std::pair(0.25, left), std::pair(0.75, right)}) {
            const QColor actual = colorAt(image, x, 0.5);
            QVERIFY2(expected.alpha() == 0 ? actual.alpha() == 0 : near(actual, expected),
                     qPrintable(QString::number(x) + QLatin1Char(' ') + actual.name(QColor::HexArgb)));
        }
    }

    // Small files that would ask for gigabytes if the player took their counts as they stand: a
    // bitmap of one pixel whose source part is tens of thousands of pixels wide (stretched over
    // the picture, so that it is seen), and clip rectangles in saved states. Each is drawn in a
    // child process with a bounded address space.
    void hostileFilesDrawWithinMemory_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray red = dib(1, 1, QByteArray::fromHex("0000ff00"));
        const QByteArray black = dib(1, 1, QByteArray::fromHex("00000000"));
        // One logical unit is the whole picture, 96 pixels a side.
        WmfBuilder stretched;
        stretched.window(0, 0, 1, 1)
            .record(0x0F43, {0x0020, 0x00CC, 0, 30000, 30000, -29999, 0, 30000, 30000, 0, 0}, red);
        QTest::addRow("StretchDIB") << stretched.placeableFile(QRect(0, 0, 1, 1), 1);
        // A plain copy takes its source size from the target's.
        WmfBuilder copied;
        copied.window(0, 0, 1, 1).record(0x0940, {0x0020, 0x00CC, 0, 0, 30000, 30000, 0, 0}, red);
        QTest::addRow("DIBBitBlt") << copied.placeableFile(QRect(0, 0, 1, 1), 1);
        WmfBuilder pair;
        pair.window(0, 0, 1, 1)
            .record(0x0B41, {0x00C6, 0x0088, 30000, 30000, 0, -29999, 30000, -30000, 0, 30000}, black)
            .record(0x0B41, {0x0086, 0x00EE, 30000, 30000, 0, -29999, 30000, -30000, 0, 30000}, red);
        QTest::addRow("DIBStretchBlt, a mirrored mask and picture") << pair.placeableFile(QRect(0, 0, 1, 1), 1);
        // Every clip rectangle narrows the last: if each were kept, every saved state would copy them all.
        WmfBuilder clips;
        clips.window(0, 0, 1, 1).nullPen().solidBrush(255, 0, 0).select(0).select(1);
        for (int i = 0; i < 100'000; ++i)
            clips.record(0x0416, {1, 1, 0, 0});
        for (int i = 0; i < 64; ++i)
            clips.record(0x001E, {}).record(0x0416, {1, 1, 0, 0});
        clips.rectangle(0, 0, 1, 1);
        QTest::addRow("clip rectangles in saved states") << clips.placeableFile(QRect(0, 0, 1, 1), 1);
    }
    void hostileFilesDrawWithinMemory()
    {
        QFETCH(QByteArray, file);
        const QColor centre = centreDrawnInChild(file, qint64(256) << 20);
        QVERIFY2(near(centre, Qt::red), qPrintable(centre.name(QColor::HexArgb)));
    }

    void refusesWhatIsNotAMetafile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("a PNG") << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::addRow("placeable key only") << QByteArray("\xD7\xCD\xC6\x9A", 4);
        QTest::addRow("no window and no box") << WmfBuilder().rectangle(0, 0, 10, 10).file();
    }
    void refusesWhatIsNotAMetafile()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(WmfPicture::render(bytes).isNull());
    }

    // Damaged files draw what they can: cut anywhere, or with counts larger than their data.
    void damagedFilesDrawWhatTheyCan()
    {
        const QByteArray whole = readData(QStringLiteral("bitmap.wmf"));
        QVERIFY(!whole.isEmpty());
        for (qsizetype length = 0; length < whole.size(); length += 7)
            WmfPicture::render(whole.left(length));

        WmfBuilder builder;
        builder.window(0, 0, 10, 10)
            .record(0x0324, {30000, 1, 1})     // a polygon of 30,000 points, one given
            .record(0x0538, {2, 30000, 30000}) // polygons without their points
            .record(0x0521, {30000})           // text longer than the record
            .record(0x0F43, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, QByteArray("\x28\0\0\0\xFF\xFF\0\0", 8))
            .record(0x0127, {-50}) // restoring states never saved
            .record(0x012D, {-1})  // selecting an object that is not there
            .nullPen()
            .select(0)
            .solidBrush(255, 0, 0)
            .select(1)
            .rectangle(0, 0, 10, 10);
        QVERIFY(near(colorAt(WmfPicture::render(builder.file()), 0.5, 0.5), Qt::red));
    }

    // A file may ask for far more drawing than it is worth: after a hundred times the picture's
    // own area, further drawing is skipped, so no file can keep the note busy for long. A pen's
    // width counts, as dots of a wide pen cover the picture as surely as a filled rectangle.
    void drawingStopsAtABound()
    {
        WmfBuilder dots;
        dots.window(0, 0, 100, 100).record(0x02FA, QList<qint16>{0, 30000, 0} + WmfBuilder::color(255, 0, 0));
        dots.select(0);
        for (int i = 0; i < 200; ++i)
            dots.record(0x0214, {50, 50}).record(0x0213, {50, 51});
        dots.nullPen().select(1).solidBrush(0, 0, 255).select(2).rectangle(0, 0, 100, 100);
        const QColor seen = colorAt(WmfPicture::render(dots.file()), 0.5, 0.5);
        QVERIFY2(near(seen, Qt::red), qPrintable(seen.name(QColor::HexArgb)));

        WmfBuilder builder;
        builder.window(0, 0, 100, 100).nullPen().select(0).solidBrush(255, 0, 0).select(1);
        for (int i = 0; i < 99; ++i)
            builder.rectangle(0, 0, 100, 100);
        builder.solidBrush(0, 0, 255).select(2).rectangle(0, 0, 100, 50);
        QVERIFY(near(colorAt(WmfPicture::render(builder.file()), 0.5, 0.25), Qt::blue));
        for (int i = 0; i < 5; ++i)
            builder.rectangle(0, 0, 100, 100);
        builder.solidBrush(0, 255, 0).select(3).rectangle(0, 0, 100, 100);
        const QImage spent = WmfPicture::render(builder.file());
        QVERIFY(near(colorAt(spent, 0.5, 0.25), Qt::blue));
        QVERIFY(near(colorAt(spent, 0.5, 0.75), Qt::red));
    }
};

QTEST_MAIN(WmfPictureTest)
#include "tst_wmfpicture.moc"
