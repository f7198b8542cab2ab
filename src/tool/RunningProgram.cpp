#include "tool/RunningProgram.h"

#include "platform/SingleInstanceGuard.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr int kConnectWaitMs = 1000;
}

namespace RunningProgram {

bool isRunning(const QString& programDirectory)
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstanceGuard::serverName(programDirectory));
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectWaitMs);
    return true;
}

} // namespace RunningProgram

StoreWriteLock::StoreWriteLock(const QString& programDirectory)
    : m_programDirectory(programDirectory)
{}

StoreWriteLock::~StoreWriteLock() = default;

bool StoreWriteLock::acquire()
{
    if (RunningProgram::isRunning(m_programDirectory))
        return false;
    const QString name = SingleInstanceGuard::serverName(m_programDirectory);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(name))
        return true;
    // The name is taken: either a copy started just now, or a crashed copy left its socket file.
    if (RunningProgram::isRunning(m_programDirectory)) {
        m_server.reset();
        return false;
    }
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        m_server.reset(); // writing without the lock beats not writing; nobody is running
    return true;
}
