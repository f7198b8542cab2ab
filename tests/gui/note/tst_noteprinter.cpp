/*
 * Tests NotePrinter, which turns a note title and a QTextDocument into a rich or plain print job,
 * sends it to a PrinterSink and reports problems through a prompter. RecordingPrinter stands in
 * for the sink: it records job kinds and titles, or refuses jobs as if no printer were installed.
 * SystemPrinterSink writes a real PDF, which pdfLines reads back with pdftotext. init refills the
 * shared m_note before each test, and cleanup clears the FakePrompter's shown messages and queued
 * answers afterwards, so no test sees another's messages.
 */
#include "note/NotePrinter.h"
#include "note/SystemPrinterSink.h"
#include "support/FakePrompter.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Records the jobs it is given, or refuses them as a machine without a printer does.
class RecordingPrinter final : public PrinterSink {
public:
    // When false, every job fails with the message that noteIsUntouched expects.
    bool installed = true;
    // Each entry is the kind, a colon and the title, for example "rich:Shopping".
    QStringList jobs;
    QStringList texts;

    bool printDocument(const QTextDocument& document, const QString& jobTitle, QString* error) override
    {
        // Keeps only the document's plain text, so formatting is not recorded.
        return take(QStringLiteral("rich"), document.toPlainText(), jobTitle, error);
    }
    bool printText(const QString& text, const QString& jobTitle, QString* error) override
    {
        return take(QStringLiteral("plain"), text, jobTitle, error);
    }

private:
    bool take(const QString& kind, const QString& text, const QString& title, QString* error)
    {
        // Writes through error without checking it, so the caller must pass a valid pointer.
        if (!installed) {
            *error = QStringLiteral("No printer is installed, so the note was not printed.");
            return false;
        }
        jobs.append(kind + QLatin1Char(':') + title);
        texts.append(text);
        return true;
    }
};

// The text of a PDF as pdftotext reads it, one entry per non-empty line.
QStringList pdfLines(const QString& pdf)
{
    // A missing tool aborts the whole run instead of failing one test.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        qFatal("pdftotext (poppler-utils) is needed to read printed notes back");
    QProcess process;
    // The "-" argument sends the extracted text to standard output.
    process.start(tool, {pdf, QStringLiteral("-")});
    // A failure comes back as a one-entry list, so the comparison fails and shows the tool's error
    // output.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(process.readAllStandardError())};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Skips blank lines and lone form feeds that end pages, and strips a form feed that starts
        // the next page's first line.
        if (!line.trimmed().isEmpty() && line != QStringLiteral("\f"))
            lines.append(line.trimmed().remove(QLatin1Char('\f')));
    }
    return lines;
}

} // namespace

class NotePrinterTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and data row, so each one starts from the same two lines.
    void init() { m_note.setPlainText(QStringLiteral("eggs\nmilk")); }

    void printsToPdf_data()
    {
        QTest::addColumn<bool>("rich");
        QTest::addColumn<QStringList>("lines");
        // Plain text puts an underline line beneath the title, while rich text underlines the
        // title itself and has no such line.
        QTest::addRow("plain text") << false
                                    << QStringList{QStringLiteral("Shopping"), NotePrinter::underline(),
                                                   QStringLiteral("eggs"), QStringLiteral("milk")};
        QTest::addRow("rich text") << true
                                   << QStringList{QStringLiteral("Shopping"), QStringLiteral("eggs"),
                                                  QStringLiteral("milk")};
    }
    void printsToPdf()
    {
        QFETCH(bool, rich);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("note.pdf"));
        SystemPrinterSink sink(pdf);
        NotePrinter printer(sink, m_prompter);

        // warn false, so no question is asked before printing.
        const auto result = rich ? printer.printRichText(QStringLiteral("Shopping"), m_note, false)
                                 : printer.printPlainText(QStringLiteral("Shopping"), m_note, false);
        QCOMPARE(result, NotePrinter::Result::Printed);
        // A successful print shows no message.
        QVERIFY(m_prompter.shown.isEmpty());
        // Qt numbers the pages at their foot.
        QCOMPARE(pdfLines(pdf), lines << QStringLiteral("1"));
    }

    // Sets a Tahoma 11 default font so the test proves the title's format is fixed and not
    // inherited from the note.
    void richTitleIsBoldUnderlinedArial10()
    {
        m_note.setDefaultFont(QFont(QStringLiteral("Tahoma"), 11));
        const auto printed = NotePrinter::richTextOf(QStringLiteral("Shopping"), m_note);
        const QTextBlock title = printed->firstBlock();
        QCOMPARE(title.text(), QStringLiteral("Shopping"));
        const QTextCharFormat format = QTextCursor(title).charFormat();
        QTextCursor inside(title);
        inside.movePosition(QTextCursor::NextCharacter);
        // Checks the format both at the block start and after the first character, since a cursor
        // reads the format of the character before it.
        for (const QTextCharFormat& f : {format, inside.charFormat()}) {
            QCOMPARE(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
            QCOMPARE(f.fontPointSize(), 10.0);
            QVERIFY(f.fontWeight() >= QFont::Bold);
            QVERIFY(f.fontUnderline());
            QCOMPARE(f.foreground().color(), QColor(Qt::black));
        }
        QCOMPARE(title.next().text(), QStringLiteral("eggs"));
        // An empty title still takes its own first line.
        QCOMPARE(NotePrinter::richTextOf(QString(), m_note)->firstBlock().text(), QString());
        // Three blocks: the empty title, eggs and milk.
        QCOMPARE(NotePrinter::richTextOf(QString(), m_note)->blockCount(), 3);
        // Plain form uses CRLF line ends with one after the last line: an empty title gives
        // "\r\n", then the underline, then "\r\neggs\r\nmilk\r\n".
        QCOMPARE(NotePrinter::plainTextOf(QString(), m_note),
                 QStringLiteral("\r\n") + NotePrinter::underline() + QStringLiteral("\r\neggs\r\nmilk\r\n"));
        // Plain text cannot hold a picture: it is left out.
        QTextCursor end(&m_note);
        end.movePosition(QTextCursor::End);
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::green);
        // Adds a picture after "milk" to show that plain output does not change.
        end.insertImage(picture);
        QCOMPARE(NotePrinter::plainTextOf(QString(), m_note),
                 QStringLiteral("\r\n") + NotePrinter::underline() + QStringLiteral("\r\neggs\r\nmilk\r\n"));
    }

    // Printing works on a copy: the note's text, selection, undo steps and modified flag stay.
    void noteIsUntouched_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("messages");
        QTest::addRow("printed") << true << int(NotePrinter::Result::Printed) << 0;
        QTest::addRow("no printer") << false << int(NotePrinter::Result::Failed) << 1;
    }
    // Runs once with a working sink and once with a refusing one; neither may alter the editor.
    void noteIsUntouched()
    {
        QFETCH(bool, installed);
        QFETCH(int, result);
        QFETCH(int, messages);
        QTextEdit editor;
        editor.setHtml(QStringLiteral("<p><i>eggs</i></p><p>milk</p>"));
        // Clears the modified flag set by setHtml, so any change made by printing would show.
        editor.document()->setModified(false);
        QTextCursor selection = editor.textCursor();
        // Anchor 6 and position 8 select two letters inside "milk".
        selection.setPosition(6);
        selection.setPosition(8, QTextCursor::KeepAnchor);
        editor.setTextCursor(selection);
        const QString html = editor.toHtml();

        RecordingPrinter sink;
        sink.installed = installed;
        NotePrinter printer(sink, m_prompter);
        QCOMPARE(int(printer.printRichText(QStringLiteral("Shopping"), *editor.document(), false)), result);

        QCOMPARE(editor.toHtml(), html);
        QCOMPARE(editor.textCursor().anchor(), 6);
        QCOMPARE(editor.textCursor().position(), 8);
        QVERIFY(!editor.document()->isUndoAvailable());
        QVERIFY(!editor.document()->isModified());
        QCOMPARE(m_prompter.shown.size(), messages);
        // A refused job is reported under the "Print" caption with the sink's own error text.
        if (!installed) {
            QCOMPARE(m_prompter.lastCaption(), QStringLiteral("Print"));
            QCOMPARE(m_prompter.lastText(), QStringLiteral("No printer is installed, so the note was not printed."));
        }
    }

    // With warn true a yes or no question names the mode, and a no answer sends no job; with warn
    // false nothing is asked and the job is sent.
    void verifyPrint_data()
    {
        QTest::addColumn<bool>("rich");
        QTest::addColumn<bool>("warn");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question"); // empty: nothing asked
        QTest::addColumn<QStringList>("jobs");
        const QString richQ = QStringLiteral("Print in Rich text mode?");
        const QString plainQ = QStringLiteral("Print in Plain text mode?");
        QTest::addRow("rich, yes") << true << true << true << richQ << QStringList{QStringLiteral("rich:Shopping")};
        QTest::addRow("rich, no") << true << true << false << richQ << QStringList{};
        QTest::addRow("plain, yes") << false << true << true << plainQ << QStringList{QStringLiteral("plain:Shopping")};
        QTest::addRow("plain, no") << false << true << false << plainQ << QStringList{};
        QTest::addRow("rich, not warned")
            << true << false << false << QString() << QStringList{QStringLiteral("rich:Shopping")};
        QTest::addRow("plain, not warned")
            << false << false << false << QString() << QStringList{QStringLiteral("plain:Shopping")};
    }
    void verifyPrint()
    {
        QFETCH(bool, rich);
        QFETCH(bool, warn);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, jobs);
        RecordingPrinter sink;
        NotePrinter printer(sink, m_prompter);
        // An answer is queued even for rows that ask nothing; cleanup drops it afterwards.
        m_prompter.answers.enqueue(answer);
        rich ? printer.printRichText(QStringLiteral("Shopping"), m_note, warn)
             : printer.printPlainText(QStringLiteral("Shopping"), m_note, warn);
        QCOMPARE(sink.jobs, jobs);
        if (question.isEmpty()) {
            QVERIFY(m_prompter.shown.isEmpty());
        } else {
            QCOMPARE(m_prompter.shown.size(), 1);
            QCOMPARE(m_prompter.lastCaption(), QStringLiteral("Verify print"));
            QCOMPARE(m_prompter.lastText(), question);
        }
    }

    // An empty document yields Result::Empty in both modes and sends no job.
    void emptyNotePrintsNothing()
    {
        RecordingPrinter sink;
        NotePrinter printer(sink, m_prompter);
        const QTextDocument empty;
        QCOMPARE(printer.printRichText(QStringLiteral("Shopping"), empty, false), NotePrinter::Result::Empty);
        QCOMPARE(printer.printPlainText(QStringLiteral("Shopping"), empty, false), NotePrinter::Result::Empty);
        QVERIFY(sink.jobs.isEmpty());
    }

    // A path in a directory that does not exist makes QPainter::begin fail; ignoreMessage also
    // requires that warning to appear.
    void unwritablePdfIsReported()
    {
        SystemPrinterSink sink(QStringLiteral("/nonexistent-dir/note.pdf"));
        NotePrinter printer(sink, m_prompter);
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QCOMPARE(printer.printPlainText(QStringLiteral("Shopping"), m_note, false), NotePrinter::Result::Failed);
        // The failure is reported once, under the "Print" caption.
        QCOMPARE(m_prompter.shown.size(), 1);
        QCOMPARE(m_prompter.lastCaption(), QStringLiteral("Print"));
    }

    void cleanup()
    {
        m_prompter.shown.clear();
        m_prompter.answers.clear();
    }

private:
    // Shared by all tests and cleared in cleanup.
    FakePrompter m_prompter;
    // Refilled by init before each test.
    QTextDocument m_note;
};

QTEST_MAIN(NotePrinterTest)
#include "tst_noteprinter.moc"
