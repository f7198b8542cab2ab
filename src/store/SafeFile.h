#pragma once

#include <QByteArray>
#include <QString>

// Writes a file so that a crash, a power cut or a full disk leaves either the old file or the
// complete new one: the bytes go to a temporary file beside the target, are flushed to disk and
// only then renamed over it.
namespace SafeFile {

bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace SafeFile
