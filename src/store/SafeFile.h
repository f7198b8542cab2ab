#pragma once

#include <QByteArray>
#include <QString>

// Writes a file so that a crash, a power cut or a full disk leaves either the old file or the
// complete new one: the bytes go to a temporary file beside the target, are flushed to disk and
// only then renamed over it.
namespace SafeFile {

// Every step is checked (each write, the flush to disk, the close, the rename and the flush of
// the directory); on any failure the temporary file is removed, the target keeps its old bytes
// and `error` says which step failed and why.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Gives a file a new name in one step of the file system, so that at no instant does it exist
// under both names or under neither. Unlike QFile::rename it never falls back to copying. `to`
// must be a name no other file uses; false when the move cannot be made that way.
bool moveAtomically(const QString& from, const QString& to);

// Puts `from` in the place of `to` in one step, replacing it when it exists.
bool replace(const QString& from, const QString& to);

// Whether `path` has the form of the temporary file a write to `target` goes through: the
// target's name, ".plim-" and six letters or digits.
bool isTemporaryName(const QString& path);
// The file a temporary file was written to replace.
QString targetOfTemporary(const QString& path);
// The form older versions gave their temporary files: the target's name, a dot and six letters or
// digits. A user's own copy may look the same ("Name.PN2.backup").
bool isOlderTemporaryName(const QString& path);
QString targetOfOlderTemporary(const QString& path);

} // namespace SafeFile
