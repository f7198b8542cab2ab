#include "store/SafeFile.h"

#include "store/LocalPath.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace SafeFile {

namespace {

constexpr int kRandomLength = 6;
// Marks the temporary files of this program's own writes, so that start-up can tell them from
// any file a user keeps beside a note (an older version's "Name.PN2.XXXXXX" looks like a backup).
const QString kTemporaryMark = QStringLiteral(".plim-");

bool endsInRandomLetters(const QString& path, qsizetype markLength, QChar markEnd)
{
    const qsizetype start = path.size() - kRandomLength;
    if (start - markLength <= 0 || path.at(start - 1) != markEnd)
        return false;
    for (qsizetype i = start; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

QString temporaryName(const QString& target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = target + kTemporaryMark;
    for (int i = 0; i < kRandomLength; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return name;
}

#ifdef Q_OS_UNIX

QString systemError(const char* step, int error)
{
    return QString::fromLatin1(step) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// The steps of a safe write, each of which reports its own failure. Holds the temporary file
// until it has become the target, and removes it on every other way out.
class SafeWrite {
public:
    explicit SafeWrite(const QString& target)
        : m_target(LocalPath::encode(target))
    {}
    SafeWrite(const SafeWrite&) = delete;
    SafeWrite& operator=(const SafeWrite&) = delete;
    ~SafeWrite()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        if (!m_temporary.isEmpty())
            ::unlink(m_temporary.constData());
    }

    bool run(const QByteArray& bytes, QString* error)
    {
        return create(error) && writeAll(bytes, error) && flushAndClose(error) && replaceTarget(error) &&
               flushDirectory(error);
    }

private:
    bool create(QString* error)
    {
        struct stat existing {};
        // A file replaced keeps its permissions; a new one gets what the umask allows.
        const mode_t mode = ::stat(m_target.constData(), &existing) == 0 ? (existing.st_mode & 07777) : 0666;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = LocalPath::encode(temporaryName(LocalPath::decode(m_target)));
            m_descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (m_descriptor >= 0) {
                m_temporary = name;
                if (mode != 0666)
                    ::fchmod(m_descriptor, mode);
                return true;
            }
            if (errno != EEXIST)
                return fail("cannot create the temporary file", errno, error);
        }
        return fail("cannot create the temporary file", EEXIST, error);
    }

    bool writeAll(const QByteArray& bytes, QString* error)
    {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(m_descriptor, data, size_t(left));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return fail("cannot write", errno, error);
            }
            if (written == 0)
                return fail("cannot write", ENOSPC, error);
            data += written;
            left -= written;
        }
        return true;
    }

    bool flushAndClose(QString* error)
    {
        // Without the flush a power cut after the rename could leave an empty file in place of
        // the old one: the rename may reach the disk before the data does.
        if (::fsync(m_descriptor) != 0)
            return fail("cannot flush to disk", errno, error);
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        if (::close(descriptor) != 0)
            return fail("cannot close", errno, error);
        return true;
    }

    bool replaceTarget(QString* error)
    {
        if (::rename(m_temporary.constData(), m_target.constData()) != 0)
            return fail("cannot replace the file", errno, error);
        m_temporary.clear();
        return true;
    }

    // The rename itself is only durable once the directory is flushed. The new file is in place
    // already, so a failure here is reported for the caller to try again, nothing is undone.
    bool flushDirectory(QString* error)
    {
        const QByteArray directory = LocalPath::encode(QFileInfo(LocalPath::decode(m_target)).absolutePath());
        const int descriptor = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return fail("cannot open the folder to flush it", errno, error);
        const bool flushed = ::fsync(descriptor) == 0 || errno == EINVAL;
        const int flushError = errno;
        ::close(descriptor);
        return flushed || fail("cannot flush the folder to disk", flushError, error);
    }

    static bool fail(const char* step, int code, QString* error)
    {
        if (error)
            *error = systemError(step, code);
        return false;
    }

    QByteArray m_target;
    QByteArray m_temporary;
    int m_descriptor = -1;
};

#endif

} // namespace

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
#ifdef Q_OS_UNIX
    return SafeWrite(path).run(bytes, error);
#else
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // QSaveFile buffers: a write that fails later, when the buffer is flushed, shows only in
    // flush() and the file's error, not in what write() returned.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
#endif
}

bool moveAtomically(const QString& from, const QString& to)
{
    const QByteArray source = LocalPath::encode(from);
    const QByteArray target = LocalPath::encode(to);
#ifdef RENAME_NOREPLACE
    // The kernel refuses in the same step when `to` exists, so nothing that appears there in
    // between is ever replaced. Some file systems do not offer it; they get the check below.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    if (LocalPath::exists(to))
        return false;
    return std::rename(source.constData(), target.constData()) == 0;
}

bool replace(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    return std::rename(LocalPath::encode(from).constData(), LocalPath::encode(to).constData()) == 0;
#else
    return QFile::rename(from, to) || (QFile::remove(to) && QFile::rename(from, to));
#endif
}

bool isTemporaryName(const QString& path)
{
    return endsInRandomLetters(path, kTemporaryMark.size(), QLatin1Char('-')) &&
           path.mid(path.size() - kRandomLength - kTemporaryMark.size(), kTemporaryMark.size()) == kTemporaryMark;
}

QString targetOfTemporary(const QString& path)
{
    return path.left(path.size() - kRandomLength - kTemporaryMark.size());
}

bool isOlderTemporaryName(const QString& path)
{
    return !isTemporaryName(path) && endsInRandomLetters(path, 1, QLatin1Char('.'));
}

QString targetOfOlderTemporary(const QString& path)
{
    return path.left(path.size() - kRandomLength - 1);
}

} // namespace SafeFile
