/*
 * The shared lock parts: the lock file's path inside the program directory, and a handle of -1
 * meaning the lock is not held.
 */
#include "platform/StoreLock.h"

StoreLock::StoreLock(const QString& programDirectory)
    : m_path(programDirectory + QLatin1Char('/') + lockFileName())
{}

StoreLock::~StoreLock()
{
    unlock();
}

QString StoreLock::lockFileName()
{
    return QStringLiteral(".plimnotes.lock");
}

bool StoreLock::isLocked() const
{
    return m_handle != -1;
}
