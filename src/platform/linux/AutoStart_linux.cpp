#include "platform/AutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// An Exec argument is unquoted after the string escapes are undone, so a character escaped for
// the quoting gets its backslash escaped again (a literal backslash becomes four).
QString quotedExecArgument(const QString& path)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            quoted += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('\\'))
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('%'))
            quoted += QStringLiteral("%%");
        else if (c == QLatin1Char('\n'))
            quoted += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            quoted += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            quoted += QStringLiteral("\\t");
        else
            quoted += c;
    }
    return quoted + QLatin1Char('"');
}

} // namespace

SystemAutoStart::SystemAutoStart(const QString& programPath, const QString& configDirectory)
    : m_programPath(programPath)
    , m_configDirectory(configDirectory.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                            : configDirectory)
{}

QString SystemAutoStart::location() const
{
    return m_configDirectory + QStringLiteral("/autostart/plimnotes.desktop");
}

bool SystemAutoStart::isEnabled() const
{
    return QFileInfo::exists(location());
}

bool SystemAutoStart::setEnabled(bool enable)
{
    const QString path = location();
    if (!enable)
        return !QFileInfo::exists(path) || QFile::remove(path);
    // An entry already there is the user's: it stays as it is.
    if (QFileInfo::exists(path))
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(desktopEntry(m_programPath));
    return file.commit();
}

// A Linux desktop has no one name a user would know it by; what the user does is log on.
QString SystemAutoStart::caption()
{
    return QStringLiteral("Run Plim Notes when I log on");
}

QString SystemAutoStart::hint()
{
    return QStringLiteral("Put Plim Notes in your desktop's autostart entries");
}

QByteArray SystemAutoStart::desktopEntry(const QString& programPath)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Plim Notes\n"
                                        "Comment=Desktop sticky notes\n"
                                        "Exec=") +
                         quotedExecArgument(programPath) + QStringLiteral("\nTerminal=false\n");
    return text.toUtf8();
}
