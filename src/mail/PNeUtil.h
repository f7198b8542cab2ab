#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Small text rules of outgoing mail: the Date header, the time zone, Message-Id and multipart
// boundary values, temporary file names for attachment encoding, and the cleaning and splitting
// of address fields. Plain functions, so they can be checked one case at a time.
namespace PNeUtil {

// True for four decimal parts 0 to 255 joined by ".", such as "192.168.0.1".
bool IsIPAddress(const QString& text);

// Decimal text of number, left-padded with "0" to at least width characters.
QString PadZeros(int number, int width);

// Minutes to add to local time to get UTC (so a zone ahead of UTC is negative).
int TimeZoneBias();

// "GMT" for a bias of 0, otherwise "+hhmm" / "-hhmm" as mail headers write it.
QString TimeZoneText();
QString TimeZoneText(int bias);

// The Date header value, with English day and month names whatever the locale, and the zone
// of the given local time.
QString MailDate(const QDateTime& dateTime);
QString MailDate(const QDateTime& dateTime, int bias);

// "<PNe.yyyy.mm.dd.xxxxxxxx@host>".
QString MakeMessageId(const QString& localHostName);

// "--_PNe_bound_" and twelve random letters.
QString MakeBoundary();

// A path in the temporary directory whose name starts with "PNe" and that no file uses yet.
QString MakeTempFileName();

// The bare address of text: comments in parentheses removed, the part inside "<...>" kept,
// optionally wrapped in angle brackets again.
QString CleanAddress(const QString& text, bool wrap);

// The bare, lower-case addresses of a comma-separated field; quoted display names are dropped.
QStringList SplitAddresses(const QString& text);

// Lines ended by CR, LF or CR LF, as text boxes and files give them; a last line without an end
// still counts, an end at the very end starts no new line.
QStringList splitLines(const QString& text);

// Percentage of part in whole rounded to the nearest integer, halves to even; 100 for an
// empty whole.
quint16 roundedPercent(qint64 part, qint64 whole);

// True when text holds a line break or another control character, which would cut an SMTP
// command short; addresses holding one are refused.
bool HasControlCharacter(const QString& text);

// Text with every CR and LF replaced by a space, for values that go into one header line.
QString OneLine(const QString& text);

} // namespace PNeUtil
