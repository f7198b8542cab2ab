/*
 * Builds and reads the note file format. compose writes the RTF body, the marker line and the 26
 * trailer lines from trailerLines. split finds the first line that starts with two 0xB7 bytes and
 * decodes the lines after it. applyTrailer feeds those lines by number through applyLine into a
 * NoteRecord, and stops at the first value that does not convert. Alarm dates and times use the
 * system locale's short date and long time formats, adjusted so that what the format functions
 * write, the parse functions read back.
 */
#include "store/NoteFile.h"

#include "rtf/Windows1252.h"
#include "store/DayCount.h"

#include "Version.h"

#include <QLocale>

#include <algorithm>

namespace NoteFile {

namespace {

const QString kFuture = QStringLiteral("<future>");
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

QString boolText(bool value)
{
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

bool startsWithT(const QString& line)
{
    return line.startsWith(QLatin1Char('T'));
}

// On failure *value keeps its old value. The text is trimmed, so padded numbers such as " 100"
// parse.
bool toInt(const QString& text, int* value)
{
    bool ok = false;
    const int parsed = text.trimmed().toInt(&ok);
    if (ok)
        *value = parsed;
    return ok;
}

// Two-digit years would read back in the wrong century, and time-zone names do not parse;
// the locale's own order and separators are kept.
QString shortDateFormat()
{
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Example: "M/d/yy" becomes "M/d/yyyy". A format that already has "yyyy" is left as it is.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString longTimeFormat()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // 't' is Qt's time-zone field. Example: "h:mm:ss AP t" becomes "h:mm:ss AP " and is then
    // trimmed.
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

bool applyStackRecord(const QString& line, NoteRecord& record)
{
    // A line of any other length is skipped without ending the reading. Example: "T 100  20  30"
    // gives Stacked true, PW 100, PX 20 and PY 30.
    if (line == kFuture || line.size() != 13)
        return true;
    int width = 0;
    int left = 0;
    int top = 0;
    if (!toInt(line.mid(1, 4), &width) || !toInt(line.mid(5, 4), &left) || !toInt(line.mid(9, 4), &top))
        return false;
    record.Stacked = startsWithT(line);
    record.PW = width;
    record.PX = left;
    record.PY = top;
    return true;
}

void applyPicture(const QString& line, NoteRecord& record)
{
    if (line == kFuture)
        return;
    // The first character is the transparency flag and the rest is the tile picture's file name. A
    // one-character line leaves the file name as it was.
    const QString trimmed = line.trimmed();
    record.Transp = startsWithT(trimmed);
    if (trimmed.size() > 1)
        record.MyTileBmpFile = trimmed.mid(1);
}

// Applies one trailer line; false when its value does not convert.
bool applyLine(int lineNumber, const QString& line, NoteRecord& record)
{
    AlarmFields& alarm = record.alarm;
    switch (lineNumber) {
    case 2:
        record.MyTitle = line;
        return true;
    case 3:
        return true; // the path written; the path actually read wins
    case 4:
        return toInt(line, &record.color);
    case 5:
    case 6:
    case 7:
    case 8: {
        int v = 0;
        if (!toInt(line, &v))
            return false;
        // Far beyond any screen, yet the rectangle's own arithmetic cannot overflow.
        const int bound = 1 << 24;
        // Left and top are clamped to ±2^24, width and height to 0..2^24. For example, a stored
        // width of -5 becomes 0.
        const int bounded = std::clamp(v, lineNumber <= 6 ? -bound : 0, bound);
        QRect& geometry = record.geometry;
        if (lineNumber == 5)
            geometry.moveLeft(bounded);
        else if (lineNumber == 6)
            geometry.moveTop(bounded);
        else if (lineNumber == 7)
            geometry.setWidth(bounded);
        else
            geometry.setHeight(bounded);
        return true;
    }
    case 9:
        record.PlimOn = startsWithT(line);
        return true;
    case 10:
        record.OnTop = startsWithT(line);
        return true;
    // Unlike the other flags, visibility needs the line to be exactly "T".
    case 11:
        record.visible = line == QLatin1String("T");
        return true;
    case 12:
        return true;
    case 13:
        return applyStackRecord(line, record);
    case 14:
        if (line != kFuture)
            record.wordWrap = startsWithT(line);
        return true;
    case 15:
        applyPicture(line, record);
        return true;
    case 16:
        record.IsTiled = line != kFuture && startsWithT(line);
        return true;
    case 17:
        return toInt(line, &record.PrevH);
    case 18:
        alarm.AlEXEfile = line;
        return true;
    case 19:
        alarm.AlEXEonly = startsWithT(line);
        return true;
    case 20:
        alarm.AlSoundFile = line;
        return true;
    case 21:
        return toInt(line, &alarm.AlType);
    case 22:
        // A date or time that the locale cannot parse ends the reading, so the alarm fields on
        // later lines keep their old values.
        return parseAlarmDateTime(line, &alarm.AlDateTime);
    case 23:
        return parseAlarmDate(line, &alarm.AlDate);
    case 24:
        return parseAlarmTime(line, &alarm.AlTime);
    case 25:
        alarm.AlDays = line;
        return true;
    case 26:
        return toInt(line, &alarm.AlChkFreq);
    case 27:
        return toInt(line, &alarm.AlSndFreq);
    default:
        return true;
    }
}

} // namespace

QByteArray encode(const QString& text)
{
    return Windows1252::encodeLine(text);
}

QString decode(const QByteArray& bytes)
{
    return Windows1252::decodeLine(bytes);
}

QByteArray markerLine()
{
    return QByteArrayLiteral("\xB7\xB7Plim Notes ") + QByteArrayLiteral(PLIM_VERSION_TEXT);
}

Parts split(const QByteArray& bytes)
{
    Parts parts;
    qsizetype lineStart = 0;
    while (lineStart < bytes.size()) {
        qsizetype lineEnd = bytes.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = bytes.size();
        // Any line, not only the last one, can be the marker. The returned body keeps the CR LF
        // that compose writes before the marker.
        if (bytes.size() - lineStart >= 2 && bytes.at(lineStart) == '\xB7' && bytes.at(lineStart + 1) == '\xB7') {
            parts.hasMarker = true;
            parts.body = bytes.left(lineStart);
            // When the marker line has no LF, lineEnd + 1 lies past the end, so `rest` is empty
            // and the trailer has no lines.
            const QByteArray rest = bytes.mid(lineEnd + 1);
            QList<QByteArray> lines = rest.split('\n');
            // A final LF would otherwise add one empty trailer line.
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            for (QByteArray& line : lines) {
                if (line.endsWith('\r'))
                    line.chop(1);
                parts.trailer.append(decode(line));
            }
            return parts;
        }
        lineStart = lineEnd + 1;
    }
    parts.body = bytes;
    return parts;
}

bool isWhole(const QByteArray& bytes)
{
    // Checked first, so a file cut off between the last CR and its LF already fails.
    if (!bytes.endsWith(kCrLf))
        return false;
    const Parts parts = split(bytes);
    return parts.hasMarker && parts.trailer.size() >= 26;
}

int applyTrailer(const QStringList& lines, NoteRecord& record)
{
    int lastApplied = 1;
    for (int lineNumber = 2; lineNumber <= 27; ++lineNumber) {
        const int index = lineNumber - 2;
        const QString line = index < lines.size() ? lines.at(index) : QString();
        if (!applyLine(lineNumber, line, record))
            break;
        lastApplied = lineNumber;
    }
    return lastApplied;
}

QString stackRecord(const NoteRecord& record)
{
    // Example: Stacked false, PW 100, PX 20, PY 5 gives "F 100  20   5".
    return boolText(record.Stacked) + QStringLiteral("%1%2%3")
                                          .arg(record.PW, 4, 10, QLatin1Char(' '))
                                          .arg(record.PX, 4, 10, QLatin1Char(' '))
                                          .arg(record.PY, 4, 10, QLatin1Char(' '));
}

QStringList trailerLines(const NoteRecord& record, const QString& target)
{
    const AlarmFields& alarm = record.alarm;
    return {
        record.MyTitle,
        target,
        QString::number(record.color),
        QString::number(record.geometry.left()),
        QString::number(record.geometry.top()),
        QString::number(record.geometry.width()),
        QString::number(record.geometry.height()),
        boolText(record.PlimOn),
        boolText(record.OnTop),
        boolText(record.visible),
        kFuture,
        stackRecord(record),
        boolText(record.wordWrap),
        boolText(record.Transp) + record.MyTileBmpFile,
        boolText(record.IsTiled),
        QString::number(record.PrevH),
        alarm.AlEXEfile,
        boolText(alarm.AlEXEonly),
        alarm.AlSoundFile,
        QString::number(alarm.AlType),
        formatAlarmDateTime(alarm.AlDateTime),
        formatAlarmDate(alarm.AlDate),
        formatAlarmTime(alarm.AlTime),
        alarm.AlDays,
        QString::number(alarm.AlChkFreq),
        QString::number(alarm.AlSndFreq),
    };
}

QByteArray compose(const QByteArray& rtfBody, const NoteRecord& record, const QString& target)
{
    QByteArray bytes = rtfBody;
    bytes += kCrLf + markerLine() + kCrLf;
    for (const QString& line : trailerLines(record, target)) {
        // A line break inside a field would shift every later line of the trailer.
        QString oneLine = line;
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        bytes += encode(oneLine) + kCrLf;
    }
    return bytes;
}

QString formatAlarmDate(DayCount value)
{
    return QLocale::system().toString(DayCounts::toDate(value), shortDateFormat());
}

QString formatAlarmTime(DayCount value)
{
    return QLocale::system().toString(DayCounts::toTime(value), longTimeFormat());
}

QString formatAlarmDateTime(DayCount value)
{
    const QTime time = DayCounts::toTime(value);
    // At midnight only the date is written. parseAlarmDateTime falls back to a date-only parse, so
    // both forms read back.
    if (time == QTime(0, 0))
        return formatAlarmDate(value);
    return formatAlarmDate(value) + QLatin1Char(' ') + formatAlarmTime(value);
}

bool parseAlarmDate(const QString& text, DayCount* value)
{
    const QDate date = QLocale::system().toDate(text.trimmed(), shortDateFormat());
    if (!date.isValid())
        return false;
    *value = DayCounts::fromDate(date);
    return true;
}

bool parseAlarmTime(const QString& text, DayCount* value)
{
    const QTime time = QLocale::system().toTime(text.trimmed(), longTimeFormat());
    if (!time.isValid())
        return false;
    *value = DayCounts::fromTime(time);
    return true;
}

bool parseAlarmDateTime(const QString& text, DayCount* value)
{
    const QString trimmed = text.trimmed();
    const QDateTime dateTime =
        QLocale::system().toDateTime(trimmed, shortDateFormat() + QLatin1Char(' ') + longTimeFormat());
    if (dateTime.isValid()) {
        *value = DayCounts::fromDateTime(dateTime);
        return true;
    }
    return parseAlarmDate(trimmed, value);
}

} // namespace NoteFile
