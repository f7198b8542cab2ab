#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File names on Linux are bytes, and not every name is valid UTF-8 (one copied from an older
// system or another language setting). Qt turns the bytes it cannot decode into U+FFFD and then
// cannot find the file again. The store's paths therefore carry each such byte as one of the
// code points U+DC80..U+DCFF, which no valid text contains, and every file operation on a store
// path goes through here, where they become the original bytes again. Valid names are plain
// strings, exactly as Qt would have them.
namespace LocalPath {

QByteArray encode(const QString& path);
QString decode(const QByteArray& bytes);
// The text to show for a name: each byte that is not text shows as U+FFFD.
QString forDisplay(const QString& name);

enum class Entries { Files, Directories };
// The names in `directory`, in the order the file system gives them; "." and ".." left out.
// Files are everything that is not a directory (links to directories count as directories).
QStringList entries(const QString& directory, Entries kind);

bool exists(const QString& path);
// A regular file, or a link to one.
bool isFile(const QString& path);
bool isDirectory(const QString& path);
bool remove(const QString& path);
// Renames unless `to` exists.
bool rename(const QString& from, const QString& to);
bool makeDirectory(const QString& path);
bool removeDirectory(const QString& path);

} // namespace LocalPath
