// The help pages as the help window reads them: every topic and help context number the program
// opens must name an existing page and an anchor in it, and every link between pages must land.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

namespace {

struct Page {
    QString title;
    QSet<QString> anchors;
    QStringList links;
};

QString helpDirectory()
{
    return QStringLiteral(PLIM_HELP_DIR);
}

// Reads a page into a text document, as the help window's browser does, and collects its named
// anchors and the targets of its links.
Page readPage(const QString& fileName)
{
    Page page;
    QFile file(QDir(helpDirectory()).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return page;
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    page.title = document.metaInformation(QTextDocument::DocumentTitle);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& name : format.anchorNames())
                page.anchors.insert(name);
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                page.links.append(format.anchorHref());
        }
    }
    return page;
}

// Topic name or context number -> "page#anchor", from contexts.txt.
QHash<QString, QString> readContexts()
{
    QHash<QString, QString> contexts;
    QFile file(QDir(helpDirectory()).filePath(QStringLiteral("contexts.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return contexts;
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(blanks);
        if (fields.size() == 2)
            contexts.insert(fields.at(0), fields.at(1));
        else
            contexts.insert(line, QString()); // malformed: reported by the test that reads it
    }
    return contexts;
}

// Whether "page#anchor" (or a bare page) names a page that exists and holds that anchor.
QString checkTarget(const QString& target)
{
    const QUrl url(target);
    const QString fileName = url.path();
    if (!QFile::exists(QDir(helpDirectory()).filePath(fileName)))
        return QStringLiteral("no page %1").arg(fileName);
    if (url.hasFragment() && !readPage(fileName).anchors.contains(url.fragment()))
        return QStringLiteral("no anchor %1 in %2").arg(url.fragment(), fileName);
    return QString();
}

QStringList pageNames()
{
    return QDir(helpDirectory()).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

} // namespace

class TestHelpPages : public QObject {
    Q_OBJECT

private slots:
    void topicsOpen_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("anchor"); // the anchor the topic must be named by, when fixed
        // The three topics the program opens by name; their anchors carry the same names.
        QTest::addRow("tray menu Help") << QStringLiteral("SysTray") << QStringLiteral("SysTray");
        QTest::addRow("Help button") << QStringLiteral("NoteBooks") << QStringLiteral("NoteBooks");
        QTest::addRow("note menu Help") << QStringLiteral("Note_body_add_text") << QStringLiteral("Note_body_add_text");
        // Help context numbers of windows and menu items.
        QTest::addRow("tray menu") << QStringLiteral("2") << QString();
        QTest::addRow("new note") << QStringLiteral("4") << QString();
        QTest::addRow("preferences") << QStringLiteral("7") << QString();
        QTest::addRow("alarm editor") << QStringLiteral("8") << QString();
        QTest::addRow("note list") << QStringLiteral("9") << QString();
        QTest::addRow("hiding") << QStringLiteral("15") << QString();
        QTest::addRow("e-mail") << QStringLiteral("16") << QString();
    }

    void topicsOpen()
    {
        QFETCH(QString, key);
        QFETCH(QString, anchor);
        const QHash<QString, QString> contexts = readContexts();
        QVERIFY2(contexts.contains(key), qPrintable(QStringLiteral("contexts.txt has no entry %1").arg(key)));
        const QString target = contexts.value(key);
        const QString problem = checkTarget(target);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (!anchor.isEmpty())
            QCOMPARE(QUrl(target).fragment(), anchor);
    }

    void everyContextEntryResolves()
    {
        const QHash<QString, QString> contexts = readContexts();
        QVERIFY(!contexts.isEmpty());
        for (auto it = contexts.cbegin(); it != contexts.cend(); ++it) {
            QVERIFY2(!it.value().isEmpty(), qPrintable(QStringLiteral("malformed line: %1").arg(it.key())));
            const QString problem = checkTarget(it.value());
            QVERIFY2(problem.isEmpty(), qPrintable(it.key() + QStringLiteral(": ") + problem));
        }
    }

    void linksLandAndEveryPageIsReachable()
    {
        const QStringList pages = pageNames();
        QVERIFY(pages.contains(QStringLiteral("index.html")));
        QSet<QString> reached{QStringLiteral("index.html")};
        QStringList queue{QStringLiteral("index.html")};
        while (!queue.isEmpty()) {
            const QString name = queue.takeFirst();
            const Page page = readPage(name);
            QVERIFY2(!page.title.isEmpty(), qPrintable(name + QStringLiteral(" has no title")));
            for (const QString& link : page.links) {
                QUrl url(link);
                QVERIFY2(url.scheme().isEmpty(), qPrintable(name + QStringLiteral(" links outside: ") + link));
                if (url.path().isEmpty()) // "#anchor" on the same page
                    url.setPath(name);
                const QString problem = checkTarget(url.toString());
                QVERIFY2(problem.isEmpty(), qPrintable(name + QStringLiteral(": ") + problem));
                if (!reached.contains(url.path())) {
                    reached.insert(url.path());
                    queue.append(url.path());
                }
            }
        }
        for (const QString& name : pages)
            QVERIFY2(reached.contains(name), qPrintable(name + QStringLiteral(" cannot be reached from the contents")));
    }
};

QTEST_MAIN(TestHelpPages)
#include "tst_helppages.moc"
