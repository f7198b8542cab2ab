#pragma once

#include <QString>
#include <functional>
#include <memory>

class PrinterSink;
class Prompter;
class QTextDocument;

// Prints a note with its title above the text: as rich text, the title in bold underlined
// Arial 10, or as plain text, the title over a line of underscores. The title goes into a copy
// of the note's text, so the note itself, its selection and its undo steps are never touched,
// whether the printer works or not.
class NotePrinter final {
public:
    enum class Result { Printed, Declined, Empty, Failed };

    NotePrinter(PrinterSink& printer, Prompter& prompter);

    // The note menu's Print > Rich text and Print > Plain text; `warn` asks first.
    Result printRichText(const QString& title, const QTextDocument& note, bool warn);
    Result printPlainText(const QString& title, const QTextDocument& note, bool warn);

    // What goes to the printer.
    static std::unique_ptr<QTextDocument> richTextOf(const QString& title, const QTextDocument& note);
    static QString plainTextOf(const QString& title, const QTextDocument& note);

    static QString underline() { return QString(50, QLatin1Char('_')); }

private:
    Result print(const QString& question, const QTextDocument& note, bool warn,
                 const std::function<bool(QString*)>& send) const;

    PrinterSink& m_printer;
    Prompter& m_prompter;
};
