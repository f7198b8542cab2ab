#pragma once

#include "store/NoteRecord.h"

#include <QList>
#include <QString>

class NotebookStore;
class QTextDocument;

// One note file of the store as the tool sees it: where it is, whether it is closed, the record
// its trailer holds and, when it does not read completely, why.
struct StoreNote {
    QString book;
    QString path;
    bool closed = false;
    NoteRecord record;
    // Empty when the file reads completely. Otherwise the reason, and `readable` tells whether
    // the program would still load it (a trailer value that does not convert only loses fields).
    QString problem;
    bool readable = true;
    // False for what is not a regular file under a note's name (a device, a pipe, a socket, a
    // link to nothing): nothing of it is read, and the commands report it instead of listing it.
    bool isFile = true;
    // The body is RTF; without it the program would open the note empty.
    bool hasText = true;
};

// Reads the note files of a store without changing anything in it. The program itself only
// reads ".PN2" files at start; closed ".PND" files hold the same content and are read the same way.
namespace StoreNotes {

// Every book's note files: books sorted by name, each book's files sorted by file name,
// open notes before closed ones when `withClosed`.
QList<StoreNote> locate(const NotebookStore& store, bool withClosed);

// Reads the file of `note` into its record and, when `body` is given, its rich text into `body`.
// Sets `problem` and `readable`; returns `readable`.
bool read(StoreNote& note, QTextDocument* body = nullptr);

} // namespace StoreNotes
