#include "mail/MimeText.h"

#include <QByteArrayList>
#include <QStringEncoder>
#include <QUrl>

namespace MimeText {

namespace {

// An encoded word may be 75 characters long ("=?charset?Q?" and "?=" included), but a line that
// holds one no more than 76: shorter words also fit beside a header's name on its first line.
constexpr int maxEncodedWord = 60;
// A quoted-printable line is at most 76 characters, the "=" of a soft line break included.
constexpr int maxEncodedLine = 76;
// Longer pieces of a parameter are split into numbered parts.
constexpr int maxParameterPiece = 60;
// An ASCII word longer than this would not fit a header line beside its name; it is encoded instead.
constexpr int maxHeaderWord = maxLineLength - foldColumn;

QByteArray hexByte(uchar byte)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray result(3, '=');
    result[1] = digits[byte >> 4];
    result[2] = digits[byte & 0xF];
    return result;
}

// The characters of the restricted set that RFC 2047 allows literally in a Q-encoded word that
// stands in a phrase; the same set serves subjects, so one encoder does for both.
bool isQLiteral(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' || c == '*' ||
           c == '+' || c == '-' || c == '/';
}

QByteArray qEncoded(const QByteArray& bytes)
{
    QByteArray result;
    for (const char ch : bytes) {
        const auto c = uchar(ch);
        if (c == ' ')
            result += '_';
        else if (isQLiteral(c))
            result += char(c);
        else
            result += hexByte(c);
    }
    return result;
}

// Splits text into encoded words that each hold whole characters, so every word decodes alone.
QByteArray encodedWords(const QString& text, const QByteArray& charset, bool base64)
{
    QStringEncoder encoder(charset.constData());
    if (!encoder.isValid())
        return encodedWords(text, QByteArrayLiteral("UTF-8"), base64);
    const QByteArray prefix = "=?" + charset + (base64 ? "?B?" : "?Q?");
    const qsizetype room = maxEncodedWord - prefix.size() - 2;
    const auto encodedSize = [base64](const QByteArray& bytes) {
        return base64 ? (bytes.size() + 2) / 3 * 4 : qEncoded(bytes).size();
    };

    QByteArrayList words;
    QByteArray current;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = encoder.encode(QStringView(text).mid(i, length));
        i += length;
        if (!current.isEmpty() && encodedSize(current + bytes) > room) {
            words << current;
            current.clear();
        }
        current += bytes;
    }
    if (!current.isEmpty() || words.isEmpty())
        words << current;

    QByteArray result;
    for (const QByteArray& word : words) {
        if (!result.isEmpty())
            result += ' ';
        result += prefix + (base64 ? word.toBase64() : qEncoded(word)) + "?=";
    }
    return result;
}

bool hasLongWord(const QString& text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c == QLatin1Char(' ') ? 0 : run + 1;
        if (run > maxHeaderWord)
            return true;
    }
    return false;
}

// The entries of an address field, cut at the commas that stand outside quotes, angle brackets
// and comments.
QStringList addressEntries(const QString& typed)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    int angle = 0;
    int comment = 0;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (quoted && c == QLatin1Char('\\') && i + 1 < typed.size()) {
            current += c;
            current += typed.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('<'))
            ++angle;
        else if (!quoted && c == QLatin1Char('>') && angle > 0)
            --angle;
        else if (!quoted && c == QLatin1Char('('))
            ++comment;
        else if (!quoted && c == QLatin1Char(')') && comment > 0)
            --comment;
        if (c == QLatin1Char(',') && !quoted && angle == 0 && comment == 0) {
            entries << current;
            current.clear();
            continue;
        }
        current += c;
    }
    entries << current;
    return entries;
}

QString unquoted(QString phrase)
{
    phrase = phrase.trimmed();
    if (phrase.size() < 2 || !phrase.startsWith(QLatin1Char('"')) || !phrase.endsWith(QLatin1Char('"')))
        return phrase;
    QString result;
    for (qsizetype i = 1; i + 1 < phrase.size(); ++i) {
        if (phrase.at(i) == QLatin1Char('\\') && i + 2 < phrase.size())
            ++i;
        result += phrase.at(i);
    }
    return result;
}

QByteArray addressEntry(const QString& entry, const QByteArray& charset)
{
    if (isPrintableAscii(entry))
        return entry.toLatin1();
    const qsizetype open = entry.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = entry.indexOf(QLatin1Char('>'), open);
    if (open < 0 || close < 0)
        return asciiAddress(entry.trimmed()).toUtf8();
    const QString phrase = unquoted(entry.left(open));
    const QByteArray address = '<' + asciiAddress(entry.mid(open + 1, close - open - 1).trimmed()).toUtf8() + '>';
    return phrase.isEmpty() ? address : displayName(phrase, charset) + ' ' + address;
}

bool isAttributeChar(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArray("!#$&+-.^_`|~").contains(char(c));
}

} // namespace

bool isPrintableAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

QByteArray unstructured(const QString& text, const QByteArray& charset, bool base64)
{
    if (!base64 && isPrintableAscii(text) && !text.contains(QLatin1String("=?")) && !hasLongWord(text))
        return text.toLatin1();
    if (text.isEmpty())
        return {};
    return encodedWords(text, charset, base64);
}

QByteArray displayName(const QString& name, const QByteArray& charset)
{
    if (!isPrintableAscii(name))
        return encodedWords(name, charset, false);
    QByteArray result = "\"";
    for (const QChar c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            result += '\\';
        result += char(c.unicode());
    }
    return result + '"';
}

QByteArray addressList(const QString& typed, const QByteArray& charset)
{
    if (isPrintableAscii(typed))
        return typed.toLatin1();
    QByteArrayList entries;
    for (const QString& entry : addressEntries(typed))
        entries << addressEntry(entry.trimmed(), charset);
    return entries.join(", ");
}

QString asciiAddress(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0 || isPrintableAscii(address.mid(at + 1)))
        return address;
    const QByteArray ace = QUrl::toAce(address.mid(at + 1));
    return ace.isEmpty() ? address : address.left(at + 1) + QString::fromLatin1(ace);
}

QByteArray parameter(const QByteArray& name, const QString& value)
{
    if (isPrintableAscii(value) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\\')) &&
        value.size() <= maxParameterPiece)
        return name + "=\"" + value.toLatin1() + '"';

    QByteArrayList pieces{QByteArray()};
    for (const char ch : value.toUtf8()) {
        const auto c = uchar(ch);
        QByteArray token = isAttributeChar(c) ? QByteArray(1, char(c)) : hexByte(c).replace('=', '%');
        if (pieces.last().size() + token.size() > maxParameterPiece)
            pieces << QByteArray();
        pieces.last() += token;
    }
    if (pieces.size() == 1)
        return name + "*=UTF-8''" + pieces.first();
    QByteArrayList parts;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        parts << name + '*' + QByteArray::number(i) + "*=" + (i == 0 ? "UTF-8''" : "") + pieces.at(i);
    return parts.join("; ");
}

QByteArray foldedHeader(const QByteArray& name, const QByteArray& value)
{
    const QByteArray line = name + ": " + value;
    const auto hasText = [&line](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (line.at(i) != ' ' && line.at(i) != '\t')
                return true;
        }
        return false;
    };
    // A fold goes before a space with text on both sides, so no line is only white space, and
    // never right after the name, whose line would say nothing.
    const auto canFoldAt = [&](qsizetype start, qsizetype i) {
        return line.at(i) == ' ' && i > name.size() + 1 && hasText(start, i) && hasText(i, line.size());
    };

    QByteArray result;
    qsizetype start = 0;
    while (line.size() - start > foldColumn) {
        qsizetype fold = -1;
        for (qsizetype i = start + foldColumn; i > start && fold < 0; --i) {
            if (canFoldAt(start, i))
                fold = i;
        }
        for (qsizetype i = start + foldColumn + 1; i < line.size() && fold < 0; ++i) {
            if (canFoldAt(start, i))
                fold = i;
        }
        if (fold < 0)
            break;
        result += line.mid(start, fold - start) + "\r\n";
        start = fold;
    }
    return result + line.mid(start);
}

QByteArray quotedPrintable(const QByteArray& text)
{
    QByteArray result;
    const QByteArrayList lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines.at(n);
        const bool hardBreak = n + 1 < lines.size();
        if (hardBreak && line.endsWith('\r'))
            line.chop(1);
        qsizetype column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto c = uchar(line.at(i));
            const bool lastOfLine = i + 1 == line.size();
            QByteArray token;
            if ((c == ' ' || c == '\t') && !lastOfLine)
                token = QByteArray(1, char(c));
            else if (c > ' ' && c < 0x7F && c != '=')
                token = QByteArray(1, char(c));
            else
                token = hexByte(c);
            // Room for the "=" of a soft break.
            if (column + token.size() > maxEncodedLine - 1) {
                result += "=\r\n";
                column = 0;
            }
            // A line that starts with a dot would need the SMTP dot doubled; encoded, it never does.
            if (column == 0 && c == '.')
                token = hexByte(c);
            result += token;
            column += token.size();
        }
        if (hardBreak)
            result += "\r\n";
    }
    return result;
}

} // namespace MimeText
