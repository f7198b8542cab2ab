/*
 * Turns the locale's formats into the date-format language and renders that language for a date
 * and time. fromLocale reads Qt's short and long formats and converts each with fromQtFormat, so
 * the named formats a pattern can call on (ddddd, dddddd, t, tt, c) are in the same language.
 * format hands the pattern to append, which walks it left to right. Each run of one character
 * becomes a field, and append recurses into named formats with a depth count. Whether an hour
 * prints on the 12-hour clock is decided for each hour field by looking ahead for an AM/PM field.
 */
#include "alarm/DateFormatter.h"

#include <cmath>

namespace {

constexpr qint64 msecsPerDay = 86400000;
// Depth 0 is the caller's pattern and depth 1 a named format. A named format used inside a named
// format runs at depth 2 and prints nothing: if shortDateFormat held "c", a top-level "c" would
// print the date and lose the inner part.
constexpr int maxNesting = 2; // named formats may use other named formats once, no deeper

const char* const shortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const longMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
// Sunday first, like the day-of-week numbering the alarms use.
const char* const shortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const longDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// QDate::dayOfWeek gives 1 for Monday through 7 for Sunday. The % 7 turns Sunday into 0 and leaves
// Monday to Saturday at 1 to 6, matching the Sunday-first name tables.
int sundayFirstIndex(const QDate& date)
{
    return date.dayOfWeek() % 7;
}

// Pads with zeros up to `digits` but never cuts: number(7, 2) gives "07", and number(2024, 2)
// gives "2024".
QString number(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// Compares from position `at` without regard to case. Past the end of the text, the rest is empty
// and the test fails.
bool startsWithNoCase(const QString& text, int at, const char* word)
{
    return text.mid(at).startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

// The separator a Qt format uses between its fields: its first character that is neither a
// letter, a blank nor a quote.
QString separatorOf(const QString& qtFormat, const QString& fallback)
{
    // For example, "dd.MM.yyyy" gives "." and "h:mm AP" gives ":". A format made only of letters,
    // blanks and quotes gets the fallback.
    for (const QChar c : qtFormat) {
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return QString(c);
    }
    return fallback;
}

} // namespace

DateFormatSettings DateFormatSettings::fromLocale(const QLocale& locale)
{
    DateFormatSettings s;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    s.dateSeparator = separatorOf(shortDate, QStringLiteral("/"));
    s.timeSeparator = separatorOf(shortTime, QStringLiteral(":"));
    s.shortDateFormat = fromQtFormat(shortDate);
    s.longDateFormat = fromQtFormat(locale.dateFormat(QLocale::LongFormat));
    s.shortTimeFormat = fromQtFormat(shortTime);
    s.longTimeFormat = fromQtFormat(locale.timeFormat(QLocale::LongFormat));
    // An empty AM or PM text from the locale keeps the default "AM" or "PM".
    if (!locale.amText().isEmpty())
        s.amText = locale.amText();
    if (!locale.pmText().isEmpty())
        s.pmText = locale.pmText();
    return s;
}

// Works on runs of one repeated character. Qt field letters map to the language's own letters:
// months M to m, minutes m to n, both h and H to h. Other letters are put in double quotes so they
// print as they are, and the result is trimmed.
QString DateFormatSettings::fromQtFormat(const QString& qtFormat)
{
    QString out;
    QString literal; // letters Qt copies but the date-format language would read as fields
    // Letters with no field are gathered and written as one quoted piece just before the next
    // field or separator, so an unquoted Qt "x" becomes "x" in double quotes.
    const auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            out += QLatin1Char('"') + literal + QLatin1Char('"');
            literal.clear();
        }
    };
    for (int i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat.at(i);
        int run = 1;
        while (i + run < qtFormat.size() && qtFormat.at(i + run) == c)
            ++run;
        // A quoted Qt text is copied into double quotes. For example, 'o''clock' becomes
        // "o'clock", because the doubled apostrophe inside is read as one.
        if (c == QLatin1Char('\'')) {
            flushLiteral();
            // Quoted text; '' inside or alone is one apostrophe.
            int j = i + 1;
            QString text;
            while (j < qtFormat.size()) {
                if (qtFormat.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < qtFormat.size() && qtFormat.at(j + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += qtFormat.at(j++);
            }
            // The character right after the opening quote is a quote, so the pair stands for one
            // apostrophe outside quoted text. Moving i to j + 1 then skips both quotes.
            if (j == i + 1 && j < qtFormat.size()) // '' outside quotes
                text = QStringLiteral("'");
            if (!text.isEmpty())
                out += QLatin1Char('"') + text + QLatin1Char('"');
            // Steps past the closing quote. For a quote left open, j is the string's size, so the
            // loop ends.
            i = j + 1;
            continue;
        }
        QString field;
        // Runs are cut to what the language knows. Qt "yyy" becomes yyyy, and a run of five d
        // stays at dddd so it is not read as the named short date ddddd.
        if (c == QLatin1Char('d'))
            field = QString(qMin(run, 4), QLatin1Char('d'));
        else if (c == QLatin1Char('M'))
            field = QString(qMin(run, 4), QLatin1Char('m'));
        else if (c == QLatin1Char('y'))
            field = run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        else if (c == QLatin1Char('h') || c == QLatin1Char('H'))
            field = QString(qMin(run, 2), QLatin1Char('h'));
        else if (c == QLatin1Char('m'))
            field = QString(qMin(run, 2), QLatin1Char('n'));
        else if (c == QLatin1Char('s'))
            field = QString(qMin(run, 2), QLatin1Char('s'));
        else if (c == QLatin1Char('z'))
            field = run == 1 ? QStringLiteral("z") : QStringLiteral("zzz");
        else if (c == QLatin1Char('A') || c == QLatin1Char('a'))
            field = c == QLatin1Char('A') ? QStringLiteral("AM/PM") : QStringLiteral("am/pm");
        else if (c == QLatin1Char('t')) {
            // The time zone has no field here: drop it with the blank before it.
            flushLiteral();
            // Qt "h:mm t" becomes "h:nn", with the time zone and its blank gone.
            if (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
            i += run;
            continue;
        }
        if (!field.isEmpty()) {
            flushLiteral();
            out += field;
            // Qt treats "AP" as one field while the run here counts only the A. The run is set to
            // 2 when a p follows so both letters are used up, and to 1 otherwise.
            if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
                // "AP" and "ap" are one field in Qt.
                if (i + 1 < qtFormat.size() && qtFormat.at(i + 1).toLower() == QLatin1Char('p'))
                    run = 2;
                else
                    run = 1;
            }
            i += run;
            continue;
        }
        if (c.isLetter())
            literal += QString(run, c);
        else if (c == QLatin1Char('"')) {
            // A double quote would open quoted text in the date-format language, so it is written
            // as a double quote inside single quotes.
            flushLiteral();
            out += QStringLiteral("'\"'");
        } else {
            flushLiteral();
            out += QString(run, c);
        }
        i += run;
    }
    flushLiteral();
    // Trimming takes away blanks left at either end, such as one before a dropped time zone at the
    // start.
    return out.trimmed();
}

DateFormatter::DateFormatter(DateFormatSettings settings)
    : m_settings(std::move(settings))
{}

QString DateFormatter::format(const QString& pattern, const QDateTime& when) const
{
    QString out;
    append(out, pattern, when, 0);
    return out;
}

QString DateFormatter::format(const QString& pattern, DayCount when) const
{
    return format(pattern, DayCounts::toDateTime(when));
}

void DateFormatter::append(QString& out, const QString& pattern, const QDateTime& when, int depth) const
{
    if (depth >= maxNesting)
        return;
    const QDate date = when.date();
    const QTime time = when.time();
    // Starts false for each call of append, so named formats decide on their own. Once any AM/PM
    // field is printed or found by an hour's look-ahead, it stays true for the rest of this
    // pattern.
    bool use12Hour = false;
    // Only letters update lastToken, so in "mm/dd hh:mm" the first mm is the month and the last is
    // the minutes. The ':' between hh and mm leaves the hour as the last letter field.
    QChar lastToken = QLatin1Char(' ');

    int i = 0;
    while (i < pattern.size()) {
        const QChar starter = pattern.at(i);
        QChar token = starter.toUpper();
        if (token >= QLatin1Char('A') && token <= QLatin1Char('Z')) {
            if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
                token = QLatin1Char('N');
            lastToken = token;
        }
        // A field is a run of one and the same character, case included.
        int count = 1;
        while (i + count < pattern.size() && pattern.at(i + count) == starter)
            ++count;

        switch (token.unicode()) {
        case 'Y':
            // One or two y print the year % 100 on two digits, and three or more print four: for
            // 2024, "24" or "2024".
            out += count <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4);
            i += count;
            break;
        case 'M':
            // One m prints 3, mm prints 03, mmm prints "Mar" and four or more print "March".
            // month() - 1 indexes the 0-based tables.
            if (count <= 2)
                out += number(date.month(), count);
            else if (count == 3)
                out += QLatin1String(shortMonthNames[date.month() - 1]);
            else
                out += QLatin1String(longMonthNames[date.month() - 1]);
            i += count;
            break;
        // Five d print the short date format and six or more the long one, each one level deeper.
        case 'D':
            if (count <= 2)
                out += number(date.day(), count);
            else if (count == 3)
                out += QLatin1String(shortDayNames[sundayFirstIndex(date)]);
            else if (count == 4)
                out += QLatin1String(longDayNames[sundayFirstIndex(date)]);
            else if (count == 5)
                append(out, m_settings.shortDateFormat, when, depth + 1);
            else
                append(out, m_settings.longDateFormat, when, depth + 1);
            i += count;
            break;
        // Scans past the hour run and stops at the first a or A outside quotes, or at the next
        // hour. It turns to the 12-hour clock only if that spot begins AM/PM, A/P or AMPM. Either
        // quote character flips the quoted state, so the "a" of 'at' is skipped.
        case 'H': {
            // Whether an AM/PM field follows before the next hour decides the 12-hour clock.
            bool quoted = false;
            for (int p = i + count; p < pattern.size(); ++p) {
                const QChar c = pattern.at(p);
                if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                    quoted = !quoted;
                } else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A'))) {
                    if (startsWithNoCase(pattern, p, "AM/PM") || startsWithNoCase(pattern, p, "A/P") ||
                        startsWithNoCase(pattern, p, "AMPM"))
                        use12Hour = true;
                    break;
                } else if (!quoted && (c == QLatin1Char('h') || c == QLatin1Char('H'))) {
                    break;
                }
            }
            int hour = time.hour();
            // 0 becomes 12 and 13 to 23 lose 12, so 0:05 gives 12 and 15:30 gives 3. Noon stays
            // 12.
            if (use12Hour) {
                if (hour == 0)
                    hour = 12;
                else if (hour > 12)
                    hour -= 12;
            }
            out += number(hour, qMin(count, 2));
            i += count;
            break;
        }
        case 'N':
            out += number(time.minute(), qMin(count, 2));
            i += count;
            break;
        case 'S':
            out += number(time.second(), qMin(count, 2));
            i += count;
            break;
        case 'Z':
            // One z prints the milliseconds unpadded and more print three digits: 7 ms gives "7"
            // or "007".
            out += number(time.msec(), count == 1 ? 1 : 3);
            i += count;
            break;
        case 'T':
            append(out, count == 1 ? m_settings.shortTimeFormat : m_settings.longTimeFormat, when, depth + 1);
            i += count;
            break;
        case 'C':
            append(out, m_settings.shortDateFormat, when, depth + 1);
            // Only hours, minutes and seconds count here, so at 0:00:00 "c" prints the short date
            // alone.
            if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
                out += QLatin1Char(' ');
                append(out, m_settings.longTimeFormat, when, depth + 1);
            }
            i += count;
            break;
        // The fixed steps below replace the run count. AM/PM and A/P print the pattern's own
        // letters in its case: "am/pm" at 15:00 gives "pm", and "A/P" at 9:00 gives "A". AMPM uses
        // the locale texts. AAAA is tested before AAA, which it would otherwise match.
        case 'A': {
            const bool pm = time.hour() >= 12;
            if (startsWithNoCase(pattern, i, "AM/PM")) {
                out += pattern.mid(pm ? i + 3 : i, 2); // keeps the pattern's letter case
                use12Hour = true;
                i += 5;
            } else if (startsWithNoCase(pattern, i, "A/P")) {
                out += pattern.mid(pm ? i + 2 : i, 1);
                use12Hour = true;
                i += 3;
            } else if (startsWithNoCase(pattern, i, "AMPM")) {
                out += pm ? m_settings.pmText : m_settings.amText;
                use12Hour = true;
                i += 4;
            } else if (startsWithNoCase(pattern, i, "AAAA")) {
                out += QLatin1String(longDayNames[sundayFirstIndex(date)]);
                i += 4;
            } else if (startsWithNoCase(pattern, i, "AAA")) {
                out += QLatin1String(shortDayNames[sundayFirstIndex(date)]);
                i += 3;
            } else {
                out += starter;
                i += 1;
            }
            break;
        }
        // These print the separators from the settings, so "d/m" with a dateSeparator of "."
        // prints "1.2".
        case '/':
            out += m_settings.dateSeparator;
            i += 1;
            break;
        case ':':
            out += m_settings.timeSeparator;
            i += 1;
            break;
        case '\'':
        // Copies up to the next quote of the same kind, so the other kind prints inside. A quote
        // with no partner prints the rest of the pattern.
        case '"': {
            const int end = pattern.indexOf(starter, i + 1);
            if (end < 0) {
                out += pattern.mid(i + 1);
                i = pattern.size();
            } else {
                out += pattern.mid(i + 1, end - i - 1);
                i = end + 1;
            }
            break;
        }
        // Digits, blanks, other punctuation and letters with no field print as they are, in their
        // own case.
        default:
            out += starter;
            i += 1;
            break;
        }
    }
}
