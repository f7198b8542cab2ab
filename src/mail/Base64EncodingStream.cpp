/*
 * Encodes bytes to base64 as they arrive. write() turns each complete group of three input bytes
 * into four characters of the standard alphabet and keeps the zero to two leftover bytes in
 * m_pending for the next call. finish(), which the destructor also calls, writes those leftovers
 * as a padded last group and refuses later writes. Output goes straight to the destination device
 * when there is one.
 */
#include "mail/Base64EncodingStream.h"

namespace {

const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int lineLength = 76;

QString invalidOperation()
{
    return QStringLiteral("Invalid stream operation");
}

} // namespace

TBase64EncodingStream::TBase64EncodingStream(QIODevice* destination)
    : m_destination(destination)
{}

TBase64EncodingStream::~TBase64EncodingStream()
{
    finish();
}

qint64 TBase64EncodingStream::write(const char* data, qint64 count)
{
    // After finish() every write gives -1; a zero or negative count gives 0 and changes nothing.
    if (m_finished || count <= 0)
        return m_finished ? -1 : 0;
    m_totalIn += count;
    m_pending.append(data, count);
    // Only whole groups are encoded now: 8 pending bytes give whole = 6, so two groups become 8
    // characters and 2 bytes stay pending.
    const qsizetype whole = m_pending.size() - m_pending.size() % 3;
    QByteArray out;
    out.reserve(whole / 3 * 4 + whole / 57 * 2 + 2);
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_pending.constData());
    for (qsizetype i = 0; i < whole; i += 3) {
        const unsigned b1 = bytes[i], b2 = bytes[i + 1], b3 = bytes[i + 2];
        out += alphabet[b1 >> 2];
        out += alphabet[((b1 & 0x03) << 4) | (b2 >> 4)];
        out += alphabet[((b2 & 0x0F) << 2) | (b3 >> 6)];
        out += alphabet[b3 & 0x3F];
        m_outCount += 4;
        // m_outCount counts only encoded characters, so CR LF follows every 19th group, that is
        // every 57 input bytes.
        if (m_outCount % lineLength == 0)
            out += "\r\n";
    }
    m_pending.remove(0, whole);
    if (m_destination)
        m_destination->write(out);
    return count;
}

qint64 TBase64EncodingStream::read(char*, qint64)
{
    m_errorString = invalidOperation();
    return -1;
}

qint64 TBase64EncodingStream::seek(qint64 offset, Origin origin)
{
    const bool stays = (offset == 0 && (origin == FromCurrent || origin == FromEnd)) ||
                       (origin == FromBeginning && offset == m_outCount);
    if (stays)
        return m_outCount;
    m_errorString = invalidOperation();
    return -1;
}

void TBase64EncodingStream::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_pending.constData());
    char tail[4];
    // One leftover byte yields two characters and two '='; two leftover bytes yield three
    // characters and one '='.
    if (m_pending.size() == 1) {
        tail[0] = alphabet[bytes[0] >> 2];
        tail[1] = alphabet[(bytes[0] & 0x03) << 4];
        tail[2] = tail[3] = '=';
        emitChars(tail, 4);
    } else if (m_pending.size() == 2) {
        tail[0] = alphabet[bytes[0] >> 2];
        tail[1] = alphabet[((bytes[0] & 0x03) << 4) | (bytes[1] >> 4)];
        tail[2] = alphabet[(bytes[1] & 0x0F) << 2];
        tail[3] = '=';
        emitChars(tail, 4);
    }
    m_pending.clear();
}

void TBase64EncodingStream::emitChars(const char* chars, int count)
{
    if (m_destination)
        m_destination->write(chars, count);
}
