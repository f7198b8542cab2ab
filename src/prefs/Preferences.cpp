#include "prefs/Preferences.h"

#include "prefs/SettingsStore.h"

#include <QFileInfo>

namespace {

QString existingOrEmpty(const QString& path)
{
    return QFileInfo::exists(path) ? path : QString();
}

QString soundPreference(const SettingsStore& store, const QString& name, const QString& defaultPath)
{
    return existingOrEmpty(store.readString(name, defaultPath));
}

} // namespace

void NewNoteLook::setFontStyle(const QString& style)
{
    bold = style.size() > 0 && style.at(0) == QLatin1Char('B');
    italic = style.size() > 1 && style.at(1) == QLatin1Char('I');
    underline = style.size() > 2 && style.at(2) == QLatin1Char('U');
}

QString NewNoteLook::fontStyle() const
{
    return QString(bold ? QLatin1Char('B') : QLatin1Char('-')) + (italic ? QLatin1Char('I') : QLatin1Char('-')) +
           (underline ? QLatin1Char('U') : QLatin1Char('-'));
}

void Preferences::loadAtCreate(const SettingsStore& store, const QString& programDirectory)
{
    Warn = store.readBool(QStringLiteral("Warn"), Warn);
    Wrap = store.readBool(QStringLiteral("Wrap"), Wrap);
    MenuWide = store.readBool(QStringLiteral("MenuWide"), MenuWide);
    ClsDel = store.readBool(QStringLiteral("ClsDel"), ClsDel);
    Sticky = store.readBool(QStringLiteral("Sticky"), Sticky);
    BigHints = store.readBool(QStringLiteral("BigHints"), BigHints);
    NLhintLines = store.readInteger(QStringLiteral("NLhintLines"), NLhintLines);
    AutoHide = store.readBool(QStringLiteral("AutoHide"), AutoHide);
    hasTreeColor = store.contains(QStringLiteral("TVcolor"));
    TVcolor = store.readInteger(QStringLiteral("TVcolor"), TVcolor);
    Dpaste = store.readString(QStringLiteral("Dpaste"), Dpaste);
    Tpaste = store.readString(QStringLiteral("Tpaste"), Tpaste);
    AlSound = store.readString(QStringLiteral("AlSound"), AlSound);
    AnchorLeft = store.readBool(QStringLiteral("AnchorLeft"), AnchorLeft);
    SoundFX = store.readBool(QStringLiteral("SoundFX"), SoundFX);

    const QString wavDirectory = programDirectory + QStringLiteral("/WAV/");
    HintSound = soundPreference(store, QStringLiteral("HintSound"), wavDirectory + QStringLiteral("Drip1.wav"));
    NewNoteSound = soundPreference(store, QStringLiteral("NewNoteSound"), wavDirectory + QStringLiteral("pop.wav"));
    DelNoteSound = soundPreference(store, QStringLiteral("DelNoteSound"), wavDirectory + QStringLiteral("VRRRT.wav"));
    TypeSound = soundPreference(store, QStringLiteral("TypeSound"), wavDirectory + QStringLiteral("TYPING.wav"));
}

void Preferences::loadAtFirstShow(const SettingsStore& store)
{
    look.DefColor = store.readInteger(QStringLiteral("DefColor"), look.DefColor);
    look.FontName = store.readString(QStringLiteral("FontName"), look.FontName);
    look.FontSize = store.readInteger(QStringLiteral("FontSize"), look.FontSize);
    look.FontColor = store.readInteger(QStringLiteral("FontColor"), look.FontColor);
    if (store.contains(QStringLiteral("FontStyle")))
        look.setFontStyle(store.readString(QStringLiteral("FontStyle"), QString()));
    look.DefHeight = store.readInteger(QStringLiteral("DefHeight"), look.DefHeight);
    look.DefWidth = store.readInteger(QStringLiteral("DefWidth"), look.DefWidth);
    TVdblClick = store.readBool(QStringLiteral("TVdblClick"), TVdblClick);
    TonSpawn = store.readBool(QStringLiteral("TonSpawn"), TonSpawn);
}
