/*
 * Shows the help pages in a stay-on-top window with a QTextBrowser, asking HelpWindowIndex which
 * page and anchor a topic or context number leads to.
 */
#include "app/HelpWindow.h"

#include "platform/ProgramDirectory.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(const QString& programDirectory, Prompter& prompter, QWidget* parent)
    // The notes and the note list stay on top of other windows; the help must show above them.
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_index(helpDirectory(programDirectory))
    , m_prompter(prompter)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Plim Notes Help"));
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setOpenExternalLinks(true);
    // Relative links and images in the pages resolve against the help folder.
    m_browser->setSearchPaths({m_index.directory()});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(560, 480);
}

QString HelpWindow::helpDirectory(const QString& programDirectory)
{
    return ProgramDirectory::findAsset(programDirectory, QStringLiteral("Help"));
}

bool HelpWindow::showTopic(const QString& topic)
{
    return showUrl(m_index.topicUrl(topic));
}

bool HelpWindow::showContext(int context)
{
    return showUrl(m_index.contextUrl(context));
}

bool HelpWindow::showUrl(const QUrl& url)
{
    // Without the contents page nothing is shown; the user is told which folder the pages were
    // looked for in.
    if (!m_index.isAvailable()) {
        m_prompter.message(QStringLiteral("Help"),
                           QStringLiteral("The help pages were not found.\r\nThey belong in the folder\r\n") +
                               QDir::toNativeSeparators(m_index.directory()));
        return false;
    }
    m_browser->setSource(url);
    // The anchor is scrolled to after the page is set, so a page opened at a fragment starts
    // there.
    if (!url.fragment().isEmpty())
        m_browser->scrollToAnchor(url.fragment());
    // Shown, raised and activated each time, so a window already open behind others comes forward.
    show();
    raise();
    activateWindow();
    return true;
}
