#pragma once

#include "store/NoteRecord.h"

#include <QString>

class QTextDocument;

// Reading and writing whole note files and the formats a note can be imported from or
// exported to, by the last four characters of the path: ".PN2" a whole note, ".RTF" rich
// text, ".TXT" plain text.
namespace NoteFileIO {

// No note file is read when it is larger: the editor holds at most 8,388,608 characters, which
// even with RTF's escapes and pictures stays well below this.
constexpr qint64 MaxNoteFileBytes = 64 * 1024 * 1024;

enum class ReadOutcome {
    Read,
    Missing,    // nothing at the path
    NotAFile,   // a directory, a device, a pipe or a socket: never opened, it could block or never end
    TooLarge,   // over MaxNoteFileBytes: left unread
    Unreadable, // opening or reading failed
};

// Reads a whole note file, refusing anything but a regular file within MaxNoteFileBytes, checked
// before a byte is read. `error` says why when the outcome is not Read.
ReadOutcome readNoteFile(const QString& path, QByteArray* bytes, QString* error = nullptr);

enum class LoadOutcome {
    Missing,   // no file at the path
    NoTrailer, // read, but no trailer: the body (if any) is in the document, the record is unchanged
    Loaded,
    TooLarge, // not read: over MaxNoteFileBytes
    NotAFile, // not read: not a regular file
};

// Loads `path` into the record and the document. The record keeps its values for every field
// the file does not set; a ".TXT" or ".RTF" file only sets the body and the title (its file name).
LoadOutcome load(const QString& path, NoteRecord& record, QTextDocument* body);

// The bytes of the whole note file as a save writes them to `path`.
QByteArray compose(const QString& path, const NoteRecord& record, const QTextDocument& body);

// Writes the whole note file to `path` through a safe write; `record.Fname` is not touched.
bool save(const QString& path, const NoteRecord& record, const QTextDocument& body, QString* error = nullptr);

// Exports by extension: ".PN2" the whole note, ".TXT" the plain text, anything else the RTF body.
bool exportTo(const QString& path, const NoteRecord& record, const QTextDocument& body, QString* error = nullptr);

// Plain text files are read as UTF-8 when they are valid UTF-8, else as Windows-1252.
QString decodeTextFile(const QByteArray& bytes);

} // namespace NoteFileIO
