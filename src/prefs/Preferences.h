#pragma once

#include "prefs/PreferenceTable.h"

#include <QString>
#include <QVariant>

class SettingsStore;

// The look given to new blank notes.
struct NewNoteLook {
    int DefColor = 0x00FFFF;
    QString FontName = QStringLiteral("Arial");
    int FontSize = 10;
    int FontColor = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int DefHeight = 200;
    int DefWidth = 165;

    // "B" / "I" / "U" at positions 1, 2, 3 turn the style on; anything else leaves it off.
    void setFontStyle(const QString& style);
    QString fontStyle() const;
};

// The running preferences: one value per preference, loaded at start-up with the built-in
// defaults for every value that is not stored, and written back by shut-down and the
// preferences window.
struct Preferences {
    bool Warn = true;
    bool Wrap = true;
    bool MenuWide = true;
    bool ClsDel = false;
    bool Sticky = false;
    bool BigHints = true;
    int NLhintLines = 5;
    bool AutoHide = false;
    bool hasTreeColor = false;
    int TVcolor = 0xFFFFFF;
    QString Dpaste = QStringLiteral("dd/mm/yy");
    QString Tpaste = QStringLiteral("h:nn AM/PM");
    QString AlSound = QStringLiteral("ALARM.WAV");
    bool AnchorLeft = true;
    bool SoundFX = true;
    QString HintSound;
    QString NewNoteSound;
    QString DelNoteSound;
    QString TypeSound;
    bool TVdblClick = true;
    bool TonSpawn = false;
    NewNoteLook look;

    // Reads the values start-up reads when the note list is created. Sounds default to files
    // under `programDirectory`/WAV and are emptied when their file does not exist.
    void loadAtCreate(const SettingsStore& store, const QString& programDirectory);
    // Reads the look of new notes and the double-click and title-prompt switches (first showing).
    void loadAtFirstShow(const SettingsStore& store);

    // The running value of a preference held here, typed as its table entry (bool, int, QString;
    // FontStyle as its three letters); an invalid QVariant for values held elsewhere.
    QVariant value(PrefId id) const;
    // Sets a running value from a QVariant of any convertible type; false for values held elsewhere.
    bool setValue(PrefId id, const QVariant& value);
    // Writes the running value of one preference under its name and type.
    void write(SettingsStore& store, PrefId id) const;
    // Writes the values of the running settings that shut-down writes (auto-hide and the look of
    // new notes); the note list adds its own geometry.
    void saveAtExit(SettingsStore& store) const;

    // A sound file name as the running settings keep it: the path when the file exists, else empty.
    static QString soundIfExists(const QString& path);
};
