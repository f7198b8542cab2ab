#include "platform/TerminationSignals.h"

// Windows ends a windowed program through its session-end messages, which Qt turns into
// commitDataRequest / aboutToQuit; there is nothing to listen for here.
struct TerminationSignals::Private {};

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
    , d(new Private)
{}

TerminationSignals::~TerminationSignals()
{
    delete d;
}
