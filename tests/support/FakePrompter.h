/*
 * Scripts the program's dialogs for tests. Each dialog call appends a Shown entry with its kind
 * and texts, then takes its answer from the front of one answers queue shared by all kinds, so a
 * test queues answers in the order the dialogs will open. An empty queue gives false, nullopt or
 * an empty string. Beeps are only counted.
 */
#pragma once

#include "platform/Prompter.h"

#include <QQueue>
#include <QVariant>

#include <functional>

// A Prompter that answers from a queue the test fills and records every caption and text shown.
// An empty queue answers No / cancel / nothing.
class FakePrompter final : public Prompter {
public:
    struct Shown {
        QString kind;
        QString caption;
        QString text;
        // Only question overwrites this after record; entries of every other kind keep Yes.
        Answer defaultAnswer = Answer::Yes; // of a question
        QString directory;                  // where a file dialog starts
    };

    QList<Shown> shown;
    QQueue<QVariant> answers;
    int beeps = 0;
    // Runs while a question is open, for what the rest of the program may do meanwhile.
    std::function<void()> whileAsking;

    void message(const QString& caption, const QString& text) override
    {
        record(QStringLiteral("message"), caption, text);
    }
    bool question(const QString& caption, const QString& text, Answer defaultAnswer = Answer::Yes) override
    {
        record(QStringLiteral("question"), caption, text);
        // record appended this question's entry just before, so last() is that entry.
        shown.last().defaultAnswer = defaultAnswer;
        // Runs before the answer is taken from the queue, so code it calls can still queue the
        // answer this question will get.
        if (whileAsking)
            whileAsking();
        return answers.isEmpty() ? false : answers.dequeue().toBool();
    }
    std::optional<QString> inputText(const QString& caption, const QString& prompt, const QString&) override
    {
        record(QStringLiteral("input"), caption, prompt);
        if (answers.isEmpty())
            return std::nullopt;
        const QVariant answer = answers.dequeue();
        // An invalid QVariant in the queue cancels this one input dialog and leaves the answers
        // behind it queued.
        if (!answer.isValid())
            return std::nullopt;
        return answer.toString();
    }
    QString openFileName(const QString& caption, const QString& start, const QStringList&, int) override
    {
        record(QStringLiteral("open"), caption, start);
        shown.last().directory = start;
        return answers.isEmpty() ? QString() : answers.dequeue().toString();
    }
    QString saveFileName(const QString& caption, const QString& start, const QString& proposedName, const QStringList&,
                         int) override
    {
        // The proposed name, not a prompt, is kept as the text, so lastText shows the name the
        // save dialog offered.
        record(QStringLiteral("save"), caption, proposedName);
        shown.last().directory = start;
        return answers.isEmpty() ? QString() : answers.dequeue().toString();
    }
    std::optional<int> chooseColor(int, QList<int>&) override
    {
        record(QStringLiteral("color"), {}, {});
        if (answers.isEmpty())
            return std::nullopt;
        return answers.dequeue().toInt();
    }
    std::optional<QFont> chooseFont(const QFont&, QColor&) override
    {
        record(QStringLiteral("font"), {}, {});
        if (answers.isEmpty())
            return std::nullopt;
        return answers.dequeue().value<QFont>();
    }
    void beep() override { ++beeps; }

    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    QString lastCaption() const { return shown.isEmpty() ? QString() : shown.last().caption; }

private:
    void record(const QString& kind, const QString& caption, const QString& text)
    {
        shown.append({kind, caption, text, Answer::Yes, QString()});
    }
};
