/*
 * Implements the PNeUtil text helpers with no state kept between calls. The date helpers chain
 * together: MailDate is built from PadZeros and TimeZoneText, and TimeZoneText turns a bias in
 * minutes, from TimeZoneBias or offsetFromUtc, into a zone suffix. randomLetters supplies the
 * random part of the Message-Id, the boundary and the fallback temp name, all drawn from
 * QRandomGenerator::global. CleanAddress does the per-address work for SplitAddresses.
 */
#include "mail/PNeUtil.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <algorithm>

namespace PNeUtil {

namespace {

// A part of a dotted address: one to three decimal digits worth 0 to 255.
bool isAddressPart(QStringView part)
{
    // The three-digit cap keeps toInt within range, and the digit loop refuses signs and spaces
    // that toInt would otherwise accept; leading zeros such as "007" still pass.
    if (part.isEmpty() || part.size() > 3)
        return false;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return part.toInt() <= 255;
}

QString randomLetters(int count, char last)
{
    QString text;
    // Letters run from 'a' through last inclusive, so bounded(range) yields 20 choices for 't', 25
    // for 'y' and 26 for 'z'.
    const int range = last - 'a' + 1;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(char('a' + QRandomGenerator::global()->bounded(range)));
    return text;
}

} // namespace

bool IsIPAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // "1.2.3" splits into 3 parts and "1.2.3.4." into 5; a trailing dot's empty part would also
    // fail isAddressPart.
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (!isAddressPart(part))
            return false;
    }
    return true;
}

QString PadZeros(int number, int width)
{
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

int TimeZoneBias()
{
    // offsetFromUtc is in seconds east of UTC, so UTC+2 gives 7200, which becomes -120.
    return -QDateTime::currentDateTime().offsetFromUtc() / 60;
}

QString TimeZoneText()
{
    return TimeZoneText(TimeZoneBias());
}

QString TimeZoneText(int bias)
{
    if (bias == 0)
        return QStringLiteral("GMT");
    // Bias -120 gives "+0200" and bias 330 gives "-0530"; the sign is flipped because bias is the
    // amount added to reach UTC.
    const int magnitude = bias < 0 ? -bias : bias;
    return (bias < 0 ? QStringLiteral("+") : QStringLiteral("-")) + PadZeros(magnitude / 60, 2) +
           PadZeros(magnitude % 60, 2);
}

QString MailDate(const QDateTime& dateTime)
{
    return MailDate(dateTime, -dateTime.offsetFromUtc() / 60);
}

QString MailDate(const QDateTime& dateTime, int bias)
{
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the -1 index. The day of month is
    // not padded, while the year is padded to four digits.
    return QLatin1String(days[date.dayOfWeek() - 1]) + QStringLiteral(", ") + QString::number(date.day()) +
           QLatin1Char(' ') + QLatin1String(months[date.month() - 1]) + QLatin1Char(' ') + PadZeros(date.year(), 4) +
           QLatin1Char(' ') + PadZeros(time.hour(), 2) + QLatin1Char(':') + PadZeros(time.minute(), 2) +
           QLatin1Char(':') + PadZeros(time.second(), 2) + QLatin1Char(' ') + TimeZoneText(bias);
}

QString MakeMessageId(const QString& localHostName)
{
    const QDate today = QDate::currentDate();
    return QStringLiteral("<PNe.") + PadZeros(today.year(), 4) + QLatin1Char('.') + PadZeros(today.month(), 2) +
           QLatin1Char('.') + PadZeros(today.day(), 2) + QLatin1Char('.') + randomLetters(8, 't') + QLatin1Char('@') +
           localHostName + QLatin1Char('>');
}

QString MakeBoundary()
{
    return QStringLiteral("--_PNe_bound_") + randomLetters(12, 'y');
}

QString MakeTempFileName()
{
    // The file only reserves a unique name for a moment; it is removed when `file` goes away,
    // and the caller creates it again exclusively.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/PNeXXXXXX.tmp"));
    if (!file.open())
        return QDir::tempPath() + QStringLiteral("/PNe") + randomLetters(12, 'z') + QStringLiteral(".tmp");
    return file.fileName();
}

QString CleanAddress(const QString& text, bool wrap)
{
    QString address = text;
    for (;;) {
        const qsizetype open = address.indexOf(QLatin1Char('('));
        if (open < 0)
            break;
        const qsizetype close = address.indexOf(QLatin1Char(')'), open);
        // An unmatched "(" ends the loop and stays in the text. Nested parentheses leave their
        // outer ")" behind.
        if (close < 0)
            break;
        address.remove(open, close - open + 1);
    }
    address = address.trimmed();
    const qsizetype left = address.indexOf(QLatin1Char('<'));
    const qsizetype right = address.indexOf(QLatin1Char('>'));
    if (left >= 0 && right >= 0)
        address = right > left ? address.mid(left + 1, right - left - 1) : QString();
    if (wrap)
        address = QLatin1Char('<') + address + QLatin1Char('>');
    return address;
}

QStringList SplitAddresses(const QString& text)
{
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return {};
    for (;;) {
        const qsizetype quote = rest.indexOf(QLatin1Char('"'));
        if (quote < 0)
            break;
        rest.remove(quote, 1);
        // Removes each quoted span together with both quotes, so a comma inside a display name
        // cannot split the field. An unpaired quote is dropped on its own and the text after it is
        // kept.
        const qsizetype closing = rest.indexOf(QLatin1Char('"'), quote);
        if (closing >= 0)
            rest.remove(quote, closing - quote + 1);
    }
    rest = rest.toLower();
    QStringList addresses;
    for (const QString& piece : rest.split(QLatin1Char(',')))
        addresses.append(CleanAddress(piece, false));
    return addresses;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(line);
            line.clear();
            // CR LF counts as a single line end, while CR CR gives an empty line between.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

quint16 roundedPercent(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return 100;
    const qint64 scaled = part * 100;
    qint64 quotient = scaled / whole;
    const qint64 twiceRest = (scaled % whole) * 2;
    // Example with whole 8: part 1 gives 12.5, which rounds to even 12; part 3 gives 37.5, whose
    // odd quotient 37 becomes 38.
    if (twiceRest > whole || (twiceRest == whole && quotient % 2 == 1))
        ++quotient;
    return quint16(quotient);
}

bool HasControlCharacter(const QString& text)
{
    // Counts tab and the other C0 codes plus DEL; characters above 0x7F are not counted.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

QString OneLine(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace PNeUtil
