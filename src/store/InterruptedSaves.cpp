#include "store/InterruptedSaves.h"

#include "store/LocalPath.h"
#include "store/NoteFile.h"
#include "store/NoteFileIO.h"
#include "store/NotebookStore.h"
#include "store/SafeFile.h"

namespace InterruptedSaves {

namespace {

const QString kMoveRecordSuffix = QStringLiteral(".moving-to");

bool isNoteFileName(const QString& path)
{
    return NotebookStore::hasExtension(path, QStringLiteral(".PN2")) ||
           NotebookStore::hasExtension(path, QStringLiteral(".PND"));
}

bool isWholeNoteFile(const QString& path)
{
    QByteArray bytes;
    return NoteFileIO::readNoteFile(path, &bytes) == NoteFileIO::ReadOutcome::Read && NoteFile::isWhole(bytes);
}

// The move record names its target inside the store; anything else it might say is not followed.
QString moveTarget(const NotebookStore& store, const QString& record)
{
    QByteArray bytes;
    if (NoteFileIO::readNoteFile(record, &bytes) != NoteFileIO::ReadOutcome::Read)
        return QString();
    const QString target = QString::fromUtf8(bytes).trimmed();
    return store.holds(target) && isNoteFileName(target) ? target : QString();
}

// A record whose target was written completely: the old file goes. Otherwise the move never
// happened and the old file stays the note.
void finishMove(const NotebookStore& store, const QString& record, Recovery& recovery)
{
    const QString from = record.left(record.size() - kMoveRecordSuffix.size());
    const QString target = moveTarget(store, record);
    if (!target.isEmpty() && isWholeNoteFile(target) && LocalPath::exists(from) && LocalPath::remove(from))
        recovery.removed.append(from);
    if (LocalPath::remove(record))
        recovery.removed.append(record);
}

// A whole temporary file holds newer text than the file it was to replace (the rename over it is
// the last step of a save); a cut one holds less than that file.
void finishWrite(const QString& temporary, Recovery& recovery)
{
    const QString target = SafeFile::targetOfTemporary(temporary);
    if (isWholeNoteFile(temporary)) {
        if (SafeFile::replace(temporary, target))
            recovery.completed.append(target);
        return;
    }
    if (LocalPath::remove(temporary))
        recovery.removed.append(temporary);
}

// A free closed-note name beside `target` that still reads back the target's title.
QString recoveredName(const QString& target)
{
    const QString stem = target.left(target.size() - 4) + QStringLiteral("_recovered");
    QString candidate = stem + QStringLiteral(".PND");
    for (int extra = 2; LocalPath::exists(candidate); ++extra)
        candidate = stem + QLatin1Char('_') + QString::number(extra) + QStringLiteral(".PND");
    return candidate;
}

void keepOlderTemporary(const QString& temporary, Recovery& recovery)
{
    if (!isWholeNoteFile(temporary))
        return;
    const QString closed = recoveredName(SafeFile::targetOfOlderTemporary(temporary));
    if (LocalPath::rename(temporary, closed))
        recovery.keptAsClosed.append(closed);
}

} // namespace

QString moveRecordOf(const QString& from)
{
    return from + kMoveRecordSuffix;
}

bool moveByWriting(const QString& from, const QString& to, const QByteArray& bytes, QString* error)
{
    const QString record = moveRecordOf(from);
    if (!SafeFile::write(record, to.toUtf8(), error))
        return false;
    if (!SafeFile::write(to, bytes, error)) {
        LocalPath::remove(record);
        return false;
    }
    // The note is now whole at `to`; a failure from here on leaves the record for the next start.
    if (LocalPath::remove(from) || !LocalPath::exists(from))
        LocalPath::remove(record);
    return true;
}

Recovery recover(const NotebookStore& store)
{
    Recovery recovery;
    const QStringList books = store.books();
    const auto filesOf = [&store](const QString& book) {
        const QString directory = store.bookDirectory(book) + QLatin1Char('/');
        QStringList paths;
        for (const QString& name : LocalPath::entries(directory, LocalPath::Entries::Files))
            paths.append(directory + name);
        return paths;
    };
    // Writes first, in every book: the target of a move in one book may still be a temporary
    // file in another.
    for (const QString& book : books) {
        for (const QString& path : filesOf(book)) {
            if (SafeFile::isTemporaryName(path) && isNoteFileName(SafeFile::targetOfTemporary(path)))
                finishWrite(path, recovery);
            else if (SafeFile::isOlderTemporaryName(path) && isNoteFileName(SafeFile::targetOfOlderTemporary(path)))
                keepOlderTemporary(path, recovery);
        }
    }
    for (const QString& book : books) {
        for (const QString& path : filesOf(book)) {
            if (path.endsWith(kMoveRecordSuffix) && isNoteFileName(path.chopped(kMoveRecordSuffix.size())))
                finishMove(store, path, recovery);
        }
    }
    return recovery;
}

} // namespace InterruptedSaves
