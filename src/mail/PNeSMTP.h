#pragma once

#include "mail/PNeMsg.h"
#include "mail/SmtpReplyReader.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

#include <QSslError>

class QEventLoop;
class QSslSocket;

// How the connection to the mail server is protected: not at all, by STARTTLS after the greeting
// (usually port 587), or by TLS from the first byte (usually port 465).
enum class SmtpSecurity { None, StartTls, Tls };

// What SendMail raises when it cannot start or when the connection fails under it.
class TPNeSMTPError final : public std::exception {
public:
    explicit TPNeSMTPError(QString text)
        : m_text(std::move(text))
        , m_bytes(m_text.toUtf8())
    {}
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_bytes.constData(); }

private:
    QString m_text;
    QByteArray m_bytes;
};

// An SMTP client that sends TPNeMsg messages to one server: Connect (EHLO, or HELO for a server
// that does not know EHLO; STARTTLS or TLS; a login), any number of SendMail, Quit. It runs on the
// user-interface thread; every wait for the server runs the event loop, so windows repaint and a
// Cancel button can set Abort, and no wait lasts longer than TimeOut. A server certificate the
// system does not trust ends the connection unless the caller accepted its very errors before.
// Composing a message text also lives here, because it needs the client's host, the server's
// extensions, its abort flag and its encoding events.
class TPNeSMTP final : public QObject {
    Q_OBJECT
public:
    explicit TPNeSMTP(QObject* parent = nullptr);
    ~TPNeSMTP() override;

    // Published settings, read when an operation starts.
    QString Port = QStringLiteral("25"); // 25 when not a number
    QString Host;                        // name or dotted IPv4 address
    quint16 EncodeProgressStep = 10;
    quint16 SendProgressStep = 10;
    quint32 TimeOut = 60000; // milliseconds allowed for each connection step and each server reply
    SmtpSecurity Security = SmtpSecurity::None;
    QString UserName; // logs in when not empty (AUTH PLAIN, else LOGIN)
    QString Password;

    // Opens the connection and greets the server; Error() tells the outcome, nothing is raised.
    void Connect();
    // Sends one message: one mail transaction for each non-empty To, CC and BCC list. False when
    // aborted before anything was sent. Raises TPNeSMTPError when it cannot start ("Not connected.",
    // missing sender or recipient, an address holding a line break), when an attachment cannot be
    // read, and when the connection fails or the server stops answering.
    bool SendMail(TPNeMsg& message);
    // Says goodbye (unless aborted) and closes the connection; nothing when not connected.
    void Quit();

    bool Abort() const { return m_Abort; }
    // Cancel: also ends a wait for the server that is under way.
    void setAbort(bool abort);

    bool Error() const { return m_Error; }
    bool Connected() const { return m_Connected; }
    QString ReplyCode() const { return m_ReplyCode; }
    QString ReplyText() const { return m_ReplyText; }
    // A readable account of the last failure: the refused reply, or what went wrong with the link.
    QString ErrorText() const { return m_ErrorText; }
    // After a SendMail that was cancelled or cut off: the server had been handed the whole message
    // and its answer was not heard, so the message may have been delivered.
    bool MayHaveBeenDelivered() const { return m_mayHaveBeenDelivered; }
    quint16 SendPercent() const { return m_SendPercent; }

    // The certificate problems of the last connection, empty when there were none.
    QList<QSslError> CertificateErrors() const { return m_certificateErrors; }
    // Lets the next connections go on despite exactly these problems with exactly these
    // certificates, once the user has seen them and chosen to.
    void acceptCertificateErrors(const QList<QSslError>& errors) { m_acceptedErrors = errors; }
    // The extensions the server named in its answer to EHLO, keywords in upper case.
    QStringList Extensions() const { return m_extensions; }
    // The server refused the user name and password of the last connection.
    bool LoginRefused() const { return m_loginRefused; }
    quint16 EncodePercent() const { return m_EncodePercent; }

    // The message text, line by line without line ends, each character standing for one byte;
    // nullopt when Abort was set while an attachment was encoded.
    std::optional<QStringList> ComposeMessage(const TPNeMsg& message);
    // Fills file.EncodedLines; false (and nothing changed) when aborted.
    bool EncodeAttachment(TAttachedFile& file);

    // Port text as a number, 25 when it is none.
    static quint16 portNumber(const QString& port);
    // The name given in HELO and in Message-Id.
    static QString localHostName();

signals:
    void OnConnect();
    void OnQuit();
    void OnError(int error, const QString& msg);
    void OnBeforeSend();
    void OnAfterSend();
    void OnEncodeStart(const QString& fileName, qint64 bytesCount);
    void OnEncodeProgress(quint16 percent);
    void OnEncodeEnd();
    void OnSendProgress(quint16 percent);
    void OnLookup();
    void OnConnecting();
    void OnSendTextToSocket(const QString& s);
    void OnReceiveTextFromSocket(const QString& s);

private:
    enum class WaitEnd { Done, TimedOut, Closed, Aborted };
    struct LinkFailure {
        WaitEnd kind;
        QString text;
    };

    void SendText(const QByteArray& text, const QByteArray& trace = {});
    void greet();
    void startTls();
    void logIn();
    void failWith(const QString& text);
    // The words after an extension's keyword; empty when the server did not name it, one empty
    // word when it named it alone.
    QStringList extensionParameters(const QString& keyword) const;
    void ReadReply();
    int SendToList(const QString& sender, const QStringList& list, const QStringList& lines);
    void ReportError(int stage);
    bool expect(const char* code);
    void failLink(const LinkFailure& failure);
    void closeSocket();
    WaitEnd waitUntil(const std::function<bool()>& done);
    LinkFailure failureFor(WaitEnd end) const;

    QSslSocket* m_socket;
    QEventLoop* m_waitLoop = nullptr;
    SmtpReplyReader m_replies;
    QStringList m_extensions;
    QByteArray m_mailParameters; // after MAIL FROM:<...>
    QList<QSslError> m_certificateErrors;
    QList<QSslError> m_acceptedErrors;
    bool m_Error = false;
    bool m_Connected = false;
    bool m_Abort = false;
    bool m_mayHaveBeenDelivered = false;
    bool m_loginRefused = false;
    QString m_ReplyCode;
    QString m_ReplyText;
    QString m_ErrorText;
    quint16 m_SendPercent = 0;
    quint16 m_EncodePercent = 0;
};
