#pragma once

#include <QString>

class Clock;
class NoteTable;
class NotebookStore;
struct NoteRecord;

// Reads and writes the files of the notes in the note table. A store save replaces the note's file
// whole, keeping its name while the note keeps its title and book. A retitled or moved note's old
// file first moves to the new name in one step and is then replaced, so a crash or a failed save
// leaves the note's old text on disk (under the old or the new name), never two files, and a
// failed save keeps its changes in memory.
class NoteFiles final {
public:
    NoteFiles(NoteTable& notes, const NotebookStore& store, const Clock& clock);

    // Reads the file at `path` into the current note. False when there is no file or no trailer,
    // or the file is not one to read (too large, not a regular file), with the reason in `why`;
    // the note then stays hidden with whatever body could be read.
    bool LoadNote(const QString& path, QString* why = nullptr);

    // Saves the current note: an empty path saves into the store (a new file name that the old
    // file moves to first); any other path exports the whole note there and becomes ExportFname.
    bool SaveNote(const QString& path, QString* error = nullptr);

    // A fresh store file name for the note in `slot`; it also becomes the note's Fname.
    QString NewNoteFileName(int slot);

    bool saveIntoStore(int slot, QString* error = nullptr);

private:
    QString freshFileName(int slot) const;

    NoteTable& m_notes;
    const NotebookStore& m_store;
    const Clock& m_clock;
};
