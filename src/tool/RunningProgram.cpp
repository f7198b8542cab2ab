/*
 * Decides whether the program runs on a directory by trying to connect to its local socket,
 * waiting at most a second. It also takes the directory's store lock for the tool, and falls back
 * to that socket test only when no lock can be made at all.
 */
#include "tool/RunningProgram.h"

#include "platform/SingleInstanceGuard.h"

#include <QDir>
#include <QLocalSocket>

namespace {
// Bounds the wait both for the connection and for the disconnect that follows it.
constexpr int kConnectWaitMs = 1000;
}

namespace RunningProgram {

bool isRunning(const QString& programDirectory)
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstanceGuard::serverName(programDirectory));
    // A server that does not accept within the wait counts as not running.
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    socket.disconnectFromServer();
    // The wait for disconnection happens only if the socket has not already closed.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectWaitMs);
    return true;
}

} // namespace RunningProgram

StoreWriteLock::StoreWriteLock(const QString& programDirectory)
    : m_programDirectory(programDirectory)
    , m_lock(programDirectory)
{}

bool StoreWriteLock::acquire()
{
    QDir().mkpath(m_programDirectory);
    switch (m_lock.tryLock()) {
    case StoreLock::Result::Acquired:
        return true;
    case StoreLock::Result::Busy:
        return false;
    // The lock could not be made at all. Busy and Acquired settle the answer; only this case asks
    // the socket.
    case StoreLock::Result::Unavailable:
        break;
    }
    // Writing will most likely fail here too and say why; a program that answers still stops it.
    return !RunningProgram::isRunning(m_programDirectory);
}
