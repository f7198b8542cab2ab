/*
 * Maps a book name to a directory under "NoteBooks" in the program directory, lists a book's note
 * files by extension, creates, renames and removes book directories, and picks the file a note is
 * saved to. A note file name is built from the cleaned, byte-limited title, "__", the window
 * number and a timestamp, with "_2", "_3"… appended while the name is taken. noteFileFor keeps the
 * current file when it already lies in the book and starts with the same title prefix; otherwise
 * it asks newNoteFileName for a fresh one.
 */
#include "store/NotebookStore.h"

#include "store/LocalPath.h"
#include "store/NoteFileNames.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kRootName = QStringLiteral("NoteBooks");
}

// Cleaning drops a trailing separator, so "/opt/app/" becomes "/opt/app" and rootPath gives
// "/opt/app/NoteBooks" without a doubled slash.
NotebookStore::NotebookStore(const QString& programDirectory)
    : m_programDirectory(QDir::cleanPath(programDirectory))
{}

QString NotebookStore::rootPath() const
{
    return m_programDirectory + QLatin1Char('/') + kRootName;
}

QString NotebookStore::bookDirectory(const QString& book) const
{
    return rootPath() + QLatin1Char('/') + book;
}

bool NotebookStore::ensureRoot() const
{
    return QDir().mkpath(rootPath());
}

QStringList NotebookStore::books() const
{
    return LocalPath::entries(rootPath(), LocalPath::Entries::Directories);
}

QStringList NotebookStore::noteFiles(const QString& book, const QString& extension) const
{
    QStringList paths;
    // The trailing slash lets each listed name be appended directly to form a full path.
    const QString directory = bookDirectory(book) + QLatin1Char('/');
    for (const QString& name : LocalPath::entries(directory, LocalPath::Entries::Files)) {
        // The test looks only at the last four characters, in any letter case, so "a.pn2" and
        // "a.PN2" both count as open notes.
        if (hasExtension(name, extension))
            paths.append(directory + name);
    }
    return paths;
}

QStringList NotebookStore::openNoteFiles(const QString& book) const
{
    return noteFiles(book, QStringLiteral(".PN2"));
}

QStringList NotebookStore::closedNoteFiles(const QString& book) const
{
    return noteFiles(book, QStringLiteral(".PND"));
}

bool NotebookStore::isValidBookName(const QString& name)
{
    // Blank names, "." and ".." would name the root or its parent rather than a book directory.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A separator would reach a deeper or different directory, and no file system name can hold a
    // NUL character.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

NotebookStore::BookResult NotebookStore::createBook(const QString& name) const
{
    if (!isValidBookName(name))
        return BookResult::InvalidName;
    const QString directory = bookDirectory(name);
    // Any existing entry under that name, file or directory, is reported rather than touched.
    if (LocalPath::exists(directory))
        return BookResult::AlreadyExists;
    // The root is made first so the very first book also succeeds; the && skips the book directory
    // when that fails.
    return ensureRoot() && LocalPath::makeDirectory(directory) ? BookResult::Done : BookResult::Failed;
}

NotebookStore::BookResult NotebookStore::renameBook(const QString& oldName, const QString& newName) const
{
    if (!isValidBookName(newName))
        return BookResult::InvalidName;
    const QString oldDirectory = bookDirectory(oldName);
    // Nothing to move counts as success, but only after the new name has passed validation.
    if (oldName == newName || !LocalPath::isDirectory(oldDirectory))
        return BookResult::Done;
    // A change of letter case alone is a real rename on this file system; it goes through a
    // temporary name so that it also works where names compare without case.
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0) {
        // For example "Work" to "work" goes "Work" → "Work.renaming" → "work".
        const QString interim = bookDirectory(oldName + QStringLiteral(".renaming"));
        if (!LocalPath::rename(oldDirectory, interim))
            return BookResult::Failed;
        if (LocalPath::rename(interim, bookDirectory(newName)))
            return BookResult::Done;
        // If the second step fails, the interim directory is put back under its old name; the
        // result is Failed either way.
        LocalPath::rename(interim, oldDirectory);
        return BookResult::Failed;
    }
    // A different book already using the new name is never replaced.
    if (LocalPath::exists(bookDirectory(newName)))
        return BookResult::AlreadyExists;
    return LocalPath::rename(oldDirectory, bookDirectory(newName)) ? BookResult::Done : BookResult::Failed;
}

bool NotebookStore::holds(const QString& path) const
{
    if (path.isEmpty())
        return false;
    // The trailing slash keeps a sibling such as "NoteBooksOld/x" from matching, and excludes the
    // root itself; both sides are made absolute and cleaned so ".." steps compare correctly.
    const QString root = QDir::cleanPath(QFileInfo(rootPath()).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

bool NotebookStore::isOpenNoteName(const QString& path, const QString& book) const
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // A bare ".PN2" has no name before the extension and is rejected.
    if (!hasExtension(name, QStringLiteral(".PN2")) || name.size() <= 4 || name.contains(QChar(0)))
        return false;
    // Only the parent directory is compared, so a file in a subfolder of the book does not
    // qualify.
    return QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QFileInfo(bookDirectory(book)).absoluteFilePath());
}

bool NotebookStore::removeBook(const QString& name) const
{
    return LocalPath::removeDirectory(bookDirectory(name));
}

namespace {

// File names hold at most 255 bytes; the rest of the name needs about 30. A longer title stays whole
// in the note itself, only its file name is cut.
constexpr int MaxTitleBytesInFileName = 200;

QString titleForFileName(const QString& title)
{
    // An empty title first becomes its tree-line text, then is cleaned like any other title.
    const QString name = NoteFileNames::CleanFileName(NoteFileNames::lineTextForTitle(title));
    int bytes = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char32_t u = name.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(u) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        // The UTF-8 length of each character: ASCII 1 byte, below U+0800 2, a surrogate pair 4,
        // anything else 3.
        const int size = pair ? 4 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        // The cut falls before the character that would pass the limit, so a pair is never split:
        // 199 ASCII characters followed by "é" (2 bytes) would reach 201, so only the 199 are
        // kept.
        if (bytes + size > MaxTitleBytesInFileName)
            return name.left(i);
        bytes += size;
        // The low half of a pair was already counted with its high half.
        if (pair)
            ++i;
    }
    return name;
}

} // namespace

QString NotebookStore::newNoteFileName(const QString& book, const QString& title, int windowNumber,
                                       const QDateTime& when, const QString& currentFile) const
{
    // The result looks like "<root>/Work/Shop__3_" followed by six date digits, "_" and six time
    // digits.
    const QString stem = bookDirectory(book) + QLatin1Char('/') + titleForFileName(title) + QStringLiteral("__") +
                         QString::number(windowNumber) + when.toString(QStringLiteral("_MMddyy_HHmmss"));
    QString candidate = stem + QStringLiteral(".PN2");
    // The loop stops at the first name that is free or is the note's own file; "stem.PN2" taken
    // gives "stem_2.PN2".
    for (int extra = 2; LocalPath::exists(candidate) && candidate != currentFile; ++extra)
        candidate = stem + QLatin1Char('_') + QString::number(extra) + QStringLiteral(".PN2");
    return candidate;
}

QString NotebookStore::noteFileFor(const QString& book, const QString& title, int windowNumber, const QDateTime& when,
                                   const QString& currentFile) const
{
    const QString prefix = titleForFileName(title) + QStringLiteral("__");
    // The prefix includes "__", so a note titled "Shop" never keeps a file named "Shopping__…"; a
    // changed title always yields a new name.
    if (isOpenNoteName(currentFile, book) && QFileInfo(currentFile).fileName().startsWith(prefix))
        return currentFile;
    return newNoteFileName(book, title, windowNumber, when, currentFile);
}

QString NotebookStore::withExtension(const QString& path, const QString& extension)
{
    // Assumes a four-character extension: "a.PN2" with ".PND" gives "a.PND".
    return path.left(path.size() - 4) + extension;
}

bool NotebookStore::hasExtension(const QString& path, const QString& extension)
{
    // A path shorter than four characters is compared whole.
    return path.right(4).compare(extension, Qt::CaseInsensitive) == 0;
}
