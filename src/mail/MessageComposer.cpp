// The message text of TPNeSMTP: headers, body encoding and attachments.
#include "mail/Base64EncodingStream.h"
#include "mail/PNeSMTP.h"
#include "mail/PNeUtil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QStringEncoder>

namespace {

constexpr qint64 blockSize = 1024;

// Turns text into the bytes of one character set, and tells whether all of it fitted.
class CharsetEncoder {
public:
    explicit CharsetEncoder(const QString& charset)
        : m_encoder(charset.toLatin1().constData()) {}
    bool isValid() const { return m_encoder.isValid(); }
    bool fits(const QString& text) {
        m_encoder.resetState();
        const QByteArray ignored = m_encoder.encode(text);
        return !m_encoder.hasError();
    }
    QByteArray bytes(const QString& text) {
        m_encoder.resetState();
        return m_encoder.encode(text);
    }
    // The bytes kept in a string, one character per byte, as the wire lines are held.
    QString wire(const QString& text) { return QString::fromLatin1(bytes(text)); }

private:
    QStringEncoder m_encoder;
};

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

std::optional<QStringList> TPNeSMTP::ComposeMessage(const TPNeMsg& message) {
    using namespace PNeUtil;

    // Header values are single lines whatever they hold: a line break in a subject or a name
    // must not start a header of its own.
    const QString userName = OneLine(message.UserName);
    const QString from = OneLine(message.From);
    const QString subject = OneLine(message.Subject);
    QStringList body = PNeUtil::splitLines(message.Text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (message.Text.isEmpty())
        body.clear();

    // A note may hold characters the named character set lacks; then the text goes as UTF-8
    // rather than with question marks in place of those characters.
    QString charset = message.CharSet;
    {
        CharsetEncoder probe(charset);
        bool fits = probe.isValid();
        const QStringList values = {userName, from, message.ReplyTo, message.SendTo, message.CC, subject};
        for (const QString& value : values + body + message.ExtraHeaders) {
            if (!fits)
                break;
            fits = probe.fits(value);
        }
        if (!fits)
            charset = QStringLiteral("UTF-8");
    }
    CharsetEncoder encoder(charset);

    QStringList headers;
    headers << QStringLiteral("Message-Id: ") + MakeMessageId(localHostName());
    if (!message.InReplyTo.isEmpty())
        headers << QStringLiteral("In-Reply-To: ") + OneLine(message.InReplyTo);
    headers << QStringLiteral("Date: ") + OneLine(message.Date);
    headers << QStringLiteral("X-Priority: ") + QString::number(int(message.Priority) + 1);
    if (userName.isEmpty())
        headers << QStringLiteral("From: ") + encoder.wire(from);
    else if (from.contains(QLatin1Char('@')))
        headers << QStringLiteral("From: ") + encoder.wire(quoted(userName) + QStringLiteral(" <") + from) +
                       QLatin1Char('>');
    else
        headers << QStringLiteral("From: ") +
                       encoder.wire(quoted(userName) + QStringLiteral(" <") + from + QLatin1Char('@') + OneLine(Host)) +
                       QLatin1Char('>');
    if (!message.ReplyTo.isEmpty())
        headers << QStringLiteral("Reply-To: ") + encoder.wire(OneLine(message.ReplyTo));
    headers << QStringLiteral("X-Mailer: Plim Notes");
    headers << QStringLiteral("To: ") + encoder.wire(OneLine(message.SendTo));
    if (!message.CC.isEmpty())
        headers << QStringLiteral("CC: ") + encoder.wire(OneLine(message.CC));
    headers << QStringLiteral("MIME-Version: 1.0");

    QString encodingWord = QStringLiteral("8Bit");
    if (message.TextEncoding == teBase64) {
        headers << QStringLiteral("Subject: =?") + charset + QStringLiteral("?B?") +
                       QString::fromLatin1(encoder.bytes(subject).toBase64()) + QStringLiteral("?=");
        QByteArray joined;
        for (const QString& line : body)
            joined += encoder.bytes(line) + "\r\n";
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            TBase64EncodingStream stream(&buffer);
            stream.write(joined);
        }
        body = PNeUtil::splitLines(QString::fromLatin1(buffer.data()));
        encodingWord = QStringLiteral("base64");
    } else {
        headers << QStringLiteral("Subject: ") + encoder.wire(subject);
        for (QString& line : body) {
            line = encoder.wire(line);
            // Transparency: a line starting with "." must not read as the end of the data.
            if (line.startsWith(QLatin1Char('.')))
                line.prepend(QLatin1Char('.'));
        }
    }

    const QString textType = QStringLiteral("Content-Type: Text/Plain; charset=") + charset;
    const QString textEncoding = QStringLiteral("Content-Transfer-Encoding: ") + encodingWord;
    if (message.Attachments.isEmpty()) {
        headers << textType << textEncoding;
    } else {
        const QString boundary = MakeBoundary();
        headers << QStringLiteral("Content-Type: multipart/mixed; boundary=") + quoted(boundary);
        const QString delimiter = QStringLiteral("--") + boundary;
        body = QStringList{delimiter, textType, textEncoding, QString()} + body;
        for (const TAttachedFile& attachment : message.Attachments) {
            const QString name = OneLine(attachment.DisplayName);
            body << delimiter
                 << QStringLiteral("Content-Type: ") + OneLine(attachment.ContentType) + QStringLiteral("; name=") +
                        encoder.wire(quoted(name))
                 << QStringLiteral("Content-Transfer-Encoding: base64")
                 << QStringLiteral("Content-Disposition: inline; FileName=") + encoder.wire(quoted(name)) << QString();
            TAttachedFile encoded = attachment;
            EncodeAttachment(encoded);
            QCoreApplication::processEvents();
            if (m_Abort)
                return std::nullopt;
            body << encoded.EncodedLines;
        }
        body << QString() << delimiter + QStringLiteral("--") << QString();
    }

    for (const QString& extra : message.ExtraHeaders) {
        QString line = encoder.wire(OneLine(extra));
        if (line.startsWith(QLatin1Char('.')))
            line.prepend(QLatin1Char('.'));
        headers << line;
    }

    return headers + QStringList{QString()} + body;
}

bool TPNeSMTP::EncodeAttachment(TAttachedFile& file) {
    QFile source(file.FilePath);
    if (!source.open(QIODevice::ReadOnly))
        throw TPNeSMTPError(QStringLiteral("Cannot open file \"%1\". %2").arg(file.FilePath, source.errorString()));
    QFile temporary(PNeUtil::MakeTempFileName());
    if (!temporary.open(QIODevice::ReadWrite | QIODevice::NewOnly))
        throw TPNeSMTPError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(temporary.fileName(), temporary.errorString()));
    const auto removeTemporary = qScopeGuard([&temporary] { temporary.remove(); });

    const qint64 size = source.size();
    emit OnEncodeStart(file.DisplayName, size);
    {
        TBase64EncodingStream stream(&temporary);
        quint16 threshold = EncodeProgressStep;
        for (;;) {
            QCoreApplication::processEvents();
            if (m_Abort)
                return false;
            const QByteArray block = source.read(blockSize);
            if (block.isEmpty() && source.error() != QFileDevice::NoError)
                throw TPNeSMTPError(
                    QStringLiteral("Cannot read file \"%1\". %2").arg(file.FilePath, source.errorString()));
            stream.write(block);
            m_EncodePercent = PNeUtil::roundedPercent(source.pos(), size);
            if (m_EncodePercent >= threshold) {
                emit OnEncodeProgress(m_EncodePercent);
                threshold += EncodeProgressStep;
            }
            if (block.size() < blockSize)
                break;
        }
        if (m_EncodePercent < 100)
            emit OnEncodeProgress(100);
    }
    source.close();

    temporary.seek(0);
    QStringList lines = QString::fromLatin1(temporary.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    file.EncodedLines = lines;
    emit OnEncodeEnd();
    return true;
}
