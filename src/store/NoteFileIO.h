#pragma once

#include "store/NoteRecord.h"

#include <QString>

class QTextDocument;

// Reading and writing whole note files and the formats a note can be imported from or
// exported to, by the last four characters of the path: ".PN2" a whole note, ".RTF" rich
// text, ".TXT" plain text.
namespace NoteFileIO {

enum class LoadOutcome {
    Missing,   // no file at the path
    NoTrailer, // read, but no trailer: the body (if any) is in the document, the record is unchanged
    Loaded,
};

// Loads `path` into the record and the document. The record keeps its values for every field
// the file does not set; a ".TXT" or ".RTF" file only sets the body and the title (its file name).
LoadOutcome load(const QString& path, NoteRecord& record, QTextDocument* body);

// Writes the whole note file to `path` through a safe write; `record.Fname` is not touched.
bool save(const QString& path, const NoteRecord& record, const QTextDocument& body, QString* error = nullptr);

// Exports by extension: ".PN2" the whole note, ".TXT" the plain text, anything else the RTF body.
bool exportTo(const QString& path, const NoteRecord& record, const QTextDocument& body, QString* error = nullptr);

// Plain text files are read as UTF-8 when they are valid UTF-8, else as Windows-1252.
QString decodeTextFile(const QByteArray& bytes);

} // namespace NoteFileIO
