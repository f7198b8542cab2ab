#include "app/NoteList.h"
#include "support/NoteListFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

// Where the note list is kept between runs: the place the program gave it, not what the window system reports
// while it maps, reparents or hides the window, and never a place off the screens.
class NoteListPlaceTest : public QObject {
    Q_OBJECT
private slots:
    void keepsThePlaceItGave_data();
    void keepsThePlaceItGave();
    void storedPlaceIsBroughtOnScreen_data();
    void storedPlaceIsBroughtOnScreen();
};

void NoteListPlaceTest::keepsThePlaceItGave_data()
{
    QTest::addColumn<QString>("when");
    QTest::addRow("never shown") << QStringLiteral("unshown");
    QTest::addRow("shown") << QStringLiteral("shown");
    QTest::addRow("then hidden to the tray") << QStringLiteral("hidden");
}

void NoteListPlaceTest::keepsThePlaceItGave()
{
    QFETCH(QString, when);
    NoteListFixture fixture;
    fixture.settings->writeInteger(QStringLiteral("NLt"), 102);
    if (when == QLatin1String("unshown")) {
        fixture.noteList =
            std::make_unique<TNL>(NoteListServices{fixture.home.path(), fixture.settings.get(), &fixture.prompter,
                                                   &fixture.sound, &fixture.shell, &fixture.clock});
    } else {
        TNL& noteList = fixture.start();
        QVERIFY(QTest::qWaitForWindowExposed(&noteList));
        // The window system reports the window at its parent's origin, as it may while a window manager
        // reparents it.
        noteList.windowHandle()->setGeometry(QRect(QPoint(0, 0), noteList.size()));
        QTRY_COMPARE(noteList.pos(), QPoint(0, 0));
        if (when == QLatin1String("hidden"))
            noteList.hide();
    }
    QVERIFY(fixture.quit());
    QCOMPARE(fixture.settings->readInteger(QStringLiteral("NLt"), -1), 102);
    QCOMPARE(fixture.settings->readInteger(QStringLiteral("NLl"), -1), 0);
}

void NoteListPlaceTest::storedPlaceIsBroughtOnScreen_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::addRow("below the screen") << screen.bottom() + 500 << 400 << 312;
    QTest::addRow("above the screen") << -5000 << 400 << 312;
    QTest::addRow("huge") << 0 << 100000 << 100000;
}

void NoteListPlaceTest::storedPlaceIsBroughtOnScreen()
{
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, width);
    NoteListFixture fixture;
    fixture.settings->writeInteger(QStringLiteral("NLt"), top);
    fixture.settings->writeInteger(QStringLiteral("NLh"), height);
    fixture.settings->writeInteger(QStringLiteral("NLw"), width);
    TNL& noteList = fixture.start();
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(noteList.geometry()));
}

QTEST_MAIN(NoteListPlaceTest)
#include "tst_notelistplace.moc"
