// Puts the program's tray icon into a real notification area (run under Xvfb with a tray host),
// then clicks it with xdotool and checks that the clicks arrive as the component's events.
// Exit code 0 when the icon was embedded and both clicks were seen.

#include "widgets/SystrayPersist.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <unistd.h>

namespace {

// Returns the first visible top-level window whose class is Qt's tray icon window, or null while
// the icon is not yet embedded or after it has been removed.
QWidget* embeddedIconWindow()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (qstrcmp(window->metaObject()->className(), "QSystemTrayIconSys") == 0 && window->isVisible())
            return window;
    }
    return nullptr;
}

bool clickIcon(WId window, const QStringList& clickArguments)
{
    // Moves the pointer to offset 4,4 inside the icon's window, then clicks. The caller's
    // arguments follow "click", so {"1"} makes a single left-button click.
    QStringList arguments{QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                          QStringLiteral("4"),         QStringLiteral("4"),        QStringLiteral("click")};
    arguments += clickArguments;
    // A non-zero exit, or xdotool failing to start or crashing, counts as failure.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

int fail(const char* why)
{
    std::fprintf(stderr, "tray probe: %s\n", why);
    return 1;
}

// A crash inside the platform's tray code is otherwise just "Segmentation fault" in a CI log.
void printBacktraceAndDie(int signalNumber)
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    static const char heading[] = "tray probe: crashed; backtrace:\n";
    (void)!write(STDERR_FILENO, heading, sizeof heading - 1);
    // Writes the symbols straight to the descriptor instead of building a string list, which keeps
    // allocation out of the signal handler.
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    // Restoring the default action and raising again lets the process still die from the original
    // signal, so the CI job sees a crash rather than a normal exit.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

int main(int argc, char* argv[])
{
    // The handlers go in before QApplication, so crashes during platform set-up are caught too.
    std::signal(SIGSEGV, printBacktraceAndDie);
    std::signal(SIGABRT, printBacktraceAndDie);
    QApplication app(argc, argv);
    // Waits up to 15 seconds for a tray host to start under the virtual display.
    if (!QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000))
        return fail("no notification area appeared");
    std::fprintf(stderr, "tray probe: notification area found\n");

    TSystrayPersist tray;
    tray.setHint(QStringLiteral("Plim Notes"));
    QStringList events;
    tray.OnLeftClick = [&events](TSystrayPersist*) { events << QStringLiteral("LeftClick"); };
    tray.OnDblClick = [&events](TSystrayPersist*) { events << QStringLiteral("DblClick"); };
    if (!tray.isTrayAvailable() || !tray.isAdded())
        return fail("the component does not see the tray");

    QWidget* icon = nullptr;
    // The lambda stores the found window in icon, so the window can be used after the wait.
    if (!QTest::qWaitFor([&icon] { return (icon = embeddedIconWindow()) != nullptr; }, 10000))
        return fail("the icon was not embedded in the tray");
    QTest::qWait(300);

    if (!clickIcon(icon->winId(), {QStringLiteral("1")}))
        return fail("xdotool failed");
    if (!QTest::qWaitFor([&events] { return events.contains(QStringLiteral("LeftClick")); }, 5000))
        return fail("a left click on the icon raised no event");

    events.clear();
    // Two left clicks 60 ms apart, which the next check expects the component to report as a
    // double click.
    if (!clickIcon(icon->winId(), {QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                                   QStringLiteral("60"), QStringLiteral("1")}))
        return fail("xdotool failed");
    if (!QTest::qWaitFor([&events] { return events.contains(QStringLiteral("DblClick")); }, 5000))
        return fail("a double click on the icon raised no double-click event");

    tray.setEnabled(false);
    // Disabling the component should remove the icon's window from the tray.
    if (!QTest::qWaitFor([] { return embeddedIconWindow() == nullptr; }, 5000))
        return fail("the icon stayed after the component was disabled");
    std::printf("tray probe: icon shown, clicked and removed\n");
    return 0;
}
