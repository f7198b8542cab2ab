/*
 * Runs one SMTP session over a QSslSocket without blocking the window: every wait goes through
 * waitUntil, a nested event loop that ends when a condition holds, the socket closes, Cancel is
 * pressed or TimeOut milliseconds pass. Connect opens the link, reads the 220 greeting, sends EHLO
 * (or HELO), upgrades with STARTTLS if asked and greets again, then logs in when a user name is
 * set. SendMail composes the message once and runs one MAIL, RCPT, DATA, RSET transaction for each
 * of To, CC and BCC; Quit ends the session. A refused reply goes through expect and ReportError,
 * while a lost link is thrown as LinkFailure and reported by failLink. Each of these closes the
 * socket.
 */
#include "mail/PNeSMTP.h"

#include "mail/MimeText.h"
#include "mail/PNeUtil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslSocket>
#include <QTimer>

namespace {

// Above this much unsent data, sending waits for the socket to drain.
constexpr qint64 maxUnsent = 256 * 1024;

// Lets the window repaint and Cancel be pressed between sends, but not after every line of a
// large attachment: a few times a second keeps it lively without slowing the transfer.
void processPendingEvents()
{
    // The timer is shared by every caller. The first call always processes events, because the
    // timer is not yet valid.
    static QElapsedTimer sinceLast;
    constexpr qint64 intervalMs = 20;
    if (sinceLast.isValid() && sinceLast.elapsed() < intervalMs)
        return;
    QCoreApplication::processEvents();
    sinceLast.start();
}

} // namespace

TPNeSMTP::TPNeSMTP(QObject* parent)
    : QObject(parent)
    , m_socket(new QSslSocket(this))
{
    connect(m_socket, &QAbstractSocket::connected, this, [this] {
        m_Connected = true;
        emit OnConnect();
    });
    connect(m_socket, &QAbstractSocket::disconnected, this, [this] {
        m_Connected = false;
        emit OnQuit();
    });
    // Kept for the report; the socket ends the handshake by itself unless they were accepted.
    connect(m_socket, &QSslSocket::sslErrors, this,
            [this](const QList<QSslError>& errors) { m_certificateErrors = errors; });
    connect(m_socket, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::HostLookupState)
            emit OnLookup();
        else if (state == QAbstractSocket::ConnectingState)
            emit OnConnecting();
    });
}

TPNeSMTP::~TPNeSMTP()
{
    // The signals are cut first, so that abort does not emit OnQuit from an object being
    // destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

quint16 TPNeSMTP::portNumber(const QString& port)
{
    bool ok = false;
    const uint number = port.trimmed().toUInt(&ok);
    // Port text that is not a number from 1 to 65535 falls back to 25. For example, "70000" or ""
    // gives 25, and " 587 " gives 587.
    return ok && number > 0 && number <= 65535 ? quint16(number) : quint16(25);
}

QString TPNeSMTP::localHostName()
{
    const QString name = QHostInfo::localHostName();
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

void TPNeSMTP::setAbort(bool abort)
{
    m_Abort = abort;
    // Quits the innermost wait at once, so Cancel acts now rather than at the timeout.
    if (abort && m_waitLoop)
        m_waitLoop->quit();
}

void TPNeSMTP::Connect()
{
    // Everything left over from an earlier session is cleared before a new connection starts.
    closeSocket();
    m_Error = false;
    m_Abort = false; // a Cancel of an earlier send must not stop this one
    m_ErrorText.clear();
    m_ReplyCode.clear();
    m_ReplyText.clear();
    m_replies.clear();
    m_extensions.clear();
    m_certificateErrors.clear();
    m_loginRefused = false;

    if (Security != SmtpSecurity::None && !QSslSocket::supportsSsl()) {
        failWith(QStringLiteral("The mail server settings ask for an encrypted connection, but this system's Qt "
                                "has no TLS."));
        return;
    }
    const quint16 port = portNumber(Port);
    try {
        // The certificate is checked against Host. Only errors listed in m_acceptedErrors are
        // ignored; any other error ends the handshake.
        m_socket->setPeerVerifyName(Host);
        m_socket->ignoreSslErrors(m_acceptedErrors);
        if (Security == SmtpSecurity::Tls)
            m_socket->connectToHostEncrypted(Host, port);
        else if (PNeUtil::IsIPAddress(Host))
            m_socket->connectToHost(QHostAddress(Host), port);
        else
            m_socket->connectToHost(Host, port);
        // With TLS the wait lasts until the handshake is done, not just until the TCP connection
        // is made.
        const WaitEnd end = waitUntil([this] {
            return Security == SmtpSecurity::Tls ? m_socket->isEncrypted()
                                                 : m_socket->state() == QAbstractSocket::ConnectedState;
        });
        if (end != WaitEnd::Done) {
            LinkFailure failure = failureFor(end);
            // Only a closed link or a timeout gets the host named. "Cancelled." and certificate
            // texts stay as they are.
            if (end == WaitEnd::Closed || end == WaitEnd::TimedOut)
                failure.text = QStringLiteral("Cannot connect to %1: %2").arg(Host, failure.text);
            throw failure;
        }
        m_Connected = true;
        ReadReply();
        if (!expect("220")) {
            ReportError(3);
            return;
        }
        greet();
        // greet cleared and fills the extension list again, so after STARTTLS the list is the one
        // the server gave over the encrypted link.
        if (!m_Error && Security == SmtpSecurity::StartTls) {
            startTls();
            if (!m_Error)
                greet();
        }
        if (!m_Error && !UserName.isEmpty())
            logIn();
        if (m_Error)
            return;
    } catch (const LinkFailure& failure) {
        failLink(failure);
        return;
    }
    // A Cancel that arrived after the connect's last wait is dropped, so it does not stop the send
    // that follows.
    m_Abort = false;
}

void TPNeSMTP::greet()
{
    m_extensions.clear();
    SendText("EHLO " + localHostName().toUtf8() + "\r\n");
    ReadReply();
    if (m_ReplyCode == QLatin1String("250")) {
        // The first line names the server; each further line is one extension.
        const QStringList lines = m_replies.lines();
        for (qsizetype i = 1; i < lines.size(); ++i)
            m_extensions << lines.at(i).toUpper();
        return;
    }
    // A server older than EHLO refuses it as unknown, and still knows HELO.
    if (!m_ReplyCode.startsWith(QLatin1Char('5'))) {
        ReportError(3);
        return;
    }
    SendText("HELO " + localHostName().toUtf8() + "\r\n");
    ReadReply();
    if (!expect("250"))
        ReportError(3);
}

// Returns the parameters of the extension named keyword, in upper case. "AUTH=PLAIN LOGIN" gives
// ["PLAIN", "LOGIN"]. A keyword without parameters, such as "STARTTLS", gives one empty string, so
// an empty result means the extension is not offered.
QStringList TPNeSMTP::extensionParameters(const QString& keyword) const
{
    for (const QString& extension : m_extensions) {
        // "AUTH PLAIN LOGIN", or "AUTH=PLAIN LOGIN" as some older servers write it.
        QStringList words = extension.split(QRegularExpression(QStringLiteral("[ =]")), Qt::SkipEmptyParts);
        if (!words.isEmpty() && words.takeFirst() == keyword)
            return words.isEmpty() ? QStringList{QString()} : words;
    }
    return {};
}

void TPNeSMTP::startTls()
{
    if (extensionParameters(QStringLiteral("STARTTLS")).isEmpty()) {
        failWith(QStringLiteral("The mail server %1 does not offer STARTTLS. Choose the security your mail "
                                "provider names (often TLS on port 465).")
                     .arg(Host));
        return;
    }
    SendText("STARTTLS\r\n");
    ReadReply();
    if (!expect("220")) {
        ReportError(3);
        return;
    }
    // Nothing the server sent before the handshake may count after it.
    m_replies.clear();
    m_socket->startClientEncryption();
    const WaitEnd end = waitUntil([this] { return m_socket->isEncrypted(); });
    // Connect catches this LinkFailure and reports it through failLink.
    if (end != WaitEnd::Done)
        throw failureFor(end);
}

void TPNeSMTP::logIn()
{
    const QStringList mechanisms = extensionParameters(QStringLiteral("AUTH"));
    const QByteArray user = UserName.toUtf8();
    const QByteArray password = Password.toUtf8();
    // This text replaces the secret in the trace, so the password never reaches
    // OnSendTextToSocket.
    const QByteArray hidden = "********\r\n";
    if (mechanisms.contains(QLatin1String("PLAIN"))) {
        // PLAIN is tried before LOGIN. It sends the base64 of NUL, user name, NUL and password in
        // one line.
        SendText("AUTH PLAIN " + (QByteArray(1, '\0') + user + '\0' + password).toBase64() + "\r\n",
                 "AUTH PLAIN " + hidden);
        ReadReply();
    } else if (mechanisms.contains(QLatin1String("LOGIN"))) {
        SendText("AUTH LOGIN\r\n");
        ReadReply();
        // Each 334 challenge gets the next value. Any other reply ends the exchange and is judged
        // by expect("235") below.
        if (m_ReplyCode == QLatin1String("334")) {
            SendText(user.toBase64() + "\r\n");
            ReadReply();
        }
        if (m_ReplyCode == QLatin1String("334")) {
            SendText(password.toBase64() + "\r\n", hidden);
            ReadReply();
        }
    } else {
        QString text = mechanisms.isEmpty()
                           ? QStringLiteral("The mail server %1 does not offer to log in.").arg(Host)
                           : QStringLiteral("The mail server %1 offers no way to log in that this program knows (%2).")
                                 .arg(Host, mechanisms.join(QLatin1Char(' ')));
        if (Security == SmtpSecurity::None)
            text += QStringLiteral(" Many servers offer it only over an encrypted connection: choose STARTTLS or TLS.");
        failWith(text);
        return;
    }
    if (!expect("235")) {
        // A 5xx reply means the server refused the login for good, as opposed to a passing
        // failure.
        m_loginRefused = m_ReplyCode.startsWith(QLatin1Char('5'));
        ReportError(5);
    }
}

bool TPNeSMTP::SendMail(TPNeMsg& message)
{
    // Every check throws before anything is sent, so a rejected message leaves the session as it
    // was.
    if (!m_Connected)
        throw TPNeSMTPError(QStringLiteral("Not connected."));
    if (message.From.isEmpty())
        throw TPNeSMTPError(QStringLiteral("\"From\" field not specified."));
    if (message.SendTo.isEmpty())
        throw TPNeSMTPError(QStringLiteral("\"SendTo\" field not specified."));
    for (const QString* field : {&message.From, &message.SendTo, &message.CC, &message.BCC}) {
        if (PNeUtil::HasControlCharacter(*field))
            throw TPNeSMTPError(QStringLiteral("The address \"%1\" holds a line break or another control character.")
                                    .arg(PNeUtil::OneLine(*field)));
    }
    // International domains go in their ASCII form; letters outside ASCII before the "@" would
    // need SMTPUTF8, which few servers offer.
    const QString sender = MimeText::asciiAddress(PNeUtil::CleanAddress(message.From, false));
    QStringList lists[] = {PNeUtil::SplitAddresses(message.SendTo), PNeUtil::SplitAddresses(message.CC),
                           PNeUtil::SplitAddresses(message.BCC)};
    for (QStringList& list : lists) {
        for (QString& address : list)
            address = MimeText::asciiAddress(address);
    }
    // Addresses are checked after the domains are converted, so only letters outside ASCII before
    // the "@" are refused.
    for (const QString& address : QStringList{sender} + lists[0] + lists[1] + lists[2]) {
        if (!MimeText::isPrintableAscii(address))
            throw TPNeSMTPError(QStringLiteral("The address \"%1\" has letters before the @ that mail servers do "
                                               "not take.")
                                    .arg(address));
    }

    m_SendPercent = 0;
    m_mayHaveBeenDelivered = false;
    // Setting the date is the only change sending makes to the message.
    message.Date = PNeUtil::MailDate(QDateTime::currentDateTime());
    const std::optional<QStringList> lines = ComposeMessage(message);
    // No lines means Cancel was pressed while attachments were encoded.
    if (!lines || m_Abort)
        return false;
    emit OnBeforeSend();

    // The composer sent 8-bit text only because the server offered to take it; say so.
    const bool eightBit = std::any_of(lines->cbegin(), lines->cend(), [](const QString& line) {
        return std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() > 0x7F; });
    });
    // The parameter is added to each MAIL FROM in SendToList.
    m_mailParameters = eightBit ? QByteArray(" BODY=8BITMIME") : QByteArray();

    try {
        // The lists are To, CC and BCC, each sent as its own transaction with the same lines. BCC
        // addresses appear only in RCPT TO, never in the text.
        for (const QStringList& list : lists) {
            // After a failed transaction the connection is closed; the other lists cannot go.
            if (!m_Connected)
                break;
            // ReportError closes the socket, so a failed or cancelled list stops the lists after
            // it.
            if (SendToList(sender, list, *lines) < 1)
                ReportError(0);
        }
    } catch (const LinkFailure& failure) {
        failLink(failure);
        if (m_mayHaveBeenDelivered)
            throw TPNeSMTPError(
                failure.text +
                QStringLiteral(" The mail server had the whole message, so it may have been delivered."));
        throw TPNeSMTPError(failure.text);
    }
    if (m_SendPercent < 100)
        emit OnSendProgress(100);
    emit OnAfterSend();
    return true;
}

// Returns 1 when the list was sent or holds nobody, and 0 on Cancel. A negative number names the
// step whose reply was refused: -1 MAIL, -2 RCPT, -3 DATA, -4 end of data, -5 RSET.
int TPNeSMTP::SendToList(const QString& sender, const QStringList& list, const QStringList& lines)
{
    QStringList addresses;
    for (const QString& address : list) {
        // An empty entry (a trailing comma) names nobody; the server would refuse the whole list.
        if (!address.isEmpty())
            addresses.append(address);
    }
    if (addresses.isEmpty())
        return 1;
    bool endOfDataSent = false;
    try {
        SendText("MAIL FROM:<" + sender.toUtf8() + ">" + m_mailParameters + "\r\n");
        ReadReply();
        if (!expect("250"))
            return -1;
        for (const QString& address : addresses) {
            SendText("RCPT TO:<" + address.toUtf8() + ">\r\n");
            ReadReply();
            if (!expect("250"))
                return -2;
        }
        SendText("DATA\r\n");
        ReadReply();
        if (!expect("354"))
            return -3;

        quint16 threshold = SendProgressStep;
        const qint64 count = lines.size();
        for (qint64 i = 0; i < count; ++i) {
            SendText(lines.at(i).toLatin1() + "\r\n");
            m_SendPercent = PNeUtil::roundedPercent(i + 1, count);
            if (m_SendPercent >= threshold) {
                emit OnSendProgress(m_SendPercent);
                threshold += SendProgressStep;
            }
            processPendingEvents();
            if (m_Abort)
                return 0;
        }
        // Ends the data with a line holding only a dot.
        SendText("\r\n.\r\n");
        // The flag is set only while the reply to the end of the data is awaited.
        endOfDataSent = true;
        ReadReply();
        endOfDataSent = false;
        if (!expect("250"))
            return -4;
        // RSET makes the next list start a fresh transaction.
        SendText("RSET\r\n");
        ReadReply();
        if (!expect("250"))
            return -5;
    } catch (const LinkFailure& failure) {
        // Once the end-of-data marker has left this side, only the server's answer, now lost,
        // would tell whether it took the message.
        m_mayHaveBeenDelivered = endOfDataSent && m_socket->bytesToWrite() == 0;
        // A Cancel during a wait counts like a Cancel between lines: 0, with no exception.
        if (failure.kind == WaitEnd::Aborted)
            return 0;
        throw;
    }
    emit OnSendProgress(100);
    return 1;
}

void TPNeSMTP::Quit()
{
    if (!m_Connected)
        return;
    // After a Cancel no QUIT is sent; the socket is simply closed.
    if (!m_Abort) {
        try {
            SendText("QUIT\r\n");
            ReadReply();
            if (!expect("221"))
                ReportError(4);
        } catch (const LinkFailure& failure) {
            failLink(failure);
        }
    }
    closeSocket();
}

void TPNeSMTP::ReportError(int stage)
{
    Q_UNUSED(stage) // the stage helps reading the callers; listeners get the server's reply
    m_Error = true;
    // The server's own words, whole: they often say what to change.
    constexpr int maxShown = 300;
    // The error text is the server's last reply line, cut to 300 characters. The reply code and
    // text are used only when that line is empty.
    m_ErrorText = QString::fromUtf8(m_replies.lastLine()).trimmed().left(maxShown);
    if (m_ErrorText.isEmpty())
        m_ErrorText = (m_ReplyCode + QLatin1Char(' ') + m_ReplyText).trimmed();
    closeSocket();
    emit OnError(m_ReplyCode.toInt(), m_ReplyText);
}

// Only marks the error. Reporting it and closing the link are left to the caller.
bool TPNeSMTP::expect(const char* code)
{
    const bool accepted = m_ReplyCode == QLatin1String(code);
    if (!accepted)
        m_Error = true;
    return accepted;
}

void TPNeSMTP::failLink(const LinkFailure& failure)
{
    // The reply code is cleared, so listeners get 0 as the code. m_ReplyText keeps at most 64
    // characters, while m_ErrorText keeps the whole text.
    m_Error = true;
    m_ReplyCode.clear();
    m_ReplyText = failure.text.left(64);
    m_ErrorText = failure.text;
    closeSocket();
    emit OnError(0, failure.text);
}

void TPNeSMTP::failWith(const QString& text)
{
    m_Error = true;
    m_ReplyCode.clear();
    m_ReplyText = text.left(64);
    m_ErrorText = text;
    closeSocket();
    emit OnError(0, text);
}

void TPNeSMTP::closeSocket()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_Connected = false;
    m_replies.clear();
}

void TPNeSMTP::SendText(const QByteArray& text, const QByteArray& trace)
{
    processPendingEvents();
    // Writing to a link that is not connected fails as a closed link, which SendMail and Connect
    // turn into errors.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        throw failureFor(WaitEnd::Closed);
    m_socket->write(text);
    // The trace string is built only when something listens for it.
    if (isSignalConnected(QMetaMethod::fromSignal(&TPNeSMTP::OnSendTextToSocket)))
        emit OnSendTextToSocket(QString::fromLatin1(trace.isEmpty() ? text : trace));
    // Above 256 KiB unsent, sending waits until the socket holds at most 128 KiB. This keeps large
    // attachments from piling up in memory.
    if (m_socket->bytesToWrite() > maxUnsent) {
        const WaitEnd end = waitUntil([this] { return m_socket->bytesToWrite() <= maxUnsent / 2; });
        if (end != WaitEnd::Done)
            throw failureFor(end);
    }
}

void TPNeSMTP::ReadReply()
{
    SmtpReplyReader::Progress progress = SmtpReplyReader::Progress::NeedMore;
    // Each wake-up appends what arrived and lets the reader go on. The wait ends once a whole
    // reply, or a broken one, has been read.
    const WaitEnd end = waitUntil([this, &progress] {
        m_replies.append(m_socket->readAll());
        progress = m_replies.advance();
        return progress != SmtpReplyReader::Progress::NeedMore;
    });
    if (end != WaitEnd::Done)
        throw failureFor(end);
    // A reply that cannot be parsed is treated as a closed link, using the reader's own message.
    if (progress == SmtpReplyReader::Progress::Malformed)
        throw LinkFailure{WaitEnd::Closed, m_replies.error()};
    m_ReplyCode = m_replies.code();
    m_ReplyText = m_replies.text();
    processPendingEvents();
    emit OnReceiveTextFromSocket(QString::fromLatin1(m_replies.lastLine()));
}

// done is checked before each run of the loop, so a condition that already holds returns at once.
// done comes before Cancel, so a reply that has arrived wins. The deadline covers the whole wait,
// and any socket signal wakes the loop to check again.
TPNeSMTP::WaitEnd TPNeSMTP::waitUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline{qint64(TimeOut)};
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_socket, &QIODevice::readyRead, &loop, &QEventLoop::quit);
    connect(m_socket, &QIODevice::bytesWritten, &loop, &QEventLoop::quit);
    connect(m_socket, &QAbstractSocket::stateChanged, &loop, &QEventLoop::quit);
    connect(m_socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    connect(m_socket, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
    // The outer loop is saved and restored, so nested waits each leave setAbort pointing at the
    // innermost loop.
    QEventLoop* outer = m_waitLoop;
    m_waitLoop = &loop;
    const auto restore = qScopeGuard([this, outer] { m_waitLoop = outer; });
    for (;;) {
        if (done())
            return WaitEnd::Done;
        if (m_Abort)
            return WaitEnd::Aborted;
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            return WaitEnd::Closed;
        if (deadline.hasExpired())
            return WaitEnd::TimedOut;
        // At least 1 ms, so a deadline that is about to expire still starts the timer.
        timer.start(std::chrono::milliseconds(qMax<qint64>(1, deadline.remainingTime())));
        loop.exec();
    }
}

TPNeSMTP::LinkFailure TPNeSMTP::failureFor(WaitEnd end) const
{
    switch (end) {
    case WaitEnd::TimedOut:
        // Milliseconds are rounded up to seconds, so a TimeOut of 30500 reads as 31 seconds.
        return {end, QStringLiteral("The mail server did not answer within %1 seconds.").arg((TimeOut + 999) / 1000)};
    case WaitEnd::Aborted:
        return {end, QStringLiteral("Cancelled.")};
    case WaitEnd::Closed:
    case WaitEnd::Done:
        break;
    }
    // Certificate problems come before the socket's own error text, since they say why the
    // handshake ended.
    if (!m_certificateErrors.isEmpty()) {
        QStringList problems;
        for (const QSslError& error : m_certificateErrors)
            problems << error.errorString();
        return {WaitEnd::Closed, QStringLiteral("the mail server's certificate cannot be trusted: ") +
                                     problems.join(QStringLiteral("; "))};
    }
    // A plain close by the server, or an unknown error, gets the general text below instead of the
    // socket's.
    if (m_socket->error() != QAbstractSocket::UnknownSocketError &&
        m_socket->error() != QAbstractSocket::RemoteHostClosedError)
        return {WaitEnd::Closed, m_socket->errorString()};
    return {WaitEnd::Closed, QStringLiteral("The mail server closed the connection.")};
}
