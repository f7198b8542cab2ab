/*
 * Writes each readable note to a file of its own in the chosen format under a destination folder,
 * one folder per book. run refuses a destination that resolves inside the store root, resolving
 * links through the existing part of both paths. For each located note it reads the body with the
 * note font and builds folder and file names through safeFileName. It numbers names that clash
 * within a folder, ignoring case. A note that cannot be read, placed or written is reported and
 * counted, the rest still go, and any such failure makes the exit code fail.
 */
#include "tool/StoreExport.h"

#include "store/LocalPath.h"
#include "store/NoteFileNames.h"
#include "store/NotebookStore.h"
#include "tool/StoreNotes.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTextDocument>
#include <QTextStream>

namespace {

// The limit is in UTF-8 bytes, not characters.
constexpr int kMaxNameBytes = 200;

// A purely textual test on cleaned paths. Requiring the '/' after the outer path keeps "/a/bc"
// from counting as inside "/a/b".
bool isInside(const QString& path, const QString& directory)
{
    const QString inner = QDir::cleanPath(path);
    const QString outer = QDir::cleanPath(directory);
    return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

// The real path of `path`, following links through the part of it that exists.
QString resolvedPath(const QString& path)
{
    QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    QStringList missing;
    // Trailing parts that do not exist yet are peeled off into missing until an existing ancestor,
    // the root or an empty name is reached. For /x/link/new/dir where only /x/link exists, the
    // result is link's real path followed by /new/dir.
    while (!info.exists() && !info.isRoot() && info.fileName() != QString()) {
        missing.prepend(info.fileName());
        info = QFileInfo(info.absolutePath());
    }
    // If even the last ancestor does not exist, its absolute path is used unresolved.
    QString resolved = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    for (const QString& part : missing)
        resolved += QLatin1Char('/') + part;
    return QDir::cleanPath(resolved);
}

} // namespace

StoreExport::StoreExport(const ToolContext& context)
    : m_context(context)
{}

QString StoreExport::safeFileName(const QString& name)
{
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    QString safe;
    for (const QChar c : name)
        safe += (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c)) ? QLatin1Char('_') : c;
    while (safe.toUtf8().size() > kMaxNameBytes)
        safe.chop(safe.size() >= 2 && safe.at(safe.size() - 1).isLowSurrogate() ? 2 : 1);
    // Trimming follows the byte cut, since the cut can leave a blank or dot at the end.
    while (safe.endsWith(QLatin1Char(' ')) || safe.endsWith(QLatin1Char('.')))
        safe.chop(1);
    // Only leading blanks go; leading dots are kept.
    while (safe.startsWith(QLatin1Char(' ')))
        safe.remove(0, 1);
    // A name of only blanks and dots, such as " .. ", ends up empty here.
    if (safe.isEmpty())
        return QStringLiteral("_no title_");
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                        QStringLiteral("NUL")};
    // The device test looks at the part before the first dot, upper-cased. "con.txt" has stem
    // "CON" and becomes "_con.txt". "COM1" matches the numbered form, while "COM10" has a
    // five-character stem and does not.
    const QString stem = safe.section(QLatin1Char('.'), 0, 0).toUpper();
    const bool numberedDevice = stem.size() == 4 &&
                                (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
                                stem.at(3).isDigit();
    if (devices.contains(stem) || numberedDevice)
        safe.prepend(QLatin1Char('_'));
    return safe;
}

int StoreExport::run(const QString& destination, DocumentFormats::Format format, bool withClosed, QTextStream& out,
                     QTextStream& err) const
{
    const NotebookStore store(m_context.programDirectory);
    if (!ToolSupport::requireStore(store, err))
        return ExitFailure;
    const QString target = resolvedPath(destination);
    // Both sides are resolved, so a destination reached through a link into the store is still
    // caught.
    if (isInside(target, resolvedPath(store.rootPath()))) {
        err << "plimnotes-tool: the export folder " << QDir::toNativeSeparators(destination)
            << " is inside the note store; choose a folder outside it\n";
        return ExitFailure;
    }
    if (!QDir().mkpath(target)) {
        err << "plimnotes-tool: cannot create the folder " << QDir::toNativeSeparators(destination) << '\n';
        return ExitFailure;
    }

    int failures = 0;
    int written = 0;
    // Names already given in this run, per folder, without regard to case so that the result
    // can be copied to a file system that ignores it.
    QHash<QString, QSet<QString>> taken;
    for (StoreNote note : StoreNotes::locate(store, withClosed)) {
        QTextDocument body;
        body.setDefaultFont(m_context.noteFont());
        StoreNotes::read(note, &body);
        // A note that reads but has no text is skipped just like an unreadable one, with the
        // problem the read recorded.
        if (!note.readable || !note.hasText) {
            err << "plimnotes-tool: skipped " << QDir::toNativeSeparators(LocalPath::forDisplay(note.path)) << ": "
                << note.problem << '\n';
            ++failures;
            continue;
        }
        const QString folderName = safeFileName(LocalPath::forDisplay(note.book));
        const QString folder = target + QLatin1Char('/') + folderName;
        // Called for each note; an existing folder does not count as a failure.
        if (!QDir().mkpath(folder)) {
            err << "plimnotes-tool: cannot create the folder " << QDir::toNativeSeparators(folder) << '\n';
            ++failures;
            continue;
        }
        QSet<QString>& names = taken[folderName.toLower()];
        const QString stem = safeFileName(NoteFileNames::lineTextForTitle(note.record.MyTitle));
        const QString extension = DocumentFormats::extension(format);
        QString fileName = stem + extension;
        for (int n = 2; names.contains(fileName.toLower()); ++n)
            fileName = stem + QStringLiteral(" (%1)").arg(n) + extension;
        names.insert(fileName.toLower());

        const QString path = folder + QLatin1Char('/') + fileName;
        if (format == DocumentFormats::Format::Html)
            body.setMetaInformation(QTextDocument::DocumentTitle, note.record.MyTitle);
        QString error;
        if (!DocumentFormats::write(path, format, body, note.record, &error)) {
            err << "plimnotes-tool: cannot write " << QDir::toNativeSeparators(path) << ": " << error << '\n';
            ++failures;
            continue;
        }
        ++written;
        out << folderName << '/' << fileName << '\n';
    }
    // The count is printed even when some notes failed.
    out << written << (written == 1 ? " note exported to " : " notes exported to ") << QDir::toNativeSeparators(target)
        << '\n';
    return failures == 0 ? ExitSuccess : ExitFailure;
}
