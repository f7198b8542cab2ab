// The message text of TPNeSMTP: headers, body encoding and attachments.
#include "mail/Base64EncodingStream.h"
#include "mail/MimeText.h"
#include "mail/PNeSMTP.h"
#include "mail/PNeUtil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QStringEncoder>

namespace {

// Attachments are read and base64-encoded in pieces of this many bytes.
constexpr qint64 blockSize = 1024;

// Turns text into the bytes of one character set, and tells whether all of it fitted.
class CharsetEncoder {
public:
    explicit CharsetEncoder(const QString& charset)
        : m_encoder(charset.toLatin1().constData())
    {}
    bool isValid() const { return m_encoder.isValid(); }
    // The state is reset first so that an earlier text cannot affect this check. The encoded bytes
    // are thrown away; only hasError matters.
    bool fits(const QString& text)
    {
        m_encoder.resetState();
        const QByteArray ignored = m_encoder.encode(text);
        return !m_encoder.hasError();
    }
    QByteArray bytes(const QString& text)
    {
        m_encoder.resetState();
        return m_encoder.encode(text);
    }

private:
    QStringEncoder m_encoder;
};

// Parameter values such as the multipart boundary are wrapped in double quotes.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

std::optional<QStringList> TPNeSMTP::ComposeMessage(const TPNeMsg& message)
{
    using namespace PNeUtil;

    // Header values are single lines whatever they hold: a line break in a subject or a name
    // must not start a header of its own.
    const QString userName = OneLine(message.UserName);
    const QString from = OneLine(message.From);
    const QString subject = OneLine(message.Subject);
    // Every body line is joined and split again, so line breaks held inside one entry of Text
    // become lines of their own.
    QStringList body = PNeUtil::splitLines(message.Text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Without this, an empty Text would still leave the appended line end, and so one empty body
    // line.
    if (message.Text.isEmpty())
        body.clear();

    // A note may hold characters the named character set lacks; then the text goes as UTF-8
    // rather than with question marks in place of those characters.
    QString charset = message.CharSet;
    {
        // An unknown charset name counts as not fitting. The loop stops at the first value that
        // does not fit; for example, a subject holding "€" under ISO-8859-1 sends the whole
        // message as UTF-8.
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
    const QByteArray charsetName = charset.toLatin1();

    QList<QByteArray> headers;
    const auto add = [&headers](const QByteArray& name, const QByteArray& value) {
        headers << MimeText::foldedHeader(name, value);
    };
    add("Message-Id", MakeMessageId(localHostName()).toLatin1());
    if (!message.InReplyTo.isEmpty())
        add("In-Reply-To", MimeText::unstructured(OneLine(message.InReplyTo), charsetName));
    add("Date", OneLine(message.Date).toLatin1());
    // Priorities count from 0, so prHighest gives X-Priority 1 and prLowest gives 5.
    add("X-Priority", QByteArray::number(int(message.Priority) + 1));
    if (userName.isEmpty()) {
        add("From", MimeText::addressList(from, charsetName));
    } else {
        const QString address = from.contains(QLatin1Char('@')) ? from : from + QLatin1Char('@') + OneLine(Host);
        add("From",
            MimeText::displayName(userName, charsetName) + " <" + MimeText::asciiAddress(address).toUtf8() + '>');
    }
    if (!message.ReplyTo.isEmpty())
        add("Reply-To", MimeText::addressList(OneLine(message.ReplyTo), charsetName));
    add("X-Mailer", "Plim Notes");
    add("To", MimeText::addressList(OneLine(message.SendTo), charsetName));
    if (!message.CC.isEmpty())
        add("CC", MimeText::addressList(OneLine(message.CC), charsetName));
    add("MIME-Version", "1.0");
    // When the body goes as base64, the subject goes as B-encoded words too.
    add("Subject", MimeText::unstructured(subject, charsetName, message.TextEncoding == teBase64));

    QByteArray encodingWord;
    if (message.TextEncoding == teBase64) {
        QByteArray joined;
        for (const QString& line : body)
            joined += encoder.bytes(line) + "\r\n";
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner scope ends the stream before the buffer's data is read.
            TBase64EncodingStream stream(&buffer);
            stream.write(joined);
        }
        body = PNeUtil::splitLines(QString::fromLatin1(buffer.data()));
        encodingWord = "base64";
    } else {
        // The text goes as it stands when every server can carry it; 8-bit text only to a server
        // that said it takes it; anything else, such as a long paragraph, quoted-printable.
        QList<QByteArray> lines;
        bool ascii = true;
        bool shortLines = true;
        for (const QString& line : body) {
            lines << encoder.bytes(line);
            const QByteArray& bytes = lines.last();
            // Any byte of 0x80 or above rules out 7bit for the whole body.
            ascii = ascii && std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
            // Counted with the dot the transparency rule may add.
            shortLines = shortLines && bytes.size() + (bytes.startsWith('.') ? 1 : 0) <= MimeText::maxLineLength;
        }
        body.clear();
        // For example, a 998-byte line that starts with "." counts as 999 and sends the whole body
        // quoted-printable.
        if (shortLines && (ascii || m_extensions.contains(QStringLiteral("8BITMIME")))) {
            encodingWord = ascii ? "7bit" : "8bit";
            // fromLatin1 maps each byte to one character, so toLatin1 in SendToList gives back the
            // same bytes.
            for (const QByteArray& bytes : lines) {
                // Transparency: a line starting with "." must not read as the end of the data.
                body << (bytes.startsWith('.') ? QStringLiteral(".") : QString()) + QString::fromLatin1(bytes);
            }
        } else {
            encodingWord = "quoted-printable";
            QByteArray joined;
            for (const QByteArray& bytes : lines)
                joined += bytes + "\r\n";
            // quotedPrintable never starts a line with a dot, so no dot is doubled here.
            body = PNeUtil::splitLines(QString::fromLatin1(MimeText::quotedPrintable(joined)));
        }
    }

    const QByteArray textType = "Content-Type: Text/Plain; charset=" + charsetName;
    const QByteArray textEncoding = "Content-Transfer-Encoding: " + encodingWord;
    if (message.Attachments.isEmpty()) {
        headers << textType << textEncoding;
    } else {
        // The text part comes first, with its own headers after the first delimiter, and then one
        // part per attachment.
        const QString boundary = MakeBoundary();
        add("Content-Type", "multipart/mixed; boundary=" + quoted(boundary).toLatin1());
        const QString delimiter = QStringLiteral("--") + boundary;
        body =
            QStringList{delimiter, QString::fromLatin1(textType), QString::fromLatin1(textEncoding), QString()} + body;
        for (const TAttachedFile& attachment : message.Attachments) {
            const QString name = OneLine(attachment.DisplayName);
            const QByteArray partHeaders =
                MimeText::foldedHeader("Content-Type", OneLine(attachment.ContentType).toLatin1() + "; " +
                                                           MimeText::parameter("name", name)) +
                "\r\nContent-Transfer-Encoding: base64\r\n" +
                MimeText::foldedHeader("Content-Disposition", "inline; " + MimeText::parameter("FileName", name));
            // The folded part headers are split into separate lines. The empty line after them
            // ends the part's headers.
            body << delimiter << QString::fromLatin1(partHeaders).split(QStringLiteral("\r\n")) << QString();
            // A copy is encoded, so the message's attachments stay as they were and the encoded
            // lines live only in this text.
            TAttachedFile encoded = attachment;
            EncodeAttachment(encoded);
            QCoreApplication::processEvents();
            // A Cancel during encoding gives no message. SendMail then returns false without
            // sending anything.
            if (m_Abort)
                return std::nullopt;
            body << encoded.EncodedLines;
        }
        // The closing delimiter is the boundary with "--" on both sides.
        body << QString() << delimiter + QStringLiteral("--") << QString();
    }

    for (const QString& extra : message.ExtraHeaders) {
        const QString line = OneLine(extra);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // A header that is printable ASCII, or has no colon, goes as it stands. Otherwise its name
        // is kept and its value becomes encoded words; for example, "X-Note: Grüße" keeps
        // "X-Note".
        QByteArray header =
            MimeText::isPrintableAscii(line) || colon < 0
                ? encoder.bytes(line)
                : MimeText::foldedHeader(line.left(colon).toLatin1(),
                                         MimeText::unstructured(line.mid(colon + 1).trimmed(), charsetName));
        // A header line starting with "." would read as the end of the data, so the dot is
        // doubled.
        if (header.startsWith('.'))
            header.prepend('.');
        headers << header;
    }

    QStringList lines;
    for (const QByteArray& header : headers)
        lines << QString::fromLatin1(header).split(QStringLiteral("\r\n"));
    // The empty line separates the headers from the body.
    return lines + QStringList{QString()} + body;
}

// Base64-encodes one file through a temporary file. Progress is reported every EncodeProgressStep
// percent. The function throws when the file cannot be opened, created or read, and returns false
// on Cancel.
bool TPNeSMTP::EncodeAttachment(TAttachedFile& file)
{
    QFile source(file.FilePath);
    if (!source.open(QIODevice::ReadOnly))
        throw TPNeSMTPError(QStringLiteral("Cannot open file \"%1\". %2").arg(file.FilePath, source.errorString()));
    QFile temporary(PNeUtil::MakeTempFileName());
    if (!temporary.open(QIODevice::ReadWrite | QIODevice::NewOnly))
        throw TPNeSMTPError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(temporary.fileName(), temporary.errorString()));
    // The temporary file is removed on every way out, whether by return or by throw.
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
            // read returns an empty block both at the end of the file and on error; only an error
            // throws.
            if (block.isEmpty() && source.error() != QFileDevice::NoError)
                throw TPNeSMTPError(
                    QStringLiteral("Cannot read file \"%1\". %2").arg(file.FilePath, source.errorString()));
            stream.write(block);
            m_EncodePercent = PNeUtil::roundedPercent(source.pos(), size);
            if (m_EncodePercent >= threshold) {
                emit OnEncodeProgress(m_EncodePercent);
                threshold += EncodeProgressStep;
            }
            // A short block means the file has ended. A 2048-byte file reads 1024, then 1024, then
            // an empty block, and stops there.
            if (block.size() < blockSize)
                break;
        }
        // This makes sure listeners always see 100 once, even when rounding never reached it.
        if (m_EncodePercent < 100)
            emit OnEncodeProgress(100);
    }
    source.close();

    // Writing left the position at the end of the file, so it is moved back before reading.
    temporary.seek(0);
    QStringList lines = QString::fromLatin1(temporary.readAll()).split(QStringLiteral("\r\n"));
    // A final line end leaves an empty last piece after the split; it is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    file.EncodedLines = lines;
    emit OnEncodeEnd();
    return true;
}
