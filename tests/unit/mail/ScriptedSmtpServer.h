#pragma once

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <optional>

// A tiny SMTP server on a loopback port for tests that need what a real server will not do on
// demand: replies in pieces, odd codes, silence, a connection dropped mid-way. It answers like a
// plain server unless `script` says otherwise for a command line ("." stands for the end of data).
class ScriptedSmtpServer final : public QObject {
public:
    struct Reply {
        QList<QByteArray> pieces; // written one after another, `gapMs` apart
        int gapMs = 30;
        bool close = false; // drop the connection after the pieces
    };
    struct Transaction {
        QByteArray from;
        QList<QByteArray> recipients;
        QByteArray data;
        bool complete = false;
    };

    Reply greeting{{"220 scripted ready\r\n"}};
    std::function<std::optional<Reply>(const QByteArray& command)> script;
    QList<QByteArray> commands;      // every command line, and "." for each end of data
    QList<Transaction> transactions; // one per DATA command
    QList<QByteArray> log;           // "S:" piece written / "C:" command read, in time order

    explicit ScriptedSmtpServer(QObject* parent = nullptr)
        : QObject(parent) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &ScriptedSmtpServer::accept);
    }

    quint16 port() const { return m_server.serverPort(); }
    bool clientGone() const { return !m_client || m_client->state() == QAbstractSocket::UnconnectedState; }

    static Reply answer(const QByteArray& text) { return Reply{{text}}; }
    static Reply silence() { return Reply{}; }
    static Reply hangUp() { return Reply{{}, 0, true}; }

private:
    void accept() {
        QTcpSocket* socket = m_server.nextPendingConnection();
        if (m_client) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        m_client = socket;
        connect(socket, &QTcpSocket::readyRead, this, &ScriptedSmtpServer::read);
        send(greeting);
    }

    void send(const Reply& reply) {
        int delay = 0;
        for (const QByteArray& piece : reply.pieces) {
            QTimer::singleShot(delay, this, [this, piece] {
                if (m_client && m_client->state() == QAbstractSocket::ConnectedState) {
                    log << "S:" + piece;
                    m_client->write(piece);
                    m_client->flush();
                }
            });
            delay += reply.gapMs;
        }
        if (reply.close) {
            QTimer::singleShot(delay, this, [this] {
                if (m_client)
                    m_client->disconnectFromHost();
            });
        }
    }

    void read() {
        m_buffer += m_client->readAll();
        for (;;) {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end < 0)
                return;
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            if (m_inData) {
                if (line != ".") {
                    transactions.last().data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
                    continue;
                }
                m_inData = false;
                transactions.last().complete = true;
            }
            handle(line);
        }
    }

    void handle(const QByteArray& line) {
        commands << line;
        log << "C:" + line;
        const QByteArray verb = line.left(4).toUpper();
        if (verb == "MAIL")
            m_from = line.mid(10);
        else if (verb == "RCPT")
            m_recipients << line.mid(8);
        std::optional<Reply> reply = script ? script(line) : std::nullopt;
        if (!reply) {
            if (verb == "HELO")
                reply = answer("250 hello\r\n");
            else if (verb == "DATA")
                reply = answer("354 go ahead\r\n");
            else if (verb == "QUIT")
                reply = Reply{{"221 bye\r\n"}, 0, true};
            else if (verb == "RSET")
                reply = answer("250 reset\r\n");
            else
                reply = answer(line == "." ? "250 queued\r\n" : "250 ok\r\n");
        }
        if (verb == "DATA" && !reply->pieces.isEmpty() && reply->pieces.first().startsWith("354")) {
            transactions << Transaction{m_from, m_recipients, {}, false};
            m_inData = true;
        }
        if (verb == "RSET" || line == ".") {
            m_from.clear();
            m_recipients.clear();
        }
        send(*reply);
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_buffer;
    bool m_inData = false;
    QByteArray m_from;
    QList<QByteArray> m_recipients;
};
