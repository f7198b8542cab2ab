/*
 * Runs the built plimnotes-tool as a separate process against a throwaway store from
 * ToolTestStore, then checks its exit status, standard output and standard error. Every test goes
 * through run(). It points PLIMNOTES_HOME and the config directory at the store's home, lets a
 * caller add or override variables, and can cap the tool's address space with prlimit. Each test
 * builds its own store, so no state is shared between tests. The import test also holds a
 * SingleInstanceGuard on the store, as the running program would.
 */
#include "ToolTestStore.h"

#include "platform/SingleInstanceGuard.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

// The real plimnotes-tool, run as a user runs it: the store comes from PLIMNOTES_HOME, results
// go to standard output, errors to standard error with a non-zero status.
class TestToolExecutable : public QObject {
    Q_OBJECT
private slots:
    void helpAndUsageErrors();
    void listAndCheckOnTheStoreOfPlimnotesHome();
    void importRefusedWhileTheProgramRuns();
    void specialFilesUnderANoteNameAreNotRead_data();
    void specialFilesUnderANoteNameAreNotRead();
    void convertWritesUtf8();

private:
    // What one run of the tool left behind; out and err are filled only when status is not -1.
    struct Run {
        int status = -1; // -1 when the tool did not end by itself in time
        QByteArray out;
        QByteArray err;
    };
    // `memoryLimit` (bytes of address space, 0 for none) runs the tool under prlimit.
    Run run(const QString& home, const QStringList& arguments, const QMap<QString, QString>& environment = {},
            qint64 memoryLimit = 0);
};

namespace {
// Far above what the tool needs, far below what reading a device to its end would take.
constexpr qint64 kToolMemoryLimit = qint64(2) * 1024 * 1024 * 1024;
// Thirty seconds to finish. A tool that blocks while opening the named pipe in the special-file
// test reaches this limit and is killed, which run() reports as status -1.
constexpr int kToolDeadlineMs = 30000;
} // namespace

// Starts the tool, waits up to kToolDeadlineMs, and reads both streams only after the tool has
// ended on its own. A kill after the deadline, or a crash, leaves status -1 and both streams
// empty, so callers can tell "did not finish" apart from any real exit code.
TestToolExecutable::Run TestToolExecutable::run(const QString& home, const QStringList& arguments,
                                                const QMap<QString, QString>& environment, qint64 memoryLimit)
{
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("PLIMNOTES_HOME"), home);
    // Keeps the tool's settings under the test store too, so a run does not read or write the real
    // user's configuration.
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    // Dropped so the tool does not inherit whatever platform plugin the test process itself was
    // given.
    variables.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Inserted last, so a caller's entry overrides PLIMNOTES_HOME or any inherited variable, as
    // the import test does with HOME.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        variables.insert(it.key(), it.value());
    process.setProcessEnvironment(variables);
    // With a limit, prlimit runs the tool with --as set to that many bytes. The "--" ends
    // prlimit's own options, so the remaining arguments reach the tool unchanged.
    if (memoryLimit > 0)
        process.start(QStringLiteral("prlimit"), QStringList{QStringLiteral("--as=%1").arg(memoryLimit),
                                                             QStringLiteral("--"), QStringLiteral(PLIMNOTES_TOOL)} +
                                                     arguments);
    else
        process.start(QStringLiteral(PLIMNOTES_TOOL), arguments);
    Run result;
    // A process still running at the deadline is killed and reaped before returning.
    if (!process.waitForFinished(kToolDeadlineMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // An exit on a signal, such as one caused by the memory cap, is reported as -1 rather than as
    // an exit code.
    if (process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The general help must name the store taken from PLIMNOTES_HOME and write nothing to standard
// error; a command's own --help prints that command's usage with status 0.
void TestToolExecutable::helpAndUsageErrors()
{
    ToolTestStore store;
    Run result = run(store.home(), {QStringLiteral("--help")});
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.contains("Usage: plimnotes-tool COMMAND"));
    QVERIFY(result.out.contains(store.home().toUtf8()));
    QVERIFY2(result.err.isEmpty(), result.err.constData());

    result = run(store.home(), {QStringLiteral("import"), QStringLiteral("--help")});
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.startsWith("Usage: plimnotes-tool import FILE... --book NAME"));

    // A command without its required folder is a usage error: status 2, nothing on standard
    // output, and the reason on standard error.
    result = run(store.home(), {QStringLiteral("export")});
    QCOMPARE(result.status, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY(result.err.contains("needs one folder"));
}

void TestToolExecutable::listAndCheckOnTheStoreOfPlimnotesHome()
{
    ToolTestStore store;
    // The book name and the note title both hold non-ASCII letters, so paths and JSON text must
    // survive encoding.
    store.addNote(QStringLiteral("B\u00fccher"), QStringLiteral("n__1.PN2"),
                  ToolTestStore::record(QStringLiteral("\u00dcber")), QStringLiteral("text"));
    Run result = run(store.home(), {QStringLiteral("list"), QStringLiteral("--json")});
    QCOMPARE(result.status, 0);
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(result.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The title must appear in the JSON as raw UTF-8 bytes with the ": " spacing of indented
    // output; an escaped form would not match.
    QVERIFY(result.out.contains("\"title\": \"\xc3\x9c"
                                "ber\""));

    result = run(store.home(), {QStringLiteral("check")});
    QCOMPARE(result.status, 0);

    // A file with a note's extension but arbitrary content. After it is added, check must end with
    // status 1 and print the file's path followed by its reason on standard output.
    const QString corrupt = store.addRawFile(QStringLiteral("B\u00fccher"), QStringLiteral("bad.PN2"), "garbage");
    result = run(store.home(), {QStringLiteral("check")});
    QCOMPARE(result.status, 1);
    QVERIFY2(result.out.contains(corrupt.toUtf8() + ": no note trailer"), result.out.constData());
}

void TestToolExecutable::importRefusedWhileTheProgramRuns()
{
    ToolTestStore store;
    const QString file = store.home() + QStringLiteral("/a.txt");
    QFile text(file);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();

    // The program was started through a link to the directory, the tool runs with another HOME.
    QTemporaryDir elsewhere;
    const QString link = elsewhere.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(store.home(), link));
    // The guard is taken through the link path while the tool gets a different HOME, so the tool
    // must recognise the same store directory despite both differences.
    auto program = std::make_unique<SingleInstanceGuard>(link);
    // This guard is the first holder, so it must not see another copy.
    QVERIFY(!program->anotherCopyIsRunning());
    const QStringList import = {QStringLiteral("import"), file, QStringLiteral("--book"), QStringLiteral("Work")};
    Run result = run(store.home(), import, {{QStringLiteral("HOME"), elsewhere.path()}});
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.contains("Plim Notes is running"), result.err.constData());
    // The refused import wrote nothing: the Work book has no note files.
    QVERIFY(store.store().openNoteFiles(QStringLiteral("Work")).isEmpty());

    // Releasing the guard lets the same import, now with the inherited HOME, go through and create
    // exactly one note file.
    program.reset();
    result = run(store.home(), import);
    QCOMPARE(result.status, 0);
    QCOMPARE(store.store().openNoteFiles(QStringLiteral("Work")).size(), 1);
}

// Each row names a command and what it must do when the book holds a good note beside a named pipe
// and a link to an endless device, both with note names. A row gives the exit status, the stream
// that reports the two special files, and the text still expected for the good note.
void TestToolExecutable::specialFilesUnderANoteNameAreNotRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reportedOnOutput"); // else on standard error
    QTest::addColumn<QByteArray>("output");     // what the command still gives for the sound note
    // check reports on standard output and counts all three files, two of them unreadable, hence
    // status 1.
    QTest::addRow("check") << QStringList{QStringLiteral("check")} << 1 << true
                           << QByteArray("3 note files checked, 2 cannot be read completely.");
    QTest::addRow("list") << QStringList{QStringLiteral("list")} << 0 << false << QByteArray("Good");
    QTest::addRow("list --json") << QStringList{QStringLiteral("list"), QStringLiteral("--json")} << 0 << false
                                 << QByteArray("\"title\": \"Good\"");
    // EXPORT is replaced with a temporary folder in the test; export still writes the good note
    // but ends with status 1.
    QTest::addRow("export") << QStringList{QStringLiteral("export"), QStringLiteral("EXPORT")} << 1 << false
                            << QByteArray("Work/Good.rtf");
}

// A command that opened the pipe would block until the deadline, and one that read the device to
// its end would hit the memory cap. Either case shows as status -1, which is checked first.
void TestToolExecutable::specialFilesUnderANoteNameAreNotRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(bool, reportedOnOutput);
    QFETCH(QByteArray, output);
    ToolTestStore store;
    store.addNote(QStringLiteral("Work"), QStringLiteral("Good__1.PN2"), ToolTestStore::record(QStringLiteral("Good")),
                  QStringLiteral("fine"));
    const QString book = store.store().bookDirectory(QStringLiteral("Work")) + QLatin1Char('/');
    // Nothing ever writes into the pipe: a reader that opens it waits for ever.
    QVERIFY(::mkfifo(QFile::encodeName(book + QStringLiteral("Pipe__2.PN2")).constData(), 0600) == 0);
    // A device that never ends: a reader that reads to the end takes all memory.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), book + QStringLiteral("Zero__3.PN2")));
    QTemporaryDir exportDir;
    arguments.replaceInStrings(QStringLiteral("EXPORT"), exportDir.path());

    // kToolMemoryLimit is 2 × 1024 × 1024 × 1024 = 2147483648 bytes of address space, passed to
    // prlimit.
    const Run result = run(store.home(), arguments, {}, kToolMemoryLimit);
    QVERIFY2(result.status != -1, "the tool did not finish in time, or ended on a signal");
    QCOMPARE(result.status, status);
    const QByteArray report = reportedOnOutput ? result.out : result.err;
    // For each special file, some line of the chosen stream must name it as "not a regular file".
    // When reports go to standard error, the name must not also appear on standard output.
    for (const char* name : {"Pipe__2.PN2", "Zero__3.PN2"}) {
        const QList<QByteArray> lines = report.split('\n');
        const auto line =
            std::find_if(lines.cbegin(), lines.cend(), [name](const QByteArray& l) { return l.contains(name); });
        QVERIFY2(line != lines.cend(), report.constData());
        QVERIFY2(line->contains("not a regular file"), line->constData());
        QVERIFY2(!result.out.contains(name) || reportedOnOutput, result.out.constData());
    }
    // The good note's result must still reach standard output despite the two special files.
    QVERIFY2(result.out.contains(output), result.out.constData());
}

// An RTF file declares a single-byte code page and carries one escaped and one raw byte above 127.
// The Markdown written by convert must hold those characters as multi-byte UTF-8.
void TestToolExecutable::convertWritesUtf8()
{
    ToolTestStore store;
    const QString in = store.home() + QStringLiteral("/in.rtf");
    QFile rtf(in);
    QVERIFY(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \x80\\par}");
    rtf.close();
    const QString out = store.home() + QStringLiteral("/out.md");
    const Run result = run(store.home(), {QStringLiteral("convert"), in, out});
    QCOMPARE(result.status, 0);
    QFile md(out);
    QVERIFY(md.open(QIODevice::ReadOnly));
    QVERIFY(md.readAll().contains("caf\xc3\xa9 \xe2\x82\xac"));
}

QTEST_MAIN(TestToolExecutable)
#include "tst_toolexecutable.moc"
