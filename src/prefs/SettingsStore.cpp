/*
 * Wraps one QSettings object, owned for the store's lifetime, and puts every name under the
 * "Prefs" group so callers pass bare names. Each read first checks that the name exists and
 * returns the caller's fallback when it does not. Booleans go through the integer read and write
 * as 0 or 1. Writes reach QSettings at once, and sync pushes them to the registry or INI file and
 * reports whether QSettings saw an error.
 */
#include "prefs/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString kGroup = QStringLiteral("Prefs");

// Path of the INI file on systems other than Windows, under the user's generic configuration
// directory.
QString defaultIniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/plimnotes/Prefs.ini");
}
} // namespace

SettingsStore::SettingsStore()
#ifdef Q_OS_WIN
    : m_settings(std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Plim Notes"),
                                             QSettings::NativeFormat))
#else
    : SettingsStore(defaultIniPath())
#endif
{}

SettingsStore::SettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
    // Makes the INI file's folder before anything is written; mkpath also succeeds when the folder
    // already exists.
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
}

bool SettingsStore::isWritable() const
{
    return m_settings->isWritable();
}

bool SettingsStore::contains(const QString& name) const
{
    return m_settings->contains(kGroup + QLatin1Char('/') + name);
}

QString SettingsStore::readString(const QString& name, const QString& fallback) const
{
    if (!contains(name))
        return fallback;
    return m_settings->value(kGroup + QLatin1Char('/') + name).toString();
}

int SettingsStore::readInteger(const QString& name, int fallback) const
{
    if (!contains(name))
        return fallback;
    bool ok = false;
    // A stored value that does not parse as an integer, such as "abc", gives the fallback rather
    // than 0.
    const int value = m_settings->value(kGroup + QLatin1Char('/') + name).toInt(&ok);
    return ok ? value : fallback;
}

bool SettingsStore::readBool(const QString& name, bool fallback) const
{
    if (!contains(name))
        return fallback;
    // A stored 0 reads as false and any other integer as true; a value that is not a number falls
    // back to the default's 0 or 1.
    return readInteger(name, fallback ? 1 : 0) != 0;
}

void SettingsStore::writeString(const QString& name, const QString& value)
{
    m_settings->setValue(kGroup + QLatin1Char('/') + name, value);
}

void SettingsStore::writeInteger(const QString& name, int value)
{
    m_settings->setValue(kGroup + QLatin1Char('/') + name, value);
}

void SettingsStore::writeBool(const QString& name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}

void SettingsStore::remove(const QString& name)
{
    m_settings->remove(kGroup + QLatin1Char('/') + name);
}

bool SettingsStore::sync()
{
    m_settings->sync();
    // sync returns nothing itself, so success is taken from the status QSettings holds after it.
    return m_settings->status() == QSettings::NoError;
}

QString SettingsStore::location() const
{
    return m_settings->fileName();
}
