/*
 * Checks three things: DateFormatter, which expands a letter pattern into text for a moment;
 * DateFormatSettings, which supplies separators, named formats and am/pm words, or derives them
 * from a QLocale or a Qt pattern; and DayCounts, which maps moments to days and fractions of a day
 * from an epoch. Most cases use fixedSettings(), so results do not depend on the machine's locale.
 */
#include "alarm/DateFormatter.h"

#include <QTest>

namespace {

// The am and pm words differ from AM and PM, so a row can tell whether text came from the settings
// or from the pattern.
DateFormatSettings fixedSettings()
{
    DateFormatSettings s;
    s.dateSeparator = QStringLiteral("/");
    s.timeSeparator = QStringLiteral(":");
    s.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.longDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    s.shortTimeFormat = QStringLiteral("h:nn AM/PM");
    s.longTimeFormat = QStringLiteral("hh:nn:ss");
    s.amText = QStringLiteral("morning");
    s.pmText = QStringLiteral("evening");
    return s;
}

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

} // namespace

class TestDateFormatter : public QObject {
    Q_OBJECT
private slots:
    void format_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");

        // 21:05:03.045 on a Tuesday, used where names, seconds, milliseconds or an evening hour
        // matter.
        const QDateTime dec8 = at(2026, 12, 8, 21, 5, 3, 45);
        QTest::addRow("insert-date default") << "dd/mm/yy" << at(2026, 12, 8) << "08/12/26";
        QTest::addRow("no leading zeros") << "d/m/yy" << at(2026, 3, 4) << "4/3/26";
        QTest::addRow("afternoon 12h") << "h:nn AM/PM" << at(2026, 1, 1, 15, 5) << "3:05 PM";
        QTest::addRow("just after midnight 12h") << "h:nn AM/PM" << at(2026, 1, 1, 0, 5) << "12:05 AM";
        QTest::addRow("noon 12h") << "h:nn AM/PM" << at(2026, 1, 1, 12, 0) << "12:00 PM";
        QTest::addRow("24h without am/pm") << "hh:nn" << at(2026, 1, 1, 0, 5) << "00:05";
        // m right after an h field means minutes; elsewhere it means month, so the lone m here
        // prints January as 1.
        QTest::addRow("m right after h is minutes") << "hh:mm m" << at(2026, 1, 1, 9, 7) << "09:07 1";
        // A separator may stand between h and mm. The second mm follows a minute field, not an
        // hour, so it is the month, 12.
        QTest::addRow("separators do not break the rule") << "h:mm/mm" << at(2026, 12, 1, 9, 7) << "9:07/12";
        QTest::addRow("month after date fields") << "mm/dd" << at(2026, 4, 9, 9, 7) << "04/09";
        QTest::addRow("names") << "ddd dddd mmm mmmm" << dec8 << "Tue Tuesday Dec December";
        // Three or four y give four digits; a single y gives the last two.
        QTest::addRow("long year") << "yyyy yyy y" << at(2009, 1, 1) << "2009 2009 09";
        QTest::addRow("seconds and msecs") << "s ss z zzz" << at(2026, 1, 1, 9, 7, 3, 45) << "3 03 45 045";
        // ddddd and dddddd expand the short and long date formats from the settings; t and tt do
        // the same for times.
        QTest::addRow("named date formats") << "ddddd|dddddd" << dec8 << "08/12/2026|Tuesday, December 8, 2026";
        QTest::addRow("named time formats") << "t|tt" << dec8 << "9:05 PM|21:05:03";
        // c is the short date followed by the long time, and the time part is left out at exactly
        // midnight.
        QTest::addRow("c with time") << "c" << dec8 << "08/12/2026 21:05:03";
        QTest::addRow("c at midnight") << "c" << at(2026, 12, 8) << "08/12/2026";
        QTest::addRow("lower-case am/pm") << "h:nn am/pm" << at(2026, 1, 1, 1, 0) << "1:00 am";
        QTest::addRow("a/p") << "h a/p|h A/P" << at(2026, 1, 1, 13, 0) << "1 p|1 P";
        // ampm takes its word from the settings, here "evening", and switches h to 12-hour, so 13
        // prints as 01.
        QTest::addRow("ampm from settings") << "hh ampm" << at(2026, 1, 1, 13, 0) << "01 evening";
        // A lone a is not an am/pm token, so it is copied and h stays 24-hour.
        QTest::addRow("lone a copied") << "h a" << at(2026, 1, 1, 13, 0) << "13 a";
        // Quoted text is copied as is and does not switch the hour to 12-hour.
        QTest::addRow("quoted am does not switch to 12h") << "h 'am' h" << at(2026, 1, 1, 15, 0) << "15 am 15";
        QTest::addRow("current date panel")
            << "ddd\", \"mmmm d\", \"yyyy\",  \" h:nn:ss AM/PM" << dec8 << "Tue, December 8, 2026,   9:05:03 PM";
        QTest::addRow("quoted field letters") << "'dd' \"mm\" dd" << dec8 << "dd mm 08";
        // An unclosed quote copies the rest of the pattern as text.
        QTest::addRow("unterminated quote") << "dd 'x" << dec8 << "08 x";
        QTest::addRow("other characters copied") << "[dd]-q_#" << dec8 << "[08]-q_#";
        QTest::addRow("file name stamp") << "_mmddyy_hhnnss" << at(2012, 8, 26, 14, 30, 5) << "_082612_143005";
        QTest::addRow("empty pattern") << "" << dec8 << "";
    }
    void format()
    {
        QFETCH(QString, pattern);
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        QCOMPARE(DateFormatter(fixedSettings()).format(pattern, when), expected);
    }

    // A / or : in a pattern prints the settings' separator, and a separator of "h" is printed as
    // text, not read as a field.
    void separatorsComeFromSettings()
    {
        DateFormatSettings s = fixedSettings();
        s.dateSeparator = QStringLiteral(".");
        s.timeSeparator = QStringLiteral("h");
        QCOMPARE(DateFormatter(s).format(QStringLiteral("dd/mm/yy hh:nn"), at(2026, 12, 8, 7, 30)),
                 QStringLiteral("08.12.26 07h30"));
    }

    // A named format that refers to itself expands to nothing at the inner level, so only the
    // brackets remain.
    void namedFormatsDoNotRecurseForever()
    {
        DateFormatSettings s = fixedSettings();
        s.shortDateFormat = QStringLiteral("[ddddd]");
        QCOMPARE(DateFormatter(s).format(QStringLiteral("ddddd"), at(2026, 12, 8)), QStringLiteral("[]"));
    }

    // Rows give a locale, the short time pattern it must yield, and the expected ddddd and tt text
    // for 21:05:03 on the test Tuesday.
    void settingsFromLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shortTime");
        QTest::addColumn<QString>("expectedDate");
        QTest::addColumn<QString>("expectedTime");
        // A locale's own patterns give the same text through the date-format language.
        QTest::addRow("US") << "en_US"
                            << "h:nn AM/PM"
                            << "12/8/26"
                            << "9:05:03 PM";
        QTest::addRow("German") << "de_DE"
                                << "hh:nn"
                                << "08.12.26"
                                << "21:05:03";
        QTest::addRow("British") << "en_GB"
                                 << "hh:nn"
                                 << "08/12/2026"
                                 << "21:05:03";
    }
    void settingsFromLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shortTime);
        QFETCH(QString, expectedDate);
        QFETCH(QString, expectedTime);
        const DateFormatter f(DateFormatSettings::fromLocale(QLocale(locale)));
        QCOMPARE(f.settings().shortTimeFormat, shortTime);
        const QDateTime when = at(2026, 12, 8, 21, 5, 3);
        QCOMPARE(f.format(QStringLiteral("ddddd"), when), expectedDate);
        QCOMPARE(f.format(QStringLiteral("tt"), when), expectedTime);
    }

    // Qt's MMMM becomes mmmm and quoted literals move to double quotes. A doubled single quote
    // becomes one quote character, and x, which has no meaning here, is put in quotes so it stays
    // literal.
    void qtFormatLiteralsAreQuoted()
    {
        QCOMPARE(DateFormatSettings::fromQtFormat(QStringLiteral("dddd, d 'de' MMMM 'de' yyyy")),
                 QStringLiteral("dddd, d \"de\" mmmm \"de\" yyyy"));
        QCOMPARE(DateFormatSettings::fromQtFormat(QStringLiteral("h 'o''clock' x")),
                 QStringLiteral("h \"o'clock\" \"x\""));
    }

    // Day 0 is 1899-12-30; the whole part counts days and the fraction is the time, so 1.5 is noon
    // on the next day.
    void dayCounts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QDateTime>("when");
        QTest::addRow("epoch") << 0.0 << at(1899, 12, 30);
        QTest::addRow("day and a half") << 1.5 << at(1899, 12, 31, 12, 0);
        QTest::addRow("year 2000") << 36526.0 << at(2000, 1, 1);
        QTest::addRow("2025 quarter to six") << 45658.75 << at(2025, 1, 1, 18, 0);
        // Before the epoch, the fraction still runs forward within the day. -1.25 is day -1, 29
        // December, at 0.25 × 24 = 06:00, not 18:00 on 28 December.
        QTest::addRow("before the epoch") << -1.25 << at(1899, 12, 29, 6, 0);
        QTest::addRow("two days before") << -2.0 << at(1899, 12, 28);
    }
    // Each value must convert both ways, and its date and time parts must agree with the whole.
    void dayCounts()
    {
        QFETCH(double, value);
        QFETCH(QDateTime, when);
        QCOMPARE(DayCounts::toDateTime(value), when);
        QCOMPARE(DayCounts::fromDateTime(when), value);
        QCOMPARE(DayCounts::toDate(value), when.date());
        QCOMPARE(DayCounts::toTime(value), when.time());
    }

    void dayCountsRoundToTheMillisecond()
    {
        // A time a hair before midnight is the next day, not 23:59:59.999... of this one.
        QCOMPARE(DayCounts::toDateTime(45658.0 - 1e-11), at(2025, 1, 1));
        // -1.99999999999 is day -1 with a fraction just under a whole day. That fraction rounds up
        // to midnight and carries into day 0, 30 December.
        QCOMPARE(DayCounts::toDateTime(-1.0 - (1.0 - 1e-11)), at(1899, 12, 30));
        // Converting a time to a fraction of a day and back must give the same millisecond count.
        QCOMPARE(DayCounts::timeOfDayMsecs(DayCounts::fromTime(QTime(15, 5, 7))),
                 QTime(15, 5, 7).msecsSinceStartOfDay());
        // wholeDays truncates. 0.9999 of a day is about 8.6 s before midnight, well beyond a
        // millisecond, so no rounding carries it to 45659.
        QCOMPARE(DayCounts::wholeDays(45658.9999), qint64(45658));
    }
};

QTEST_GUILESS_MAIN(TestDateFormatter)
#include "tst_DateFormatter.moc"
