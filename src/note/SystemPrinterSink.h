#pragma once

#include "note/PrinterSink.h"

class QPrinter;

// Prints through Qt Print Support: on the default printer, or into a PDF file when one is named.
class SystemPrinterSink final : public PrinterSink {
public:
    explicit SystemPrinterSink(const QString& pdfFile = QString());

    bool printDocument(const QTextDocument& document, const QString& jobTitle, QString* error) override;
    bool printText(const QString& text, const QString& jobTitle, QString* error) override;

private:
    // A printer ready for one job, or false with the reason.
    bool preparePrinter(QPrinter& printer, const QString& jobTitle, QString* error) const;
    bool finished(const QPrinter& printer, QString* error) const;

    QString m_pdfFile;
};
