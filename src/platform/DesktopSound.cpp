#include "platform/DesktopSound.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

DesktopSound::DesktopSound(QObject* parent)
    : QObject(parent)
    , m_effect(new QSoundEffect(this))
{}

void DesktopSound::play(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_effect->stop();
    m_effect->setSource(QUrl::fromLocalFile(path));
    m_effect->play();
}

void DesktopSound::stop()
{
    m_effect->stop();
}
