#include "app/NoteFiles.h"

#include "alarm/NoteAlarm.h"
#include "app/NoteTable.h"
#include "note/PlimNoteForm.h"
#include "note/PnRichEdit.h"
#include "platform/Clock.h"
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

bool NoteFiles::LoadNote(const QString& path)
{
    Anote* note = m_notes.current();
    if (!note || !QFile::exists(path))
        return false;
    note->hideNote();
    NoteRecord& record = note->record();
    const NoteFileIO::LoadOutcome outcome = NoteFileIO::load(path, record, note->RT1()->document());
    if (outcome != NoteFileIO::LoadOutcome::Loaded)
        return false;
    // A text or RTF file brings only its text and name; any other file is a note file by its trailer.
    if (NotebookStore::hasExtension(path, QStringLiteral(".TXT")) ||
        NotebookStore::hasExtension(path, QStringLiteral(".RTF"))) {
        note->setMyTitle(record.MyTitle);
        return true;
    }
    note->applyRecord();
    note->markSaved();
    if (NoteAlarm* alarm = note->alarm())
        alarm->CheckAlarm();
    return true;
}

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

bool NoteFiles::saveIntoStore(int slot, QString* error)
{
    Anote* note = m_notes.at(slot);
    if (!note)
        return false;
    note->captureWindowState();
    NoteRecord& record = note->record();
    const QString target = freshFileName(slot);
    // The note's only file is never moved to a name that the next start would not load.
    if (!m_store.isOpenNoteName(target, note->bookName())) {
        if (error)
            *error = QStringLiteral("no usable file name for this note");
        return false;
    }
    carryFileTo(record, target);
    if (!NoteFileIO::save(target, record, *note->RT1()->document(), error))
        return false;
    const QString previous = record.Fname;
    record.Fname = target;
    note->markSaved();
    // Only when the old file could not take the new name does it still exist beside the new one.
    if (previous != target && m_store.holds(previous) && QFile::exists(previous))
        QFile::remove(previous);
    return true;
}

// Every store save gives the note a new file name. Moving the old file to that name first and
// then replacing it whole means a crash at any instant leaves the note in exactly one file, with
// either its old text or its new one: never two files that would load as two notes.
void NoteFiles::carryFileTo(NoteRecord& record, const QString& target) const
{
    const QString previous = record.Fname;
    if (previous == target || !m_store.holds(previous) || !QFileInfo::exists(previous))
        return;
    if (SafeFile::moveAtomically(previous, target))
        record.Fname = target;
}

bool NoteFiles::SaveNote(const QString& path, QString* error)
{
    Anote* note = m_notes.current();
    if (!note)
        return false;
    if (path.isEmpty())
        return saveIntoStore(m_notes.CurNote, error);
    note->captureWindowState();
    note->record().ExportFname = path;
    if (!NoteFileIO::save(path, note->record(), *note->RT1()->document(), error))
        return false;
    return true;
}
