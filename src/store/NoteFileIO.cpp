#include "store/NoteFileIO.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "store/NoteFile.h"
#include "store/NotebookStore.h"
#include "store/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocument>

namespace NoteFileIO {

namespace {

bool isExtension(const QString& path, const char* extension)
{
    return NotebookStore::hasExtension(path, QLatin1String(extension));
}

} // namespace

QString decodeTextFile(const QByteArray& bytes)
{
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
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(ReadOutcome::Missing, QStringLiteral("the file does not exist"));
    if (!info.isFile())
        return refuse(ReadOutcome::NotAFile, QStringLiteral("not a regular file"));
    if (info.size() > MaxNoteFileBytes)
        return refuse(ReadOutcome::TooLarge,
                      QStringLiteral("the file is larger than %1 MB").arg(MaxNoteFileBytes >> 20));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(ReadOutcome::Unreadable, file.errorString());
    // The file may have grown since it was measured: never read more than the limit and a byte.
    *bytes = file.read(MaxNoteFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(ReadOutcome::Unreadable, file.errorString());
    if (bytes->size() > MaxNoteFileBytes) {
        bytes->clear();
        return refuse(ReadOutcome::TooLarge,
                      QStringLiteral("the file is larger than %1 MB").arg(MaxNoteFileBytes >> 20));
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
    if (isExtension(path, ".PN2"))
        RtfReader().read(parts.body, body);
    if (!parts.hasMarker || parts.trailer.isEmpty())
        return LoadOutcome::NoTrailer;
    NoteFile::applyTrailer(parts.trailer, record);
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
        QString text = body.toPlainText();
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return SafeFile::write(path, text.toUtf8(), error);
    }
    return SafeFile::write(path, RtfWriter::write(body), error);
}

} // namespace NoteFileIO
