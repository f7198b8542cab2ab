#pragma once

#include "app/NoteListContext.h"

#include <QString>

class QTreeWidgetItem;

// The notebook commands of the note list: new, rename and delete books, and the closed notes
// they hold (list them, reopen one, delete one).
class BookCommands final {
public:
    explicit BookCommands(NoteListContext& context)
        : m_context(context)
    {}

    void newBook();
    // Renames the book's directory; false refuses the new name and the line keeps the old one.
    bool renameBook(QTreeWidgetItem* book, const QString& newName);
    void deleteSelectedBook();

    void toggleClosedNotes();
    void listClosedNotes();
    void removeClosedLines();
    void reopenSelected();
    // The Delete key on a closed note's line.
    void deleteSelectedClosed();

private:
    void followRenamedDirectory(QTreeWidgetItem* book, const QString& oldDirectory, const QString& newDirectory);

    NoteListContext& m_context;
};
