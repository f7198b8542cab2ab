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
