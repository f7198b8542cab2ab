/*
 * Keeps the running Preferences in step with the settings store, driven by the rows of
 * PreferenceTable. Loading runs in phases: loadAtCreate reads the Running rows flagged
 * ReadAtCreate and loadAtFirstShow those flagged ReadAtFirstShow, each keeping the current value
 * where the store has no key. value() and setValue() map a PrefId to the field that holds it,
 * including the look of new notes with its three-letter font style, and answer invalid or false
 * for rows held elsewhere. saveAtExit writes the Running rows flagged WrittenAtExit back through
 * write().
 */
#include "prefs/Preferences.h"

#include "prefs/SettingsStore.h"

#include <QFileInfo>

namespace {

// Rows held by the note list window or only in the store are skipped even when their phase
// matches, since setValue has no field for them. The running value is passed as the read's
// fallback.
void loadPhase(Preferences& prefs, const SettingsStore& store, unsigned phase) {
    for (const PrefEntry& entry : PreferenceTable::all()) {
        if (entry.holder != PrefHolder::Running || !(entry.read & phase))
            continue;
        // A value is read only when it exists, so that a missing one keeps its default.
        if (store.contains(entry.key()))
            prefs.setValue(entry.id, PreferenceTable::read(store, entry.id, prefs.value(entry.id)));
    }
}

} // namespace

// Each of the first three characters sets one flag only when it is the exact capital: "B-U" gives
// bold and underline, "b" gives none, and a shorter string leaves the later flags false, so "B"
// means bold only.
void NewNoteLook::setFontStyle(const QString& style) {
    bold = style.size() > 0 && style.at(0) == QLatin1Char('B');
    italic = style.size() > 1 && style.at(1) == QLatin1Char('I');
    underline = style.size() > 2 && style.at(2) == QLatin1Char('U');
}

// Always three characters with a dash for each flag that is off, so bold italic gives "BI-";
// setFontStyle reads this form back.
QString NewNoteLook::fontStyle() const {
    return QString(bold ? QLatin1Char('B') : QLatin1Char('-')) + (italic ? QLatin1Char('I') : QLatin1Char('-')) +
           (underline ? QLatin1Char('U') : QLatin1Char('-'));
}

// An empty path, or one with no file behind it, becomes an empty string.
QString Preferences::soundIfExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

// Order matters: the program-file defaults go in first so a sound with no stored key keeps its
// default, the store is read over them, and only then is each such sound checked on disk, so a
// stored path to a vanished file and a default missing from the program directory both end up
// empty.
void Preferences::loadAtCreate(const SettingsStore& store, const QString& programDirectory) {
    for (const PrefEntry& entry : PreferenceTable::all()) {
        if (entry.defaultKind == PrefDefault::ProgramFile && (entry.read & ReadAtCreate))
            setValue(entry.id, entry.defaultValue(programDirectory));
    }
    // setValue only ever sets hasTreeColor to true, so this line is what makes it false when the
    // store has no TVcolor.
    hasTreeColor = store.contains(PreferenceTable::key(PrefId::TVcolor));
    loadPhase(*this, store, ReadAtCreate);
    for (const PrefEntry& entry : PreferenceTable::all()) {
        if (entry.defaultKind == PrefDefault::ProgramFile && (entry.read & ReadAtCreate))
            setValue(entry.id, soundIfExists(value(entry.id).toString()));
    }
}

// NLMainColW and NLAlmColW share this phase but belong to the note list window, so loadPhase skips
// them.
void Preferences::loadAtFirstShow(const SettingsStore& store) {
    loadPhase(*this, store, ReadAtFirstShow);
}

// FontStyle comes back as the three-letter string rather than the flags, matching the text form
// the store keeps.
QVariant Preferences::value(PrefId id) const {
    switch (id) {
    case PrefId::AlSound:
        return AlSound;
    case PrefId::TonSpawn:
        return TonSpawn;
    case PrefId::Sticky:
        return Sticky;
    case PrefId::BigHints:
        return BigHints;
    case PrefId::SoundFX:
        return SoundFX;
    case PrefId::NLhintLines:
        return NLhintLines;
    case PrefId::HintSound:
        return HintSound;
    case PrefId::NewNoteSound:
        return NewNoteSound;
    case PrefId::DelNoteSound:
        return DelNoteSound;
    case PrefId::TypeSound:
        return TypeSound;
    case PrefId::Wrap:
        return Wrap;
    case PrefId::MenuWide:
        return MenuWide;
    case PrefId::ClsDel:
        return ClsDel;
    case PrefId::AnchorLeft:
        return AnchorLeft;
    case PrefId::Warn:
        return Warn;
    case PrefId::Dpaste:
        return Dpaste;
    case PrefId::Tpaste:
        return Tpaste;
    case PrefId::TVdblClick:
        return TVdblClick;
    case PrefId::AutoHide:
        return AutoHide;
    case PrefId::TVcolor:
        return TVcolor;
    case PrefId::DefColor:
        return look.DefColor;
    case PrefId::FontName:
        return look.FontName;
    case PrefId::FontSize:
        return look.FontSize;
    case PrefId::FontColor:
        return look.FontColor;
    case PrefId::FontStyle:
        return look.fontStyle();
    case PrefId::DefHeight:
        return look.DefHeight;
    case PrefId::DefWidth:
        return look.DefWidth;
    // StoreOnly and NoteListWindow rows have no field here, so they return an invalid QVariant,
    // which write() treats as an error.
    case PrefId::AlChkFreq:
    case PrefId::AlSndFreq:
    case PrefId::NLMainColW:
    case PrefId::NLAlmColW:
    case PrefId::NLt:
    case PrefId::NLh:
    case PrefId::NLw:
    case PrefId::NLl:
    case PrefId::MailPort:
    case PrefId::MailSecurity:
    case PrefId::MailUser:
        break;
    }
    return QVariant();
}

// Returns whether the id has a field here; values go through QVariant's toBool, toInt or toString,
// whatever type the variant holds.
bool Preferences::setValue(PrefId id, const QVariant& value) {
    switch (id) {
    case PrefId::AlSound:
        AlSound = value.toString();
        return true;
    case PrefId::TonSpawn:
        TonSpawn = value.toBool();
        return true;
    case PrefId::Sticky:
        Sticky = value.toBool();
        return true;
    case PrefId::BigHints:
        BigHints = value.toBool();
        return true;
    case PrefId::SoundFX:
        SoundFX = value.toBool();
        return true;
    case PrefId::NLhintLines:
        NLhintLines = value.toInt();
        return true;
    case PrefId::HintSound:
        HintSound = value.toString();
        return true;
    case PrefId::NewNoteSound:
        NewNoteSound = value.toString();
        return true;
    case PrefId::DelNoteSound:
        DelNoteSound = value.toString();
        return true;
    case PrefId::TypeSound:
        TypeSound = value.toString();
        return true;
    case PrefId::Wrap:
        Wrap = value.toBool();
        return true;
    case PrefId::MenuWide:
        MenuWide = value.toBool();
        return true;
    case PrefId::ClsDel:
        ClsDel = value.toBool();
        return true;
    case PrefId::AnchorLeft:
        AnchorLeft = value.toBool();
        return true;
    case PrefId::Warn:
        Warn = value.toBool();
        return true;
    case PrefId::Dpaste:
        Dpaste = value.toString();
        return true;
    case PrefId::Tpaste:
        Tpaste = value.toString();
        return true;
    case PrefId::TVdblClick:
        TVdblClick = value.toBool();
        return true;
    case PrefId::AutoHide:
        AutoHide = value.toBool();
        return true;
    case PrefId::TVcolor:
        TVcolor = value.toInt();
        // Any TVcolor set here, whether read from the store or set by other code, counts as a
        // chosen tree colour.
        hasTreeColor = true;
        return true;
    case PrefId::DefColor:
        look.DefColor = value.toInt();
        return true;
    case PrefId::FontName:
        look.FontName = value.toString();
        return true;
    case PrefId::FontSize:
        look.FontSize = value.toInt();
        return true;
    case PrefId::FontColor:
        look.FontColor = value.toInt();
        return true;
    case PrefId::FontStyle:
        look.setFontStyle(value.toString());
        return true;
    case PrefId::DefHeight:
        look.DefHeight = value.toInt();
        return true;
    case PrefId::DefWidth:
        look.DefWidth = value.toInt();
        return true;
    case PrefId::AlChkFreq:
    case PrefId::AlSndFreq:
    case PrefId::NLMainColW:
    case PrefId::NLAlmColW:
    case PrefId::NLt:
    case PrefId::NLh:
    case PrefId::NLw:
    case PrefId::NLl:
    case PrefId::MailPort:
    case PrefId::MailSecurity:
    case PrefId::MailUser:
        break;
    }
    return false;
}

// Debug builds stop on a row with no running field; release builds write nothing for it rather
// than an empty value.
void Preferences::write(SettingsStore& store, PrefId id) const {
    const QVariant running = value(id);
    Q_ASSERT_X(running.isValid(), "Preferences::write", PreferenceTable::entry(id).name);
    if (running.isValid())
        PreferenceTable::write(store, id, running);
}

// The holder check skips the note list window's geometry and column widths, though they are
// flagged WrittenAtExit; the eight rows written here are AutoHide, DefColor and the font and size
// of new notes.
void Preferences::saveAtExit(SettingsStore& store) const {
    for (const PrefEntry& entry : PreferenceTable::all()) {
        if (entry.holder == PrefHolder::Running && (entry.written & WrittenAtExit))
            write(store, entry.id);
    }
}
