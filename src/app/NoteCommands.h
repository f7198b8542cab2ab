#pragma once

#include "app/NoteListContext.h"

#include <QString>

class Anote;
class QTreeWidgetItem;

// The note commands of the note list and the note menu that work on the current note: close or
// delete it, give it a title, save it now, import a file as a new note, export it, move it to
// another book.
class NoteCommands final {
public:
    explicit NoteCommands(NoteListContext& context)
        : m_context(context)
    {}

    void closeOrDeleteCurrent();
    void retitleCurrent();
    void quickSaveCurrent();
    void importFile();
    void exportCurrent();
    // Moves the current note to `book`: its line goes there and its file into the book's directory.
    void moveCurrentTo(QTreeWidgetItem* book, QTreeWidgetItem* sourceLine);

    // Where a file dialog starts: the folder of the file last imported or exported, at first the
    // program directory; never inside the store.
    QString dialogStartDirectory() const;

private:
    void rememberDialogDirectory(const QString& path);

    bool saveCurrentOrReport();
    void confirmImportedProgram(Anote& note);

    NoteListContext& m_context;
    QString m_lastDialogDirectory;
};
