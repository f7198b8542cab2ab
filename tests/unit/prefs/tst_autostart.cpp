/*
 * Checks SystemAutoStart, which turns starting at login on and off by writing or removing the
 * program's desktop entry under autostart in a configuration directory. It also checks the
 * desktopEntry text, whose Exec line must give back the program path under desktop-entry quoting.
 * The configuration directory is a temporary one, given directly or through XDG_CONFIG_HOME.
 */
#include "platform/AutoStart.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using TestFiles::readAll;

// Returns everything after "Exec=" on the first line that starts with it, or an empty array when
// no line does; lines are split on '\n' only.
QByteArray execLine(const QByteArray& entry)
{
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith("Exec="))
            return line.mid(5);
    }
    return QByteArray();
}

} // namespace

class AutoStartTest : public QObject {
    Q_OBJECT
private slots:
    void addedOnceAndRemoved()
    {
        QTemporaryDir config;
        SystemAutoStart autoStart(QStringLiteral("/opt/plim notes/plimnotes"), config.path());
        const QString entry = config.filePath(QStringLiteral("autostart/plimnotes.desktop"));
        QCOMPARE(autoStart.location(), entry);
        QVERIFY(!autoStart.isEnabled());

        QVERIFY(autoStart.setEnabled(true));
        // Enabling twice must succeed and still leave exactly one file in autostart.
        QVERIFY(autoStart.setEnabled(true));
        QVERIFY(autoStart.isEnabled());
        QCOMPARE(QDir(config.filePath(QStringLiteral("autostart"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("plimnotes.desktop")});
        const QByteArray text = readAll(entry);
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        // The space in the path is why the quotes are needed.
        QCOMPARE(execLine(text), QByteArray("\"/opt/plim notes/plimnotes\""));

        QVERIFY(autoStart.setEnabled(false));
        QVERIFY(!autoStart.isEnabled());
        QVERIFY(!QFile::exists(entry));
        // Turning it off when there is nothing to remove does nothing.
        QVERIFY(autoStart.setEnabled(false));
    }

    void anEntryAlreadyThereIsLeftAsItIs()
    {
        QTemporaryDir config;
        QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("autostart"))));
        const QString entry = config.filePath(QStringLiteral("autostart/plimnotes.desktop"));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An entry written elsewhere, with another path and an argument.
        file.write("[Desktop Entry]\nExec=\"/usr/bin/plimnotes\" --user-choice\n");
        file.close();

        SystemAutoStart autoStart(QStringLiteral("/elsewhere/plimnotes"), config.path());
        // The file's presence alone counts as enabled, whatever program it names.
        QVERIFY(autoStart.isEnabled());
        QVERIFY(autoStart.setEnabled(true));
        // Enabling again leaves the existing file untouched.
        QCOMPARE(execLine(readAll(entry)), QByteArray("\"/usr/bin/plimnotes\" --user-choice"));
    }

    void defaultsToTheUsersConfigDirectory()
    {
        QTemporaryDir config;
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const SystemAutoStart autoStart(QStringLiteral("/usr/bin/plimnotes"));
        // XDG_CONFIG_HOME is restored right after construction, so the expected location shows the
        // directory is taken when the object is built.
        qputenv("XDG_CONFIG_HOME", saved);
        QCOMPARE(autoStart.location(), config.filePath(QStringLiteral("autostart/plimnotes.desktop")));
    }

    // Exec is unescaped as a string value first, then unquoted, then its %% turned into %.
    void execQuotesAnyPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("exec");
        QTest::addRow("plain") << "/usr/bin/plimnotes" << QByteArray("\"/usr/bin/plimnotes\"");
        QTest::addRow("spaces") << "/home/a b/plim notes" << QByteArray("\"/home/a b/plim notes\"");
        // A quote inside the path becomes \\" in the file: the string-level unescape turns the two
        // backslashes into one, leaving \", which the unquoting reads as a literal quote.
        QTest::addRow("double quote") << "/x/say\"hi" << QByteArray("\"/x/say\\\\\"hi\"");
        QTest::addRow("dollar and backtick") << "/x/$HOME`id`" << QByteArray("\"/x/\\\\$HOME\\\\`id\\\\`\"");
        // One backslash becomes four: the string-level unescape turns the four into two, and
        // unquoting turns the two into one.
        QTest::addRow("backslash") << "/x/a\\b" << QByteArray("\"/x/a\\\\\\\\b\"");
        // Percent is doubled so that the last step turns %% back into %.
        QTest::addRow("percent") << "/x/100%/plim" << QByteArray("\"/x/100%%/plim\"");
        // A newline is written as the two characters \n, which the string-level unescape reads
        // back as a newline.
        QTest::addRow("newline") << "/x/a\nb" << QByteArray("\"/x/a\\nb\"");
        // Non-ASCII is written as UTF-8, so ë becomes the two bytes C3 AB.
        QTest::addRow("non-ASCII") << QStringLiteral("/home/zoë/plim") << QByteArray("\"/home/zo\xc3\xab/plim\"");
    }
    void execQuotesAnyPath()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, exec);
        QCOMPARE(execLine(SystemAutoStart::desktopEntry(path)), exec);
    }
};

QTEST_GUILESS_MAIN(AutoStartTest)
#include "tst_autostart.moc"
