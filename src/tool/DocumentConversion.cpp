#include "tool/DocumentConversion.h"

#include "tool/DocumentFormats.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextStream>

#include <filesystem>

namespace {

// Also through a symbolic or hard link: the same device and file number when both exist. An output
// that does not exist yet cannot be the input, which does.
bool isSameFile(const QString& input, const QString& output)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(QFileInfo(input).filesystemFilePath(),
                                                  QFileInfo(output).filesystemFilePath(), error);
    if (!error)
        return same;
    const QString canonical = QFileInfo(input).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(output).canonicalFilePath();
}

} // namespace

DocumentConversion::DocumentConversion(const ToolContext& context)
    : m_context(context)
{}

int DocumentConversion::run(const QString& input, const QString& output, QTextStream& err) const
{
    using DocumentFormats::Format;
    const Format from = DocumentFormats::fromPath(input);
    const Format to = DocumentFormats::fromPath(output);
    if (!DocumentFormats::canRead(from)) {
        err << "plimnotes-tool: cannot convert from " << QDir::toNativeSeparators(input)
            << ": the input must end in .rtf, .txt, .PN2, .html or .htm\n";
        return ExitUsage;
    }
    if (to == Format::Unknown) {
        err << "plimnotes-tool: cannot convert to " << QDir::toNativeSeparators(output)
            << ": the output must end in .rtf, .txt, .PN2, .html, .md or .json\n";
        return ExitUsage;
    }
    if (isSameFile(input, output)) {
        err << "plimnotes-tool: " << QDir::toNativeSeparators(output) << " is the input file "
            << QDir::toNativeSeparators(input) << " itself; nothing was written (choose another output file)\n";
        return ExitFailure;
    }

    // A note file written from another format gets the look of a new note, titled after the
    // input file as the program's import titles it.
    const NewNoteLook& look = m_context.preferences.look;
    NoteRecord record;
    record.color = look.DefColor;
    record.geometry.setSize(QSize(look.DefWidth, look.DefHeight));
    record.PrevH = look.DefHeight;
    record.wordWrap = m_context.preferences.Wrap;
    record.MyTitle = QFileInfo(input).fileName();

    QTextDocument doc;
    doc.setDefaultFont(m_context.noteFont());
    QString error;
    if (!DocumentFormats::read(input, from, &doc, &record, &error)) {
        err << "plimnotes-tool: cannot read " << QDir::toNativeSeparators(input) << ": " << error << '\n';
        return ExitFailure;
    }
    if (!DocumentFormats::write(output, to, doc, record, &error)) {
        err << "plimnotes-tool: cannot write " << QDir::toNativeSeparators(output) << ": " << error << '\n';
        return ExitFailure;
    }
    return ExitSuccess;
}
