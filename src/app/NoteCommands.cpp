#include "app/NoteCommands.h"

#include "alarm/OpenDialogCount.h"
#include "app/NoteFiles.h"
#include "app/NoteTable.h"
#include "app/NoteTree.h"
#include "note/PlimNoteForm.h"
#include "note/PnRichEdit.h"
#include "platform/Prompter.h"
#include "prefs/Preferences.h"
#include "store/LocalPath.h"
#include "store/NoteFileIO.h"
#include "store/NoteFileNames.h"
#include "store/NotebookStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>
#include <QTreeWidgetItem>

namespace {

const QStringList kFileFilters = {
    QStringLiteral("Plim Note (*.PN2)|*.PN2"),
    QStringLiteral("Richtext file (*.RTF)|*.RTF"),
    QStringLiteral("Text file (*.TXT)|*.TXT"),
};

// One spelling for a directory reached through links or written with "..".
QString comparablePath(const QString& directory)
{
    const QString canonical = QFileInfo(directory).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(directory) : canonical;
}

} // namespace

// The file dialogs of the desktop the program comes from move the process's current directory to
// the folder of the file chosen, and the program starts with its own directory as the current one.
// Here the current directory is wherever the program was started from, so the dialogs keep their
// own.
QString NoteCommands::dialogStartDirectory() const
{
    if (m_lastDialogDirectory.isEmpty())
        return m_context.programDirectory;
    // Letter case aside, as the store's own directory names are compared.
    const QString store = comparablePath(m_context.store.rootPath());
    if (m_lastDialogDirectory.compare(store, Qt::CaseInsensitive) == 0 ||
        m_lastDialogDirectory.startsWith(store + u'/', Qt::CaseInsensitive))
        return m_context.programDirectory;
    return m_lastDialogDirectory;
}

void NoteCommands::rememberDialogDirectory(const QString& path)
{
    m_lastDialogDirectory = comparablePath(QFileInfo(path).absolutePath());
}

bool NoteCommands::saveCurrentOrReport()
{
    QString error;
    if (m_context.files.SaveNote(QString(), &error))
        return true;
    const Anote* note = m_context.notes.current();
    m_context.prompter.message(QStringLiteral("Note not saved"),
                               QStringLiteral("The note \"") +
                                   NoteFileNames::lineTextForTitle(note ? note->MyTitle() : QString()) +
                                   QStringLiteral("\" could not be saved:\r\n") + error +
                                   QStringLiteral("\r\nIts changes are kept; it will be saved again later."));
    return false;
}

void NoteCommands::closeOrDeleteCurrent()
{
    const int slot = m_context.notes.CurNote;
    Anote* note = m_context.notes.at(slot);
    if (!note)
        return;
    const bool deleting = m_context.prefs.ClsDel;
    if (m_context.prefs.Warn) {
        const bool yes =
            deleting ? m_context.prompter.question(
                           QStringLiteral("Delete note?"),
                           QStringLiteral("Permanently delete this note?\r\nIt will be gone forever.  Are you sure?"))
                     : m_context.prompter.question(
                           QStringLiteral("Close this note?"),
                           QStringLiteral("Close this note?\r\nYou can recover it later.  Are you sure?"));
        if (!yes)
            return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTreeWidgetItem* book = NoteTree::bookOf(note->MyTreeItem);
    const QString lineText = note->MyTreeItem ? note->MyTreeItem->text(NoteTree::TitleColumn) : QString();
    if (deleting) {
        LocalPath::remove(note->record().Fname);
    } else {
        // A note that cannot be written stays open rather than being closed with its changes lost.
        if (!saveCurrentOrReport()) {
            QApplication::restoreOverrideCursor();
            return;
        }
        const QString closedPath = NotebookStore::withExtension(note->record().Fname, QStringLiteral(".PND"));
        const bool renamed = LocalPath::rename(note->record().Fname, closedPath);
        if (renamed && m_context.showingClosed && book)
            m_context.tree.addClosedLine(book, lineText, closedPath);
    }

    delete note->MyTreeItem;
    m_context.notes.release(slot);
    m_context.notes.CurNote = m_context.notes.highestOccupiedSlot();
    m_context.showNoteCount(true);
    m_context.playDeleteSound();
    QApplication::restoreOverrideCursor();
}

void NoteCommands::retitleCurrent()
{
    Anote* note = m_context.notes.current();
    if (!note)
        return;
    OpenDialogCount::Guard dialogOpen;
    const QString current = note->MyTitle();
    // A cancelled prompt gives back the title it started with.
    const QString answer =
        m_context.prompter
            .inputText(QStringLiteral("New note title"), QStringLiteral("New title for ") + current, current)
            .value_or(current);
    if (answer.isEmpty())
        return;
    note->setMyTitle(answer);
    // Marked first, so a save that fails is retried with the later saves.
    note->markDirty();
    saveCurrentOrReport();
}

void NoteCommands::quickSaveCurrent()
{
    if (m_context.notes.current())
        saveCurrentOrReport();
}

void NoteCommands::importFile()
{
    // Holds alarms back until the user has agreed to what an imported alarm may start.
    OpenDialogCount::Guard dialogOpen;
    const QString path = m_context.prompter.openFileName(
        QStringLiteral("Select a Plim Note or text file to open"), dialogStartDirectory(),
        kFileFilters + QStringList{QStringLiteral("All files (*.*)|*")}, 2);
    if (path.isEmpty())
        return;
    rememberDialogDirectory(path);
    if (!m_context.spawnNote(false))
        return;
    const int slot = m_context.notes.CurNote;
    Anote* note = m_context.notes.at(slot);
    if (!m_context.files.LoadNote(path)) {
        delete note->MyTreeItem;
        m_context.notes.release(slot);
        m_context.notes.CurNote = m_context.notes.highestOccupiedSlot();
        m_context.showNoteCount(true);
        m_context.prompter.message(QStringLiteral("Import"),
                                   QStringLiteral("Could not read this file as a note:\r\n") + path);
        return;
    }
    // The note's file name points into the store before anything can save it, so that no save
    // ever treats the imported file as the note's own.
    m_context.files.NewNoteFileName(slot);
    confirmImportedProgram(*note);
    note->showWithKeyboard();
    note->markDirty();
}

void NoteCommands::exportCurrent()
{
    Anote* note = m_context.notes.current();
    if (!note)
        return;
    QString path = m_context.prompter.saveFileName(QStringLiteral("Save Plim Note, or Export to another format"),
                                                   dialogStartDirectory(),
                                                   NoteFileNames::CleanFileName(note->MyTitle()), kFileFilters, 2);
    if (path.isEmpty())
        return;
    rememberDialogDirectory(path);
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".RTF");
    note->captureWindowState();
    QString error;
    const bool whole = NotebookStore::hasExtension(path, QStringLiteral(".PN2"));
    if (!NoteFileIO::exportTo(path, note->record(), *note->RT1()->document(), &error)) {
        m_context.prompter.message(QStringLiteral("Export"),
                                   QStringLiteral("Could not write ") + path + QStringLiteral(":\r\n") + error);
        return;
    }
    if (whole)
        note->record().ExportFname = path;
}

void NoteCommands::moveCurrentTo(QTreeWidgetItem* book, QTreeWidgetItem* sourceLine)
{
    Anote* note = m_context.notes.current();
    if (!note || !book || !sourceLine)
        return;
    const int slot = NoteTree::slotOf(sourceLine);
    QTreeWidgetItem* moved = m_context.tree.addNoteLine(book, slot, sourceLine->text(NoteTree::TitleColumn));
    moved->setText(NoteTree::AlarmColumn, sourceLine->text(NoteTree::AlarmColumn));
    NoteTree::setLook(moved,
                      NoteTree::isHiddenLook(sourceLine) ? NoteTree::Look::HiddenNote : NoteTree::Look::ShownNote);
    note->MyTreeItem = moved;
    note->markDirty();
    note->refreshTitleBarHint();
    delete sourceLine;
    m_context.notes.CurNote = slot;
    m_context.tree.select(moved);
    saveCurrentOrReport();
}

// A note from elsewhere may carry an alarm that starts a program; it starts nothing until the
// user has seen the program's path and agreed.
void NoteCommands::confirmImportedProgram(Anote& note)
{
    AlarmFields& alarm = note.record().alarm;
    if (alarm.AlEXEfile.trimmed().isEmpty())
        return;
    const bool allowed = m_context.prompter.question(
        QStringLiteral("Imported alarm starts a program"),
        QStringLiteral("The alarm of the imported note \"") + NoteFileNames::lineTextForTitle(note.MyTitle()) +
            QStringLiteral("\" starts this program when it rings:\r\n\r\n") + alarm.AlEXEfile +
            QStringLiteral("\r\n\r\nAllow it to start this program?\r\nNo keeps the alarm but removes the program."),
        Prompter::Answer::No);
    if (allowed)
        return;
    alarm.AlEXEfile.clear();
    alarm.AlEXEonly = false;
}
