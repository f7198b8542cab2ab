/*
 * Holds the one table of stored preferences and the typed read and write helpers that go through
 * it. Each row gives a preference's store name, type, default, who holds it while running, and the
 * phases that read and write it. entry() finds a row by using its PrefId as an array index, which
 * the static_assert keeps valid. The typed read and write overloads check the caller's C++ type
 * against the row before touching the SettingsStore, while the QVariant overloads take the type
 * from the row itself. Preferences walks all() to load and save by phase.
 */
#include "prefs/PreferenceTable.h"

#include "platform/ProgramDirectory.h"

#include "prefs/SettingsStore.h"

#include <QDir>

namespace {

using T = PrefType;
using D = PrefDefault;
using H = PrefHolder;

// Short names for the read and written flags keep each table row on one line; the unscoped
// PrefRead and PrefWrite enumerators combine with | into the unsigned read and written columns.
constexpr unsigned Create = ReadAtCreate;
constexpr unsigned FirstShow = ReadAtFirstShow;
constexpr unsigned Window = ReadByWindow;
constexpr unsigned AlarmEditor = ReadByAlarmEditor;
constexpr unsigned Email = ReadByEmailWindow;
constexpr unsigned Save = WrittenOnSave;
constexpr unsigned SaveChanged = WrittenOnSaveWhenChanged;
constexpr unsigned Exit = WrittenAtExit;
constexpr unsigned EmailClose = WrittenByEmailWindow;

// clang-format off
constexpr std::array<PrefEntry, PreferenceTable::kCount> kEntries = {{
    // id                  name            type        default         number    text                     holder             read                        written
    {PrefId::AlSound,      "AlSound",      T::String,  D::Fixed,       0,        "ALARM.WAV",             H::Running,        Create | AlarmEditor | Window, Save},
    {PrefId::AlChkFreq,    "AlChkFreq",    T::String,  D::Absent,      0,        "30",                    H::StoreOnly,      Window,                     Save},
    {PrefId::AlSndFreq,    "AlSndFreq",    T::String,  D::Absent,      0,        "5",                     H::StoreOnly,      Window,                     Save},
    {PrefId::TonSpawn,     "TonSpawn",     T::Boolean, D::Fixed,       0,        nullptr,                 H::Running,        FirstShow | Window,         Save},
    {PrefId::Sticky,       "Sticky",       T::Boolean, D::Fixed,       0,        nullptr,                 H::Running,        Create | Window,            Save},
    {PrefId::BigHints,     "BigHints",     T::Boolean, D::Fixed,       1,        nullptr,                 H::Running,        Create,                     Save},
    {PrefId::SoundFX,      "SoundFX",      T::Boolean, D::Fixed,       1,        nullptr,                 H::Running,        Create,                     Save},
    {PrefId::NLhintLines,  "NLhintLines",  T::Integer, D::Fixed,       5,        nullptr,                 H::Running,        Create,                     Save},
    {PrefId::HintSound,    "HintSound",    T::String,  D::ProgramFile, 0,        "WAV/Drip1.wav",         H::Running,        Create,                     Save},
    {PrefId::NewNoteSound, "NewNoteSound", T::String,  D::ProgramFile, 0,        "WAV/pop.wav",           H::Running,        Create,                     Save},
    {PrefId::DelNoteSound, "DelNoteSound", T::String,  D::ProgramFile, 0,        "WAV/VRRRT.wav",         H::Running,        Create,                     Save},
    {PrefId::TypeSound,    "TypeSound",    T::String,  D::ProgramFile, 0,        "WAV/TYPING.wav",        H::Running,        Create,                     Save},
    {PrefId::Wrap,         "Wrap",         T::Boolean, D::Fixed,       1,        nullptr,                 H::Running,        Create | Window,            Save},
    {PrefId::MenuWide,     "MenuWide",     T::Boolean, D::Fixed,       1,        nullptr,                 H::Running,        Create,                     Save},
    {PrefId::ClsDel,       "ClsDel",       T::Boolean, D::Fixed,       0,        nullptr,                 H::Running,        Create | Window,            Save},
    {PrefId::AnchorLeft,   "AnchorLeft",   T::Boolean, D::Fixed,       1,        nullptr,                 H::Running,        Create,                     Save},
    {PrefId::Warn,         "Warn",         T::Boolean, D::Fixed,       1,        nullptr,                 H::Running,        Create | Window,            Save},
    {PrefId::Dpaste,       "Dpaste",       T::String,  D::Fixed,       0,        "dd/mm/yy",              H::Running,        Create | Window,            Save},
    {PrefId::Tpaste,       "Tpaste",       T::String,  D::Fixed,       0,        "h:nn AM/PM",            H::Running,        Create | Window,            Save},
    {PrefId::TVdblClick,   "TVdblClick",   T::Boolean, D::Fixed,       1,        nullptr,                 H::Running,        FirstShow | Window,         Save},
    {PrefId::AutoHide,     "AutoHide",     T::Boolean, D::Fixed,       0,        nullptr,                 H::Running,        Create,                     SaveChanged | Exit},
    {PrefId::TVcolor,      "TVcolor",      T::Integer, D::Fixed,       0xFFFFFF, nullptr,                 H::Running,        Create,                     SaveChanged},
    {PrefId::DefColor,     "DefColor",     T::Integer, D::Fixed,       0x00FFFF, nullptr,                 H::Running,        FirstShow,                  SaveChanged | Exit},
    {PrefId::FontName,     "FontName",     T::String,  D::Fixed,       0,        "Arial",                 H::Running,        FirstShow,                  Exit},
    {PrefId::FontSize,     "FontSize",     T::Integer, D::Fixed,       10,       nullptr,                 H::Running,        FirstShow,                  Exit},
    {PrefId::FontColor,    "FontColor",    T::Integer, D::Fixed,       0,        nullptr,                 H::Running,        FirstShow,                  Exit},
    {PrefId::FontStyle,    "FontStyle",    T::String,  D::Fixed,       0,        "---",                   H::Running,        FirstShow,                  Exit},
    {PrefId::DefHeight,    "DefHeight",    T::Integer, D::Fixed,       200,      nullptr,                 H::Running,        FirstShow,                  Exit},
    {PrefId::DefWidth,     "DefWidth",     T::Integer, D::Fixed,       165,      nullptr,                 H::Running,        FirstShow,                  Exit},
    {PrefId::NLMainColW,   "NLMainColW",   T::Integer, D::Fixed,       202,      nullptr,                 H::NoteListWindow, FirstShow,                  Exit},
    {PrefId::NLAlmColW,    "NLAlmColW",    T::Integer, D::Fixed,       83,       nullptr,                 H::NoteListWindow, FirstShow,                  Exit},
    {PrefId::NLt,          "NLt",          T::Integer, D::Computed,    0,        "virtual screen height x 0.1", H::NoteListWindow, Create,           Exit},
    {PrefId::NLh,          "NLh",          T::Integer, D::Computed,    0,        "virtual screen height x 0.9", H::NoteListWindow, Create,           Exit},
    {PrefId::NLw,          "NLw",          T::Integer, D::Fixed,       312,      nullptr,                 H::NoteListWindow, Create,                     Exit},
    {PrefId::NLl,          "NLl",          T::Integer, D::Computed,    0,        "primary screen width - 2, then docked by AnchorLeft", H::NoteListWindow, Create, Exit},
    // The mail server's name stays in MailToList.txt; the password lies in the desktop's secret store.
    {PrefId::MailPort,     "MailPort",     T::Integer, D::Fixed,       25,       nullptr,                 H::StoreOnly,      Email | Window,             Save | EmailClose},
    {PrefId::MailSecurity, "MailSecurity", T::Integer, D::Fixed,       0,        nullptr,                 H::StoreOnly,      Email | Window,             Save | EmailClose},
    {PrefId::MailUser,     "MailUser",     T::String,  D::Fixed,       0,        "",                      H::StoreOnly,      Email | Window,             Save | EmailClose},
}};
// clang-format on

constexpr bool entriesFollowTheirIds() {
    // Runs at compile time over every row: row i must carry the PrefId whose value is i, so row 2
    // must be AlSndFreq, and a row moved or left out breaks the match.
    for (int i = 0; i < PreferenceTable::kCount; ++i) {
        if (static_cast<int>(kEntries[i].id) != i)
            return false;
    }
    return true;
}
// entry() relies on this to index kEntries directly by PrefId with no search.
static_assert(entriesFollowTheirIds(), "the table's rows must follow the order of PrefId");

// In debug builds a mismatch stops with the preference's name in the message; in release builds it
// only returns false, so the typed read and write overloads skip the store instead.
bool typeIs(PrefId id, PrefType type) {
    const bool matches = PreferenceTable::entry(id).type == type;
    Q_ASSERT_X(matches, "PreferenceTable", PreferenceTable::entry(id).name);
    return matches;
}

} // namespace

// Fixed booleans come from defaultNumber, any non-zero number giving true (BigHints' 1 gives
// true); Fixed integers return the number as is, such as 0xFFFFFF for TVcolor; Fixed strings copy
// defaultText.
QVariant PrefEntry::defaultValue(const QString& programDirectory) const {
    switch (defaultKind) {
    case PrefDefault::Fixed:
        switch (type) {
        case PrefType::Boolean:
            return defaultNumber != 0;
        case PrefType::Integer:
            return defaultNumber;
        case PrefType::String:
            return QString(QLatin1String(defaultText));
        }
        // Reached only if a Fixed row's type matches none of the three cases; it then falls
        // through to the invalid QVariant.
        break;
    case PrefDefault::ProgramFile:
        // The text names a path below the program directory, such as WAV/pop.wav; what
        // ProgramDirectory::findAsset returns for it is handed back with the platform's
        // separators.
        return QDir::toNativeSeparators(ProgramDirectory::findAsset(programDirectory, QLatin1String(defaultText)));
    // These rows have no built-in value here, so callers get an invalid QVariant and must supply
    // their own.
    case PrefDefault::Absent:
    case PrefDefault::Computed:
        break;
    }
    return QVariant();
}

const std::array<PrefEntry, PreferenceTable::kCount>& PreferenceTable::all() {
    return kEntries;
}

// No bounds check: every PrefId is below kCount, and the static_assert ties each index to its row.
const PrefEntry& PreferenceTable::entry(PrefId id) {
    return kEntries[static_cast<std::size_t>(id)];
}

// Leaves value untouched and returns false when the type differs or the key is absent; otherwise
// the caller's current value is passed to the store as the fallback for the read.
bool PreferenceTable::read(const SettingsStore& store, PrefId id, bool& value) {
    if (!typeIs(id, PrefType::Boolean) || !store.contains(key(id)))
        return false;
    value = store.readBool(key(id), value);
    return true;
}

bool PreferenceTable::read(const SettingsStore& store, PrefId id, int& value) {
    if (!typeIs(id, PrefType::Integer) || !store.contains(key(id)))
        return false;
    value = store.readInteger(key(id), value);
    return true;
}

bool PreferenceTable::read(const SettingsStore& store, PrefId id, QString& value) {
    if (!typeIs(id, PrefType::String) || !store.contains(key(id)))
        return false;
    value = store.readString(key(id), value);
    return true;
}

// Unlike the typed overloads, this one checks no caller type: the row's type decides how the
// stored value is read and which QVariant type comes back.
QVariant PreferenceTable::read(const SettingsStore& store, PrefId id, const QVariant& fallback) {
    if (!store.contains(key(id)))
        return fallback;
    switch (entry(id).type) {
    case PrefType::Boolean:
        return store.readBool(key(id), fallback.toBool());
    // With a valid fallback the number is read with fallback.toInt(). With none, it is read twice
    // with fallbacks 0 and 1: a stored 42 gives 42 both times and is returned, while unreadable
    // text gives 0 then 1, so the invalid fallback comes back instead.
    case PrefType::Integer:
        // Two fallbacks tell an unreadable number from a stored one.
        if (fallback.isValid() || store.readInteger(key(id), 0) == store.readInteger(key(id), 1))
            return store.readInteger(key(id), fallback.toInt());
        return fallback;
    case PrefType::String:
        // Once the key exists, the caller's fallback is not used for strings; the store gets an
        // empty QString as its fallback.
        return store.readString(key(id), QString());
    }
    // Reached only if the row's type is none of the three.
    return fallback;
}

// A mismatched type writes nothing and asserts in debug, so through these overloads a value is
// never stored under a row of another type.
void PreferenceTable::write(SettingsStore& store, PrefId id, bool value) {
    if (typeIs(id, PrefType::Boolean))
        store.writeBool(key(id), value);
}

void PreferenceTable::write(SettingsStore& store, PrefId id, int value) {
    if (typeIs(id, PrefType::Integer))
        store.writeInteger(key(id), value);
}

void PreferenceTable::write(SettingsStore& store, PrefId id, const QString& value) {
    if (typeIs(id, PrefType::String))
        store.writeString(key(id), value);
}

// Converts with QVariant's own conversions, so an invalid variant would be written as false, 0 or
// an empty string; Preferences::write checks validity before calling this.
void PreferenceTable::write(SettingsStore& store, PrefId id, const QVariant& value) {
    switch (entry(id).type) {
    case PrefType::Boolean:
        store.writeBool(key(id), value.toBool());
        break;
    case PrefType::Integer:
        store.writeInteger(key(id), value.toInt());
        break;
    case PrefType::String:
        store.writeString(key(id), value.toString());
        break;
    }
}
