#pragma once

#include "store/DayCount.h"
#include "store/NoteRecord.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// The system settings that the date-format language draws on: the separators that "/" and ":"
// print, the four named formats (themselves in the date-format language) and the AM/PM strings
// used by "ampm". Tests build one by hand; the program takes the system locale's.
struct DateFormatSettings {
    QString dateSeparator = QStringLiteral("/");
    QString timeSeparator = QStringLiteral(":");
    QString shortDateFormat = QStringLiteral("d/mm/yyyy");
    QString longDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString shortTimeFormat = QStringLiteral("h:nn");
    QString longTimeFormat = QStringLiteral("h:nn:ss");
    QString amText = QStringLiteral("AM");
    QString pmText = QStringLiteral("PM");

    static DateFormatSettings fromLocale(const QLocale& locale);
    // Converts one of Qt's date or time format strings into the date-format language.
    static QString fromQtFormat(const QString& qtFormat);
};

// Formats dates and times with the Delphi-style date-format language the program uses for the
// inserted date and time, the alarm displays and the note list: d dd ddd dddd ddddd dddddd,
// m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c,
// AM/PM am/pm A/P a/p ampm, '...' and "..." literals, "/" and ":" as the separators.
// Month and day names are English.
class DateFormatter final {
public:
    explicit DateFormatter(DateFormatSettings settings = DateFormatSettings::fromLocale(QLocale::system()));

    QString format(const QString& pattern, const QDateTime& when) const;
    QString format(const QString& pattern, DayCount when) const;

    const DateFormatSettings& settings() const { return m_settings; }

private:
    void append(QString& out, const QString& pattern, const QDateTime& when, int depth) const;

    DateFormatSettings m_settings;
};
