/*
 * One QSoundEffect serves every play: the name is resolved, a missing file plays nothing, and the
 * effect restarts on the new source.
 */
#include "platform/DesktopSound.h"

#include "platform/ProgramDirectory.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

DesktopSound::DesktopSound(const QString& programDirectory, QObject* parent)
    : QObject(parent)
    , m_programDirectory(programDirectory)
    , m_effect(new QSoundEffect(this))
{}

QString DesktopSound::resolve(const QString& path) const
{
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    // Only the file name is kept, so "sub/ALARM.WAV" is looked up as WAV/ALARM.WAV.
    return ProgramDirectory::findAsset(m_programDirectory, QStringLiteral("WAV/") + QFileInfo(path).fileName());
}

void DesktopSound::play(const QString& path)
{
    const QString file = resolve(path);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // Stopped first, so the sound still playing ends before its source changes.
    m_effect->stop();
    m_effect->setSource(QUrl::fromLocalFile(file));
    m_effect->play();
}

void DesktopSound::stop()
{
    m_effect->stop();
}
