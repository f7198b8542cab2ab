/*
 * Picks the directory that holds the notes and finds read-only assets. resolve chooses in a fixed
 * order and never looks at write access. findAsset tries the program directory, then the
 * executable's directory and its ../share/plimnotes, then the system data directories.
 */
#include "platform/ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramDirectory {

QString resolve(const QString& executableDirectory)
{
    // A set variable wins even when its directory does not exist, and a relative value is taken
    // from the current directory.
    const QString home = qEnvironmentVariable("PLIMNOTES_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    const QDir besideProgram(executableDirectory);
    if (besideProgram.exists(QStringLiteral("NoteBooks")) || besideProgram.exists(QStringLiteral("portable")))
        return QDir::cleanPath(besideProgram.absolutePath());
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/plimnotes");
}

QString findAsset(const QString& programDirectory, const QString& relativePath)
{
    const QString beside = programDirectory + QLatin1Char('/') + relativePath;
    if (QFileInfo::exists(beside))
        return beside;
    // A build or an unpacked copy keeps its assets beside the executable; an installed one under
    // ../share/plimnotes or the system's data directories.
    if (QCoreApplication::instance()) {
        const QString executableDirectory = QCoreApplication::applicationDirPath();
        for (const QString& candidate : {executableDirectory + QLatin1Char('/') + relativePath,
                                         executableDirectory + QStringLiteral("/../share/plimnotes/") + relativePath}) {
            if (QFileInfo::exists(candidate))
                return QDir::cleanPath(candidate);
        }
    }
    // LocateDirectory is included so that a folder such as Help/ is found as well as a file.
    const QString installed = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, QStringLiteral("plimnotes/") + relativePath,
        QStandardPaths::LocateOptions(QStandardPaths::LocateFile | QStandardPaths::LocateDirectory));
    // On a miss the program-directory path comes back, so callers get a path to test rather than
    // an empty string.
    return installed.isEmpty() ? beside : installed;
}

} // namespace ProgramDirectory
