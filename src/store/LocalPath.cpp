/*
 * Converts between the store's path strings and the raw bytes of file names, and runs file
 * operations on those bytes. decode turns each byte that does not begin a valid UTF-8 sequence
 * into the code point 0xDC00 plus that byte. encode reverses this: runs of ordinary characters go
 * through UTF-8, and each escape becomes its single byte again. On Unix every operation passes the
 * encoded bytes to the POSIX calls; elsewhere the path goes to Qt unchanged.
 */
#include "store/LocalPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace LocalPath {

namespace {

// Bytes below 0x80 always decode as themselves, so an escaped byte lies in 0x80..0xFF and its code
// point always falls in this range.
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

bool isEscape(QChar c)
{
    return c.unicode() >= kFirstEscape && c.unicode() <= kLastEscape;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there does not start one.
int validSequenceLength(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    char32_t value = 0;
    // 0xC0, 0xC1 and 0xF5..0xFF can never lead a valid sequence, and 0x80..0xBF are continuation
    // bytes, so all of these fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes counts as invalid, so each of its bytes is
    // escaped separately.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length. For example, E0 80 80 builds the value 0, which is below 0x800, so it is
    // rejected as overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (value < smallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int length = validSequenceLength(bytes, at);
        // Example: "a", 0xE9, "b". 0xE9 asks for three bytes, but 'b' is not a continuation byte,
        // so the result is "a", U+DCE9, "b".
        if (length == 0) {
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes.at(at))));
            ++at;
            continue;
        }
        text += QString::fromUtf8(bytes.constData() + at, length);
        at += length;
    }
    return text;
}

QByteArray encode(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype runStart = 0;
    // The loop runs one past the end so that the last run of ordinary characters is flushed. For
    // "a", U+DCE9, "b": at i=1 "a" is flushed and byte 0xE9 appended; at i=3 "b" is flushed,
    // giving 61 E9 62.
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isEscape(path.at(i)))
            continue;
        bytes += QStringView(path).mid(runStart, i - runStart).toUtf8();
        if (i < path.size())
            bytes += char(path.at(i).unicode() - 0xDC00);
        runStart = i + 1;
    }
    return bytes;
}

QString forDisplay(const QString& name)
{
    QString shown = name;
    for (QChar& c : shown) {
        if (isEscape(c))
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

#ifdef Q_OS_UNIX

QStringList entries(const QString& directory, Entries kind)
{
    QStringList names;
    // A directory that cannot be opened gives an empty list, the same as an empty directory.
    DIR* stream = ::opendir(encode(directory).constData());
    if (!stream)
        return names;
    const int directoryDescriptor = ::dirfd(stream);
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // fstatat with flags 0 follows links. An entry whose stat fails is counted as a file.
        const bool isDir = ::fstatat(directoryDescriptor, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        if (isDir == (kind == Entries::Directories))
            names.append(decode(name));
    }
    ::closedir(stream);
    return names;
}

bool exists(const QString& path)
{
    struct stat info {};
    return ::stat(encode(path).constData(), &info) == 0;
}

bool isFile(const QString& path)
{
    struct stat info {};
    return ::stat(encode(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const QString& path)
{
    struct stat info {};
    return ::stat(encode(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool remove(const QString& path)
{
    return ::unlink(encode(path).constData()) == 0;
}

bool rename(const QString& from, const QString& to)
{
    struct stat info {};
    // lstat, so a link at `to`, even one whose target is gone, counts as existing and blocks the
    // rename.
    if (::lstat(encode(to).constData(), &info) == 0)
        return false;
    return std::rename(encode(from).constData(), encode(to).constData()) == 0;
}

bool makeDirectory(const QString& path)
{
    // The process umask still narrows the 0777 mode.
    return ::mkdir(encode(path).constData(), 0777) == 0;
}

bool removeDirectory(const QString& path)
{
    return ::rmdir(encode(path).constData()) == 0;
}

#else

QStringList entries(const QString& directory, Entries kind)
{
    // QDir::Files alone leaves out special files; System adds them, and Hidden keeps dot-names, so
    // every non-directory name is listed.
    const QDir::Filters filter = kind == Entries::Files ? QDir::Files | QDir::System : QDir::Dirs;
    return QDir(directory).entryList(filter | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
}

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool isDirectory(const QString& path)
{
    return QFileInfo(path).isDir();
}

bool remove(const QString& path)
{
    return QFile::remove(path);
}

bool rename(const QString& from, const QString& to)
{
    // QFile::rename returns false when `to` already exists, matching the Unix branch.
    return QFile::rename(from, to);
}

bool makeDirectory(const QString& path)
{
    return QDir().mkdir(path);
}

bool removeDirectory(const QString& path)
{
    return QDir().rmdir(path);
}

#endif

} // namespace LocalPath
