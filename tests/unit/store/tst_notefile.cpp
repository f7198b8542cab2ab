/*
 * Unit tests that write a note record with NoteFile::compose and read it back with NoteFile::split
 * and NoteFile::applyTrailer, plus checks of the NoteFileNames helpers for file names, contrast
 * colours and titles. A note file is a body of bytes, then a marker line, then a trailer of text
 * lines holding one field or group of fields each. Reading splits the bytes at the marker and
 * applies the trailer lines in order into a record. It returns the number of the last line it
 * applied, and the data rows pin down which bad lines are skipped and which stop the reading.
 */
#include "store/DayCount.h"
#include "store/NoteFile.h"
#include "store/NoteFileNames.h"

#include <QTest>

namespace {

// Sets each trailer field to a chosen, non-trivial value so a field that compose drops or
// applyTrailer misreads shows up in a round trip. The title keeps to characters the code page
// holds. AlDateTime is built as the sum of the date's day count and the time, which the round-trip
// test treats as a fraction of a day by multiplying by 86400.
NoteRecord sampleRecord()
{
    NoteRecord record;
    record.MyTitle = QStringLiteral("Caf\u00e9 list");
    record.color = 0x00FF0000;
    record.geometry = QRect(-12, 40, 200, 150);
    record.PlimOn = true;
    record.OnTop = true;
    record.visible = false;
    record.Stacked = true;
    record.PW = 180;
    record.PX = 66;
    record.PY = 35;
    record.wordWrap = false;
    record.Transp = true;
    record.MyTileBmpFile = QStringLiteral("/home/u/pictures/paper.jpg");
    record.IsTiled = true;
    record.PrevH = 183;
    record.alarm.AlEXEfile = QStringLiteral("/usr/bin/true");
    record.alarm.AlEXEonly = true;
    record.alarm.AlSoundFile = QStringLiteral("/sounds/bell.wav");
    record.alarm.AlType = 1;
    record.alarm.AlDate = DayCounts::fromDate(QDate(2026, 12, 8));
    record.alarm.AlTime = DayCounts::fromTime(QTime(15, 5, 30));
    record.alarm.AlDateTime = record.alarm.AlDate + record.alarm.AlTime;
    record.alarm.AlDays = QStringLiteral("0101000");
    record.alarm.AlChkFreq = 30;
    record.alarm.AlSndFreq = 5;
    return record;
}

// Applies only the trailer to a default record and discards the body from the split, so round
// trips compare trailer fields alone.
NoteRecord reread(const QByteArray& bytes)
{
    NoteRecord record;
    const NoteFile::Parts parts = NoteFile::split(bytes);
    NoteFile::applyTrailer(parts.trailer, record);
    return record;
}

} // namespace

class NoteFileTest : public QObject {
    Q_OBJECT
private slots:
    // Pins the byte layout: the body exactly as given, CR LF, the two marker bytes with the
    // version text, the title in the code page (é as 0xE9), the path passed to compose, and the
    // colour as a decimal integer (0x00FF0000 is 16711680).
    void composesTheExactLayout()
    {
        const QByteArray bytes =
            NoteFile::compose(QByteArrayLiteral("{\\rtf1 x}"), sampleRecord(), QStringLiteral("/s/a.PN2"));
        QVERIFY(
            bytes.startsWith("{\\rtf1 x}\r\n\xB7\xB7Plim Notes 1.0.0.0\r\nCaf\xE9 list\r\n/s/a.PN2\r\n16711680\r\n"));
        QVERIFY(bytes.endsWith("\r\n0101000\r\n30\r\n5\r\n"));
        // Splitting on LF alone leaves each line's CR in place, which is why the expected lines
        // end in "\r" and why the text after the final CR LF counts as one empty element.
        const QList<QByteArray> lines = bytes.split('\n');
        // body line, 27 trailer lines, and the empty rest after the last CR LF
        QCOMPARE(lines.size(), 1 + 27 + 1);
        QCOMPARE(lines.at(1 + 11), QByteArray("<future>\r"));
        QCOMPARE(lines.at(1 + 12), QByteArray("T 180  66  35\r"));
        QCOMPARE(lines.at(1 + 14), QByteArray("T/home/u/pictures/paper.jpg\r"));
    }

    void roundTripsEveryField()
    {
        const NoteRecord original = sampleRecord();
        // An empty body is enough here because reread ignores the body.
        const NoteRecord back = reread(NoteFile::compose({}, original, QStringLiteral("/x.PN2")));
        QCOMPARE(back.MyTitle, original.MyTitle);
        QCOMPARE(back.color, original.color);
        QCOMPARE(back.geometry, original.geometry);
        QCOMPARE(back.PlimOn, true);
        QCOMPARE(back.OnTop, true);
        QCOMPARE(back.visible, false);
        QCOMPARE(back.Stacked, true);
        QCOMPARE(QList<int>({back.PW, back.PX, back.PY}), QList<int>({180, 66, 35}));
        QCOMPARE(back.wordWrap, false);
        QCOMPARE(back.Transp, true);
        QCOMPARE(back.MyTileBmpFile, original.MyTileBmpFile);
        QCOMPARE(back.IsTiled, true);
        QCOMPARE(back.PrevH, 183);
        QCOMPARE(back.alarm.AlEXEfile, original.alarm.AlEXEfile);
        QCOMPARE(back.alarm.AlEXEonly, true);
        QCOMPARE(back.alarm.AlSoundFile, original.alarm.AlSoundFile);
        QCOMPARE(back.alarm.AlType, 1);
        QCOMPARE(back.alarm.AlDate, original.alarm.AlDate);
        // Times are compared in whole seconds: AlTime is a fraction of a day that passes through
        // decimal text in the trailer, so exact double equality is not expected.
        QCOMPARE(qRound(back.alarm.AlTime * 86400), qRound(original.alarm.AlTime * 86400));
        QCOMPARE(qRound(back.alarm.AlDateTime * 86400), qRound(original.alarm.AlDateTime * 86400));
        QCOMPARE(back.alarm.AlDays, original.alarm.AlDays);
        QCOMPARE(back.alarm.AlChkFreq, 30);
        QCOMPARE(back.alarm.AlSndFreq, 5);
    }

    // Lines the Windows code page can hold stay in it; others keep every character.
    void trailerKeepsCharactersOutsideTheCodePage()
    {
        NoteRecord record = sampleRecord();
        // The title and the tile path hold text outside the code page, while the sound path fits
        // in it and so is written with é as the single byte 0xE9.
        record.MyTitle = QStringLiteral("Встреча 会議");
        record.MyTileBmpFile = QStringLiteral("/home/u/Картинки/bg.jpg");
        record.alarm.AlSoundFile = QStringLiteral("/home/u/café.wav");
        const QByteArray bytes = NoteFile::compose({}, record, QStringLiteral("/x.PN2"));
        QVERIFY(bytes.contains("/home/u/caf\xE9.wav\r\n"));
        const NoteRecord back = reread(bytes);
        QCOMPARE(back.MyTitle, record.MyTitle);
        QCOMPARE(back.MyTileBmpFile, record.MyTileBmpFile);
        QCOMPARE(back.alarm.AlSoundFile, record.alarm.AlSoundFile);
        // A line written in another form must still count as exactly one line, or AlChkFreq would
        // be read from the wrong line.
        QCOMPARE(back.alarm.AlChkFreq, 30); // the lines after them still line up

        // A byte sequence that is not valid UTF-8 is read as code-page text.
        QCOMPARE(NoteFile::decode(QByteArrayLiteral("na\xEFve")), QStringLiteral("naïve"));
        // Code-page text that would read as UTF-8 is written so that it reads back as itself.
        for (const QString& odd : {QStringLiteral("Ã©"), QStringLiteral("ï»¿list"), QStringLiteral("café")})
            QCOMPARE(NoteFile::decode(NoteFile::encode(odd)), odd);
        // A lone 0xB7, the marker byte, decodes to the middle dot.
        QCOMPARE(NoteFile::decode(QByteArrayLiteral("\xB7")), QStringLiteral("·"));
    }

    // Each row replaces one line of a freshly composed trailer and gives the resulting field and
    // the value applyTrailer returns. A return of 27 means every line applied. A return of N below
    // that means line N + 1 failed and stopped the reading, with earlier lines already applied.
    // Rows show that visible needs exactly "T", that PlimOn reads only the first character, and
    // that a stack record with a five-digit number or placeholder text is skipped without
    // stopping.
    void appliesTrailerLines_data()
    {
        QTest::addColumn<int>("lineNumber");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("lastApplied");

        QTest::addRow("exact T shows") << 11 << "T"
                                       << "visible"
                                       << "true" << 27;
        QTest::addRow("True hides") << 11 << "True"
                                    << "visible"
                                    << "false" << 27;
        QTest::addRow("lower t hides") << 11 << "t"
                                       << "visible"
                                       << "false" << 27;
        QTest::addRow("plim from first character") << 9 << "Tx"
                                                   << "PlimOn"
                                                   << "true" << 27;
        QTest::addRow("five-digit stack record ignored") << 13 << "T 10012000  35"
                                                         << "stack"
                                                         << "F 7 8 9" << 27;
        QTest::addRow("future stack record ignored") << 13 << "<future>"
                                                     << "stack"
                                                     << "F 7 8 9" << 27;
        QTest::addRow("blank-padded stack record") << 13 << "T  12   3  -4"
                                                   << "stack"
                                                   << "T 12 3 -4" << 27;
        QTest::addRow("bad stack number stops") << 13 << "T   x   3   4"
                                                << "stack"
                                                << "F 7 8 9" << 12;
        QTest::addRow("future wrap kept") << 14 << "<future>"
                                          << "wrap"
                                          << "true" << 27;
        QTest::addRow("future picture kept") << 15 << "<future>"
                                             << "picture"
                                             << "F old.bmp" << 27;
        QTest::addRow("picture trimmed") << 15 << "  Tnew.bmp "
                                         << "picture"
                                         << "T new.bmp" << 27;
        QTest::addRow("flag alone keeps picture") << 15 << "T"
                                                  << "picture"
                                                  << "T old.bmp" << 27;
        // Placeholder text on the tiling line clears IsTiled, whereas on the wrap and picture
        // lines it keeps the old value.
        QTest::addRow("future tiling clears it") << 16 << "<future>"
                                                 << "tiled"
                                                 << "false" << 27;
        QTest::addRow("bad colour stops at line 4") << 4 << "yellow"
                                                    << "color"
                                                    << "-1" << 3;
        QTest::addRow("empty alarm type stops at 21") << 21 << ""
                                                      << "AlType"
                                                      << "7" << 20;
        QTest::addRow("bad date stops at 22") << 22 << "not a date"
                                              << "AlType"
                                              << "0" << 21;
        // The left coordinate is capped at 16777216, while width and height keep the composed
        // base's 169 and 187.
        QTest::addRow("left far past any screen") << 5 << "2147483000"
                                                  << "geometry"
                                                  << "16777216 0 169 187" << 27;
        // A negative height is stored as 0.
        QTest::addRow("negative height") << 8 << "-5"
                                         << "geometry"
                                         << "0 0 169 0" << 27;
    }

    void appliesTrailerLines()
    {
        QFETCH(int, lineNumber);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(int, lastApplied);

        // These values differ from every row's input, so each row can tell an applied line from a
        // skipped one.
        NoteRecord base;
        base.PW = 7;
        base.PX = 8;
        base.PY = 9;
        base.MyTileBmpFile = QStringLiteral("old.bmp");
        base.IsTiled = true;
        base.color = -1;
        // trailerLines leaves out the marker line, so trailer line N sits at index N − 2.
        QStringList lines = NoteFile::trailerLines(base, QStringLiteral("/p.PN2"));
        lines[lineNumber - 2] = text;

        NoteRecord record = base;
        record.alarm.AlType = 7;
        QCOMPARE(NoteFile::applyTrailer(lines, record), lastApplied);

        QString actual;
        if (field == QLatin1String("visible"))
            actual = record.visible ? QStringLiteral("true") : QStringLiteral("false");
        else if (field == QLatin1String("PlimOn"))
            actual = record.PlimOn ? QStringLiteral("true") : QStringLiteral("false");
        else if (field == QLatin1String("stack"))
            actual = QStringLiteral("%1 %2 %3 %4")
                         .arg(record.Stacked ? QStringLiteral("T") : QStringLiteral("F"))
                         .arg(record.PW)
                         .arg(record.PX)
                         .arg(record.PY);
        else if (field == QLatin1String("wrap"))
            actual = record.wordWrap ? QStringLiteral("true") : QStringLiteral("false");
        else if (field == QLatin1String("picture"))
            actual = QStringLiteral("%1 %2")
                         .arg(record.Transp ? QStringLiteral("T") : QStringLiteral("F"))
                         .arg(record.MyTileBmpFile);
        else if (field == QLatin1String("tiled"))
            actual = record.IsTiled ? QStringLiteral("true") : QStringLiteral("false");
        else if (field == QLatin1String("color"))
            actual = QString::number(record.color);
        else if (field == QLatin1String("AlType"))
            actual = QString::number(record.alarm.AlType);
        else if (field == QLatin1String("geometry"))
            actual = QStringLiteral("%1 %2 %3 %4")
                         .arg(record.geometry.left())
                         .arg(record.geometry.top())
                         .arg(record.geometry.width())
                         .arg(record.geometry.height());
        QCOMPARE(actual, expected);
    }

    void shortTrailerKeepsWhatItRead()
    {
        NoteRecord written = sampleRecord();
        QStringList lines = NoteFile::trailerLines(written, QStringLiteral("/p.PN2"));
        lines = lines.mid(0, 19); // an old file: up to line 20, the alarm sound
        NoteRecord record;
        record.alarm.AlChkFreq = 99;
        QCOMPARE(NoteFile::applyTrailer(lines, record), 20);
        QCOMPARE(record.MyTitle, written.MyTitle);
        QCOMPARE(record.PrevH, 183);
        QCOMPARE(record.alarm.AlSoundFile, written.alarm.AlSoundFile);
        QCOMPARE(record.alarm.AlType, 0);
        QCOMPARE(record.alarm.AlChkFreq, 99);
    }

    void splitsAtTheMarkerOnly()
    {
        // The escaped \'b7\'b7 inside the body is RTF text, not the raw 0xB7 0xB7 marker pair. The
        // body keeps its final CR LF, and the marker line itself is not part of the trailer.
        const QByteArray bytes = QByteArrayLiteral("{\\rtf1 a\\'b7\\'b7}\r\n\xB7\xB7Plim Notes 9.9.9.9\r\nTitle\r\n");
        const NoteFile::Parts parts = NoteFile::split(bytes);
        QVERIFY(parts.hasMarker);
        QCOMPARE(parts.body, QByteArray("{\\rtf1 a\\'b7\\'b7}\r\n"));
        QCOMPARE(parts.trailer, QStringList{QStringLiteral("Title")});

        // A marker as the very last bytes still counts and leaves an empty trailer.
        const NoteFile::Parts markerLast = NoteFile::split(QByteArrayLiteral("{\\rtf1 a}\r\n\xB7\xB7"));
        QVERIFY(markerLast.hasMarker);
        QVERIFY(markerLast.trailer.isEmpty());
        QVERIFY(!NoteFile::split(QByteArrayLiteral("garbage\x01\x02\xFF")).hasMarker);
    }

    // A stack record is the flag followed by three 4-character fields, 13 characters in all as in
    // "F   0 -12   0". A five-digit PX such as 12000 widens its field and gives 14.
    void stackRecordWidth()
    {
        NoteRecord record;
        record.PX = 12000;
        QCOMPARE(NoteFile::stackRecord(record).size(), 14);
        record.PX = -12;
        QCOMPARE(NoteFile::stackRecord(record), QStringLiteral("F   0 -12   0"));
    }

    void cleansFileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        // Each of the eleven characters becomes an underscore; the backslash row shows that
        // character is kept.
        QTest::addRow("all eleven") << ":|'/*?\"<>,."
                                    << "___________";
        QTest::addRow("title") << "Plans: week 2.5, budget?"
                               << "Plans_ week 2_5_ budget_";
        QTest::addRow("backslash passes") << "a\\b"
                                          << "a\\b";
        QTest::addRow("no title") << "<no title>"
                                  << "_no title_";
        // The NUL, CR, LF, tab, DEL and U+0085 characters each become one underscore, giving
        // "a_b__c_d__e".
        QTest::addRow("control characters") << QStringLiteral("a\0b\r\nc\td\x7F\u0085e") << "a_b__c_d__e";
    }

    void cleansFileNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QCOMPARE(NoteFileNames::CleanFileName(text), cleaned);
    }

    // Colours keep red in the low byte, as "blue" 0x00FF0000 and "yellow" 0x0000FFFF show. The
    // result is white (0xFFFFFF) or black (0) by the channel sum the row names give. Grey sums 3 ×
    // 128 = 384 and gets white; 0x0000BEFF sums 255 + 190 = 445 and gets black.
    void contrastColors_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("contrast");
        QTest::addRow("blue") << 0x00FF0000 << 0xFFFFFF;
        QTest::addRow("yellow") << 0x0000FFFF << 0;
        QTest::addRow("grey 384") << 0x00808080 << 0xFFFFFF;
        QTest::addRow("445 is light") << 0x0000BEFF << 0;
    }

    void contrastColors()
    {
        QFETCH(int, color);
        QFETCH(int, contrast);
        QCOMPARE(NoteFileNames::ContrastColor(color), contrast);
    }

    void titleFromClosedFileName()
    {
        // The title is the text before the double underscore. An empty prefix, or a name with no
        // double underscore, gives "<no title>".
        QCOMPARE(NoteFileNames::titleFromFileName(QStringLiteral("Call__3_082612_143005.PND")), QStringLiteral("Call"));
        QCOMPARE(NoteFileNames::titleFromFileName(QStringLiteral("__3_082612_143005.PND")),
                 QStringLiteral("<no title>"));
        QCOMPARE(NoteFileNames::titleFromFileName(QStringLiteral("shopping.PND")), QStringLiteral("<no title>"));
    }
};

QTEST_GUILESS_MAIN(NoteFileTest)
#include "tst_notefile.moc"
