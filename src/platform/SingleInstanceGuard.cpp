#include "platform/SingleInstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
constexpr int kConnectWaitMs = 1000;
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& programDirectory, QObject* parent)
    : QObject(parent)
    , m_name(serverName(programDirectory))
{}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::serverName(const QString& programDirectory)
{
    const QByteArray key = (QDir::homePath() + QLatin1Char('|') + QDir::cleanPath(programDirectory)).toUtf8();
    return QStringLiteral("plimnotes-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

bool SingleInstanceGuard::anotherCopyIsRunning()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(kConnectWaitMs)) {
        socket.write(kRaise);
        socket.waitForBytesWritten(kConnectWaitMs);
        socket.disconnectFromServer();
        return true;
    }

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A copy that crashed leaves its socket file behind; nobody answered on it above.
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
    return false;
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
