#pragma once

#include <QString>

// Whether the program starts when the user logs on. The desktop's start-up entry is the
// preference itself: its presence means on.
class AutoStart {
public:
    virtual ~AutoStart() = default;
    virtual bool isEnabled() const = 0;
    // Adds the entry when `enable` and none exists, removes it when not; false when that failed.
    virtual bool setEnabled(bool enable) = 0;
};

// The desktop's own start-up entry: an XDG autostart file "plimnotes.desktop" on Linux, the
// value "Plim Notes" under the per-user Run key on Windows. Both start the quoted program path.
class SystemAutoStart final : public AutoStart {
public:
    // `configDirectory` (Linux) holds the "autostart" folder; empty means $XDG_CONFIG_HOME or ~/.config.
    explicit SystemAutoStart(const QString& programPath, const QString& configDirectory = QString());

    bool isEnabled() const override;
    bool setEnabled(bool enable) override;

    // The entry's file (Linux) or registry value (Windows).
    QString location() const;

    // The preference as the preferences window names it, in the words of the platform the program runs on:
    // the check box's caption and its hint.
    static QString caption();
    static QString hint();

    // Linux: the desktop entry that starts `programPath`, its Exec line quoted and escaped so
    // that any path comes back unchanged.
    static QByteArray desktopEntry(const QString& programPath);

private:
    QString m_programPath;
    QString m_configDirectory;
};
