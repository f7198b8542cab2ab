#pragma once

#include <QString>
#include <QVariant>

#include <array>

class SettingsStore;

// Every stored preference, one row each: its name in the settings store, its type, its default,
// who reads it and who writes it. Code names a preference by its PrefId and takes the name and
// type from here, so a value cannot be read under one spelling or type and written under another.
enum class PrefId {
    AlSound,
    AlChkFreq,
    AlSndFreq,
    TonSpawn,
    Sticky,
    BigHints,
    SoundFX,
    NLhintLines,
    HintSound,
    NewNoteSound,
    DelNoteSound,
    TypeSound,
    Wrap,
    MenuWide,
    ClsDel,
    AnchorLeft,
    Warn,
    Dpaste,
    Tpaste,
    TVdblClick,
    AutoHide,
    TVcolor,
    DefColor,
    FontName,
    FontSize,
    FontColor,
    FontStyle,
    DefHeight,
    DefWidth,
    NLMainColW,
    NLAlmColW,
    NLt,
    NLh,
    NLw,
    NLl,
    MailPort,
    MailSecurity,
    MailUser,
};

// Booleans and integers are stored as integers (a boolean reads true for anything but 0).
enum class PrefType { Boolean, Integer, String };

enum class PrefDefault {
    Fixed,       // number or text below
    ProgramFile, // a file under the program directory, named by the text below
    Absent,      // nothing until the preferences window saves it; the text is what the window shows meanwhile
    Computed,    // worked out by the note list from the screen; the text says how
};

// Who holds the value while the program runs.
enum class PrefHolder {
    Running,        // a field of Preferences
    NoteListWindow, // the note list window's own geometry and column widths
    StoreOnly,      // only in the settings store (the window shows it)
};

// When a value is read.
enum PrefRead : unsigned {
    ReadAtCreate = 1u << 0,      // the note list is created
    ReadAtFirstShow = 1u << 1,   // the note list is first shown (look of new notes)
    ReadByWindow = 1u << 2,      // the preferences window opens
    ReadByAlarmEditor = 1u << 3, // the alarm editor's fallback sound
    ReadByEmailWindow = 1u << 4, // the e-mail window opens (the mail server settings)
};

// When a value is written.
enum PrefWrite : unsigned {
    WrittenOnSave = 1u << 0,            // the preferences window's Save, always
    WrittenOnSaveWhenChanged = 1u << 1, // the preferences window's Save, only when the value changed
    WrittenAtExit = 1u << 2,            // shut-down
    WrittenByEmailWindow = 1u << 3,     // the e-mail window closes
};

struct PrefEntry {
    PrefId id;
    const char* name;
    PrefType type;
    PrefDefault defaultKind;
    int defaultNumber;       // Fixed booleans and integers
    const char* defaultText; // Fixed strings; the file, window text or rule of the other kinds
    PrefHolder holder;
    unsigned read;
    unsigned written;

    QString key() const { return QLatin1String(name); }
    // The built-in value for Fixed and ProgramFile entries, typed as the entry (bool, int, QString);
    // an invalid QVariant for Absent and Computed ones.
    QVariant defaultValue(const QString& programDirectory = QString()) const;
};

namespace PreferenceTable {

constexpr int kCount = static_cast<int>(PrefId::MailUser) + 1;

const std::array<PrefEntry, kCount>& all();
const PrefEntry& entry(PrefId id);
inline QString key(PrefId id) {
    return entry(id).key();
}

// Read one value into `value` when the store holds it; returns whether it did. The value's type
// must be the entry's type.
bool read(const SettingsStore& store, PrefId id, bool& value);
bool read(const SettingsStore& store, PrefId id, int& value);
bool read(const SettingsStore& store, PrefId id, QString& value);
// The stored value typed as its entry (bool, int, QString); `fallback` when it is absent or, for
// numbers, unreadable.
QVariant read(const SettingsStore& store, PrefId id, const QVariant& fallback = QVariant());

void write(SettingsStore& store, PrefId id, bool value);
void write(SettingsStore& store, PrefId id, int value);
void write(SettingsStore& store, PrefId id, const QString& value);
// Would silently pick the boolean overload.
void write(SettingsStore& store, PrefId id, const char* value) = delete;
// Writes a QVariant as the entry's type.
void write(SettingsStore& store, PrefId id, const QVariant& value);

} // namespace PreferenceTable
