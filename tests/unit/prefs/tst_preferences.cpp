/*
 * Checks the preference table together with Preferences, which loads its values from a
 * SettingsStore in two steps, loadAtCreate then loadAtFirstShow. Preferences writes values back
 * one entry at a time, or all at once through saveAtExit. For each entry the table gives who holds
 * it, its type and default, and the steps in which it is read and written. Helpers pick a
 * non-default value for any entry and list the entries the running Preferences holds. Each test
 * starts from no INI file, since init removes it; Docking::leftEdge is checked at the end.
 */
#include "prefs/Docking.h"
#include "prefs/PreferenceTable.h"
#include "prefs/Preferences.h"
#include "prefs/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes the parent directories and opens the file for writing, which leaves an empty file once it
// closes at the end of scope.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// A value of the entry's type that differs from its default; sound files name files that exist.
QVariant otherValue(const PrefEntry& entry, const QString& directory) {
    // A font style has a three-character form of B, I, U or dashes, so it gets a valid non-default
    // pattern rather than "not " plus the default.
    if (entry.id == PrefId::FontStyle)
        return QStringLiteral("B-U");
    // Sound entries default to a file under the program directory; this value names a file in
    // directory, which the caller must create, or loading would empty it.
    if (entry.defaultKind == PrefDefault::ProgramFile)
        return QDir(directory).filePath(QStringLiteral("chosen-%1.wav").arg(entry.key()));
    switch (entry.type) {
    case PrefType::Boolean:
        return entry.defaultNumber == 0;
    case PrefType::Integer:
        return entry.defaultNumber + 7;
    case PrefType::String:
        return QStringLiteral("not ") + QLatin1String(entry.defaultText);
    }
    return QVariant();
}

QList<PrefEntry> runningEntries() {
    QList<PrefEntry> entries;
    for (const PrefEntry& entry : PreferenceTable::all()) {
        // Entries held elsewhere have no value in Preferences and are left out of every
        // comparison.
        if (entry.holder == PrefHolder::Running)
            entries.append(entry);
    }
    return entries;
}

} // namespace

class PreferencesTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        m_iniPath = m_dir.filePath(QStringLiteral("config/Prefs.ini"));
        QFile::remove(m_iniPath);
    }

    void tableNamesAreUniqueAndFollowTheirIds() {
        QSet<QString> names;
        for (int i = 0; i < PreferenceTable::kCount; ++i) {
            const PrefEntry& entry = PreferenceTable::entry(static_cast<PrefId>(i));
            // Entry i must carry id i, so that looking an entry up by id gives back that very
            // entry.
            QCOMPARE(static_cast<int>(entry.id), i);
            QVERIFY2(!names.contains(entry.key()), entry.name);
            names.insert(entry.key());
            // Everything the program keeps running is read at start-up, or it would never be restored.
            if (entry.holder == PrefHolder::Running)
                QVERIFY2(entry.read & (ReadAtCreate | ReadAtFirstShow), entry.name);
        }
    }

    void freshStoreKeepsEveryDefault() {
        const QString program = m_dir.filePath(QStringLiteral("program"));
        // The four default sound files must exist, or loading would empty their values, as the
        // next test shows.
        for (const char* sound : {"WAV/Drip1.wav", "WAV/pop.wav", "WAV/VRRRT.wav", "WAV/TYPING.wav"})
            touch(program + QLatin1Char('/') + QLatin1String(sound));
        SettingsStore store(m_iniPath);
        Preferences prefs;
        prefs.loadAtCreate(store, program);
        prefs.loadAtFirstShow(store);

        for (const PrefEntry& entry : runningEntries())
            QCOMPARE(prefs.value(entry.id), entry.defaultValue(program));
        QVERIFY(!prefs.hasTreeColor);
        // The default sound path comes back with native separators.
        QCOMPARE(prefs.HintSound, QDir::toNativeSeparators(program + QStringLiteral("/WAV/Drip1.wav")));
        QVERIFY(!prefs.look.bold && !prefs.look.italic && !prefs.look.underline);
    }

    void missingDefaultSoundFilesAreEmptied() {
        SettingsStore store(m_iniPath);
        Preferences prefs;
        // The program directory does not exist, so none of the default sound files do.
        prefs.loadAtCreate(store, m_dir.filePath(QStringLiteral("no-program-here")));
        QCOMPARE(prefs.HintSound, QString());
        QCOMPARE(prefs.NewNoteSound, QString());
        QCOMPARE(prefs.DelNoteSound, QString());
        QCOMPARE(prefs.TypeSound, QString());
    }

    // Every running value written by name and type survives the INI file, and each comes back in
    // the start-up step the table gives it, not before.
    void roundTripThroughIniFile() {
        const QList<PrefEntry> entries = runningEntries();
        {
            SettingsStore store(m_iniPath);
            Preferences written;
            for (const PrefEntry& entry : entries) {
                const QVariant value = otherValue(entry, m_dir.path());
                // Stored sound files must exist when read back, or they would be emptied.
                if (entry.defaultKind == PrefDefault::ProgramFile)
                    touch(value.toString());
                QVERIFY(written.setValue(entry.id, value));
                written.write(store, entry.id);
            }
            QVERIFY(store.sync());
        }

        SettingsStore store(m_iniPath);
        Preferences prefs;
        prefs.loadAtCreate(store, m_dir.path());
        for (const PrefEntry& entry : entries) {
            // After the first step, only entries flagged ReadAtCreate hold the stored values; the
            // rest keep their defaults until loadAtFirstShow.
            const QVariant expected =
                entry.read & ReadAtCreate ? otherValue(entry, m_dir.path()) : entry.defaultValue(m_dir.path());
            QVERIFY2(prefs.value(entry.id) == expected, entry.name);
        }
        // hasTreeColor is expected to be set once the stored values have been read at create.
        QVERIFY(prefs.hasTreeColor);

        prefs.loadAtFirstShow(store);
        for (const PrefEntry& entry : entries)
            QVERIFY2(prefs.value(entry.id) == otherValue(entry, m_dir.path()), entry.name);
    }

    void booleansAndIntegersAreStoredAsIntegers() {
        {
            SettingsStore store(m_iniPath);
            Preferences prefs;
            prefs.Warn = false;
            prefs.AutoHide = true;
            prefs.saveAtExit(store);
            prefs.write(store, PrefId::Warn);
            QVERIFY(store.sync());
        }
        // A plain QSettings reads the file back, under the Prefs group, to see exactly what text
        // was stored.
        QSettings raw(m_iniPath, QSettings::IniFormat);
        // false is stored as 0 and true as 1, not as words.
        QCOMPARE(raw.value(QStringLiteral("Prefs/Warn")).toString(), QStringLiteral("0"));
        QCOMPARE(raw.value(QStringLiteral("Prefs/AutoHide")).toString(), QStringLiteral("1"));
        QCOMPARE(raw.value(QStringLiteral("Prefs/FontSize")).toString(), QStringLiteral("10"));
        // A style with no bold, italic or underline is stored as three dashes.
        QCOMPARE(raw.value(QStringLiteral("Prefs/FontStyle")).toString(), QStringLiteral("---"));
    }

    void saveAtExitWritesExactlyTheExitValues() {
        SettingsStore store(m_iniPath);
        Preferences().saveAtExit(store);
        for (const PrefEntry& entry : PreferenceTable::all()) {
            // A key must be present exactly for running entries flagged WrittenAtExit; no other
            // key may appear.
            const bool expected = entry.holder == PrefHolder::Running && (entry.written & WrittenAtExit);
            QVERIFY2(store.contains(entry.key()) == expected, entry.name);
        }
    }

    void storedTextIsReadAsItsType_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("expected");
        // Any non-zero number reads as true.
        QTest::addRow("boolean 2 is true") << "Warn"
                                           << "2" << QVariant(true);
        QTest::addRow("boolean 0 is false") << "Wrap"
                                            << "0" << QVariant(false);
        QTest::addRow("unreadable boolean keeps default") << "Wrap"
                                                          << "yes" << QVariant(true);
        QTest::addRow("unreadable integer keeps default") << "NLhintLines"
                                                          << "many" << QVariant(5);
        // The default colour is 0x00FFFF, and text that is not a number leaves it in place.
        QTest::addRow("unreadable colour keeps default") << "DefColor"
                                                         << "red" << QVariant(0x00FFFF);
        QTest::addRow("style -IU") << "FontStyle"
                                   << "-IU" << QVariant(QStringLiteral("-IU"));
        QTest::addRow("style BXX is bold only") << "FontStyle"
                                                << "BXX" << QVariant(QStringLiteral("B--"));
        // A short style is padded with dashes.
        QTest::addRow("short style B") << "FontStyle"
                                       << "B" << QVariant(QStringLiteral("B--"));
        QTest::addRow("lower-case style") << "FontStyle"
                                          << "biu" << QVariant(QStringLiteral("---"));
        // An empty stored sound stays empty rather than falling back to the default file, which
        // exists here.
        QTest::addRow("empty stored sound stays silent") << "HintSound"
                                                         << "" << QVariant(QString());
        QTest::addRow("missing stored sound is emptied") << "TypeSound"
                                                         << "/no/such/TYPING.wav" << QVariant(QString());
    }
    void storedTextIsReadAsItsType() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QVariant, expected);
        const QString program = m_dir.filePath(QStringLiteral("program"));
        // Creating the default hint sound gives the empty-sound row its meaning, since without the
        // file the default would be emptied anyway.
        touch(program + QStringLiteral("/WAV/Drip1.wav"));
        {
            // Written and closed in its own block, so QSettings flushes the file before the store
            // opens it.
            QSettings raw(m_iniPath, QSettings::IniFormat);
            raw.setValue(QStringLiteral("Prefs/") + name, stored);
        }
        SettingsStore store(m_iniPath);
        Preferences prefs;
        prefs.loadAtCreate(store, program);
        prefs.loadAtFirstShow(store);
        for (const PrefEntry& entry : runningEntries()) {
            if (entry.key() == name)
                QCOMPARE(prefs.value(entry.id), expected);
        }
    }

    void dockedLeftEdge_data() {
        QTest::addColumn<bool>("anchorLeft");
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<int>("left");
        QTest::addRow("left") << true << false << 0;
        // The list is 312 wide; slid out, only 2 of its columns stay on screen, so its left edge
        // is 2 − 312 = −310.
        QTest::addRow("left, slid out: 2 pixels show") << true << true << 2 - 312;
        QTest::addRow("right") << false << false << 1920 - 312;
        // On the right of a 1920-wide screen, the slid-out list starts at 1918, with its first 2
        // columns showing.
        QTest::addRow("right, slid out: 2 pixels show") << false << true << 1920 - 2;
    }
    void dockedLeftEdge() {
        QFETCH(bool, anchorLeft);
        QFETCH(bool, autoHide);
        QFETCH(int, left);
        QCOMPARE(Docking::leftEdge(anchorLeft, autoHide, 312, 1920), left);
    }

private:
    QTemporaryDir m_dir;
    QString m_iniPath;
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
