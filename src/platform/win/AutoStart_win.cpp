/*
 * Turns starting with Windows on and off through a value under the current user's Run key in the
 * registry, written through QSettings in native format. A present value counts as enabled,
 * whatever it holds. setEnabled adds the quoted program path or removes the value, and reports
 * whether the registry write went through. The caption and hint give the text for the checkbox,
 * and desktopEntry has nothing to produce on this platform.
 */
#include "platform/AutoStart.h"

#include <QDir>
#include <QSettings>

namespace {

const QString kRunKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kValueName = QStringLiteral("Plim Notes");

} // namespace

SystemAutoStart::SystemAutoStart(const QString& programPath, const QString& configDirectory)
    : m_programPath(programPath)
    , m_configDirectory(configDirectory)
{}

QString SystemAutoStart::location() const
{
    // The full registry path of the value, e.g. the Run key followed by a backslash and the value
    // name.
    return kRunKey + QLatin1Char('\\') + kValueName;
}

bool SystemAutoStart::isEnabled() const
{
    const QSettings run(kRunKey, QSettings::NativeFormat);
    return run.contains(kValueName);
}

bool SystemAutoStart::setEnabled(bool enable)
{
    QSettings run(kRunKey, QSettings::NativeFormat);
    if (!enable) {
        if (run.contains(kValueName))
            run.remove(kValueName);
    } else if (!run.contains(kValueName)) {
        // Quoting keeps a program path that contains spaces read as a single command.
        run.setValue(kValueName, QLatin1Char('"') + QDir::toNativeSeparators(m_programPath) + QLatin1Char('"'));
    }
    run.sync();
    // sync forces the write, so status reports a failure to write to the registry.
    return run.status() == QSettings::NoError;
}

QString SystemAutoStart::caption()
{
    return QStringLiteral("Run Plim Notes when Windows starts");
}

QString SystemAutoStart::hint()
{
    return QStringLiteral("Put Plim Notes in the Windows startup registry setting");
}

// Windows has no desktop entry, so the argument is ignored and the result is an empty array.
QByteArray SystemAutoStart::desktopEntry(const QString&)
{
    return QByteArray();
}
