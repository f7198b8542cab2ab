/*
 * Prints to a named PDF file or else to a system printer, one QPrinter per job. `preparePrinter`
 * picks the target and checks it before anything is rendered. The document is then printed, and
 * `finished` reads the printer's state afterwards to report failure. `printText` first wraps plain
 * text in a temporary document. Each failure returns false, with a message written to `error` when
 * one is given.
 */
#include "note/SystemPrinterSink.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

SystemPrinterSink::SystemPrinterSink(const QString& pdfFile)
    : m_pdfFile(pdfFile)
{}

bool SystemPrinterSink::preparePrinter(QPrinter& printer, const QString& jobTitle, QString* error) const
{
    if (!m_pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdfFile);
    } else {
        QPrinterInfo target = QPrinterInfo::defaultPrinter();
        // Without a default printer the first listed one is used; printing stops only when none is
        // listed.
        if (target.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
            target = QPrinterInfo::availablePrinters().constFirst();
        if (target.isNull()) {
            if (error)
                *error = QStringLiteral("No printer is installed, so the note was not printed.");
            return false;
        }
        printer.setPrinterName(target.printerName());
    }
    printer.setDocName(jobTitle);
    // Checked after the target is set, so an unusable printer or PDF file stops the job before
    // rendering.
    if (!printer.isValid()) {
        if (error)
            *error = QStringLiteral("The printer cannot be used, so the note was not printed.");
        return false;
    }
    return true;
}

bool SystemPrinterSink::finished(const QPrinter& printer, QString* error) const
{
    // Only the Error state counts as failure after printing.
    if (printer.printerState() != QPrinter::Error)
        return true;
    if (error) {
        *error = m_pdfFile.isEmpty() ? QStringLiteral("The printer could not print the note.")
                                     : QStringLiteral("The note could not be printed to \"%1\".").arg(m_pdfFile);
    }
    return false;
}

bool SystemPrinterSink::printDocument(const QTextDocument& document, const QString& jobTitle, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!preparePrinter(printer, jobTitle, error))
        return false;
    document.print(&printer);
    return finished(printer, error);
}

bool SystemPrinterSink::printText(const QString& text, const QString& jobTitle, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!preparePrinter(printer, jobTitle, error))
        return false;
    QString lines = text;
    // Windows line ends become single newlines before the text is laid out.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextDocument document;
    document.setPlainText(lines);
    document.print(&printer);
    return finished(printer, error);
}
