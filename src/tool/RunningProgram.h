#pragma once

#include "platform/StoreLock.h"

#include <QString>

// Whether the program runs on a store, asked on its local socket (named after the program
// directory's real path) answering a connection. The tool only connects and disconnects; it
// never asks the program for anything. Only for a directory where no lock file can be made: the
// directory's lock says it otherwise.
namespace RunningProgram {

bool isRunning(const QString& programDirectory);

} // namespace RunningProgram

// Holds the program directory's lock while the tool writes into the store: the lock the program
// holds for as long as it runs, whatever path or HOME it was started with, so the tool never
// writes under a running program, and a copy of the program started meanwhile waits for the tool
// instead of loading half-written notes.
class StoreWriteLock final {
public:
    explicit StoreWriteLock(const QString& programDirectory);

    // False when the program runs on the directory (or another import writes there). Creates the
    // program directory when it is missing, as the import is about to write there.
    bool acquire();

private:
    QString m_programDirectory;
    StoreLock m_lock;
};
