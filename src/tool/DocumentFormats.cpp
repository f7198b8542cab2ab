/*
 * Maps file extensions to formats, reads a file into a QTextDocument (and, for a note file, its
 * trailer into a NoteRecord), and encodes a document back into bytes for any format. Reading first
 * loads the file through ToolSupport::readBounded, then branches on the format; writing encodes
 * the whole document in memory and hands the bytes to SafeFile::write. Markdown and JSON can be
 * written but not read.
 */
#include "tool/DocumentFormats.h"

#include "rtf/RichTextAttributes.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "store/NoteFile.h"
#include "store/NoteFileIO.h"
#include "store/SafeFile.h"
#include "tool/DocumentModel.h"
#include "tool/ToolContext.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QTextDocument>

namespace DocumentFormats {

Format fromPath(const QString& path)
{
    return fromName(QFileInfo(path).suffix());
}

Format fromName(const QString& name)
{
    // Lower-casing makes "PN2", "Pn2" and "pn2" equal; a path without a suffix gives an empty name
    // and so Unknown.
    const QString lower = name.toLower();
    if (lower == QLatin1String("rtf"))
        return Format::Rtf;
    if (lower == QLatin1String("txt"))
        return Format::Text;
    if (lower == QLatin1String("pn2"))
        return Format::Note;
    if (lower == QLatin1String("html") || lower == QLatin1String("htm"))
        return Format::Html;
    if (lower == QLatin1String("md"))
        return Format::Markdown;
    if (lower == QLatin1String("json"))
        return Format::Json;
    return Format::Unknown;
}

QString extension(Format format)
{
    switch (format) {
    case Format::Rtf:
        return QStringLiteral(".rtf");
    case Format::Text:
        return QStringLiteral(".txt");
    case Format::Note:
        // Upper case, matching the extension the store lists note files by.
        return QStringLiteral(".PN2");
    case Format::Html:
        return QStringLiteral(".html");
    case Format::Markdown:
        return QStringLiteral(".md");
    case Format::Json:
        return QStringLiteral(".json");
    case Format::Unknown:
        break;
    }
    return QString();
}

bool canRead(Format format)
{
    // Markdown and JSON are output-only, and Unknown can be neither read nor written.
    return format == Format::Rtf || format == Format::Text || format == Format::Note || format == Format::Html;
}

namespace {

QString decodeHtml(const QByteArray& bytes)
{
    // Qt falls back to UTF-8 when a page declares nothing; old pages saved on Windows are often
    // in its code page instead, so only a byte order mark or a declared charset is trusted.
    const bool declared =
        QStringConverter::encodingForData(bytes).has_value() || bytes.left(4096).toLower().contains("charset");
    if (declared) {
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        // An unrecognised charset name leaves the decoder invalid and falls through to the
        // plain-text decoding below.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return NoteFileIO::decodeTextFile(bytes);
}

bool readRtf(const QByteArray& bytes, QTextDocument* doc, QString* error)
{
    RtfReader reader;
    if (!reader.read(bytes, doc)) {
        *error = reader.errorString();
        return false;
    }
    return true;
}

} // namespace

bool read(const QString& path, Format format, QTextDocument* doc, NoteRecord* record, QString* error)
{
    QByteArray bytes;
    if (!ToolSupport::readBounded(path, &bytes, error))
        return false;
    switch (format) {
    case Format::Rtf:
        return readRtf(bytes, doc, error);
    case Format::Text:
        doc->setPlainText(NoteFileIO::decodeTextFile(bytes));
        return true;
    case Format::Html:
        doc->setHtml(decodeHtml(bytes));
        return true;
    case Format::Note: {
        const NoteFile::Parts parts = NoteFile::split(bytes);
        if (!readRtf(parts.body, doc, error))
            return false;
        // The trailer is applied only when a marker was found and a record was given, so an RTF
        // file merely named ".PN2" leaves the record's defaults in place.
        if (record && parts.hasMarker)
            NoteFile::applyTrailer(parts.trailer, *record);
        return true;
    }
    default:
        *error = QStringLiteral("this format cannot be read");
        return false;
    }
}

QByteArray encode(const QTextDocument& doc, Format format, const NoteRecord& record, const QString& path)
{
    switch (format) {
    case Format::Rtf:
        return RtfWriter::write(doc);
    case Format::Text: {
        QString text = documentPlainText(doc);
        // Text output uses CR LF line ends, so "a\nb" is written as "a\r\nb".
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return text.toUtf8();
    }
    case Format::Note:
        // The path is passed through so the trailer is composed for the file actually being
        // written.
        return NoteFile::compose(RtfWriter::write(doc), record, path);
    case Format::Html:
        return doc.toHtml().toUtf8();
    case Format::Markdown:
        return doc.toMarkdown().toUtf8();
    case Format::Json:
        return QJsonDocument(DocumentModel::toJson(doc)).toJson(QJsonDocument::Indented);
    case Format::Unknown:
        break;
    }
    // Unknown yields no bytes.
    return QByteArray();
}

bool write(const QString& path, Format format, const QTextDocument& doc, const NoteRecord& record, QString* error)
{
    return SafeFile::write(path, encode(doc, format, record, path), error);
}

} // namespace DocumentFormats
