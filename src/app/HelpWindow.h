#pragma once

#include "app/HelpWindowIndex.h"

#include <QWidget>

class Prompter;
class QTextBrowser;

// The program's help: its HTML pages in a small browser window, opened at a named topic or at a
// help context number. One window serves every opening; it comes to the front each time.
class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    // The pages are looked up in "Help" beside the program, then among the installed data.
    HelpWindow(const QString& programDirectory, Prompter& prompter, QWidget* parent = nullptr);

    static QString helpDirectory(const QString& programDirectory);

    const HelpWindowIndex& index() const { return m_index; }
    QTextBrowser* browser() const { return m_browser; }

    // Both tell the user, and return false, when the help pages are missing.
    bool showTopic(const QString& topic);
    bool showContext(int context);

private:
    bool showUrl(const QUrl& url);

    HelpWindowIndex m_index;
    Prompter& m_prompter;
    QTextBrowser* m_browser;
};
