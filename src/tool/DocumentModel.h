#pragma once

#include <QJsonObject>

class QTextDocument;

// The document model as the note editor sees it, as JSON: paragraphs with their alignment,
// indents (points), line spacing and list kind, each holding runs of text with their character
// formatting. Mainly a way to see what the RTF reader understood of a file.
namespace DocumentModel {

QJsonObject toJson(const QTextDocument& doc);

} // namespace DocumentModel
