#include "note/NotePicture.h"
#include "note/PlimNoteForm.h"
#include "widgets/MagneticForm.h"

#include "support/TestFiles.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using TestFiles::writeFile;

QByteArray jpegBytes(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void appendWord(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
}

void appendRecord(QByteArray& records, quint16 function, const QList<quint16>& words)
{
    const quint32 size = 3 + quint32(words.size());
    appendWord(records, quint16(size & 0xFFFF));
    appendWord(records, quint16(size >> 16));
    appendWord(records, function);
    for (const quint16 word : words)
        appendWord(records, word);
}

// A metafile of 100 x 100 units that paints only its lower half yellow and leaves the upper half empty, as
// clip art drawn without a background does.
QByteArray metafileWithEmptyTop()
{
    QByteArray records;
    appendRecord(records, 0x020B, {0, 0});                 // window origin
    appendRecord(records, 0x020C, {100, 100});             // window extent
    appendRecord(records, 0x02FC, {0, 0xFFFF, 0x0000, 0}); // a solid yellow brush
    appendRecord(records, 0x012D, {0});                    // selected
    appendRecord(records, 0x02FA, {5, 0, 0, 0, 0});        // no pen
    appendRecord(records, 0x012D, {1});                    // selected
    appendRecord(records, 0x041B, {100, 100, 50, 0});      // rectangle 0,50 - 100,100
    QByteArray bytes;
    for (const quint16 word : {1, 9, 0x0300})
        appendWord(bytes, word);
    const quint32 words = 9 + quint32(records.size() / 2) + 3;
    appendWord(bytes, quint16(words & 0xFFFF));
    appendWord(bytes, quint16(words >> 16));
    for (const quint16 word : {2, 0, 0, 0})
        appendWord(bytes, word);
    bytes += records;
    for (const quint16 word : {3, 0, 0})
        appendWord(bytes, word);
    return bytes;
}

// The colour the hide button's glyph is drawn in: its darkest or lightest opaque pixel, whichever differs more
// from grey.
QColor glyphColor(const TPlimNoteForm& note)
{
    const auto* button = note.findChild<QToolButton*>(QStringLiteral("HideBut"));
    const QImage glyph = button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor strongest;
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            if (const QColor pixel = glyph.pixelColor(x, y); pixel.alpha() == 255)
                if (!strongest.isValid() || qAbs(pixel.lightness() - 128) > qAbs(strongest.lightness() - 128))
                    strongest = pixel;
    return strongest;
}

} // namespace

class NoteFormTest : public QObject {
    Q_OBJECT
private slots:
    void doubleClickPlimsAndRestores()
    {
        Anote note(1);
        note.setGeometry(100, 100, 169, 187);
        note.show();
        note.record().Stacked = true;
        QTest::mouseDClick(note.TitleBar(), Qt::LeftButton, {}, QPoint(20, 5));
        QVERIFY(note.PlimOn());
        QCOMPARE(note.height(), TPlimNoteForm::plimmedHeight());
        QCOMPARE(note.record().PrevH, 187);
        QVERIFY(note.Dirty());

        QTest::mouseDClick(note.TitleBar(), Qt::LeftButton, {}, QPoint(20, 5));
        QVERIFY(!note.PlimOn());
        QCOMPARE(note.height(), 187);
        QVERIFY(!note.record().Stacked);
    }

    void resizeRuleKeepsTheNoteUsable()
    {
        Anote note(1);
        note.setGeometry(100, 100, 169, 187);
        note.show();
        note.markSaved();
        note.resize(30, 187);
        QCOMPARE(note.width(), 50);
        QVERIFY(note.Dirty());

        note.resize(50, TPlimNoteForm::plimmedHeight() - 6);
        QCOMPARE(note.height(), TPlimNoteForm::plimmedHeight());
        QVERIFY(note.PlimOn());
        note.resize(50, 120);
        QVERIFY(!note.PlimOn());
    }

    void draggingTheTitleBarSnapsToTheEdge()
    {
        Anote note(1);
        note.MagneticForm1()->Margin.Enabled = true;
        note.setGeometry(100, 100, 169, 187);
        note.show();
        QVERIFY(QTest::qWaitForWindowExposed(&note));
        note.record().PX = 100;
        note.record().PY = 100;
        note.record().Stacked = true;

        QLabel* title = note.TitleBar();
        const QPoint grip(30, 6);
        QTest::mousePress(title, Qt::LeftButton, {}, grip);
        QTest::mouseMove(title, grip - QPoint(98, 0));
        QTest::mouseRelease(title, Qt::LeftButton, {}, grip - QPoint(98, 0));
        QCOMPARE(note.x(), 0);
        QCOMPARE(note.y(), 100);
        QVERIFY(note.Dirty());
        // Stacked where it stood before stacking, the drag itself takes it out of the stack.
        QVERIFY(!note.record().Stacked);

        // A right click opens the menu where the pointer is and leaves the note where it is.
        QPoint menuAt;
        connect(&note, &TPlimNoteForm::contextMenuRequested, this, [&menuAt](int, const QPoint& at) { menuAt = at; });
        QTest::mousePress(title, Qt::RightButton, {}, QPoint(40, 5));
        QCOMPARE(menuAt, title->mapToGlobal(QPoint(40, 5)));
        QCOMPARE(note.pos(), QPoint(0, 100));
        QVERIFY(!note.record().Stacked);
    }

    void tilesColumnsFirst()
    {
        const QList<QPoint> expected = {QPoint(0, 0),   QPoint(0, 40), QPoint(40, 0),
                                        QPoint(40, 40), QPoint(80, 0), QPoint(80, 40)};
        QCOMPARE(NotePicture::tilePositions(QSize(40, 40), QSize(100, 50)), expected);
        QVERIFY(NotePicture::tilePositions(QSize(0, 40), QSize(100, 50)).isEmpty());
    }

    void loadsPicturesAndSurvivesBadOnes()
    {
        QTemporaryDir dir;
        const QString jpeg = dir.filePath(QStringLiteral("paper.JPG"));
        writeFile(jpeg, jpegBytes(QSize(40, 30)));
        const QString broken = dir.filePath(QStringLiteral("broken.jpeg"));
        writeFile(broken, QByteArrayLiteral("\xFF\xD8\xFF\xE0 not really a jpeg"));
        const QString icon = dir.filePath(QStringLiteral("star.ico"));
        QImage iconImage(16, 16, QImage::Format_ARGB32);
        iconImage.fill(Qt::red);
        QVERIFY(iconImage.save(icon, "ICO"));

        QCOMPARE(NotePicture::load(jpeg).image.size(), QSize(40, 30));
        QVERIFY(NotePicture::load(broken).image.isNull());
        QVERIFY(NotePicture::load(icon).alwaysTiled);
        QVERIFY(!NotePicture::load(dir.filePath(QStringLiteral("x.png"))).recognised);

        Anote note(1);
        note.setGeometry(0, 0, 169, 187);
        note.show();
        note.setMyTileBmpFile(broken);
        note.setTransp(true);
        QVERIFY(note.picture().isNull());
        note.grab(); // paints without a picture

        note.setIsTiled(false);
        note.setMyTileBmpFile(icon);
        QVERIFY(note.record().IsTiled);
        note.setMyTileBmpFile(jpeg);
        const QImage shot = note.grab().toImage();
        // JPEG is lossy: the picture's orange, not the note's yellow, shows through the editor.
        const QColor seen = shot.pixelColor(10, 30);
        QVERIFY2(qAbs(seen.red() - 200) < 6 && qAbs(seen.green() - 120) < 6, qPrintable(seen.name()));

        // A metafile is drawn stretched over the whole note: its red rectangle fills the top left.
        note.setIsTiled(false);
        note.setMyTileBmpFile(QStringLiteral(PLIM_TEST_DATA_DIR "/wmf/shapes.wmf"));
        QVERIFY(!note.picture().isNull());
        const QColor red = note.grab().toImage().pixelColor(note.width() / 4, note.height() / 4);
        QVERIFY2(red.red() > 200 && red.green() < 60 && red.blue() < 60, qPrintable(red.name()));
    }

    // The title's letters and the hide glyph stand out from what shows behind the title bar: the note colour or
    // a picture seen through it.
    void titleStaysReadableOverItsBackground()
    {
        QTemporaryDir dir;
        const QString light = dir.filePath(QStringLiteral("paper.bmp"));
        QImage paper(40, 30, QImage::Format_RGB32);
        paper.fill(QColor(250, 245, 230));
        QVERIFY(paper.save(light, "BMP"));
        const QString clipArt = dir.filePath(QStringLiteral("clipart.wmf"));
        writeFile(clipArt, metafileWithEmptyTop());

        Anote note(1);
        note.setGeometry(100, 100, 169, 187);
        note.show();
        note.setNoteColor(0x800000); // navy
        QCOMPARE(note.titleTextColor(), QColor(Qt::white));
        QCOMPARE(glyphColor(note), QColor(Qt::white));

        note.setMyTileBmpFile(light);
        note.setTransp(true);
        QCOMPARE(note.titleTextColor(), QColor(Qt::black));
        QCOMPARE(glyphColor(note), QColor(Qt::black));
        note.setTransp(false);
        QCOMPARE(note.titleTextColor(), QColor(Qt::white));

        // On a yellow note the title is black, but the metafile's empty top shows the black frame behind it.
        note.setNoteColor(0x00FFFF);
        QCOMPARE(note.titleTextColor(), QColor(Qt::black));
        note.setIsTiled(false);
        note.setMyTileBmpFile(clipArt);
        note.setTransp(true);
        QCOMPARE(note.titleTextColor(), QColor(Qt::white));
        const QImage shot = note.grab().toImage();
        QCOMPARE(shot.pixelColor(note.width() / 2, note.height() - 10), QColor(Qt::yellow));
        QCOMPARE(shot.pixelColor(note.width() / 2, 30), QColor(Qt::black));
    }

    void titleShowsInThreePlaces()
    {
        Anote note(4);
        note.setMyTitle(QStringLiteral("Shopping"));
        QCOMPARE(note.TitleBar()->text(), QStringLiteral(" Shopping"));
        QCOMPARE(note.windowTitle(), QStringLiteral("Shopping"));
        note.setMyTitle(QString());
        QCOMPARE(note.TitleBar()->text(), QStringLiteral(" "));
        QCOMPARE(note.windowTitle(), QStringLiteral("<no title>"));
    }

    // A note file's place and size are brought onto the screen without counting as a change: the file keeps
    // them until the user moves or sizes the note.
    void placeFromAFileIsBroughtOnScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("staysAsStored");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::addRow("wholly on the screen") << QRect(screen.topLeft() + QPoint(40, 30), QSize(169, 187)) << true;
        QTest::addRow("in the far corner") << QRect(screen.bottomRight() - QPoint(168, 186), QSize(169, 187)) << true;
        QTest::addRow("huge and far off") << QRect(-5000, 2000000000, 100000, 100000) << false;
        QTest::addRow("past the right edge") << QRect(screen.right() + 1, screen.top() + 50, 169, 187) << false;
    }

    void placeFromAFileIsBroughtOnScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, staysAsStored);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        Anote note(1);
        note.record().geometry = stored;
        note.applyRecord();
        note.markSaved();
        QVERIFY(QTest::qWaitForWindowExposed(&note));

        QVERIFY(screen.contains(note.geometry()));
        if (staysAsStored)
            QCOMPARE(note.geometry(), stored);
        QVERIFY(!note.Dirty());
        note.captureWindowState();
        QCOMPARE(note.record().geometry, stored);

        // Moved by the user, the note stands where the user put it, in the record too.
        note.move(note.pos() + QPoint(-1, -1));
        QVERIFY(note.Dirty());
        note.captureWindowState();
        QCOMPARE(note.record().geometry, note.geometry());
    }

    void aChangeOfScreensBringsTheNoteBack()
    {
        Anote note(1);
        note.setGeometry(100, 100, 169, 187);
        note.showNote();
        QVERIFY(QTest::qWaitForWindowExposed(&note));
        // Where the note stood on a screen that is gone now.
        note.move(-3000, 100);
        QScreen* screen = QGuiApplication::primaryScreen();
        emit screen->geometryChanged(screen->geometry());
        QTRY_VERIFY(screen->availableGeometry().contains(note.geometry()));
    }
};

QTEST_MAIN(NoteFormTest)
#include "tst_noteform.moc"
