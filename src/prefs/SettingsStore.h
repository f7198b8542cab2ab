#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The preferences key: named values that are read only when they exist, so every caller keeps
// its built-in default otherwise. Booleans and integers are stored as integers, strings as
// strings. On Linux an INI file under the user's config directory, on Windows the registry.
class SettingsStore final {
public:
    // The user's own store.
    SettingsStore();
    // A store in an INI file of the caller's choosing (tests).
    explicit SettingsStore(const QString& iniPath);

    bool isWritable() const;
    bool contains(const QString& name) const;
    QString readString(const QString& name, const QString& fallback) const;
    int readInteger(const QString& name, int fallback) const;
    bool readBool(const QString& name, bool fallback) const;

    void writeString(const QString& name, const QString& value);
    void writeInteger(const QString& name, int value);
    void writeBool(const QString& name, bool value);
    void remove(const QString& name);
    bool sync();

    QString location() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
