#pragma once

#include "store/NoteRecord.h"

#include <QString>

class QTextDocument;

// The file formats a note's text is read from and written to outside the store, by extension
// (letter case does not matter): ".rtf", ".txt", ".pn2" (a note file: its body, or the whole
// note when writing), ".html"/".htm", ".md", and ".json" (written only: the document model).
namespace DocumentFormats {

enum class Format { Unknown, Rtf, Text, Note, Html, Markdown, Json };

Format fromPath(const QString& path);
// "rtf", "txt", "html", "md": the names the export command takes.
Format fromName(const QString& name);
QString extension(Format format);

bool canRead(Format format);

// Reads `path` into `doc`. A note file also fills `record` from its trailer; the other formats
// leave it alone. Windows-1252 text and HTML without a declared encoding are recognised.
bool read(const QString& path, Format format, QTextDocument* doc, NoteRecord* record, QString* error);

// The bytes of `doc` in `format` (UTF-8 for every text format; RTF is 7-bit), or for a note file
// the whole file with `record`'s trailer written for `path`.
QByteArray encode(const QTextDocument& doc, Format format, const NoteRecord& record, const QString& path);

bool write(const QString& path, Format format, const QTextDocument& doc, const NoteRecord& record, QString* error);

} // namespace DocumentFormats
