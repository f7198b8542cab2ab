/*
 * Builds the default note font from the preferences and provides the ToolSupport helpers the
 * commands share. These are a check that the store root is a folder, store-relative paths for
 * display, and a bounded read of a note file whose outcomes become reasons worded for reports.
 */
#include "tool/ToolContext.h"

#include "store/NoteFileIO.h"
#include "store/NotebookStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

QFont ToolContext::noteFont() const
{
    const NewNoteLook& look = preferences.look;
    QFont font(look.FontName);
    // A size of 0 or less would be an invalid point size for QFont, so it becomes 1.
    font.setPointSize(std::max(1, look.FontSize));
    font.setBold(look.bold);
    font.setItalic(look.italic);
    font.setUnderline(look.underline);
    return font;
}

namespace ToolSupport {

bool requireStore(const NotebookStore& store, QTextStream& err)
{
    if (QFileInfo(store.rootPath()).isDir())
        return true;
    err << "plimnotes-tool: there is no note store at " << QDir::toNativeSeparators(store.rootPath())
        << " (set PLIMNOTES_HOME to the directory that holds NoteBooks)\n";
    return false;
}

QString storeRelative(const NotebookStore& store, const QString& path)
{
    // A path outside the store comes back with leading "../" parts.
    return QDir(store.rootPath()).relativeFilePath(path);
}

bool readBounded(const QString& path, QByteArray* bytes, QString* error)
{
    QString reason;
    // Used only to word the reason after a failed read: whether the path is a link or a folder,
    // and its size.
    const QFileInfo info(path);
    switch (NoteFileIO::readNoteFile(path, bytes, &reason)) {
    case NoteFileIO::ReadOutcome::Read:
        return true;
    case NoteFileIO::ReadOutcome::Missing:
        *error =
            info.isSymLink() ? QStringLiteral("a link to a file that does not exist") : QStringLiteral("no such file");
        break;
    case NoteFileIO::ReadOutcome::NotAFile:
        *error = info.isDir() ? QStringLiteral("a folder, not a file")
                              : QStringLiteral("not a regular file (a device, a pipe or a socket); not read");
        break;
    case NoteFileIO::ReadOutcome::TooLarge:
        *error = QStringLiteral("%1 bytes, more than any note can be (%2 bytes); not read")
                     .arg(info.size())
                     .arg(NoteFileIO::MaxNoteFileBytes);
        break;
    case NoteFileIO::ReadOutcome::Unreadable:
        *error = QStringLiteral("cannot be read: ") + reason;
        break;
    }
    return false;
}

} // namespace ToolSupport
