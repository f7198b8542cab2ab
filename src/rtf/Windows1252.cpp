/*
 * Converts single characters between Unicode and the Windows-1252 code page with one 32-entry
 * table for bytes 0x80 to 0x9F, every other byte standing for the same code unit. encodeLine and
 * decodeLine build on these to store a line in the code page when it fits and in UTF-8 otherwise,
 * and decodeLine tries UTF-8 first.
 */
#include "Windows1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

// Indexed by byte minus 0x80; fromUnicode searches it in order, so the index it finds plus 0x80 is
// the byte.
const char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar Windows1252::toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(HighControls[byte - 0x80]);
    return QChar(char16_t(byte));
}

int Windows1252::fromUnicode(QChar c)
{
    const char16_t u = c.unicode();
    // Outside 0x80 to 0x9F the code page matches the first 256 code units, so U+00E9 gives 0xE9
    // directly.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (HighControls[i] == u)
            return 0x80 + i;
    }
    return -1;
}

namespace {

// Bytes above 0x7F that also read as UTF-8: the reading decodeLine() gives them.
std::optional<QString> asUtf8(const QByteArray& bytes)
{
    // Pure ASCII is the same in both encodings, so no UTF-8 reading is reported and decodeLine
    // takes the byte path.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QByteArray Windows1252::encodeLine(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const int byte = fromUnicode(c);
        // A single character the code page lacks sends the whole line as UTF-8 rather than mixing
        // encodings.
        if (byte < 0)
            return text.toUtf8();
        bytes.append(char(byte));
    }
    // Code-page bytes that would read back as UTF-8 ("Ã©" is C3 A9, UTF-8 for "é") go as UTF-8.
    if (asUtf8(bytes))
        return text.toUtf8();
    return bytes;
}

QString Windows1252::decodeLine(const QByteArray& bytes)
{
    if (const std::optional<QString> utf8 = asUtf8(bytes))
        return *utf8;
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text += toUnicode(uchar(byte));
    return text;
}
