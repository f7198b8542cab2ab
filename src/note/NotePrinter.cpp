/*
 * Prints a note under its title, in rich or plain text, through PrinterSink, and shows questions
 * and errors through Prompter. Each mode wraps its job in a lambda. print runs that lambda only
 * after the optional question and the empty-note check, under a busy cursor.
 */
#include "note/NotePrinter.h"

#include "note/PrinterSink.h"
#include "platform/Prompter.h"
#include "rtf/RichTextAttributes.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Plain-text lines end with CR LF.
const QString kCrLf = QStringLiteral("\r\n");

// The hourglass while the job is handed over; gone before any message shows.
class BusyCursor final {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
} // namespace

NotePrinter::NotePrinter(PrinterSink& printer, Prompter& prompter)
    : m_printer(printer)
    , m_prompter(prompter)
{}

std::unique_ptr<QTextDocument> NotePrinter::richTextOf(const QString& title, const QTextDocument& note)
{
    // The title goes into a clone, so the note itself is left unchanged.
    std::unique_ptr<QTextDocument> copy(note.clone());
    QTextCursor cursor(copy.get());
    cursor.movePosition(QTextCursor::Start);
    // An empty block is inserted before the first one and the cursor goes back to it, so the title
    // gets a line of its own above the body.
    cursor.insertBlock();
    cursor.movePosition(QTextCursor::Start);
    QTextCharFormat titleFormat;
    titleFormat.setFontFamilies({QStringLiteral("Arial")});
    titleFormat.setFontPointSize(10);
    titleFormat.setForeground(QColor(Qt::black));
    titleFormat.setFontWeight(QFont::Bold);
    titleFormat.setFontUnderline(true);
    // Also sets the block's character format, so an empty title line still takes the title font.
    cursor.setBlockCharFormat(titleFormat);
    cursor.insertText(title, titleFormat);
    return copy;
}

QString NotePrinter::plainTextOf(const QString& title, const QTextDocument& note)
{
    QString text = title + kCrLf + underline() + kCrLf;
    QString body = documentPlainText(note);
    // Soft line breaks inside a paragraph become separate printed lines.
    body.replace(QChar::LineSeparator, QLatin1Char('\n'));
    for (const QString& line : body.split(QLatin1Char('\n')))
        text += line + kCrLf;
    return text;
}

NotePrinter::Result NotePrinter::printRichText(const QString& title, const QTextDocument& note, bool warn)
{
    return print(QStringLiteral("Print in Rich text mode?"), note, warn,
                 [&](QString* error) { return m_printer.printDocument(*richTextOf(title, note), title, error); });
}

NotePrinter::Result NotePrinter::printPlainText(const QString& title, const QTextDocument& note, bool warn)
{
    return print(QStringLiteral("Print in Plain text mode?"), note, warn,
                 [&](QString* error) { return m_printer.printText(plainTextOf(title, note) + kCrLf, title, error); });
}

// Both modes: ask when `warn`, refuse an empty note, hand the job over under the hourglass, and
// say why when the printer refused it.
NotePrinter::Result NotePrinter::print(const QString& question, const QTextDocument& note, bool warn,
                                       const std::function<bool(QString*)>& send) const
{
    // The question comes before the empty check, so when warn is set the user is asked even about
    // an empty note.
    if (warn && !m_prompter.question(QStringLiteral("Verify print"), question))
        return Result::Declined;
    if (note.isEmpty())
        return Result::Empty;
    QString error;
    bool printed = false;
    {
        const BusyCursor busy;
        printed = send(&error);
    }
    if (printed)
        return Result::Printed;
    // Shows whatever text the sink wrote into error.
    m_prompter.message(QStringLiteral("Print"), error);
    return Result::Failed;
}
