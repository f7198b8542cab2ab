#include "ToolTestStore.h"

#include "platform/SingleInstanceGuard.h"

#include <QJsonDocument>
#include <QLocalServer>
#include <QProcess>
#include <QTest>

// The real plimnotes-tool, run as a user runs it: the store comes from PLIMNOTES_HOME, results
// go to standard output, errors to standard error with a non-zero status.
class TestToolExecutable : public QObject {
    Q_OBJECT
private slots:
    void helpAndUsageErrors();
    void listAndCheckOnTheStoreOfPlimnotesHome();
    void importRefusedWhileTheProgramRuns();
    void convertWritesUtf8();

private:
    struct Run {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    Run run(const QString& home, const QStringList& arguments);
};

TestToolExecutable::Run TestToolExecutable::run(const QString& home, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLIMNOTES_HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PLIMNOTES_TOOL), arguments);
    Run result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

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

    result = run(store.home(), {QStringLiteral("export")});
    QCOMPARE(result.status, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY(result.err.contains("needs one folder"));
}

void TestToolExecutable::listAndCheckOnTheStoreOfPlimnotesHome()
{
    ToolTestStore store;
    store.addNote(QStringLiteral("B\u00fccher"), QStringLiteral("n__1.PN2"),
                  ToolTestStore::record(QStringLiteral("\u00dcber")), QStringLiteral("text"));
    Run result = run(store.home(), {QStringLiteral("list"), QStringLiteral("--json")});
    QCOMPARE(result.status, 0);
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(result.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(result.out.contains("\"title\": \"\xc3\x9c"
                                "ber\""));

    result = run(store.home(), {QStringLiteral("check")});
    QCOMPARE(result.status, 0);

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

    QLocalServer program;
    QVERIFY(program.listen(SingleInstanceGuard::serverName(store.home())));
    Run result = run(store.home(), {QStringLiteral("import"), file, QStringLiteral("--book"), QStringLiteral("Work")});
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.contains("Plim Notes is running"), result.err.constData());
    QVERIFY(store.store().openNoteFiles(QStringLiteral("Work")).isEmpty());

    program.close();
    result = run(store.home(), {QStringLiteral("import"), file, QStringLiteral("--book"), QStringLiteral("Work")});
    QCOMPARE(result.status, 0);
    QCOMPARE(store.store().openNoteFiles(QStringLiteral("Work")).size(), 1);
}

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
