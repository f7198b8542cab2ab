#pragma once

#include <QString>

class QTextDocument;

// Where printed notes go. The desktop one is the default printer; tests write a PDF file or
// record the jobs. Both calls return false, with a text to show the user, when nothing was
// printed.
class PrinterSink {
public:
    virtual ~PrinterSink() = default;

    // One print job of formatted text.
    virtual bool printDocument(const QTextDocument& document, const QString& jobTitle, QString* error) = 0;
    // Plain text with "\r\n" line ends, laid out in lines and pages in the printer's default font.
    virtual bool printText(const QString& text, const QString& jobTitle, QString* error) = 0;
};
