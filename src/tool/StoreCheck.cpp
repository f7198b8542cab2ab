/*
 * Reads each note file the store locates, open and closed, and prints the path and reason for each
 * read that leaves a problem. It ends with a count summary and an exit code that fails when any
 * file was unsound.
 */
#include "tool/StoreCheck.h"

#include "store/LocalPath.h"
#include "store/NotebookStore.h"
#include "tool/StoreNotes.h"

#include <QDir>
#include <QTextStream>

StoreCheck::StoreCheck(const ToolContext& context)
    : m_context(context)
{}

int StoreCheck::run(QTextStream& out, QTextStream& err) const
{
    const NotebookStore store(m_context.programDirectory);
    if (!ToolSupport::requireStore(store, err))
        return ExitFailure;
    int checked = 0;
    int unsound = 0;
    // The note is taken by value because read fills in its fields.
    for (StoreNote note : StoreNotes::locate(store, true)) {
        ++checked;
        StoreNotes::read(note);
        if (note.problem.isEmpty())
            continue;
        ++unsound;
        out << QDir::toNativeSeparators(LocalPath::forDisplay(note.path)) << ": " << note.problem << '\n';
    }
    if (unsound == 0)
        out << checked << (checked == 1 ? " note file checked, it is sound.\n" : " note files checked, all sound.\n");
    else
        out << checked << (checked == 1 ? " note file checked, " : " note files checked, ") << unsound
            << " cannot be read completely.\n";
    return unsound == 0 ? ExitSuccess : ExitFailure;
}
