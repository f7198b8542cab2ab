#include "app/NoteList.h"
#include "app/ProgramEnd.h"
#include "mail/KeychainPasswordStore.h"
#include "mail/MailPasswords.h"
#include "note/SystemPrinterSink.h"
#include "platform/AutoStart.h"
#include "platform/Clock.h"
#include "platform/DesktopShell.h"
#include "platform/DesktopSound.h"
#include "platform/DialogPrompter.h"
#include "platform/ProgramDirectory.h"
#include "platform/SingleInstanceGuard.h"
#include "platform/TerminationSignals.h"
#include "prefs/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QSessionManager>

int main(int argc, char* argv[])
{
    // The program places its own windows, which a Wayland compositor does not allow.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qgetenv("XDG_SESSION_TYPE") == "wayland")
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plim Notes"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/plimnotes.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("plimnotes"));

    const QString programDirectory = ProgramDirectory::resolve(QApplication::applicationDirPath());
    QDir().mkpath(programDirectory);

    SingleInstanceGuard singleCopy(programDirectory);
    if (singleCopy.anotherCopyIsRunning())
        return 0;

    SettingsStore settings;
    DialogPrompter prompter;
    DesktopSound sound(programDirectory);
    DesktopShell shell;
    SystemClock clock;
    SystemAutoStart autoStart(QApplication::applicationFilePath());
    SystemPrinterSink printer;
    KeychainPasswordStore keychain;
    MailPasswords mailPasswords(&keychain);

    TNL noteList(
        {programDirectory, &settings, &prompter, &sound, &shell, &clock, &autoStart, &printer, &mailPasswords});
    QObject::connect(&singleCopy, &SingleInstanceGuard::raiseRequested, &noteList, &TNL::bringToFront);
    // From here on a request to end saves first; before, no note is loaded and the default ending loses nothing.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &noteList, &TNL::quitOnRequest);
    ProgramEnd programEnd;
    QObject::connect(&programEnd, &ProgramEnd::requested, &noteList, &TNL::quitOnRequest);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &noteList, &TNL::quitOnRequest);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &noteList, [&noteList](QSessionManager&) {
        noteList.SaveRegStuff();
        noteList.saveChangedNotes();
    });
    // Every event loop ends, a dialog's too; the note list has saved.
    QObject::connect(&noteList, &TNL::ended, &app, [] { QCoreApplication::exit(0); });
    noteList.show();
    // The request to end can come while a message of the start-up is up, before the event loop runs.
    if (noteList.hasEnded())
        return 0;
    return app.exec();
}
