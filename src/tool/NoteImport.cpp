/*
 * Imports text, RTF and note files as new notes of one book in two passes. run first takes the
 * store's write lock and checks the open-note limit, then prepares every file in memory, and only
 * when all of them prepared does it create the book if needed and save each one. prepare checks
 * the extension and reads the bytes within bounds. It then builds a record with the new-note look
 * from the preferences, loads the file into it through NoteFileIO, and rejects a non-text file
 * whose text the RTF reader refuses. A file's window number is the count of open notes plus its
 * position plus one, both in prepare and when its file name is chosen.
 */
#include "tool/NoteImport.h"

#include "rtf/RtfReader.h"
#include "store/NoteFile.h"
#include "store/NoteFileIO.h"
#include "store/NotebookStore.h"
#include "tool/RunningProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextStream>

#include <vector>

namespace {

// One file made ready for saving: its path as given, its loaded record and its body. The body sits
// behind a unique_ptr so the entry can be moved into the vector without moving the QTextDocument
// itself.
struct Prepared {
    QString source;
    NoteRecord record;
    std::unique_ptr<QTextDocument> body;
};

// The number of open note files, summed over every book of the store. run uses it both for the
// limit check and as the base of the window numbers.
int openNoteCount(const NotebookStore& store)
{
    int count = 0;
    for (const QString& book : store.books())
        count += int(store.openNoteFiles(book).size());
    return count;
}

// Whether the RTF reader accepts the file's text. For a .PN2 file only the body that
// NoteFile::split separates is parsed; for any other file all the bytes are. The parse goes into a
// throwaway document, and only its result is kept.
bool hasRtfText(const QString& path, const QByteArray& bytes)
{
    const bool isNote = NotebookStore::hasExtension(path, QStringLiteral(".PN2"));
    QTextDocument scratch;
    return RtfReader().read(isNote ? NoteFile::split(bytes).body : bytes, &scratch);
}

} // namespace

NoteImport::NoteImport(const ToolContext& context, bool keepAlarmPrograms)
    : m_context(context)
    , m_keepAlarmPrograms(keepAlarmPrograms)
{}

bool NoteImport::prepare(const QString& path, int windowNumber, NoteRecord& record, QTextDocument* body,
                         QString* error) const
{
    const bool known = NotebookStore::hasExtension(path, QStringLiteral(".TXT")) ||
                       NotebookStore::hasExtension(path, QStringLiteral(".RTF")) ||
                       NotebookStore::hasExtension(path, QStringLiteral(".PN2"));
    if (!known) {
        *error = QStringLiteral("only .TXT, .RTF and .PN2 files can be imported");
        return false;
    }

    // Only a file that can be read within bounds is loaded; the load reads it again.
    QByteArray bytes;
    // The bytes read here serve only the RTF check after the load.
    if (!ToolSupport::readBounded(path, &bytes, error))
        return false;

    // The look the program gives a note it creates, before the file is loaded into it.
    const Preferences& prefs = m_context.preferences;
    // Each slot moves the note 25 along both axes, and this repeats every 20 slots. Window number
    // 3 gives 75. Number 21 gives (21 % 20) * 25 = 25, the same place as number 1.
    const int offset = (windowNumber % 20) * 25;
    // Resetting the record drops any field left from an earlier use of the caller's record.
    record = NoteRecord();
    record.color = prefs.look.DefColor;
    record.geometry = QRect(offset, offset, prefs.look.DefWidth, prefs.look.DefHeight);
    record.PrevH = record.geometry.height();
    record.wordWrap = prefs.Wrap;
    record.alarm.AlSoundFile = prefs.AlSound;
    // Set before the load, so text that carries no font of its own gets the note font.
    body->setDefaultFont(m_context.noteFont());

    switch (NoteFileIO::load(path, record, body)) {
    case NoteFileIO::LoadOutcome::Missing:
        *error = QFileInfo(path).exists() ? QStringLiteral("cannot be read") : QStringLiteral("no such file");
        return false;
    case NoteFileIO::LoadOutcome::NoTrailer:
        *error = QStringLiteral("is not a note file (it has no note trailer)");
        return false;
    case NoteFileIO::LoadOutcome::TooLarge:
        *error = QStringLiteral("is larger than a note file can be");
        return false;
    case NoteFileIO::LoadOutcome::NotAFile:
        *error = QStringLiteral("is not a regular file");
        return false;
    case NoteFileIO::LoadOutcome::Loaded:
        break;
    }
    if (!NotebookStore::hasExtension(path, QStringLiteral(".TXT")) && !hasRtfText(path, bytes)) {
        // The program would make an empty note of it; the file's content would not be in it.
        *error = QStringLiteral("its text is not RTF");
        return false;
    }
    // The program shows an imported note, whatever its file said.
    record.visible = true;
    // The file names that came with the loaded record are dropped; run gives the note a fresh
    // store file name.
    record.Fname.clear();
    record.ExportFname.clear();
    return true;
}

int NoteImport::run(const QStringList& files, const QString& book, QTextStream& out, QTextStream& err) const
{
    const NotebookStore store(m_context.programDirectory);
    // The name is checked before the lock is taken. A bad name therefore ends with ExitUsage
    // without creating the program directory, which acquire would do.
    if (!NotebookStore::isValidBookName(book)) {
        err << "plimnotes-tool: \"" << book << "\" cannot be a book name\n";
        return ExitUsage;
    }

    // The lock object stays in scope until run returns, so it covers the open-note count, every
    // preparation and every save.
    StoreWriteLock lock(m_context.programDirectory);
    if (!lock.acquire()) {
        err << "plimnotes-tool: Plim Notes is running on " << QDir::toNativeSeparators(m_context.programDirectory)
            << "; quit it first (or use its own Import command): the tool does not write into the store of a "
               "running program\n";
        return ExitFailure;
    }

    const int existing = openNoteCount(store);
    // With 98 open notes and 3 files, 98 + 3 = 101 exceeds 100 and nothing is done. With 2 files
    // the total is 100, which passes.
    if (existing + files.size() > kMaxOpenNotes) {
        err << "plimnotes-tool: the store has " << existing << " open notes; with " << files.size()
            << " more it would exceed the " << kMaxOpenNotes << " notes the program can open\n";
        return ExitFailure;
    }

    std::vector<Prepared> notes;
    bool failed = false;
    // Every file is prepared even after one fails, so one run reports all the unusable files at
    // once.
    for (int i = 0; i < files.size(); ++i) {
        Prepared note;
        note.source = files.at(i);
        note.body = std::make_unique<QTextDocument>();
        QString error;
        // The first file gets existing + 1: with 5 open notes it takes slot 6, the next one 7.
        if (!prepare(note.source, existing + i + 1, note.record, note.body.get(), &error)) {
            err << "plimnotes-tool: " << QDir::toNativeSeparators(note.source) << ": " << error << '\n';
            failed = true;
            continue;
        }
        notes.push_back(std::move(note));
    }
    if (failed) {
        err << "plimnotes-tool: nothing was imported\n";
        return ExitFailure;
    }

    // The book is created only after every file prepared, so a refused import leaves no new empty
    // book behind.
    if (!QFileInfo(store.bookDirectory(book)).isDir()) {
        if (store.createBook(book) != NotebookStore::BookResult::Done) {
            err << "plimnotes-tool: cannot create the book " << book << '\n';
            return ExitFailure;
        }
        out << "Created the book " << book << '\n';
    }

    for (std::size_t i = 0; i < notes.size(); ++i) {
        Prepared& note = notes[i];
        AlarmFields& alarm = note.record.alarm;
        // A program path of only blanks counts as none. Without the flag, the program and its
        // program-only setting are cleared, but the alarm's time and kind stay.
        if (!m_keepAlarmPrograms && !alarm.AlEXEfile.trimmed().isEmpty()) {
            err << "plimnotes-tool: " << QDir::toNativeSeparators(note.source) << ": its alarm would start the program "
                << alarm.AlEXEfile << "; the alarm is kept without it (use --keep-alarm-programs to keep it)\n";
            alarm.AlEXEfile.clear();
            alarm.AlEXEonly = false;
        }
        // The same number prepare used to place the note, so its position and its file name agree.
        const int windowNumber = existing + int(i) + 1;
        const QString target = store.newNoteFileName(book, note.record.MyTitle, windowNumber, m_context.now);
        QString error;
        if (!NoteFileIO::save(target, note.record, *note.body, &error)) {
            err << "plimnotes-tool: cannot write " << QDir::toNativeSeparators(target) << ": " << error << '\n';
            // Notes saved before the failure stay in the store; the extra line appears only when
            // there were any.
            if (i > 0)
                err << "plimnotes-tool: the files before it were imported\n";
            return ExitFailure;
        }
        out << "Imported " << QDir::toNativeSeparators(note.source) << " as "
            << ToolSupport::storeRelative(store, target) << '\n';
    }
    return ExitSuccess;
}
