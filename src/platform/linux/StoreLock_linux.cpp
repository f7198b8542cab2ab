#include "platform/StoreLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A holder removes the file before it lets go, so a lock taken on a file that is no longer the
// one under the name is worth nothing; a few tries cover a holder that ends just then.
constexpr int kAttempts = 3;

bool isStillNamed(int fd, const QByteArray& path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

int openLockFile(const QByteArray& path)
{
    // O_NOFOLLOW: a link planted under the name must not make the program create or lock its target.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | flags, 0644);
    // Another user's program on a shared store made the file; reading is enough to lock it.
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.constData(), O_RDONLY | flags);
    return fd;
}

} // namespace

StoreLock::Result StoreLock::tryLock()
{
    if (isLocked())
        return Result::Acquired;
    const QByteArray path = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = openLockFile(path);
        if (fd < 0)
            return Result::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? Result::Busy : Result::Unavailable;
        }
        if (isStillNamed(fd, path)) {
            m_handle = fd;
            return Result::Acquired;
        }
        ::close(fd);
    }
    return Result::Busy;
}

void StoreLock::unlock()
{
    if (!isLocked())
        return;
    // Removed while still held, so nobody can lock the old file and take it for the current one.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(int(m_handle));
    m_handle = -1;
}
