/*
 * Reads note files from disk under a size limit and loads them into a NoteRecord and a
 * QTextDocument, and writes notes and exports. readNoteFile is the only reading path. load chooses
 * by extension: ".TXT" as plain text, ".RTF" as rich text, anything else is split into body and
 * trailer, with the body read only for ".PN2". save and exportTo compose the bytes and pass them
 * to SafeFile::write.
 */
#include "store/NoteFileIO.h"

#include "rtf/RichTextAttributes.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "store/LocalPath.h"
#include "store/NoteFile.h"
#include "store/NotebookStore.h"
#include "store/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace NoteFileIO {

namespace {

bool isExtension(const QString& path, const char* extension)
{
    return NotebookStore::hasExtension(path, QLatin1String(extension));
}

} // namespace

QString decodeTextFile(const QByteArray& bytes)
{
    // A stateless decoder checks the whole buffer. A single invalid sequence sends all of the text
    // to Windows-1252 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return NoteFile::decode(bytes);
}

ReadOutcome readNoteFile(const QString& path, QByteArray* bytes, QString* error)
{
    const auto refuse = [error](ReadOutcome outcome, const QString& why) {
        if (error)
            *error = why;
        return outcome;
    };
    // 64 MB, since the limit is shifted right by 20.
    const QString tooLarge = QStringLiteral("the file is larger than %1 MB").arg(MaxNoteFileBytes >> 20);
#ifdef Q_OS_UNIX
    const QByteArray name = LocalPath::encode(path);
    // O_NONBLOCK: should the file become a pipe between the check and the open, nothing waits.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return errno == ENOENT ? refuse(ReadOutcome::Missing, QStringLiteral("the file does not exist"))
                               : refuse(ReadOutcome::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
    // Closes the descriptor on each return that follows.
    const auto done = qScopeGuard([descriptor] { ::close(descriptor); });
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return refuse(ReadOutcome::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
    // The checks use fstat on the open descriptor, so they apply to the very file being read.
    if (!S_ISREG(info.st_mode))
        return refuse(ReadOutcome::NotAFile, QStringLiteral("not a regular file"));
    if (info.st_size > MaxNoteFileBytes)
        return refuse(ReadOutcome::TooLarge, tooLarge);
    // The file may grow while it is read: never more than the limit and a byte.
    bytes->resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes->size()) {
            // A buffer already at limit + 1 is full; the size check after the loop then reports
            // TooLarge.
            if (filled > MaxNoteFileBytes)
                break;
            bytes->resize(std::min<qsizetype>(filled * 2 + 4096, MaxNoteFileBytes + 1));
        }
        const ssize_t got = ::read(descriptor, bytes->data() + filled, size_t(bytes->size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refuse(ReadOutcome::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
        if (got == 0)
            break;
        filled += got;
    }
    // Shrinks the buffer to what was actually read.
    bytes->resize(filled);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(ReadOutcome::Missing, QStringLiteral("the file does not exist"));
    if (!info.isFile())
        return refuse(ReadOutcome::NotAFile, QStringLiteral("not a regular file"));
    if (info.size() > MaxNoteFileBytes)
        return refuse(ReadOutcome::TooLarge, tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(ReadOutcome::Unreadable, file.errorString());
    *bytes = file.read(MaxNoteFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(ReadOutcome::Unreadable, file.errorString());
#endif
    if (bytes->size() > MaxNoteFileBytes) {
        bytes->clear();
        return refuse(ReadOutcome::TooLarge, tooLarge);
    }
    return ReadOutcome::Read;
}

LoadOutcome load(const QString& path, NoteRecord& record, QTextDocument* body)
{
    QByteArray bytes;
    switch (readNoteFile(path, &bytes)) {
    case ReadOutcome::Read:
        break;
    case ReadOutcome::TooLarge:
        return LoadOutcome::TooLarge;
    case ReadOutcome::NotAFile:
        return LoadOutcome::NotAFile;
    case ReadOutcome::Missing:
    // For load, a file that cannot be read is treated as a missing one.
    case ReadOutcome::Unreadable:
        return LoadOutcome::Missing;
    }

    if (isExtension(path, ".TXT")) {
        body->setPlainText(decodeTextFile(bytes));
        record.MyTitle = QFileInfo(path).fileName();
        return LoadOutcome::Loaded;
    }
    if (isExtension(path, ".RTF")) {
        RtfReader().read(bytes, body);
        record.MyTitle = QFileInfo(path).fileName();
        return LoadOutcome::Loaded;
    }

    const NoteFile::Parts parts = NoteFile::split(bytes);
    // The body is read before the trailer check, so a ".PN2" without a trailer still fills the
    // document. Other extensions leave the document untouched.
    if (isExtension(path, ".PN2"))
        RtfReader().read(parts.body, body);
    if (!parts.hasMarker || parts.trailer.isEmpty())
        return LoadOutcome::NoTrailer;
    NoteFile::applyTrailer(parts.trailer, record);
    // Fname is set only when a trailer was applied.
    record.Fname = path;
    return LoadOutcome::Loaded;
}

QByteArray compose(const QString& path, const NoteRecord& record, const QTextDocument& body)
{
    return NoteFile::compose(RtfWriter::write(body), record, path);
}

bool save(const QString& path, const NoteRecord& record, const QTextDocument& body, QString* error)
{
    return SafeFile::write(path, compose(path, record, body), error);
}

bool exportTo(const QString& path, const NoteRecord& record, const QTextDocument& body, QString* error)
{
    if (isExtension(path, ".PN2"))
        return save(path, record, body, error);
    if (isExtension(path, ".TXT")) {
        QString text = documentPlainText(body);
        // Exported text is always UTF-8 with CR LF line ends, which decodeTextFile reads back as
        // UTF-8.
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return SafeFile::write(path, text.toUtf8(), error);
    }
    return SafeFile::write(path, RtfWriter::write(body), error);
}

} // namespace NoteFileIO
