#include "platform/SingleInstanceGuard.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
constexpr int kConnectWaitMs = 1000;
// How long a new copy waits for a directory that is held but where nobody answers: a first copy
// between taking the lock and listening, or the tool writing notes, lets go within it.
constexpr int kHandOverWaitMs = 5000;
constexpr int kRetryMs = 100;
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& programDirectory, QObject* parent)
    : QObject(parent)
    , m_directory(programDirectory)
    , m_name(serverName(programDirectory))
    , m_lock(programDirectory)
{}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::serverName(const QString& programDirectory)
{
    const QFileInfo directory(programDirectory);
    const QString canonical = directory.canonicalFilePath();
    const QString key = canonical.isEmpty() ? QDir::cleanPath(directory.absoluteFilePath()) : canonical;
    return QStringLiteral("plimnotes-") +
           QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

bool SingleInstanceGuard::anotherCopyIsRunning()
{
    const QDeadlineTimer deadline(kHandOverWaitMs);
    for (;;) {
        const StoreLock::Result lock = m_lock.tryLock();
        if (lock == StoreLock::Result::Acquired) {
            listen();
            return false;
        }
        if (askToRaise())
            return true;
        if (lock == StoreLock::Result::Unavailable) {
            // No lock file can be made here (a read-only directory): the socket alone tells.
            listen();
            return false;
        }
        if (deadline.hasExpired()) {
            qWarning("Plim Notes: %s is in use by a process that does not answer (a copy of another user, or "
                     "plimnotes-tool writing notes); this copy ends",
                     qUtf8Printable(QDir::toNativeSeparators(m_directory)));
            return true;
        }
        QThread::msleep(kRetryMs);
    }
}

bool SingleInstanceGuard::askToRaise() const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    socket.write(kRaise);
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstanceGuard::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A copy that was killed leaves its socket file behind; nobody answered on it above.
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
}

void SingleInstanceGuard::acceptConnections()
{
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            if (client->readAll().contains(kRaise.trimmed()))
                emit raiseRequested();
        });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    }
}
