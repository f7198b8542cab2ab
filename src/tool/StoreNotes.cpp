/*
 * Finds the note files of a store and reads one of them into a StoreNote. locate only names the
 * files, book by book with open files before closed ones, and leaves every field that depends on
 * reading at its default. read then loads one entry: it gets the bytes through
 * ToolSupport::readBounded, splits them with NoteFile::split, parses the body with RtfReader and
 * applies the trailer to the record. It keeps in `problem` only the first reason the file is not
 * complete.
 */
#include "tool/StoreNotes.h"

#include "rtf/RtfReader.h"
#include "store/LocalPath.h"
#include "store/NoteFile.h"
#include "store/NotebookStore.h"
#include "tool/ToolContext.h"

#include <QCollator>
#include <QFileInfo>
#include <QTextDocument>

#include <algorithm>

namespace StoreNotes {

namespace {

// Numeric mode puts "Note2" before "Note10". Names the collator finds equal, such as "a" and "A",
// fall back to plain QString order, so the result does not depend on the order the store gave.
void sortNames(QStringList& names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
}

// Names of the trailer lines by their number, used only to name the failing line in a read
// problem. Trailer line n sits at trailer index n - 2.
const char* const kLineNames[] = {
    "",           "marker",          "title",      "file path",   "colour",     "left",           "top",
    "width",      "height",          "plimmed",    "on top",      "visible",    "reserved",       "stack record",
    "word wrap",  "picture",         "tiled",      "plim height", "program",    "program only",   "sound",
    "alarm kind", "alarm date-time", "alarm date", "alarm time",  "alarm days", "check interval", "signal interval",
};

} // namespace

QList<StoreNote> locate(const NotebookStore& store, bool withClosed)
{
    QList<StoreNote> notes;
    QStringList books = store.books();
    sortNames(books);
    for (const QString& book : books) {
        // Open files come first in each book; when `withClosed` is false the second pass is
        // skipped.
        for (const bool closed : {false, true}) {
            if (closed && !withClosed)
                continue;
            QStringList paths = closed ? store.closedNoteFiles(book) : store.openNoteFiles(book);
            sortNames(paths);
            for (const QString& path : paths) {
                StoreNote note;
                note.book = book;
                note.path = path;
                note.closed = closed;
                notes.append(note);
            }
        }
    }
    return notes;
}

bool read(StoreNote& note, QTextDocument* body)
{
    note.problem.clear();
    note.readable = false;
    note.hasText = false;
    // Set before the read, so a file that fails to read still tells whether it is a regular file.
    note.isFile = LocalPath::isFile(note.path);
    QByteArray bytes;
    if (!ToolSupport::readBounded(note.path, &bytes, &note.problem))
        return false;

    const NoteFile::Parts parts = NoteFile::split(bytes);
    if (!parts.hasMarker || parts.trailer.isEmpty()) {
        note.problem = bytes.isEmpty() ? QStringLiteral("the file is empty")
                                       : QStringLiteral("no note trailer (the line starting with two 0xB7 bytes "
                                                        "is missing or ends the file)");
        return false;
    }

    // The program loads a note whose body is not RTF with an empty text, so the file still loads,
    // but its text is lost: that makes the file unsound.
    RtfReader reader;
    QTextDocument scratch;
    // The scratch document gives the reader somewhere to write when the caller wants no body.
    const bool isRtf = reader.read(parts.body, body ? body : &scratch);
    // From here the file counts as readable even when its body is not RTF or its trailer stops
    // early, since those cost only text or fields.
    note.readable = true;
    note.hasText = isRtf;
    note.record.Fname = note.path;

    // The number of the last trailer line applied; only a value below 27 is treated as an early
    // stop.
    const int lastApplied = NoteFile::applyTrailer(parts.trailer, note.record);
    if (!isRtf) {
        note.problem = QStringLiteral("the text is not RTF; the note would open empty");
    } else if (reader.hasError()) {
        note.problem = QStringLiteral("the text is cut short: ") + reader.errorString();
    } else if (lastApplied < 27) {
        // A trailer that simply ends early (or an empty line where an older version wrote
        // nothing) is how older files look; only a value that is there and does not convert
        // loses information.
        const int failing = lastApplied + 1;
        const int index = failing - 2;
        if (index < parts.trailer.size() && !parts.trailer.at(index).trimmed().isEmpty()) {
            note.problem = QStringLiteral("trailer line %1 (%2) does not read: \"%3\"; it and the lines after it keep "
                                          "their defaults")
                               .arg(failing)
                               .arg(QLatin1String(kLineNames[failing]), parts.trailer.at(index));
        }
    }
    return true;
}

} // namespace StoreNotes
