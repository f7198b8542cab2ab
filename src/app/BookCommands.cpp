/*
 * Carries out the note list's notebook commands against three shared pieces reached through
 * NoteListContext: the NotebookStore for directories and files, the NoteTree lines, and the table
 * of open notes. Most commands check the selected line's kind first, ask or warn the user through
 * the Prompter, and change the directories or files on disk before the tree lines. The
 * closed-notes view is a flag in the context that toggleClosedNotes flips between adding file
 * lines under every book and removing them again.
 */
#include "app/BookCommands.h"

#include "app/NoteFiles.h"
#include "app/NoteTable.h"
#include "app/NoteTree.h"
#include "note/PlimNoteForm.h"
#include "platform/Prompter.h"
#include "prefs/Preferences.h"
#include "store/LocalPath.h"
#include "store/NoteFileNames.h"
#include "store/NotebookStore.h"

#include <QApplication>
#include <QFileInfo>
#include <QTreeWidget>

namespace {

const QString kBookDirectoryRole = QStringLiteral("bookDirectory");

QString replaceDirectory(const QString& path, const QString& oldDirectory, const QString& newDirectory)
{
    // Only paths inside the old directory change: with old "/n/Work" and new "/n/Jobs",
    // "/n/Work/a.PN2" becomes "/n/Jobs/a.PN2", while "/n/Workshop/a.PN2" stays as it is.
    if (!path.startsWith(oldDirectory + QLatin1Char('/')))
        return path;
    return newDirectory + path.mid(oldDirectory.size());
}

} // namespace

void BookCommands::newBook()
{
    const std::optional<QString> answer =
        m_context.prompter.inputText(QStringLiteral("New notebook"), QStringLiteral("Name of notebook"), QString());
    // No answer or an empty name does nothing and asks no more.
    if (!answer || answer->isEmpty())
        return;
    const QString name = *answer;
    switch (m_context.store.createBook(name)) {
    case NotebookStore::BookResult::AlreadyExists:
        m_context.prompter.message(QStringLiteral("NoteBook already exists"), name + QStringLiteral(" already exists"));
        return;
    case NotebookStore::BookResult::InvalidName:
        m_context.prompter.message(QStringLiteral("Not a notebook name"),
                                   QStringLiteral("A notebook name cannot be \".\" or \"..\", be empty, or hold "
                                                  "\"/\" or \"\\\".\r\nPlease choose another name."));
        return;
    case NotebookStore::BookResult::Failed:
        m_context.prompter.message(QStringLiteral("NoteBook not created"),
                                   QStringLiteral("Could not create the folder for ") + name);
        return;
    case NotebookStore::BookResult::Done:
        m_context.tree.select(m_context.tree.addBook(name));
        return;
    }
}

bool BookCommands::renameBook(QTreeWidgetItem* book, const QString& newName)
{
    // The name stored under Qt::UserRole is what the store knows the book by; the shown text is
    // not used here.
    const QString oldName = book->data(NoteTree::TitleColumn, Qt::UserRole).toString();
    if (newName.isEmpty())
        return false;
    // The same name counts as accepted and touches nothing on disk.
    if (newName == oldName)
        return true;
    // Taken before the rename so the old directory is known for rewriting paths.
    const QString oldDirectory = m_context.store.bookDirectory(oldName);
    if (m_context.store.renameBook(oldName, newName) != NotebookStore::BookResult::Done)
        return false;
    // The line's stored name changes only once the store has renamed the directory.
    book->setData(NoteTree::TitleColumn, Qt::UserRole, newName);
    followRenamedDirectory(book, oldDirectory, m_context.store.bookDirectory(newName));
    return true;
}

// Every open note of the book keeps naming its real file, and every closed line its real path.
void BookCommands::followRenamedDirectory(QTreeWidgetItem* book, const QString& oldDirectory,
                                          const QString& newDirectory)
{
    // Only direct children of the book are visited.
    for (int i = 0; i < book->childCount(); ++i) {
        QTreeWidgetItem* line = book->child(i);
        if (NoteTree::kindOf(line) == NoteTree::Kind::ClosedNote) {
            line->setText(NoteTree::ClosedFileColumn,
                          replaceDirectory(line->text(NoteTree::ClosedFileColumn), oldDirectory, newDirectory));
        } else if (Anote* note = m_context.notes.at(NoteTree::slotOf(line))) {
            note->record().Fname = replaceDirectory(note->record().Fname, oldDirectory, newDirectory);
            // The note's title bar hint follows its changed file name.
            note->refreshTitleBarHint();
        }
    }
}

void BookCommands::deleteSelectedBook()
{
    QTreeWidgetItem* book = m_context.tree.selected();
    if (NoteTree::kindOf(book) != NoteTree::Kind::Book)
        return;
    const QString name = book->text(NoteTree::TitleColumn);
    // A book with lines under it is never deleted; the user hears why only when warnings are on.
    if (book->childCount() > 0) {
        if (m_context.prefs.Warn)
            m_context.prompter.message(name + QStringLiteral(" not empty"),
                                       QStringLiteral("Cannot delete a non-empty NoteBook"));
        return;
    }
    // Without warnings there is no confirmation either.
    if (m_context.prefs.Warn &&
        !m_context.prompter.question(QStringLiteral("Are you sure?"),
                                     QStringLiteral("Delete \"") + name + QStringLiteral("\" ?")))
        return;
    // On failure the line stays, so the tree still matches the disk.
    if (!m_context.store.removeBook(book->data(NoteTree::TitleColumn, Qt::UserRole).toString())) {
        m_context.prompter.message(
            QStringLiteral("File operation terminated"),
            QStringLiteral("Couldn't remove directory\rPossibly closed notes there. Show closed notes, then\rdelete "
                           "them before deleting this NoteBook,\ror just rename this NoteBook."));
        return;
    }
    delete book;
    m_context.playDeleteSound();
}

void BookCommands::toggleClosedNotes()
{
    QTreeWidget* widget = m_context.tree.widget();
    // The tree is hidden, under a busy cursor, while lines are added or removed, and shown again
    // only after the flag has flipped.
    widget->hide();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    if (m_context.showingClosed)
        removeClosedLines();
    else
        listClosedNotes();
    m_context.showingClosed = !m_context.showingClosed;
    QApplication::restoreOverrideCursor();
    widget->show();
}

void BookCommands::listClosedNotes()
{
    QTreeWidgetItem* root = m_context.tree.root();
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem* book = root->child(i);
        const QString directory = book->data(NoteTree::TitleColumn, Qt::UserRole).toString();
        // Each closed file gets a line titled from its file name and keeping its full path.
        for (const QString& path : m_context.store.closedNoteFiles(directory))
            m_context.tree.addClosedLine(
                book, LocalPath::forDisplay(NoteFileNames::titleFromFileName(QFileInfo(path).fileName())), path);
    }
}

void BookCommands::removeClosedLines()
{
    QTreeWidgetItem* root = m_context.tree.root();
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem* book = root->child(i);
        // Walking backwards keeps the indices still to visit valid as lines are deleted.
        for (int j = book->childCount() - 1; j >= 0; --j) {
            // Open notes' files waiting for a free window stay listed.
            QTreeWidgetItem* line = book->child(j);
            if (NoteTree::kindOf(line) == NoteTree::Kind::ClosedNote &&
                !NotebookStore::hasExtension(line->text(NoteTree::ClosedFileColumn), QStringLiteral(".PN2")))
                delete line;
        }
    }
}

void BookCommands::reopenSelected()
{
    QTreeWidgetItem* line = m_context.tree.selected();
    if (NoteTree::kindOf(line) != NoteTree::Kind::ClosedNote)
        return;
    const QString closedPath = line->text(NoteTree::ClosedFileColumn);
    if (!LocalPath::exists(closedPath))
        return;
    // A line may stand for an open note's file that start-up could not open for want of a free
    // window: that one needs no rename, only a window.
    const bool waitingForWindow = NotebookStore::hasExtension(closedPath, QStringLiteral(".PN2"));
    // Checked before any rename, so a closed file is never renamed open with no window to take it.
    if (m_context.notes.isFull()) {
        m_context.prompter.message(
            QStringLiteral("Re-open note"),
            QStringLiteral("No more than %1 notes can be open at once. Close a note first.").arg(NoteTable::kSlots));
        return;
    }
    // For a line waiting for a window this is the path it already has.
    const QString openPath = NotebookStore::withExtension(closedPath, QStringLiteral(".PN2"));
    if (!waitingForWindow && !LocalPath::rename(closedPath, openPath))
        return;
    if (!m_context.spawnNote(false))
        return;
    // The file is loaded from its open path, then the closed line goes.
    m_context.files.LoadNote(openPath);
    delete line;
    // A reopened note that shows is the one the user turned to.
    if (Anote* note = m_context.notes.current(); note && note->isVisible())
        note->showWithKeyboard();
}

void BookCommands::deleteSelectedClosed()
{
    QTreeWidgetItem* line = m_context.tree.selected();
    if (NoteTree::kindOf(line) != NoteTree::Kind::ClosedNote)
        return;
    if (m_context.prefs.Warn && !m_context.prompter.question(QStringLiteral("Delete closed note"),
                                                             QStringLiteral("Permanently delete this closed note?")))
        return;
    const QString path = line->text(NoteTree::ClosedFileColumn);
    LocalPath::remove(path);
    // Found before the delete, while the line is still in the tree, so the selection can move to
    // the next line.
    QTreeWidgetItem* following = m_context.tree.widget()->itemBelow(line);
    delete line;
    if (following)
        m_context.tree.select(following);
    m_context.playDeleteSound();
}
