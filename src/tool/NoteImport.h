#pragma once

#include "store/NoteRecord.h"
#include "tool/ToolContext.h"

#include <QStringList>

#include <memory>

class QTextDocument;
class QTextStream;

// The "import" command: ".TXT", ".RTF" and ".PN2" files become notes of a book, made as the
// program's own import makes them: a new note with the look of new notes, the file loaded into
// it, shown, and saved under a fresh store file name. Refuses while the program runs. Where the
// program asks before it keeps an alarm that starts a program, the tool cannot ask: it removes
// that program from the alarm unless told to keep it.
class NoteImport final {
public:
    // The program keeps at most this many open notes and leaves further files unloaded.
    static constexpr int kMaxOpenNotes = 100;

    explicit NoteImport(const ToolContext& context, bool keepAlarmPrograms = false);

    // Imports all the files or none: every file is read before anything is written.
    int run(const QStringList& files, const QString& book, QTextStream& out, QTextStream& err) const;

    // A note made from `path` as the program's import makes it; `windowNumber` places it as the
    // program places a new note in that slot. False with `error` when the file cannot be imported.
    bool prepare(const QString& path, int windowNumber, NoteRecord& record, QTextDocument* body, QString* error) const;

private:
    const ToolContext& m_context;
    bool m_keepAlarmPrograms = false;
};
