#include "app/NoteList.h"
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
    TerminationSignals terminationSignals;
    SystemAutoStart autoStart(QApplication::applicationFilePath());
    SystemPrinterSink printer;

    TNL noteList({programDirectory, &settings, &prompter, &sound, &shell, &clock, &autoStart, &printer});
    QObject::connect(&singleCopy, &SingleInstanceGuard::raiseRequested, &noteList, &TNL::bringToFront);
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &noteList, &TNL::quitOnRequest);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &noteList, [&noteList](QSessionManager&) {
        noteList.SaveRegStuff();
        noteList.saveChangedNotes();
    });
    noteList.show();
    return app.exec();
}
