/*
 * Checks how the help index turns topic names and context numbers into help-page URLs, and how the
 * help window opens them or reports that they are missing. Every test builds a fresh HelpFolder in
 * a temporary directory, so the pages and the context map are written anew for each data row. The
 * index tests compare HelpWindowIndex's URLs with HelpFolder::page. The window tests drive
 * HelpWindow through a FakePrompter and read back what it was asked to show. Targets that are
 * unknown, outside the folder or missing are expected on index.html, still carrying the anchor
 * that was asked for or mapped.
 */
#include "app/HelpWindow.h"
#include "support/FakePrompter.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

using TestFiles::writeFile;

// A program directory with a small help folder: a contents page, two topic pages and a context map.
struct HelpFolder {
    QTemporaryDir program;
    QString help;

    HelpFolder()
    {
        // The pages sit in a "Help" folder under the program directory. HelpWindow is given the
        // program path, while HelpWindowIndex is given the help folder itself.
        help = program.path() + QStringLiteral("/Help");
        QDir().mkpath(help);
        writeFile(help + QStringLiteral("/index.html"),
                  "<html><body><h1>Contents</h1><a href=\"notes.html#NoteBooks\">Note list</a></body></html>");
        writeFile(help + QStringLiteral("/notes.html"),
                  "<html><body><h1 id=\"NoteBooks\">The note list</h1>"
                  "<p style=\"margin-top:2000px\"><a name='Note_body_add_text'>Typing in a note</a></p>"
                  "</body></html>");
        writeFile(help + QStringLiteral("/tray.html"),
                  "<html><body><h1 id=\"SysTray\">The tray icon</h1><h2 id=\"Hiding\">Hiding</h2></body></html>");
        // The map holds a header line, a line with no number ("not a line"), a line whose page
        // climbs out of the folder through "..", and a line naming a page that is never written,
        // so every fallback has a row to test it.
        writeFile(help + QStringLiteral("/contexts.txt"), "# context number, page#anchor\n"
                                                          "2 tray.html#SysTray\n"
                                                          "15 tray.html#Hiding\n"
                                                          "9 notes.html\n"
                                                          "not a line\n"
                                                          "40 ../outside.html#x\n"
                                                          "41 missing.html#gone\n");
    }
    // Expected URLs are built the same way for every row: a local-file URL under the help folder,
    // with a fragment only when an anchor is given. An empty anchor therefore expects a URL with
    // no fragment at all.
    QUrl page(const QString& name, const QString& anchor = QString()) const
    {
        QUrl url = QUrl::fromLocalFile(help + QLatin1Char('/') + name);
        if (!anchor.isEmpty())
            url.setFragment(anchor);
        return url;
    }
};

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    // Test mode keeps QStandardPaths away from the user's real folders for the whole run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void topicsFindTheirPages_data();
    void topicsFindTheirPages();
    void contextNumbersFindTheirPages_data();
    void contextNumbersFindTheirPages();
    void windowOpensAtTheTopic();
    void missingHelpIsReported();
};

void TestHelpWindow::topicsFindTheirPages_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("anchor");
    // "SysTray" is found through the context map, "NoteBooks" through an id attribute and
    // "Note_body_add_text" through an old-style a name. "Note" is only a prefix of that name and
    // must not match it.
    QTest::addRow("from the context map")
        << QStringLiteral("SysTray") << QStringLiteral("tray.html") << QStringLiteral("SysTray");
    QTest::addRow("defined by id") << QStringLiteral("NoteBooks") << QStringLiteral("notes.html")
                                   << QStringLiteral("NoteBooks");
    QTest::addRow("defined by name") << QStringLiteral("Note_body_add_text") << QStringLiteral("notes.html")
                                     << QStringLiteral("Note_body_add_text");
    QTest::addRow("a prefix is not the anchor")
        << QStringLiteral("Note") << QStringLiteral("index.html") << QStringLiteral("Note");
    QTest::addRow("unknown") << QStringLiteral("Nowhere") << QStringLiteral("index.html") << QStringLiteral("Nowhere");
}

void TestHelpWindow::topicsFindTheirPages()
{
    QFETCH(QString, topic);
    QFETCH(QString, page);
    QFETCH(QString, anchor);
    HelpFolder folder;
    const HelpWindowIndex index(folder.help);
    // Lookups are only meaningful once the index reports the written folder as available.
    QVERIFY(index.isAvailable());
    QCOMPARE(index.topicUrl(topic), folder.page(page, anchor));
}

void TestHelpWindow::contextNumbersFindTheirPages_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("anchor");
    QTest::addRow("tray menu") << 2 << QStringLiteral("tray.html") << QStringLiteral("SysTray");
    QTest::addRow("hide items") << 15 << QStringLiteral("tray.html") << QStringLiteral("Hiding");
    // Context 9 maps to a page with no anchor, so no fragment is expected. The unmapped number 7
    // falls back to the contents page, also with no fragment.
    QTest::addRow("page without anchor") << 9 << QStringLiteral("notes.html") << QString();
    QTest::addRow("unknown number") << 7 << QStringLiteral("index.html") << QString();
    // A page outside the help folder is never opened.
    QTest::addRow("outside the folder") << 40 << QStringLiteral("index.html") << QStringLiteral("x");
    QTest::addRow("missing page") << 41 << QStringLiteral("index.html") << QStringLiteral("gone");
}

void TestHelpWindow::contextNumbersFindTheirPages()
{
    QFETCH(int, context);
    QFETCH(QString, page);
    QFETCH(QString, anchor);
    HelpFolder folder;
    QCOMPARE(HelpWindowIndex(folder.help).contextUrl(context), folder.page(page, anchor));
}

void TestHelpWindow::windowOpensAtTheTopic()
{
    HelpFolder folder;
    FakePrompter prompter;
    // The window starts hidden and only appears once a topic is shown.
    HelpWindow window(folder.program.path(), prompter);
    QCOMPARE(window.objectName(), QStringLiteral("HelpWindow"));
    QVERIFY(!window.isVisible());

    // A topic that resolves makes showTopic return true and shows the window on that page and
    // anchor.
    QVERIFY(window.showTopic(QStringLiteral("NoteBooks")));
    QVERIFY(window.isVisible());
    QCOMPARE(window.browser()->source(), folder.page(QStringLiteral("notes.html"), QStringLiteral("NoteBooks")));
    QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("The note list")));

    // The anchor far down the page is scrolled into view.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The 2000px top margin pushes this anchor below the first screen, so a scroll value above
    // zero proves the jump. QTRY waits because the scroll can land after further events.
    QVERIFY(window.showTopic(QStringLiteral("Note_body_add_text")));
    QTRY_VERIFY(window.browser()->verticalScrollBar()->value() > 0);

    // Context 2 resolves through the map to tray.html, replacing the page shown before.
    QVERIFY(window.showContext(2));
    QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("The tray icon")));
    // With the help present, nothing is reported to the user.
    QVERIFY(prompter.shown.isEmpty());
}

void TestHelpWindow::missingHelpIsReported()
{
    // An empty program directory has no Help folder, so every lookup fails.
    QTemporaryDir program;
    FakePrompter prompter;
    HelpWindow window(program.path(), prompter);
    QVERIFY(!window.showTopic(QStringLiteral("SysTray")));
    QVERIFY(!window.showContext(2));
    QVERIFY(!window.isVisible());
    // Each failed call reports once, so two calls leave exactly two messages.
    QCOMPARE(prompter.shown.size(), 2);
    QCOMPARE(prompter.lastCaption(), QStringLiteral("Help"));
    QVERIFY(prompter.lastText().startsWith(QStringLiteral("The help pages were not found.")));
    // The message names the expected help folder in the platform's native separators.
    QVERIFY(prompter.lastText().contains(QDir::toNativeSeparators(program.path() + QStringLiteral("/Help"))));
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
