/*
 * Tests how NoteAppearance changes a note's look through a prompter whose answers are queued in
 * advance. An empty queue acts as a cancelled dialog. The tests cover choosing a note color,
 * accepting tile pictures by extension, choosing and toggling a picture, making a note the look
 * for new notes, snapping, staying on top, and giving several notes one color. Each test builds
 * its own prompter, a list of 16 custom colors all set to zero, and its notes.
 */
#include "note/NoteAppearance.h"
#include "note/PlimNoteForm.h"
#include "note/PnRichEdit.h"
#include "prefs/Preferences.h"
#include "support/FakePrompter.h"
#include "widgets/MagneticForm.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class NoteAppearanceTest : public QObject {
    Q_OBJECT
private slots:
    void noteColorSetsEditorTitleAndContrast_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<QColor>("titleText");
        QTest::addRow("light yellow") << 0x80FFFF << QColor(Qt::black);
        QTest::addRow("dark grey") << 0x404040 << QColor(Qt::white);
        // 0x00BEFF decodes to red 255, green 190 and blue 0, which sum to 445, and black title
        // text is expected. The dark grey row sums to 192 and expects white.
        QTest::addRow("sum of 445") << 0x00BEFF << QColor(Qt::black);
    }

    void noteColorSetsEditorTitleAndContrast()
    {
        QFETCH(int, color);
        QFETCH(QColor, titleText);
        FakePrompter prompter;
        QList<int> custom(16, 0);
        NoteAppearance appearance(prompter, custom);
        Anote note(1);
        // Clears the changed flag, so the later Dirty checks see only what chooseNoteColor did.
        note.markSaved();

        // No answer is queued yet, so the dialog counts as cancelled and the note must stay
        // unchanged.
        QVERIFY(!appearance.chooseNoteColor(note)); // cancelled
        QVERIFY(!note.Dirty());
        prompter.answers.enqueue(color);
        QVERIFY(appearance.chooseNoteColor(note));
        QCOMPARE(note.record().color, color);
        QCOMPARE(note.TitleBar()->palette().color(QPalette::WindowText), titleText);
        // The editor's base color reads the int with red in the low byte, green in the middle and
        // blue in the high byte.
        QCOMPARE(note.RT1()->palette().color(QPalette::Base), QColor(color & 0xFF, (color >> 8) & 0xFF, color >> 16));
        QVERIFY(note.Dirty());
    }

    void picturesAreChosenByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("jpeg") << "tile.jpeg" << true;
        QTest::addRow("upper JPG") << "TILE.JPG" << true;
        QTest::addRow("bmp") << "a.bmp" << true;
        QTest::addRow("gif") << "tile.gif" << false;
        // "x.PEG" checks that the whole extension must match, not just the tail of "jpeg".
        QTest::addRow("part of an extension") << "x.PEG" << false;
        QTest::addRow("no extension") << "tile" << false;
    }

    void picturesAreChosenByExtension()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(NoteAppearance::pictureExtensionAccepted(name), accepted);
    }

    void choosingAPictureTurnsItOnAndStartsOutsideTheStore()
    {
        QTemporaryDir dir;
        // The picture sits in a NoteBooks folder inside the temporary directory.
        const QString picture = dir.filePath(QStringLiteral("NoteBooks/paper.bmp"));
        QDir().mkpath(dir.filePath(QStringLiteral("NoteBooks")));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(picture, "BMP"));

        FakePrompter prompter;
        QList<int> custom(16, 0);
        NoteAppearance appearance(prompter, custom);
        Anote note(1);
        note.record().MyTileBmpFile = picture;
        prompter.answers.enqueue(picture);
        QVERIFY(appearance.choosePicture(note, dir.path()));
        // The current picture lies inside that folder, so the dialog opens at the given directory
        // instead of at the picture.
        QCOMPARE(prompter.lastText(), dir.path()); // never inside the store
        // Choosing a picture turns Transp on.
        QVERIFY(note.record().Transp);
        QCOMPARE(note.picture().size(), QSize(8, 8));

        // A picture elsewhere is the dialog's choice when it opens.
        const QString outside = dir.filePath(QStringLiteral("sky.bmp"));
        QVERIFY(image.save(outside, "BMP"));
        note.record().MyTileBmpFile = outside;
        prompter.answers.enqueue(outside);
        QVERIFY(appearance.choosePicture(note, dir.path()));
        QCOMPARE(prompter.lastText(), outside);

        // togglePicture turns Transp off. A .gif answer is then refused by choosePicture.
        appearance.togglePicture(note);
        QVERIFY(!note.record().Transp);
        prompter.answers.enqueue(dir.filePath(QStringLiteral("x.gif")));
        QVERIFY(!appearance.choosePicture(note, dir.path()));
    }

    void makeDefaultAsksWhenWarned()
    {
        FakePrompter prompter;
        QList<int> custom(16, 0);
        NoteAppearance appearance(prompter, custom);
        Anote note(1);
        note.resize(240, 180);
        note.setNoteColor(0xBFFFC6);
        NewNoteLook look;
        prompter.answers.enqueue(false);
        // With the warning on and a "no" answer, makeDefault refuses and the look keeps its
        // starting width of 165.
        QVERIFY(!appearance.makeDefault(note, look, true));
        QCOMPARE(prompter.lastCaption(), QStringLiteral("Make this note the default"));
        QCOMPARE(look.DefWidth, 165);

        QVERIFY(appearance.makeDefault(note, look, false));
        QCOMPARE(look.DefWidth, 240);
        QCOMPARE(look.DefHeight, 180);
        QCOMPARE(look.DefColor, 0xBFFFC6);

        // The font comes from the selection itself, even one made from right to left.
        QTextCursor cursor(note.RT1()->document());
        QTextCharFormat plain;
        plain.setFontFamilies({QStringLiteral("DejaVu Sans")});
        plain.setFontPointSize(10);
        cursor.insertText(QStringLiteral("ab"), plain);
        QTextCharFormat big = plain;
        big.setFontFamilies({QStringLiteral("DejaVu Serif")});
        big.setFontPointSize(14);
        cursor.insertText(QStringLiteral("cd"), big);
        // The anchor is at 4 and the cursor at 2, a backward selection over "cd". The char format
        // before the cursor would be the plain "b", so the expected serif font at 14 points shows
        // the font is read from the selected run.
        cursor.setPosition(4);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        note.RT1()->setTextCursor(cursor);
        QVERIFY(appearance.makeDefault(note, look, false));
        QCOMPARE(look.FontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(look.FontSize, 14);
    }

    void snapOnTopAndSameColor()
    {
        FakePrompter prompter;
        QList<int> custom(16, 0);
        NoteAppearance appearance(prompter, custom);
        Anote first(1);
        Anote second(2);
        first.setGeometry(40, 50, 169, 187);
        first.show();
        // Turning snapping off disables the note's magnetic margin.
        appearance.setSnapping(first, false);
        QVERIFY(!first.MagneticForm1()->Margin.Enabled);
        // Changing window flags on a shown Qt widget hides it, so the checks confirm that position
        // and visibility are kept.
        appearance.setOnTop(first, true);
        QVERIFY(first.record().OnTop);
        QVERIFY(first.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(first.pos(), QPoint(40, 50));
        QVERIFY(first.isVisible());

        // Only the first note is marked saved. One queued color answer then applies to both notes.
        first.markSaved();
        prompter.answers.enqueue(0x00FF00);
        QVERIFY(appearance.sameColor({&first, &second}));
        QCOMPARE(first.record().color, 0x00FF00);
        QCOMPARE(second.record().color, 0x00FF00);
        QVERIFY(first.Dirty());
    }
};

QTEST_MAIN(NoteAppearanceTest)
#include "tst_noteappearance.moc"
