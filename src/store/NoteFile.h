#pragma once

#include "store/NoteRecord.h"

#include <QByteArray>
#include <QStringList>

// The note file: an RTF body, CR LF, then a trailer of lines that starts with a marker line
// (two 0xB7 bytes, "Plim Notes " and the program version) and holds the note's title, look,
// placement and alarm. Files are Windows-1252 text with CR LF line ends.
namespace NoteFile {

// The marker line without its line end, for the running program's version.
QByteArray markerLine();

// The body and trailer of a file's bytes. `trailer` holds the lines after the marker (line 2 on).
struct Parts {
    QByteArray body;
    bool hasMarker = false;
    QStringList trailer;
};
Parts split(const QByteArray& bytes);

// Whether the bytes are a note file as a save writes it, to its last line: the marker, lines 2
// to 27 and the final CR LF. A file cut short anywhere fails this.
bool isWhole(const QByteArray& bytes);

// Applies trailer lines (line 2 first) to the record, line by line. A value that does not convert
// ends the reading there: earlier fields keep their new values, later ones what they had.
// Returns the number of the last line applied (1 when none).
int applyTrailer(const QStringList& lines, NoteRecord& record);

// Lines 2 to 27 for the record; `target` is the path the file is written to.
QStringList trailerLines(const NoteRecord& record, const QString& target);

// The whole file: body, CR LF, marker, trailer, each line ending in CR LF.
QByteArray compose(const QByteArray& rtfBody, const NoteRecord& record, const QString& target);

// The 13-character stack record ("T" or "F", then PW, PX, PY right-aligned in 4 columns).
QString stackRecord(const NoteRecord& record);

// Date and time texts of the alarm lines, written and read back in the machine's locale.
QString formatAlarmDateTime(DayCount value);
QString formatAlarmDate(DayCount value);
QString formatAlarmTime(DayCount value);
bool parseAlarmDateTime(const QString& text, DayCount* value);
bool parseAlarmDate(const QString& text, DayCount* value);
bool parseAlarmTime(const QString& text, DayCount* value);

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

} // namespace NoteFile
