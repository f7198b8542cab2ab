#include "platform/ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramDirectory {

QString resolve(const QString& executableDirectory)
{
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
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("plimnotes/") + relativePath);
    return installed.isEmpty() ? beside : installed;
}

} // namespace ProgramDirectory
