#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads RTF as the Windows rich-edit control and common word processors write it into a QTextDocument: text,
// fonts, sizes, colours, the editor's character and paragraph attributes, numbered paragraphs and PNG/JPEG
// pictures. Built to survive hostile input: bounded group nesting, linear time, no trust in any count.
class RtfReader {
public:
    // Replaces doc's content with the RTF in `rtf`. Stops at the end of the outermost group, so bytes after it
    // (a note file's trailer) are ignored. Returns false when the input is not RTF at all; reads as far as it can
    // otherwise.
    bool read(const QByteArray& rtf, QTextDocument* doc);
    bool hasError() const;
    QString errorString() const;

private:
    QString m_error;
};
