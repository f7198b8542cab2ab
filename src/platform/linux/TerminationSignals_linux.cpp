/*
 * Turns SIGTERM, SIGHUP and SIGINT into a Qt signal. Each handler writes one byte into one end of
 * a local socket pair. A QSocketNotifier on the other end wakes the event loop, drains the byte
 * and emits terminationRequested. The destructor puts back the default action for the three
 * signals.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: one byte down the pipe, read on the event loop.
void forwardSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}
} // namespace

struct TerminationSignals::Private {
    QSocketNotifier* notifier = nullptr;
};

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
    , d(new Private)
{
    // If the socket pair cannot be made, no handlers are installed, so these signals keep their
    // default action and terminationRequested is never emitted.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    d->notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // Reading the byte empties the socket; otherwise the notifier would keep reporting it as
        // readable and fire again.
        [[maybe_unused]] const ssize_t bytesRead = ::read(g_signalPipe[1], &byte, 1);
        emit terminationRequested();
    });

    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Restoring SIG_DFL stops later signals from going through forwardSignal once this object and
    // its notifier are gone.
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        ::signal(signalNumber, SIG_DFL);
    delete d;
}
