/*
 * Maps help topics and context numbers to local file URLs inside one help folder. The constructor
 * reads contexts.txt once into a number-to-page table. topicUrl and contextUrl look up there,
 * topicUrl falling back to searching the pages' HTML for an anchor definition. Both pass their
 * result through pageUrl, which turns any page that is not a plain existing file of the folder
 * into index.html while keeping the anchor.
 */
#include "app/HelpWindowIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kContents = QStringLiteral("index.html");

// A page named in contexts.txt must be a file of the help folder itself.
bool isPlainPageName(const QString& page)
{
    // So "../x.html", "sub/x.html" or ".x.html" all fall back to the contents page.
    return !page.isEmpty() && !page.contains(QLatin1Char('/')) && !page.contains(QLatin1Char('\\')) &&
           page != QStringLiteral("..") && !page.startsWith(QLatin1Char('.'));
}

} // namespace

HelpWindowIndex::HelpWindowIndex(const QString& helpDirectory)
    : m_directory(QDir::cleanPath(helpDirectory))
{
    readContexts();
}

QString HelpWindowIndex::contentsPage() const
{
    return m_directory + QLatin1Char('/') + kContents;
}

bool HelpWindowIndex::isAvailable() const
{
    return QFileInfo(contentsPage()).isFile();
}

void HelpWindowIndex::readContexts()
{
    QFile file(m_directory + QStringLiteral("/contexts.txt"));
    // Without the file the table stays empty and every context number opens the contents page.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // A line is a number, then one token with no spaces, such as "12 editing.html#keys"; other
    // lines are skipped.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+)\\s+(\\S+)\\s*$"));
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine());
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const int number = match.captured(1).toInt(&ok);
        // The first line for a number wins; a number too big for int fails toInt and is skipped.
        if (ok && !m_contexts.contains(number))
            m_contexts.insert(number, match.captured(2));
    }
}

QUrl HelpWindowIndex::pageUrl(const QString& pageAndAnchor) const
{
    const qsizetype hash = pageAndAnchor.indexOf(QLatin1Char('#'));
    QString page = hash < 0 ? pageAndAnchor : pageAndAnchor.left(hash);
    const QString anchor = hash < 0 ? QString() : pageAndAnchor.mid(hash + 1);
    // "nope.html#keys" with no such file becomes index.html#keys.
    if (page.isEmpty() || !isPlainPageName(page) || !QFileInfo(m_directory + QLatin1Char('/') + page).isFile())
        page = kContents;
    QUrl url = QUrl::fromLocalFile(m_directory + QLatin1Char('/') + page);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

QString HelpWindowIndex::pageDefining(const QString& anchor) const
{
    // The anchor is escaped and must be followed by a quote, space or '>', so "keys" matches
    // id="keys" but not id="keysmore".
    const QRegularExpression definition(QStringLiteral("\\b(?:id|name)\\s*=\\s*[\"']?") +
                                            QRegularExpression::escape(anchor) + QStringLiteral("[\"'\\s>]"),
                                        QRegularExpression::CaseInsensitiveOption);
    // index.html is searched first, then the other pages in name order.
    QStringList pages{kContents};
    const QStringList others =
        QDir(m_directory).entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    for (const QString& page : others) {
        if (page != kContents)
            pages.append(page);
    }
    for (const QString& page : std::as_const(pages)) {
        QFile file(m_directory + QLatin1Char('/') + page);
        if (file.open(QIODevice::ReadOnly) && definition.match(QString::fromUtf8(file.readAll())).hasMatch())
            return page;
    }
    return QString();
}

QUrl HelpWindowIndex::topicUrl(const QString& topic) const
{
    for (auto it = m_contexts.cbegin(); it != m_contexts.cend(); ++it) {
        const QString& target = it.value();
        const qsizetype hash = target.indexOf(QLatin1Char('#'));
        if (hash >= 0 && target.mid(hash + 1).compare(topic, Qt::CaseInsensitive) == 0)
            return pageUrl(target);
    }
    const QString page = pageDefining(topic);
    return pageUrl((page.isEmpty() ? kContents : page) + QLatin1Char('#') + topic);
}

QUrl HelpWindowIndex::contextUrl(int context) const
{
    return pageUrl(m_contexts.value(context, kContents));
}
