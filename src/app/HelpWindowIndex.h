#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

// Finds the program's HTML help pages: which page and anchor a named topic or a help context
// number opens. The pages live in one folder with index.html as the contents page and contexts.txt
// mapping context numbers to pages, one "NUMBER page.html#anchor" a line.
class HelpWindowIndex final {
public:
    explicit HelpWindowIndex(const QString& helpDirectory);

    QString directory() const { return m_directory; }
    QString contentsPage() const;
    // False when the contents page is missing: there is no help to show.
    bool isAvailable() const;

    // The page holding the anchor (from contexts.txt, else the first page that defines it), else
    // the contents page at that anchor.
    QUrl topicUrl(const QString& topic) const;
    // The page of a context number; the contents page for an unknown number.
    QUrl contextUrl(int context) const;

private:
    QUrl pageUrl(const QString& pageAndAnchor) const;
    QString pageDefining(const QString& anchor) const;
    void readContexts();

    QString m_directory;
    QHash<int, QString> m_contexts;
};
