#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Everything the program asks or tells the user goes through here: message boxes, questions,
// one-line text prompts and the file, colour and font dialogs. The desktop implementation shows
// real dialogs; tests hand in their answers and read back what was asked.
class Prompter {
public:
    // The answer a question's default button gives (Enter gives it).
    enum class Answer { Yes, No };

    virtual ~Prompter() = default;

    // An OK box with a caption and a text ("\r\n" in a text is a line break).
    virtual void message(const QString& caption, const QString& text) = 0;
    // A Yes/No question; true for Yes. A question whose Yes lets something risky happen makes No
    // the default.
    virtual bool question(const QString& caption, const QString& text, Answer defaultAnswer = Answer::Yes) = 0;
    // A one-line text prompt; nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                             const QString& defaultText) = 0;
    // A prompt for a password, which the screen does not show; nullopt when cancelled.
    virtual std::optional<QString> inputPassword(const QString& caption, const QString& prompt)
    {
        return inputText(caption, prompt, QString());
    }

    // File dialogs. Filters are "Description|pattern" pairs, as in "Text file (*.TXT)|*.TXT";
    // initialFilter counts from 1. An empty result means cancelled.
    virtual QString openFileName(const QString& caption, const QString& directory, const QStringList& filters,
                                 int initialFilter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& directory, const QString& proposedName,
                                 const QStringList& filters, int initialFilter) = 0;

    // The colour dialog with its 16 custom colours (0x00BBGGRR), which it may change.
    virtual std::optional<int> chooseColor(int initial, QList<int>& customColors) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial, QColor& color) = 0;

    // The short system beep.
    virtual void beep() = 0;
};
