/*
 * Opens a target by what it is: a runnable file starts, and any other existing path opens in its
 * default program.
 */
#include "platform/DesktopShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool DesktopShell::open(const QString& target)
{
    if (target.isEmpty())
        return false;
    const QFileInfo file(target);
    if (file.isFile() && file.isExecutable())
        return QProcess::startDetached(file.absoluteFilePath(), {});
    if (file.exists())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    // Anything not on disk is read as an address, the way Qt guesses one from typed text.
    return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}
