#pragma once

#include <QString>

#include <memory>

class QLocalServer;

// Whether the program runs on a store, told the way the program itself tells it: by its local
// socket (named after the program directory) answering a connection. The tool only connects and
// disconnects; it never asks the program for anything.
namespace RunningProgram {

bool isRunning(const QString& programDirectory);

} // namespace RunningProgram

// Holds the program's socket name while the tool writes into the store, so that a copy of the
// program started meanwhile finds a "running copy" and ends instead of loading half-written notes.
class StoreWriteLock final {
public:
    explicit StoreWriteLock(const QString& programDirectory);
    ~StoreWriteLock();

    // False when the program runs (or took the name first).
    bool acquire();

private:
    QString m_programDirectory;
    std::unique_ptr<QLocalServer> m_server;
};
