#include "app/NoteList.h"
#include "app/ProgramEnd.h"
#include "note/PlimNoteForm.h"
#include "note/PnRichEdit.h"
#include "platform/DialogPrompter.h"
#include "support/NoteListFixture.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using TestFiles::readAll;
using TestFiles::writeFile;

const QString kBook = QStringLiteral("Work");

// Runs `action` once one of the program's modal dialogs is up, as a signal from the system would come
// while the user has not answered it. A dialog still up after that is recorded and closed, so that a
// failing test ends.
class WhenDialogShows final : public QObject {
public:
    explicit WhenDialogShows(std::function<void()> action)
        : m_action(std::move(action))
    {
        auto* poll = new QTimer(this);
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            if (!QApplication::activeModalWidget())
                return;
            poll->stop();
            m_action();
            QTimer::singleShot(0, this, [this] {
                if (QPointer<QWidget> stillOpen = QApplication::activeModalWidget()) {
                    leftOpen = true;
                    if (auto* dialog = qobject_cast<QDialog*>(stillOpen.data()))
                        dialog->reject();
                }
            });
        });
        poll->start();
    }

    bool leftOpen = false;

private:
    std::function<void()> m_action;
};

QString savedText(const NoteListFixture& fixture)
{
    QByteArray all;
    for (const QString& file : fixture.noteFiles(kBook))
        all += readAll(fixture.bookPath(kBook) + u'/' + file);
    return QString::fromLatin1(all);
}

} // namespace

class ProgramEndTest : public QObject {
    Q_OBJECT
private slots:
    void terminationDuringTheStartUpMessage();
    void endingWhileADialogIsOpen_data();
    void endingWhileADialogIsOpen();
    void terminationWhileTheExitAsksAboutUnsavedNotes();
    void sessionEndDoesNotAsk();
};

// The start-up reports a damaged file in a real message box, from inside the note list's first
// showing, before the program's event loop runs.
void ProgramEndTest::terminationDuringTheStartUpMessage()
{
    NoteListFixture fixture;
    QDir().mkpath(fixture.bookPath(kBook));
    const QString damaged = fixture.bookPath(kBook) + QStringLiteral("/damaged.PN2");
    const QByteArray damagedBytes = QByteArrayLiteral("\x00\x01\xFF{{{{\\rtf1 no trailer here");
    writeFile(damaged, damagedBytes);
    writeFile(fixture.bookPath(kBook) + QStringLiteral("/good.PN2"),
              QByteArrayLiteral("{\\rtf1 before}\r\n\xB7\xB7Plim Notes 1.0.0.0\r\nGood\r\n"));

    DialogPrompter dialogs;
    fixture.noteList = std::make_unique<TNL>(NoteListServices{fixture.home.path(), fixture.settings.get(), &dialogs,
                                                              &fixture.sound, &fixture.shell, &fixture.clock});
    TNL& noteList = *fixture.noteList;
    QSignalSpy ended(&noteList, &TNL::ended);
    WhenDialogShows signal([&noteList] {
        noteList.Notes().at(1)->RT1()->setPlainText(QStringLiteral("after"));
        noteList.quitOnRequest();
    });
    noteList.show();

    QVERIFY(!signal.leftOpen);
    QVERIFY(noteList.hasEnded());
    QCOMPARE(ended.count(), 1);
    QVERIFY(savedText(fixture).contains(QStringLiteral("after")));
    QCOMPARE(readAll(damaged), damagedBytes);
}

void ProgramEndTest::endingWhileADialogIsOpen_data()
{
    QTest::addColumn<bool>("askedBySystem");
    QTest::addRow("exit command") << false;
    QTest::addRow("signal from the system") << true;
}

// The preferences, opened while the program runs, are up when the program is told to end.
void ProgramEndTest::endingWhileADialogIsOpen()
{
    QFETCH(bool, askedBySystem);
    NoteListFixture fixture;
    QDir().mkpath(fixture.bookPath(kBook));
    TNL& noteList = fixture.start();
    QSignalSpy ended(&noteList, &TNL::ended);
    noteList.Notes().at(1)->RT1()->setPlainText(QStringLiteral("typed"));

    WhenDialogShows request([&noteList, askedBySystem] {
        if (askedBySystem)
            noteList.quitOnRequest();
        else
            noteList.ExitButClick();
    });
    noteList.tvmPrefsClick();

    QVERIFY(!request.leftOpen);
    QVERIFY(noteList.hasEnded());
    QCOMPARE(ended.count(), 1);
    QVERIFY(savedText(fixture).contains(QStringLiteral("typed")));
}

// The exit's own save failed and asks whether to quit anyway; the system's request answers for the
// user, and nothing is saved or asked a second time.
void ProgramEndTest::terminationWhileTheExitAsksAboutUnsavedNotes()
{
    NoteListFixture fixture;
    QDir().mkpath(fixture.bookPath(kBook));
    TNL& noteList = fixture.start();
    QSignalSpy ended(&noteList, &TNL::ended);
    noteList.Notes().at(1)->RT1()->setPlainText(QStringLiteral("typed"));
    QVERIFY(QDir(fixture.bookPath(kBook)).removeRecursively());
    fixture.prompter.whileAsking = [&noteList] { noteList.quitOnRequest(); };

    noteList.ExitButClick();

    QVERIFY(noteList.hasEnded());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(fixture.prompter.shown.size(), 1);
    QCOMPARE(fixture.prompter.lastCaption(), QStringLiteral("Notes not saved"));
}

// The platform quits the program at the end of the session, when nobody is there to answer a question:
// a note that cannot be saved must not hold the program (and the log-out) up.
void ProgramEndTest::sessionEndDoesNotAsk()
{
    NoteListFixture fixture;
    QDir().mkpath(fixture.bookPath(kBook));
    TNL& noteList = fixture.start();
    ProgramEnd programEnd;
    connect(&programEnd, &ProgramEnd::requested, &noteList, &TNL::quitOnRequest);
    noteList.Notes().at(1)->RT1()->setPlainText(QStringLiteral("typed"));
    QVERIFY(QDir(fixture.bookPath(kBook)).removeRecursively());

    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);

    QVERIFY(noteList.hasEnded());
    QVERIFY(fixture.prompter.shown.isEmpty());
}

QTEST_MAIN(ProgramEndTest)
#include "tst_programend.moc"
