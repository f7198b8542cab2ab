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

LoadOutcome load(const QString& path, NoteRecord& record, QTextDocument* body)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return LoadOutcome::Missing;
    const QByteArray bytes = file.readAll();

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

bool save(const QString& path, const NoteRecord& record, const QTextDocument& body, QString* error)
{
    return SafeFile::write(path, NoteFile::compose(RtfWriter::write(body), record, path), error);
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
