/*
 * Loads note files into the current note's window and saves notes into the notebook store or to an
 * export path. LoadNote and SaveNote work on the note NoteTable marks current, while saveIntoStore
 * and NewNoteFileName take a slot. The store derives file names from the book, the title, the
 * slot, the clock's time and the existing Fname. saveIntoStore renames the note's old file to the
 * new name before writing over it, so a retitle or a move writes over one file rather than leaving
 * a second.
 */
#include "app/NoteFiles.h"

#include "alarm/NoteAlarm.h"
#include "app/NoteTable.h"
#include "note/PlimNoteForm.h"
#include "note/PnRichEdit.h"
#include "platform/Clock.h"
#include "store/InterruptedSaves.h"
#include "store/LocalPath.h"
#include "store/NoteFileIO.h"
#include "store/NotebookStore.h"
#include "store/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

NoteFiles::NoteFiles(NoteTable& notes, const NotebookStore& store, const Clock& clock)
    : m_notes(notes)
    , m_store(store)
    , m_clock(clock)
{}

namespace {

// Turns a failed load outcome into the reason text shown to the user; Loaded, the success case,
// gives an empty string. TooLarge states the limit in megabytes by shifting the byte limit right
// by 20 bits, so a limit of 8 388 608 bytes would read as 8.
QString reasonFor(NoteFileIO::LoadOutcome outcome)
{
    switch (outcome) {
    case NoteFileIO::LoadOutcome::Missing:
        return QStringLiteral("cannot be read");
    case NoteFileIO::LoadOutcome::NoTrailer:
        return QStringLiteral("not a note file, or damaged");
    case NoteFileIO::LoadOutcome::TooLarge:
        return QStringLiteral("larger than %1 MB, not read").arg(NoteFileIO::MaxNoteFileBytes >> 20);
    case NoteFileIO::LoadOutcome::NotAFile:
        return QStringLiteral("not a regular file, not read");
    case NoteFileIO::LoadOutcome::Loaded:
        break;
    }
    return QString();
}

} // namespace

// Works on whichever note is current, so the caller spawns or selects the note first. A path that
// does not exist is refused before the note is touched. Otherwise the note is hidden before its
// record and body are read, and it stays hidden on every failure after that point.
bool NoteFiles::LoadNote(const QString& path, QString* why)
{
    Anote* note = m_notes.current();
    if (!note)
        return false;
    if (!LocalPath::exists(path)) {
        if (why)
            *why = reasonFor(NoteFileIO::LoadOutcome::Missing);
        return false;
    }
    note->hideNote();
    NoteRecord& record = note->record();
    const NoteFileIO::LoadOutcome outcome = NoteFileIO::load(path, record, note->RT1()->document());
    if (outcome != NoteFileIO::LoadOutcome::Loaded) {
        if (why)
            *why = reasonFor(outcome);
        return false;
    }
    // A text or RTF file brings only its text and name; any other file is a note file by its trailer.
    if (NotebookStore::hasExtension(path, QStringLiteral(".TXT")) ||
        NotebookStore::hasExtension(path, QStringLiteral(".RTF"))) {
        // A text or RTF import takes only the title that the load put in the record. The record is
        // not applied to the window and the note is not marked saved here.
        note->setMyTitle(record.MyTitle);
        return true;
    }
    // A note file: the record's settings are applied to the window, the note counts as unchanged
    // because it matches its file, and any alarm it carries is checked at once.
    note->applyRecord();
    note->markSaved();
    if (NoteAlarm* alarm = note->alarm())
        alarm->CheckAlarm();
    return true;
}

// Expects an occupied slot: the note is used without a null check, and NewNoteFileName checks it
// first. The current Fname goes to the store with the other parts of the name.
QString NoteFiles::freshFileName(int slot) const
{
    const Anote* note = m_notes.at(slot);
    return m_store.newNoteFileName(note->bookName(), note->MyTitle(), slot, m_clock.now(), note->record().Fname);
}

QString NoteFiles::NewNoteFileName(int slot)
{
    Anote* note = m_notes.at(slot);
    if (!note)
        return QString();
    note->record().Fname = freshFileName(slot);
    return note->record().Fname;
}

// Writes the note in `slot` under the name the store derives for it now. It refuses a name the
// store would not load as an open note of that book, and it marks the note saved only after a
// write succeeds.
bool NoteFiles::saveIntoStore(int slot, QString* error)
{
    Anote* note = m_notes.at(slot);
    if (!note)
        return false;
    note->captureWindowState();
    NoteRecord& record = note->record();
    const QTextDocument& body = *note->RT1()->document();
    const QString target = m_store.noteFileFor(note->bookName(), note->MyTitle(), slot, m_clock.now(), record.Fname);
    // The note's only file is never moved to a name that the next start would not load.
    if (!m_store.isOpenNoteName(target, note->bookName())) {
        if (error)
            *error = QStringLiteral("no usable file name for this note");
        return false;
    }
    // Moves the old file only when the name changes, the store holds the old path, and that file
    // still exists. A note whose file has not been written yet has nothing to move.
    const QString previous = record.Fname;
    if (previous != target && m_store.holds(previous) && LocalPath::exists(previous)) {
        if (SafeFile::moveAtomically(previous, target)) {
            // The old text under the new name, until the write below replaces it.
            record.Fname = target;
        } else {
            // Another file system holds the book: the new file is written, then the old one goes.
            if (!InterruptedSaves::moveByWriting(previous, target, NoteFileIO::compose(target, record, body), error))
                return false;
            record.Fname = target;
            note->markSaved();
            return true;
        }
    }
    // Reached after an atomic rename or with no rename at all. If this write fails, Fname keeps
    // the value the rename set and the note stays unsaved, so the next try writes to the same
    // name.
    if (!NoteFileIO::save(target, record, body, error))
        return false;
    record.Fname = target;
    note->markSaved();
    return true;
}

bool NoteFiles::SaveNote(const QString& path, QString* error)
{
    Anote* note = m_notes.current();
    if (!note)
        return false;
    // An empty path saves into the store and acts on CurNote's slot.
    if (path.isEmpty())
        return saveIntoStore(m_notes.CurNote, error);
    note->captureWindowState();
    // An export writes the record and body to `path` and leaves Fname untouched. ExportFname is
    // set before the write, and the note's saved state is not changed here.
    note->record().ExportFname = path;
    if (!NoteFileIO::save(path, note->record(), *note->RT1()->document(), error))
        return false;
    return true;
}
