/*
 * Runs the command-line tool's commands (list, export, import, check, convert and help) against a
 * ToolTestStore in a temporary directory and checks their exit status, what they print and the
 * files they write or leave alone. Commands meant only to read are checked by comparing a snapshot
 * of the store before and after. Notes written by import or convert are loaded back through
 * NoteFileIO. A few rows call StoreListing::nextAlarm and StoreExport::safeFileName directly, and
 * the convert tests also read RTF samples from PLIM_TEST_DATA_DIR. In the cases shown, status 0 is
 * success, 1 a failure on the files and 2 a usage error.
 */
#include "ToolTestStore.h"

#include "platform/SingleInstanceGuard.h"
#include "rtf/RtfReader.h"
#include "store/DayCount.h"
#include "store/LocalPath.h"
#include "store/NoteFile.h"
#include "tool/NoteImport.h"
#include "tool/StoreExport.h"
#include "tool/StoreListing.h"

#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <unistd.h>

// Lets AlarmFields be a QTest data column, as nextAlarm_data uses it.
Q_DECLARE_METATYPE(AlarmFields)

class TestToolCommands : public QObject {
    Q_OBJECT
private slots:
    void listShowsEveryNoteWithItsState();
    void listTable();
    void nextAlarm_data();
    void nextAlarm();

    void exportFormats_data();
    void exportFormats();
    void exportNamesClosedNotesAndUnreadableFiles();
    void exportRefusesAFolderInsideTheStore();
    void safeFileName_data();
    void safeFileName();

    void importMakesNotesAsTheProgramDoes();
    void importIsAllOrNothing_data();
    void importIsAllOrNothing();
    void importRefusedWhileTheProgramRuns_data();
    void importRefusedWhileTheProgramRuns();
    void importRefusedBeyondTheNoteTable();
    void importDropsAlarmProgramsUnlessKept_data();
    void importDropsAlarmProgramsUnlessKept();

    void checkReportsEachUnsoundFile();
    void checkPassesASoundStore();
    void namesThatAreNotTextAreListedCheckedAndExported();
    void aFileLargerThanAnyNoteIsNotRead();

    void convertRtfDataToJson_data();
    void convertRtfDataToJson();
    void convertRtfDataFacts_data();
    void convertRtfDataFacts();
    void convertBetweenFormats_data();
    void convertBetweenFormats();
    void convertUsageErrors();
    void convertRefusesToWriteOverItsInput_data();
    void convertRefusesToWriteOverItsInput();

    void helpForEachCommand();
};

namespace {

using TestFiles::readAll;
using TestFiles::writeFile;

// Looks through every book's notes array and returns the first note whose title matches exactly.
QJsonObject findNote(const QJsonDocument& json, const QString& title)
{
    for (const QJsonValue& book : json.object().value(QStringLiteral("books")).toArray()) {
        for (const QJsonValue& note : book.toObject().value(QStringLiteral("notes")).toArray()) {
            if (note.toObject().value(QStringLiteral("title")).toString() == title)
                return note.toObject();
        }
    }
    // An empty object when no note matches, so a missing note shows up as failed comparisons on
    // its values.
    return QJsonObject();
}

AlarmFields weekdayAlarm(const QString& days, const QTime& time)
{
    AlarmFields alarm;
    // AlType 3 is the kind the listing reports as weekdays.
    alarm.AlType = 3;
    // One character per day, with Sunday first, so "0100010" means Monday and Friday, as
    // listShowsEveryNoteWithItsState expects.
    alarm.AlDays = days;
    alarm.AlTime = DayCounts::fromTime(time);
    return alarm;
}

AlarmFields oneTimeAlarm(const QDate& date, const QTime& time)
{
    AlarmFields alarm;
    // AlType 1 is the one-time kind.
    alarm.AlType = 1;
    alarm.AlDate = DayCounts::fromDate(date);
    alarm.AlTime = DayCounts::fromTime(time);
    // AlDateTime is kept as the sum of the date and time day counts, so all three fields agree.
    alarm.AlDateTime = alarm.AlDate + alarm.AlTime;
    return alarm;
}

// A store with one note of each state and one book without notes.
void fillMixedStore(ToolTestStore& store)
{
    NoteRecord shown = ToolTestStore::record(QStringLiteral("Call the bank"));
    shown.color = 0x0000FF; // red, 0x00BBGGRR
    // A negative left edge checks that the sign survives into both the JSON geometry and the table
    // form 200x150-20+40.
    shown.geometry = QRect(-20, 40, 200, 150);
    // Monday and Friday at 08:30; from the tool's Saturday 14:00 clock, the next one is the Monday
    // two days on.
    shown.alarm = weekdayAlarm(QStringLiteral("0100010"), QTime(8, 30));
    store.addNote(QStringLiteral("Work"), QStringLiteral("Call the bank__1_121226_120000.PN2"), shown,
                  QStringLiteral("x"));

    NoteRecord hidden = ToolTestStore::record(QStringLiteral("Secret"));
    hidden.visible = false;
    // PlimOn as well as hidden, so the listing has to choose between two states.
    hidden.PlimOn = true;
    store.addNote(QStringLiteral("Work"), QStringLiteral("Secret__2_121226_120000.PN2"), hidden, QStringLiteral("y"));

    NoteRecord plimmed = ToolTestStore::record(QStringLiteral("Short"));
    plimmed.PlimOn = true;
    // A one-time alarm still ahead of the tool's clock, so the listing gives it a next time.
    plimmed.alarm = oneTimeAlarm(QDate(2026, 12, 24), QTime(9, 0));
    store.addNote(QStringLiteral("Work"), QStringLiteral("Short__3_121226_120000.PN2"), plimmed, QStringLiteral("z"));

    // The .PND ending marks a closed note, and its own book makes the books sort as Empty, Home,
    // Work.
    store.addNote(QStringLiteral("Home"), QStringLiteral("Old list__4_121226_120000.PND"),
                  ToolTestStore::record(QStringLiteral("Old list")), QStringLiteral("milk"));
    // A book directory with no note files; list must still name it, and the table prints it as (no
    // notes).
    QDir().mkpath(store.store().bookDirectory(QStringLiteral("Empty")));
}

} // namespace

void TestToolCommands::listShowsEveryNoteWithItsState()
{
    ToolTestStore store;
    fillMixedStore(store);
    // Taken before running list; comparing it at the end proves the command changed nothing in the
    // store.
    const auto before = store.snapshot();

    // --json asks for the machine-readable form; without it, list prints the table checked in
    // listTable.
    const auto result = store.run({QStringLiteral("list"), QStringLiteral("--json")});
    QCOMPARE(result.status, 0);
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);

    QStringList books;
    for (const QJsonValue& book : json.object().value(QStringLiteral("books")).toArray())
        books.append(book.toObject().value(QStringLiteral("name")).toString());
    // Books come back sorted by name, and the book without notes is included.
    QCOMPARE(books, QStringList({QStringLiteral("Empty"), QStringLiteral("Home"), QStringLiteral("Work")}));

    const QJsonObject bank = findNote(json, QStringLiteral("Call the bank"));
    QCOMPARE(bank.value(QStringLiteral("state")).toString(), QStringLiteral("shown"));
    // The stored 0x0000FF keeps red in its lowest byte, so it must come out as #ff0000.
    QCOMPARE(bank.value(QStringLiteral("colour")).toString(), QStringLiteral("#ff0000"));
    const QJsonObject geometry = bank.value(QStringLiteral("geometry")).toObject();
    QCOMPARE(geometry.value(QStringLiteral("left")).toInt(), -20);
    QCOMPARE(geometry.value(QStringLiteral("top")).toInt(), 40);
    QCOMPARE(geometry.value(QStringLiteral("width")).toInt(), 200);
    QCOMPARE(geometry.value(QStringLiteral("height")).toInt(), 150);
    const QJsonObject alarm = bank.value(QStringLiteral("alarm")).toObject();
    QCOMPARE(alarm.value(QStringLiteral("kind")).toString(), QStringLiteral("weekdays"));
    QCOMPARE(alarm.value(QStringLiteral("days")).toArray(), QJsonArray({QStringLiteral("Mon"), QStringLiteral("Fri")}));
    // The tool's clock stands at Saturday 14:00, so the first Monday or Friday at 08:30 still
    // ahead is the Monday two days later.
    QCOMPARE(alarm.value(QStringLiteral("next")).toString(), QStringLiteral("2026-12-14T08:30:00"));

    // Hidden wins over plimmed: a hidden note shows nothing, collapsed or not.
    QCOMPARE(findNote(json, QStringLiteral("Secret")).value(QStringLiteral("state")).toString(),
             QStringLiteral("hidden"));
    const QJsonObject shortNote = findNote(json, QStringLiteral("Short"));
    QCOMPARE(shortNote.value(QStringLiteral("state")).toString(), QStringLiteral("plimmed"));
    // The one-time alarm is still ahead of the clock, so next is its own date and time.
    QCOMPARE(shortNote.value(QStringLiteral("alarm")).toObject().value(QStringLiteral("next")).toString(),
             QStringLiteral("2026-12-24T09:00:00"));
    const QJsonObject closed = findNote(json, QStringLiteral("Old list"));
    QCOMPARE(closed.value(QStringLiteral("state")).toString(), QStringLiteral("closed"));
    // Closed notes are listed with their .PND file, not skipped.
    QVERIFY(closed.value(QStringLiteral("file")).toString().endsWith(QLatin1String(".PND")));

    QCOMPARE(store.snapshot(), before);
}

void TestToolCommands::listTable()
{
    ToolTestStore store;
    fillMixedStore(store);
    // Raw bytes without a note trailer, added after fillMixedStore so the table has a row the
    // program cannot load among the Work notes.
    store.addRawFile(QStringLiteral("Work"), QStringLiteral("Broken__9_121226_120000.PN2"), "no trailer here");

    const auto result = store.run({QStringLiteral("list")});
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.value(0).startsWith(QLatin1String("Book")));
    QVERIFY(lines.value(1).startsWith(QLatin1String("----")));
    // Every column starts where its header starts.
    const int stateColumn = int(lines.value(0).indexOf(QLatin1String("State")));
    // The rows after the header and its rule.
    for (const QString& line : lines.mid(2)) {
        // A book without notes prints one short (no notes) line that need not reach the State
        // column.
        if (line.contains(QLatin1String("(no notes)")))
            continue;
        // A blank at the header's State offset means the columns before it were padded to a
        // different width in this row.
        QVERIFY2(!line.at(stateColumn).isSpace(), qPrintable(line));
    }
    const QString bank = lines.filter(QStringLiteral("Call the bank")).value(0);
    // Geometry is printed as width x height, then left and top each with its sign: 200, 150, -20
    // and 40 give 200x150-20+40.
    QVERIFY2(bank.contains(QLatin1String("200x150-20+40")), qPrintable(bank));
    // A weekday alarm reads as its days, its time and the next ring counted from the tool's
    // Saturday 14:00 clock.
    QVERIFY2(bank.contains(QLatin1String("weekdays Mon,Fri 08:30, next 2026-12-14 08:30")), qPrintable(bank));
    // Each row ends with the note's path, book directory included.
    QVERIFY(bank.endsWith(QLatin1String("Work/Call the bank__1_121226_120000.PN2")));
    QVERIFY(lines.filter(QStringLiteral("Empty")).value(0).contains(QLatin1String("(no notes)")));
    // A file the program cannot load is listed, titled from its file name.
    QVERIFY(lines.filter(QStringLiteral("Broken")).value(0).contains(QLatin1String("unreadable")));
}

void TestToolCommands::nextAlarm_data()
{
    QTest::addColumn<AlarmFields>("alarm");
    QTest::addColumn<QDateTime>("next");
    // The same Saturday, at the 14:00 that nextAlarm passes as now; every expected time here is
    // counted from it.
    const QDate saturday(2026, 12, 12);
    auto at = [](const QDate& date, int hour, int minute) { return QDateTime(date, QTime(hour, minute)); };

    // A default AlarmFields, with no kind set, has no next ring, shown as a null QDateTime.
    QTest::addRow("no alarm") << AlarmFields() << QDateTime();
    QTest::addRow("one time later today") << oneTimeAlarm(saturday, QTime(15, 0)) << at(saturday, 15, 0);
    // 13:00 has passed by 14:00 and a one-time alarm does not roll over, so nothing is next.
    QTest::addRow("one time passed today") << oneTimeAlarm(saturday, QTime(13, 0)) << QDateTime();
    QTest::addRow("one time yesterday") << oneTimeAlarm(saturday.addDays(-1), QTime(15, 0)) << QDateTime();
    AlarmFields countdown = oneTimeAlarm(saturday.addDays(2), QTime(7, 5));
    // AlType 2 is a countdown; it still rings at its stored date and time, as the one-time kind
    // does.
    countdown.AlType = 2;
    QTest::addRow("countdown") << countdown << at(saturday.addDays(2), 7, 5);
    QTest::addRow("weekdays today, later")
        << weekdayAlarm(QStringLiteral("0000001"), QTime(18, 0)) << at(saturday, 18, 0);
    // The only chosen day is today, but 09:00 has passed, so the next ring is the same weekday
    // seven days on.
    QTest::addRow("weekdays today, passed: next week")
        << weekdayAlarm(QStringLiteral("0000001"), QTime(9, 0)) << at(saturday.addDays(7), 9, 0);
    // The first character is Sunday, one day after the Saturday.
    QTest::addRow("weekdays Sunday") << weekdayAlarm(QStringLiteral("1000000"), QTime(9, 0))
                                     << at(saturday.addDays(1), 9, 0);
    // With no day chosen, the alarm never rings; it is not read as every day.
    QTest::addRow("weekdays none chosen") << weekdayAlarm(QStringLiteral("0000000"), QTime(9, 0)) << QDateTime();
    // A two-character string covers only Sunday and Monday; its second character picks Monday, two
    // days after the Saturday.
    QTest::addRow("weekdays short day string")
        << weekdayAlarm(QStringLiteral("01"), QTime(9, 0)) << at(saturday.addDays(2), 9, 0);
    AlarmFields other = oneTimeAlarm(saturday, QTime(15, 0));
    other.AlType = 7;
    // An AlType of 7, outside the kinds above, gives no next time even with a date and time that
    // are still ahead.
    QTest::addRow("unknown kind arms nothing") << other << QDateTime();
}

void TestToolCommands::nextAlarm()
{
    QFETCH(AlarmFields, alarm);
    QFETCH(QDateTime, next);
    // Calls the listing's calculation directly, with now fixed at the Saturday 14:00 the rows are
    // counted from.
    QCOMPARE(StoreListing::nextAlarm(alarm, QDateTime(QDate(2026, 12, 12), QTime(14, 0))), next);
}

void TestToolCommands::exportFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("expected");
    // With no --format, the export is RTF, where é is written as the escape \'e9 and the file ends
    // in .rtf.
    QTest::addRow("default rtf") << QString() << QStringLiteral("Caf\u00e9 list.rtf") << QByteArray("caf\\'e9 au lait");
    // Plain text is written as UTF-8 with CRLF line ends, so the note's \n becomes \r\n.
    QTest::addRow("txt") << QStringLiteral("txt") << QStringLiteral("Caf\u00e9 list.txt")
                         << QByteArray("caf\xc3\xa9 au lait\r\nsecond line");
    // HTML carries the note's title, as UTF-8, in its title element.
    QTest::addRow("html") << QStringLiteral("html") << QStringLiteral("Caf\u00e9 list.html")
                          << QByteArray("<title>Caf\xc3\xa9 list</title>");
    QTest::addRow("md") << QStringLiteral("md") << QStringLiteral("Caf\u00e9 list.md")
                        << QByteArray("caf\xc3\xa9 au lait");
}

void TestToolCommands::exportFormats()
{
    QFETCH(QString, format);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, expected);
    ToolTestStore store;
    store.addNote(QStringLiteral("Work"), QStringLiteral("Caf\u00e9 list__1_121226_120000.PN2"),
                  ToolTestStore::record(QStringLiteral("Caf\u00e9 list")),
                  QStringLiteral("caf\u00e9 au lait\nsecond line"));
    const auto before = store.snapshot();
    QTemporaryDir out;

    // Neither new nor folder exists yet, so export must create the whole path.
    QStringList arguments = {QStringLiteral("export"), out.path() + QStringLiteral("/new/folder")};
    if (!format.isEmpty())
        arguments += {QStringLiteral("--format"), format};
    const auto result = store.run(arguments);
    QCOMPARE(result.status, 0);
    // A successful export prints nothing on err.
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    // Exported files go under a folder named after the book, each named from the note's title with
    // the format's extension.
    const QByteArray written = readAll(out.path() + QStringLiteral("/new/folder/Work/") + fileName);
    QVERIFY2(written.contains(expected), written.constData());
    // Export only reads the store; the snapshot proves no note file was touched.
    QCOMPARE(store.snapshot(), before);
}

void TestToolCommands::exportNamesClosedNotesAndUnreadableFiles()
{
    ToolTestStore store;
    store.addNote(QStringLiteral("Work"), QStringLiteral("a__1.PN2"), ToolTestStore::record(QStringLiteral("Same")),
                  QStringLiteral("first"));
    // A title differing from the first only in case; the two clash as file names, so this one gets
    // the suffix (2).
    store.addNote(QStringLiteral("Work"), QStringLiteral("b__2.PN2"), ToolTestStore::record(QStringLiteral("same")),
                  QStringLiteral("second"));
    // The colon, both slashes and the question mark each become an underscore in the file name,
    // while the spaces stay.
    store.addNote(QStringLiteral("Work"), QStringLiteral("c__3.PN2"),
                  ToolTestStore::record(QStringLiteral("Plans: a/b \\ c?")), QStringLiteral("third"));
    // An empty title gets the fixed name _no title_.
    store.addNote(QStringLiteral("Work"), QStringLiteral("d__4.PN2"), ToolTestStore::record(QString()),
                  QStringLiteral("untitled"));
    store.addNote(QStringLiteral("Home"), QStringLiteral("e__5.PND"), ToolTestStore::record(QStringLiteral("Gone")),
                  QStringLiteral("closed"));
    // Not a note, so export must report it and go on with the rest.
    store.addRawFile(QStringLiteral("Home"), QStringLiteral("broken.PN2"), "not a note");
    QTemporaryDir out;

    auto result = store.run({QStringLiteral("export"), out.path(), QStringLiteral("--format"), QStringLiteral("txt")});
    // The unreadable file is reported and the others are still exported.
    QCOMPARE(result.status, 1);
    // The error names the unreadable file.
    QVERIFY2(result.err.contains(QLatin1String("broken.PN2")), qPrintable(result.err));
    QDir work(out.path() + QStringLiteral("/Work"));
    QStringList names = work.entryList(QDir::Files, QDir::Name);
    // QDir::Name sorts by code unit with case mattering, so names starting with P, S, the
    // underscore and lowercase s come in that order.
    QCOMPARE(names, QStringList({QStringLiteral("Plans_ a_b _ c_.txt"), QStringLiteral("Same.txt"),
                                 QStringLiteral("_no title_.txt"), QStringLiteral("same (2).txt")}));
    // Closed notes are left out unless --closed is given.
    QVERIFY(!QFileInfo::exists(out.path() + QStringLiteral("/Home/Gone.txt")));

    // A second run into the same folder, now with --closed, writes the closed note from Home as
    // well.
    result = store.run({QStringLiteral("export"), out.path(), QStringLiteral("--closed"), QStringLiteral("--format"),
                        QStringLiteral("txt")});
    // The txt export holds the note's text alone, with no line end added.
    QCOMPARE(readAll(out.path() + QStringLiteral("/Home/Gone.txt")), QByteArray("closed"));
}

void TestToolCommands::exportRefusesAFolderInsideTheStore()
{
    ToolTestStore store;
    store.addNote(QStringLiteral("Work"), QStringLiteral("a__1.PN2"), ToolTestStore::record(QStringLiteral("A")),
                  QStringLiteral("text"));
    const auto before = store.snapshot();
    // Three targets inside the store: its root, a new subfolder, and a path whose .. only leads
    // back into a book; each must be refused.
    for (const QString& target : {store.store().rootPath(), store.store().rootPath() + QStringLiteral("/Export"),
                                  store.store().rootPath() + QStringLiteral("/Work/../Work/x")}) {
        const auto result = store.run({QStringLiteral("export"), target});
        QCOMPARE(result.status, 1);
        // Every refusal gives the same reason on err.
        QVERIFY(result.err.contains(QLatin1String("inside the note store")));
    }
    // The refusals happen before anything is written, so the store is byte for byte unchanged.
    QCOMPARE(store.snapshot(), before);
}

void TestToolCommands::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::addRow("plain") << QStringLiteral("Call the bank") << QStringLiteral("Call the bank");
    // Each character Windows forbids in file names becomes an underscore.
    QTest::addRow("forbidden characters")
        << QStringLiteral("a<b>c:d\"e/f\\g|h?i*j") << QStringLiteral("a_b_c_d_e_f_g_h_i_j");
    // Control characters, tab and newline here, become underscores too.
    QTest::addRow("control characters") << QStringLiteral("tab\there\nnew") << QStringLiteral("tab_here_new");
    // Leading blanks and trailing dots and blanks are stripped, so " notes. . " ends as notes.
    QTest::addRow("trailing dots and blanks") << QStringLiteral(" notes. . ") << QStringLiteral("notes");
    // A name that strips to nothing falls back to _no title_.
    QTest::addRow("only dots") << QStringLiteral("..") << QStringLiteral("_no title_");
    // Reserved device names match without regard to case and are kept by prefixing an underscore.
    QTest::addRow("device name") << QStringLiteral("con") << QStringLiteral("_con");
    // A device name followed by an extension is still reserved, so LPT1.x is prefixed too.
    QTest::addRow("numbered device") << QStringLiteral("LPT1.x") << QStringLiteral("_LPT1.x");
    // CON is reserved, but Console only begins with it, so it stays as it is.
    QTest::addRow("not a device") << QStringLiteral("Console") << QStringLiteral("Console");
    // The cut falls between characters, never inside one, which is why the result is a whole
    // number of é.
    QTest::addRow("long name cut on a character")
        << QString(150, QChar(0x00E9)) << QString(100, QChar(0x00E9)); // 2 bytes each, 200 bytes at most
}

void TestToolCommands::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    // Calls the export's naming rule directly, without a store.
    QCOMPARE(StoreExport::safeFileName(name), safe);
}

void TestToolCommands::importMakesNotesAsTheProgramDoes()
{
    ToolTestStore store;
    // Defaults for new notes, which text and RTF imports must take and a whole note must not.
    store.context.preferences.look.DefColor = 0x80FF80;
    store.context.preferences.look.DefWidth = 300;
    store.context.preferences.look.DefHeight = 250;
    // The existing note takes window number 1, so the imports are numbered from 2.
    store.addNote(QStringLiteral("Work"), QStringLiteral("Existing__1.PN2"),
                  ToolTestStore::record(QStringLiteral("Existing")), QStringLiteral("x"));
    QTemporaryDir sources;
    const QString text = sources.filePath(QStringLiteral("list.txt"));
    writeFile(text, "caf\xe9 cr\xe8me\r\n\x80 5"); // Windows-1252
    // The colon and dots in this name must be cleaned out of the note's file name but kept in its
    // title.
    const QString rtf = sources.filePath(QStringLiteral("Plans: week 2.5.RTF"));
    writeFile(rtf, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b bold\\b0\\par}");
    NoteRecord whole = ToolTestStore::record(QStringLiteral("Whole note"));
    // The whole note is saved hidden, with its own colour and alarm, to see which of these import
    // keeps.
    whole.visible = false;
    whole.color = 0x123456;
    whole.alarm = oneTimeAlarm(QDate(2027, 1, 2), QTime(10, 0));
    QTextDocument wholeBody;
    wholeBody.setPlainText(QStringLiteral("kept"));
    const QString pn2 = sources.filePath(QStringLiteral("exported.pn2"));
    QVERIFY(NoteFileIO::save(pn2, whole, wholeBody));
    // Kept to prove at the end that import left its source file byte for byte unchanged.
    const QByteArray pn2Bytes = readAll(pn2);

    const auto result =
        store.run({QStringLiteral("import"), text, rtf, pn2, QStringLiteral("--book"), QStringLiteral("Work")});
    QCOMPARE(result.status, 0);
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));

    // File names follow the store's rule: the title (cleaned), the window number, the date.
    const QString book = store.store().bookDirectory(QStringLiteral("Work")) + QLatin1Char('/');
    // The title list.txt becomes list_txt; numbers 2, 3 and 4 follow the order of the arguments,
    // and the trailing digits come from context.now, set to 14:00.
    const QString textNote = book + QStringLiteral("list_txt__2_121226_140000.PN2");
    const QString rtfNote = book + QStringLiteral("Plans_ week 2_5_RTF__3_121226_140000.PN2");
    const QString wholeNote = book + QStringLiteral("Whole note__4_121226_140000.PN2");
    for (const QString& path : {textNote, rtfNote, wholeNote})
        QVERIFY2(QFileInfo::exists(path), qPrintable(path + QLatin1Char('\n') + result.out));

    NoteRecord record;
    QTextDocument body;
    QCOMPARE(NoteFileIO::load(textNote, record, &body), NoteFileIO::LoadOutcome::Loaded);
    QCOMPARE(record.MyTitle, QStringLiteral("list.txt"));
    // The Windows-1252 bytes read as é, è and the euro sign, and the CRLF becomes a single
    // paragraph break.
    QCOMPARE(body.toPlainText(), QStringLiteral("caf\u00e9 cr\u00e8me\n\u20ac 5"));
    // Text imports take DefColor, not a colour of their own.
    QCOMPARE(record.color, 0x80FF80);
    // A new note in slot 2 is placed 50 pixels in, with the size of new notes.
    QCOMPARE(record.geometry, QRect(50, 50, 300, 250));
    QVERIFY(record.visible);
    // The text takes the font of new notes.
    QVERIFY(readAll(textNote).contains("\\fcharset0 Arial;"));

    record = NoteRecord();
    QCOMPARE(NoteFileIO::load(rtfNote, record, &body), NoteFileIO::LoadOutcome::Loaded);
    QCOMPARE(record.MyTitle, QStringLiteral("Plans: week 2.5.RTF"));
    // The RTF control words become formatting, so only the two words are left as text.
    QCOMPARE(body.toPlainText(), QStringLiteral("Hello bold"));

    // A whole note keeps its look and alarm, and is shown, as the program shows what it imports.
    record = NoteRecord();
    QCOMPARE(NoteFileIO::load(wholeNote, record, &body), NoteFileIO::LoadOutcome::Loaded);
    QCOMPARE(record.MyTitle, QStringLiteral("Whole note"));
    // Colour and alarm come from the imported file, not from the new-note defaults.
    QCOMPARE(record.color, 0x123456);
    QVERIFY(record.visible);
    QCOMPARE(record.alarm.AlType, 1);
    QCOMPARE(DayCounts::toDate(record.alarm.AlDate), QDate(2027, 1, 2));
    QCOMPARE(body.toPlainText(), QStringLiteral("kept"));

    // The imported files are never changed.
    QCOMPARE(readAll(pn2), pn2Bytes);
    // The text source is still in its original encoding and line ends.
    QCOMPARE(readAll(text), QByteArray("caf\xe9 cr\xe8me\r\n\x80 5"));
}

void TestToolCommands::importIsAllOrNothing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // With empty content the file is never written, so this row names a path that does not exist.
    QTest::addRow("missing") << QStringLiteral("missing.txt") << QByteArray() << QStringLiteral("no such file");
    QTest::addRow("other extension") << QStringLiteral("notes.doc") << QByteArray("x")
                                     << QStringLiteral("only .TXT, .RTF and .PN2");
    // Content that does not start as RTF is refused even under an .rtf name.
    QTest::addRow("rtf that is not RTF") << QStringLiteral("fake.rtf") << QByteArray("plain words")
                                         << QStringLiteral("not RTF");
    // An RTF body with no note trailer is not taken as a whole note.
    QTest::addRow("note without trailer")
        << QStringLiteral("bare.PN2") << QByteArray("{\\rtf1 body}") << QStringLiteral("no note trailer");
}

void TestToolCommands::importIsAllOrNothing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    ToolTestStore store;
    QTemporaryDir sources;
    // A valid file listed before the bad one; it must not be imported either.
    const QString good = sources.filePath(QStringLiteral("good.txt"));
    writeFile(good, "fine");
    const QString bad = sources.filePath(fileName);
    if (!content.isEmpty())
        writeFile(bad, content);
    // Taken after the sources are written, which lie outside the store.
    const auto before = store.snapshot();

    const auto result =
        store.run({QStringLiteral("import"), good, bad, QStringLiteral("--book"), QStringLiteral("New book")});
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.contains(reason), qPrintable(result.err));
    // Every refusal ends with the same sentence saying nothing was imported.
    QVERIFY(result.err.contains(QLatin1String("nothing was imported")));
    QCOMPARE(store.snapshot(), before);
}

void TestToolCommands::importRefusedWhileTheProgramRuns_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("otherHome");
    QTest::addRow("the same path") << false << false;
    // The guard is taken through the link while the tool sees the real directory; both must count
    // as one store.
    QTest::addRow("the program started through a symbolic link") << true << false;
    // HOME points elsewhere while the tool runs, so whether the program runs must not be judged
    // from HOME.
    QTest::addRow("the tool run with another HOME") << false << true;
}

void TestToolCommands::importRefusedWhileTheProgramRuns()
{
    QFETCH(bool, throughLink);
    QFETCH(bool, otherHome);
    ToolTestStore store;
    QTemporaryDir sources;
    const QString file = sources.filePath(QStringLiteral("a.txt"));
    writeFile(file, "text");
    const QString link = sources.filePath(QStringLiteral("link"));
    // Made for every row; only the throughLink row starts the guard through it.
    QVERIFY(QFile::link(store.home(), link));

    // Plays the running program by taking the single-instance guard on the program directory.
    auto program = std::make_unique<SingleInstanceGuard>(throughLink ? link : store.home());
    // No other copy holds the guard, so this one becomes the running instance.
    QVERIFY(!program->anotherCopyIsRunning());
    QSignalSpy raised(program.get(), &SingleInstanceGuard::raiseRequested);
    const auto before = store.snapshot();
    const QByteArray home = qgetenv("HOME");
    if (otherHome)
        qputenv("HOME", QFile::encodeName(sources.path()));
    const auto result = store.run({QStringLiteral("import"), file, QStringLiteral("--book"), QStringLiteral("Work")});
    // Restored before any comparison, because a failing QCOMPARE returns at once and would leave
    // HOME changed for the tests after it.
    qputenv("HOME", home);
    QCOMPARE(result.status, 1);
    // The refusal names the running program.
    QVERIFY2(result.err.contains(QLatin1String("Plim Notes is running")), qPrintable(result.err));
    QCOMPARE(store.snapshot(), before);
    // The tool only looked: it asked the program for nothing.
    QCoreApplication::processEvents();
    // Events are processed first, so a raise request, had the tool sent one, would have reached
    // the spy.
    QCOMPARE(raised.size(), 0);

    // Once the program is gone the same import goes through.
    program.reset();
    // The guard is gone after reset, so the same command now succeeds.
    QCOMPARE(store.run({QStringLiteral("import"), file, QStringLiteral("--book"), QStringLiteral("Work")}).status, 0);
    // The one imported note is the only open note in Work.
    QCOMPARE(store.store().openNoteFiles(QStringLiteral("Work")).size(), 1);
}

void TestToolCommands::importRefusedBeyondTheNoteTable()
{
    ToolTestStore store;
    // Fills the book with kMaxOpenNotes - 1 open note files; only their number matters, not what
    // they hold.
    for (int i = 1; i < NoteImport::kMaxOpenNotes; ++i)
        store.addRawFile(QStringLiteral("Full"), QStringLiteral("n%1.PN2").arg(i), "x");
    QTemporaryDir sources;
    const QString a = sources.filePath(QStringLiteral("a.txt"));
    const QString b = sources.filePath(QStringLiteral("b.txt"));
    writeFile(a, "a");
    writeFile(b, "b");

    // Two more would pass the limit by one, so the whole import is refused.
    auto result = store.run({QStringLiteral("import"), a, b, QStringLiteral("--book"), QStringLiteral("Full")});
    QCOMPARE(result.status, 1);
    // The refusal names the limit, 100.
    QVERIFY2(result.err.contains(QLatin1String("100")), qPrintable(result.err));
    // Neither file was added, not even the first one that would have fit.
    QCOMPARE(store.store().openNoteFiles(QStringLiteral("Full")).size(), NoteImport::kMaxOpenNotes - 1);
    // The hundredth note still fits.
    result = store.run({QStringLiteral("import"), a, QStringLiteral("--book"), QStringLiteral("Full")});
    // The single import fills the last free place.
    QCOMPARE(result.status, 0);
}

void TestToolCommands::importDropsAlarmProgramsUnlessKept_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("programOnly");
    QTest::addRow("dropped") << QStringList() << QString() << false;
    // With --keep-alarm-programs, the program path and the only-program flag survive as saved.
    QTest::addRow("kept when asked") << QStringList{QStringLiteral("--keep-alarm-programs")}
                                     << QStringLiteral("/tmp/evil.sh") << true;
}

void TestToolCommands::importDropsAlarmProgramsUnlessKept()
{
    QFETCH(QStringList, options);
    QFETCH(QString, program);
    QFETCH(bool, programOnly);
    ToolTestStore store;
    QTemporaryDir sources;
    NoteRecord gift = ToolTestStore::record(QStringLiteral("Gift"));
    gift.alarm = oneTimeAlarm(QDate(2027, 1, 2), QTime(10, 0));
    // An alarm that would start a program, and with AlEXEonly nothing else.
    gift.alarm.AlEXEfile = QStringLiteral("/tmp/evil.sh");
    gift.alarm.AlEXEonly = true;
    QTextDocument body;
    body.setPlainText(QStringLiteral("open me"));
    const QString source = sources.filePath(QStringLiteral("gift.PN2"));
    QVERIFY(NoteFileIO::save(source, gift, body));
    const QString plain = sources.filePath(QStringLiteral("plain.PN2"));
    // A second note with no alarm program, which must import without any warning.
    QVERIFY(NoteFileIO::save(plain, ToolTestStore::record(QStringLiteral("Plain")), body));

    const auto result = store.run(
        QStringList{QStringLiteral("import"), source, plain, QStringLiteral("--book"), QStringLiteral("Work")} +
        options);
    QCOMPARE(result.status, 0);
    // Each warning is one line on err.
    const QStringList warnings = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (program.isEmpty()) {
        // Exactly one warning, for the note with a program, naming both its source file and the
        // program path.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(source) && warnings.first().contains(QLatin1String("/tmp/evil.sh")),
                 qPrintable(result.err));
    } else {
        // Keeping the program is asked for, so there is nothing to warn about.
        QVERIFY2(warnings.isEmpty(), qPrintable(result.err));
    }

    const QStringList files = store.store().openNoteFiles(QStringLiteral("Work"));
    // Both notes land in Work whether or not the program was dropped.
    QCOMPARE(files.size(), 2);
    for (const QString& file : files) {
        NoteRecord record;
        QTextDocument loaded;
        QCOMPARE(NoteFileIO::load(file, record, &loaded), NoteFileIO::LoadOutcome::Loaded);
        // Only the note with the alarm program is checked further.
        if (record.MyTitle != QLatin1String("Gift"))
            continue;
        // The alarm itself still rings; only what it would start is gone.
        QCOMPARE(record.alarm.AlType, 1);
        // Dropping clears the path to empty and the only-program flag to false.
        QCOMPARE(record.alarm.AlEXEfile, program);
        QCOMPARE(record.alarm.AlEXEonly, programOnly);
    }
}

void TestToolCommands::checkReportsEachUnsoundFile()
{
    ToolTestStore store;
    store.addNote(QStringLiteral("Work"), QStringLiteral("Good__1.PN2"), ToolTestStore::record(QStringLiteral("Good")),
                  QStringLiteral("fine"));
    // A sound closed note, whose bytes are reused below to make a malformed copy.
    const QString sound = store.addNote(QStringLiteral("Work"), QStringLiteral("Closed__2.PND"),
                                        ToolTestStore::record(QStringLiteral("Closed")), QStringLiteral("fine"));
    const QByteArray soundBytes = readAll(sound);
    const QByteArray rtf("{\\rtf1 text\\par}\r\n");
    // The trailer starts with this marker line; the raw files below build their trailers by hand
    // from it.
    const QByteArray marker = NoteFile::markerLine() + "\r\n";

    // An older file whose trailer stops after line 20 is read as the program reads it: sound.
    store.addRawFile(QStringLiteral("Work"), QStringLiteral("Old__3.PN2"),
                     rtf + marker + "Old\r\npath\r\n255\r\n1\r\n2\r\n3\r\n4\r\nF\r\nF\r\nT\r\n");
    // Nine bytes starting with a zero byte and holding no marker at all.
    const QString corrupt =
        store.addRawFile(QStringLiteral("Work"), QStringLiteral("Corrupt__4.PN2"), QByteArray("\0\x01garbage", 9));
    // A trailer after a body that is not RTF.
    const QString notRtf = store.addRawFile(QStringLiteral("Home"), QStringLiteral("Plain__5.PN2"),
                                            "just words\r\n" + marker + "Plain\r\n");
    QByteArray badValue = soundBytes;
    // Only a line holding exactly 169 matches, so the replacement hits the width value and leaves
    // other numbers alone.
    badValue.replace("\r\n169\r\n", "\r\nwide\r\n"); // the width line
    const QString malformed = store.addRawFile(QStringLiteral("Home"), QStringLiteral("Bad__6.PND"), badValue);
    // An RTF body whose inner group is never closed, followed by a trailer.
    const QString cut = store.addRawFile(QStringLiteral("Home"), QStringLiteral("Cut__7.PN2"),
                                         "{\\rtf1 {\\b open\r\n" + marker + "Cut\r\n");
    // A zero-byte file.
    const QString empty = store.addRawFile(QStringLiteral("Home"), QStringLiteral("Empty__8.PN2"), QByteArray());
    const auto before = store.snapshot();

    const auto result = store.run({QStringLiteral("check")});
    QCOMPARE(result.status, 1);
    QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Five problem lines and the summary; the sound files, Old included, print nothing.
    QCOMPARE(lines.size(), 6);
    // Eight note files in all, open and closed: Good, Closed, Old and the five broken ones.
    QCOMPARE(lines.takeLast(), QStringLiteral("8 note files checked, 5 cannot be read completely."));
    const QMap<QString, QString> expected = {
        {corrupt, QStringLiteral("no note trailer")},
        {notRtf, QStringLiteral("not RTF")},
        {malformed, QStringLiteral("line 7 (width)")},
        {cut, QStringLiteral("cut short")},
        {empty, QStringLiteral("empty")},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Each report line starts with the full path and a colon, so the filter finds exactly one
        // line per file.
        const QStringList matching = lines.filter(it.key() + QStringLiteral(": "));
        QCOMPARE(matching.size(), 1);
        QVERIFY2(matching.first().contains(it.value()), qPrintable(matching.first()));
    }
    // check only reads, so the store must be unchanged.
    QCOMPARE(store.snapshot(), before);
}

// A book and a note whose names on disk are not UTF-8: listed with a stand-in for the bytes that are
// not text, read, checked and exported like any other.
void TestToolCommands::namesThatAreNotTextAreListedCheckedAndExported()
{
    ToolTestStore store;
    // LocalPath::decode takes the raw name bytes, here holding a byte that is not UTF-8.
    const QString book = LocalPath::decode("Caf\xE9");
    QVERIFY(LocalPath::makeDirectory(store.store().bookDirectory(book)));
    QTextDocument body;
    body.setPlainText(QStringLiteral("kept"));
    // The file name bytes are not UTF-8, while the title saved in the note is proper text.
    const QString file = store.store().bookDirectory(book) + u'/' + LocalPath::decode("R\xE9sum\xE9__1.PN2");
    QVERIFY(NoteFileIO::save(file, ToolTestStore::record(QStringLiteral("R\u00E9sum\u00E9")), body));

    const auto listed = store.run({QStringLiteral("list"), QStringLiteral("--json")});
    QCOMPARE(listed.status, 0);
    const QJsonDocument json = QJsonDocument::fromJson(listed.out.toUtf8());
    const QJsonObject onlyBook = json.object().value(QStringLiteral("books")).toArray().first().toObject();
    // The book name is printed with U+FFFD where a byte cannot be read as text.
    QCOMPARE(onlyBook.value(QStringLiteral("name")).toString(), QStringLiteral("Caf\uFFFD"));
    const QJsonObject note = findNote(json, QStringLiteral("R\u00E9sum\u00E9"));
    // The note's path shows the same replacement, while its title from the trailer is intact.
    QVERIFY(note.value(QStringLiteral("file")).toString().endsWith(QStringLiteral("/R\uFFFDsum\uFFFD__1.PN2")));

    // check must find the note sound despite its name.
    QCOMPARE(store.run({QStringLiteral("check")}).status, 0);
    QTemporaryDir out;
    QCOMPARE(store.run({QStringLiteral("export"), out.path()}).status, 0);
    // Export names the folder from the book's printed name but the file from the note's title, so
    // only the folder carries U+FFFD.
    QVERIFY(QFile::exists(out.path() + QStringLiteral("/Caf\uFFFD/R\u00E9sum\u00E9.rtf")));
}

void TestToolCommands::checkPassesASoundStore()
{
    ToolTestStore store;
    fillMixedStore(store);
    const auto result = store.run({QStringLiteral("check")});
    QCOMPARE(result.status, 0);
    // fillMixedStore writes four notes, the closed one included; the empty book adds none.
    QCOMPARE(result.out, QStringLiteral("4 note files checked, all sound.\n"));

    ToolTestStore nothing;
    // Without a store root, check fails on err instead of reporting zero files.
    QDir(nothing.store().rootPath()).removeRecursively();
    const auto missing = nothing.run({QStringLiteral("check")});
    QCOMPARE(missing.status, 1);
    QVERIFY(missing.err.contains(QLatin1String("no note store")));
}

void TestToolCommands::aFileLargerThanAnyNoteIsNotRead()
{
    ToolTestStore store;
    store.addNote(QStringLiteral("Work"), QStringLiteral("Good__1.PN2"), ToolTestStore::record(QStringLiteral("Good")),
                  QStringLiteral("fine"));
    // Sparse: it costs no disk, but a reader that trusts it would take all of it into memory.
    const QString huge = store.addRawFile(QStringLiteral("Work"), QStringLiteral("Huge__2.PN2"), QByteArray());
    // One byte past NoteFileIO::MaxNoteFileBytes is enough to be refused.
    QVERIFY(QFile::resize(huge, NoteFileIO::MaxNoteFileBytes + 1));

    const auto check = store.run({QStringLiteral("check")});
    QCOMPARE(check.status, 1);
    // The message gives the file's actual size.
    QVERIFY2(check.out.contains(
                 huge + QStringLiteral(": %1 bytes, more than any note can be").arg(NoteFileIO::MaxNoteFileBytes + 1)),
             qPrintable(check.out));
    // The good note is still checked; only the huge file counts as unreadable.
    QVERIFY(check.out.endsWith(QLatin1String("2 note files checked, 1 cannot be read completely.\n")));

    // Import refuses the same file on its size.
    const auto import = store.run({QStringLiteral("import"), huge, QStringLiteral("--book"), QStringLiteral("More")});
    QCOMPARE(import.status, 1);
    QVERIFY2(import.err.contains(QLatin1String("more than any note can be")), qPrintable(import.err));
}

void TestToolCommands::convertRtfDataToJson_data()
{
    QTest::addColumn<QString>("path");
    const QDir data(QStringLiteral(PLIM_TEST_DATA_DIR));
    // Each RTF sample in the test data directory becomes one row, named after its file.
    const QStringList files = data.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    // Stops a wrong data path from passing with no rows at all.
    QVERIFY(!files.isEmpty());
    for (const QString& file : files)
        QTest::addRow("%s", qPrintable(file)) << data.filePath(file);
}

// Every RTF file of the test data converts, and the model holds all of its text, paragraph by
// paragraph, as the reader put it in the document.
void TestToolCommands::convertRtfDataToJson()
{
    QFETCH(QString, path);
    ToolTestStore store;
    // The .json ending asks convert for its paragraph model.
    const QString json = store.home() + QStringLiteral("/model.json");
    // convert takes the input path, then the output path.
    const auto result = store.run({QStringLiteral("convert"), path, json});
    QCOMPARE(result.status, 0);
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));

    QJsonParseError error;
    const QJsonObject model = QJsonDocument::fromJson(readAll(json), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QStringList paragraphs;
    // Rebuilds the plain text from the model: runs joined within a paragraph and paragraphs joined
    // by newlines, as toPlainText joins them.
    for (const QJsonValue& paragraph : model.value(QStringLiteral("paragraphs")).toArray()) {
        QString text;
        for (const QJsonValue& run : paragraph.toObject().value(QStringLiteral("runs")).toArray()) {
            const QJsonObject object = run.toObject();
            // A picture is a run of its own; the plain text shows it as the object replacement character.
            text += object.contains(QStringLiteral("image")) ? QString(QChar::ObjectReplacementCharacter)
                                                             : object.value(QStringLiteral("text")).toString();
        }
        // A line break inside a paragraph is a new line in plain text.
        paragraphs.append(text.replace(QChar::LineSeparator, QLatin1Char('\n')));
    }
    QTextDocument doc;
    // The reference is the RTF reader run directly on the same bytes.
    QVERIFY(RtfReader().read(readAll(path), &doc));
    QCOMPARE(paragraphs.join(QLatin1Char('\n')), doc.toPlainText());
    // More than ten characters, so a sample the reader takes as nearly empty cannot pass by
    // matching an empty document.
    QVERIFY(paragraphs.join(QString()).size() > 10);
}

void TestToolCommands::convertRtfDataFacts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<QString>("run"); // empty: a property of the paragraph
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    // Each row names a sample file, a paragraph index, the run text to look in, a property and its
    // expected JSON value.
    const QString richEdit = QStringLiteral("richedit-sample.rtf");
    QTest::addRow("rich edit: centred") << richEdit << 0 << QString() << QStringLiteral("alignment")
                                        << QVariant(QStringLiteral("centre"));
    // The run text is matched exactly, so it must hold the read characters, euro sign included.
    QTest::addRow("rich edit: code page text")
        << richEdit << 0 << QStringLiteral("Na\u00efve caf\u00e9 \u20ac 5") << QStringLiteral("bold") << QVariant(true);
    QTest::addRow("rich edit: size") << richEdit << 0 << QStringLiteral("Na\u00efve caf\u00e9 \u20ac 5")
                                     << QStringLiteral("size") << QVariant(14);
    QTest::addRow("rich edit: thick underline")
        << richEdit << 1 << QStringLiteral("thick") << QStringLiteral("underline") << QVariant(QStringLiteral("thick"));
    QTest::addRow("rich edit: double underline") << richEdit << 1 << QStringLiteral("double")
                                                 << QStringLiteral("underline") << QVariant(QStringLiteral("double"));
    QTest::addRow("rich edit: superscript") << richEdit << 1 << QStringLiteral("up") << QStringLiteral("vertical")
                                            << QVariant(QStringLiteral("superscript"));
    QTest::addRow("rich edit: colour") << richEdit << 1 << QStringLiteral("up") << QStringLiteral("colour")
                                       << QVariant(QStringLiteral("#0000ff"));
    // A paragraph property: the run column is empty.
    QTest::addRow("rich edit: bullet") << richEdit << 2 << QString() << QStringLiteral("list")
                                       << QVariant(QStringLiteral("bullet"));
    QTest::addRow("rich edit: hanging indent")
        << richEdit << 2 << QString() << QStringLiteral("leftIndent") << QVariant(10);
    QTest::addRow("rich edit: roman") << richEdit << 3 << QString() << QStringLiteral("list")
                                      << QVariant(QStringLiteral("lower roman"));
    QTest::addRow("rich edit: roman number")
        << richEdit << 3 << QString() << QStringLiteral("number") << QVariant(QStringLiteral("i."));
    QTest::addRow("rich edit: spacing") << richEdit << 3 << QString() << QStringLiteral("lineSpacing")
                                        << QVariant(QStringLiteral("one and a half"));

    const QString office = QStringLiteral("libreoffice-sample.rtf");
    QTest::addRow("office: centred") << office << 0 << QString() << QStringLiteral("alignment")
                                     << QVariant(QStringLiteral("centre"));
    QTest::addRow("office: underline") << office << 0 << QStringLiteral("Centred") << QStringLiteral("underline")
                                       << QVariant(QStringLiteral("single"));
    QTest::addRow("office: red") << office << 1 << QStringLiteral("red") << QStringLiteral("colour")
                                 << QVariant(QStringLiteral("#ff0000"));
    QTest::addRow("office: bold") << office << 1 << QStringLiteral("bold") << QStringLiteral("bold") << QVariant(true);
    QTest::addRow("office: numbered") << office << 2 << QString() << QStringLiteral("list")
                                      << QVariant(QStringLiteral("arabic"));
    QTest::addRow("office: second number")
        << office << 3 << QString() << QStringLiteral("number") << QVariant(QStringLiteral("2."));

    const QString pandoc = QStringLiteral("pandoc-sample.rtf");
    QTest::addRow("pandoc: bold") << pandoc << 0 << QStringLiteral("list") << QStringLiteral("bold") << QVariant(true);
    QTest::addRow("pandoc: italic unicode")
        << pandoc << 0 << QStringLiteral("caf\u00e9") << QStringLiteral("italic") << QVariant(true);
    QTest::addRow("pandoc: font") << pandoc << 0 << QStringLiteral("list") << QStringLiteral("font")
                                  << QVariant(QStringLiteral("Helvetica"));
    QTest::addRow("pandoc: indent") << pandoc << 1 << QString() << QStringLiteral("leftIndent") << QVariant(18);
    // A list item's bullet and tab are part of the run's text.
    QTest::addRow("pandoc: euro") << pandoc << 2 << QStringLiteral("\u2022\tmilk costs 2 \u20ac")
                                  << QStringLiteral("bold") << QVariant(false);
}

void TestToolCommands::convertRtfDataFacts()
{
    QFETCH(QString, file);
    QFETCH(int, paragraph);
    QFETCH(QString, run);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    ToolTestStore store;
    const QString json = store.home() + QStringLiteral("/model.json");
    // The sample path is built from the data directory and the row's file name.
    QCOMPARE(store.run({QStringLiteral("convert"), QStringLiteral(PLIM_TEST_DATA_DIR "/") + file, json}).status, 0);

    const QJsonArray paragraphs =
        QJsonDocument::fromJson(readAll(json)).object().value(QStringLiteral("paragraphs")).toArray();
    const QJsonObject block = paragraphs.at(paragraph).toObject();
    QJsonObject subject = block;
    if (!run.isEmpty()) {
        subject = QJsonObject();
        // Every run is checked without stopping, so when two runs share a text, the last one is
        // used.
        for (const QJsonValue& candidate : block.value(QStringLiteral("runs")).toArray()) {
            if (candidate.toObject().value(QStringLiteral("text")).toString() == run)
                subject = candidate.toObject();
        }
        // No run with that text: the paragraph's JSON is printed to show which runs it has.
        QVERIFY2(!subject.isEmpty(), QJsonDocument(block).toJson().constData());
    }
    // The expected QVariant goes through QJsonValue, so ints, bools and strings compare as JSON
    // values.
    QCOMPARE(subject.value(property), QJsonValue::fromVariant(value));
}

void TestToolCommands::convertBetweenFormats_data()
{
    QTest::addColumn<QString>("inputName");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<QByteArray>("expected");
    // A minimal note file: an RTF body, the marker line and a title line.
    const QByteArray note = "{\\rtf1 note \\b body\\b0\\par}\r\n" + NoteFile::markerLine() + "\r\nTitle\r\n";
    // Text that is not valid UTF-8 is read as Windows-1252, so é and the euro sign come out as
    // UTF-8 in the HTML.
    QTest::addRow("cp1252 text to html") << QStringLiteral("a.txt") << QByteArray("caf\xe9 \x80")
                                         << QStringLiteral("a.html") << QByteArray("caf\xc3\xa9 \xe2\x82\xac");
    // Valid UTF-8 text is read as UTF-8, and the upper-case extension is accepted.
    QTest::addRow("utf-8 text to rtf") << QStringLiteral("a.TXT") << QByteArray("caf\xc3\xa9")
                                       << QStringLiteral("a.rtf") << QByteArray("caf\\'e9");
    QTest::addRow("rtf to text") << QStringLiteral("a.rtf") << QByteArray("{\\rtf1\\ansi caf\\'e9\\par next\\par}")
                                 << QStringLiteral("a.txt") << QByteArray("caf\xc3\xa9\r\nnext");
    // Converting a note keeps only its body; nothing of the trailer reaches the output.
    QTest::addRow("note body to text, no trailer")
        << QStringLiteral("n.PN2") << note << QStringLiteral("n.txt") << QByteArray("note body");
    // HTML without a declared charset falls back to Windows-1252, as plain text does.
    QTest::addRow("html without charset, cp1252") << QStringLiteral("p.htm") << QByteArray("<p>na\xefve</p>")
                                                  << QStringLiteral("p.md") << QByteArray("na\xc3\xafve");
    // A declared charset wins; in ISO-8859-15 that byte is the euro sign.
    QTest::addRow("html with charset") << QStringLiteral("p.html")
                                       << QByteArray("<meta charset=\"iso-8859-15\"><p>\xa4</p>")
                                       << QStringLiteral("p.txt") << QByteArray("\xe2\x82\xac");
    QFile pictures(QStringLiteral(PLIM_TEST_DATA_DIR "/rtf-libreoffice.rtf"));
    QVERIFY(pictures.open(QIODevice::ReadOnly));
    // Plain text cannot hold a picture: it is left out.
    QTest::addRow("rtf with a picture to text")
        << QStringLiteral("p.rtf") << pictures.readAll() << QStringLiteral("p.txt") << QByteArray("\r\nPicture:  end");
    // A .pn2 output is written as a whole note file with its trailer.
    QTest::addRow("text to a whole note") << QStringLiteral("Shopping.txt") << QByteArray("eggs")
                                          << QStringLiteral("out.pn2") << QByteArray("\xb7\xb7Plim Notes");
}

void TestToolCommands::convertBetweenFormats()
{
    QFETCH(QString, inputName);
    QFETCH(QByteArray, input);
    QFETCH(QString, outputName);
    QFETCH(QByteArray, expected);
    ToolTestStore store;
    const QString in = store.home() + QLatin1Char('/') + inputName;
    const QString out = store.home() + QLatin1Char('/') + outputName;
    writeFile(in, input);
    const auto result = store.run({QStringLiteral("convert"), in, out});
    QCOMPARE(result.status, 0);
    const QByteArray written = readAll(out);
    QVERIFY2(written.contains(expected), written.constData());
    // Only note outputs may contain the marker bytes the last row expects.
    QVERIFY(!written.contains("\xb7\xb7") || outputName.endsWith(QLatin1String(".pn2")));
    if (outputName.endsWith(QLatin1String(".pn2"))) {
        // A note file the program loads, titled after the input as its import titles it.
        NoteRecord record;
        QTextDocument body;
        QCOMPARE(NoteFileIO::load(out, record, &body), NoteFileIO::LoadOutcome::Loaded);
        // The title is the input's file name, extension included.
        QCOMPARE(record.MyTitle, inputName);
        QCOMPARE(body.toPlainText(), QStringLiteral("eggs"));
    }
}

void TestToolCommands::convertUsageErrors()
{
    ToolTestStore store;
    const QString in = store.home() + QStringLiteral("/in.txt");
    writeFile(in, "x");
    // Each case pairs arguments with the expected exit status and a piece of the error text.
    struct Case {
        QStringList arguments;
        int status;
        const char* message;
    };
    const QList<Case> cases = {
        {{QStringLiteral("convert"), in}, 2, "needs an input and an output"},
        {{QStringLiteral("convert"), in, store.home() + QStringLiteral("/out.pdf")}, 2, "must end in"},
        {{QStringLiteral("convert"), store.home() + QStringLiteral("/in.json"), in}, 2, "must end in"},
        {{QStringLiteral("convert"), store.home() + QStringLiteral("/none.rtf"), in}, 1, "no such file"},
        {{QStringLiteral("convert"), in, store.home() + QStringLiteral("/no/dir/out.rtf")}, 1, "cannot write"},
        {{QStringLiteral("convert"), QStringLiteral("--bogus"), in, in}, 2, "Unknown option"},
        {{QStringLiteral("frobnicate")}, 2, "unknown command"},
        {{}, 2, "Usage: plimnotes-tool COMMAND"},
    };
    for (const Case& c : cases) {
        const auto result = store.run(c.arguments);
        QCOMPARE(result.status, c.status);
        QVERIFY2(result.err.contains(QLatin1String(c.message)), qPrintable(result.err));
        // Errors go only to err; out stays empty in every case.
        QVERIFY(result.out.isEmpty());
    }
}

void TestToolCommands::convertRefusesToWriteOverItsInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addRow("the same path") << "in.rtf"
                                   << "in.rtf";
    QTest::addRow("another spelling") << "in.rtf"
                                      << "sub/../in.rtf";
    QTest::addRow("a symbolic link to the input") << "in.rtf"
                                                  << "symlink.rtf";
    // A hard link shares the input's data under another name and extension, so comparing paths
    // alone would not catch it.
    QTest::addRow("a hard link to the input") << "in.rtf"
                                              << "hardlink.html";
    // The input is given through the link and the output as the real file.
    QTest::addRow("the input through a symbolic link") << "symlink.rtf"
                                                       << "in.rtf";
}

void TestToolCommands::convertRefusesToWriteOverItsInput()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    ToolTestStore store;
    QDir dir(store.home());
    QVERIFY(dir.mkdir(QStringLiteral("sub")));
    // The bytes the input must still hold after the refusal.
    const QByteArray original(
        "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt link}}\\par}");
    writeFile(dir.filePath(QStringLiteral("in.rtf")), original);
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("in.rtf")), dir.filePath(QStringLiteral("symlink.rtf"))));
    // POSIX link() makes the hard link; zero means it succeeded.
    QVERIFY(::link(QFile::encodeName(dir.filePath(QStringLiteral("in.rtf"))).constData(),
                   QFile::encodeName(dir.filePath(QStringLiteral("hardlink.html"))).constData()) == 0);

    const auto result = store.run({QStringLiteral("convert"), dir.filePath(input), dir.filePath(output)});
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.contains(QLatin1String("is the input file")), qPrintable(result.err));
    // The input keeps its exact bytes.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("in.rtf"))), original);
    // The symbolic link is still a link, not replaced by a written file.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("symlink.rtf"))).isSymLink());
}

void TestToolCommands::helpForEachCommand()
{
    ToolTestStore store;
    // For each command, --help and help COMMAND must print the same usage text, starting with that
    // command's own usage line.
    for (const QString& command : {QStringLiteral("list"), QStringLiteral("export"), QStringLiteral("import"),
                                   QStringLiteral("check"), QStringLiteral("convert")}) {
        const auto result = store.run({command, QStringLiteral("--help")});
        QCOMPARE(result.status, 0);
        QVERIFY2(result.out.startsWith(QStringLiteral("Usage: plimnotes-tool ") + command), qPrintable(result.out));
        QCOMPARE(store.run({QStringLiteral("help"), command}).out, result.out);
    }
    const auto general = store.run({QStringLiteral("--help")});
    QCOMPARE(general.status, 0);
    // General help names the program directory the tool works on, here the store's temporary home.
    QVERIFY(general.out.contains(store.home()));
}

QTEST_MAIN(TestToolCommands)
#include "tst_toolcommands.moc"
