#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class NotebookStore;

// A save that a crash or a kill cut short leaves one of two traces in a book's directory: the
// temporary file of a safe write (the note's complete new text, or a part of it), or the record of
// a move to another file system. Start-up finishes or undoes each before the notes are read, so
// that every note loads once, with the newest text that was completely written.
namespace InterruptedSaves {

// What recovery did, a line per file, for the log.
struct Recovery {
    QStringList completed;    // a whole new text put in place of its note's file
    QStringList removed;      // a cut temporary file, a move record, or a note's old file after its move
    QStringList keptAsClosed; // an older version's whole temporary file, now a closed note of its book
};

// Gives a note's file the name `to` where one rename cannot (another file system): `bytes` are
// written to `to`, then `from` is removed. A record beside `from` names `to` while both exist, so
// that after a crash in between the next start keeps the note once.
bool moveByWriting(const QString& from, const QString& to, const QByteArray& bytes, QString* error = nullptr);

// Finishes or undoes the interrupted saves in every book of the store. An older version's
// temporary file cannot be told from a copy the user keeps beside a note: a whole one becomes a
// closed note of its own, never replacing anything, and any other is left alone.
Recovery recover(const NotebookStore& store);

// The name of the record that a move of `from` leaves until it is done.
QString moveRecordOf(const QString& from);

} // namespace InterruptedSaves
