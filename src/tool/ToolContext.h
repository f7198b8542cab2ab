#pragma once

#include "prefs/Preferences.h"

#include <QDateTime>
#include <QFont>
#include <QString>

class NotebookStore;
class QTextStream;

// What every command of the tool works from: the program directory (found as the program finds
// it), the clock, and the preferences that decide how the program makes a new note. Tests build
// one by hand on a temporary directory.
struct ToolContext {
    QString programDirectory;
    QDateTime now = QDateTime::currentDateTime();
    Preferences preferences;

    // The font the note editor gives text that names none: the look of new notes.
    QFont noteFont() const;
};

// Exit statuses of the tool.
enum ToolExit { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

namespace ToolSupport {

// Writes the error and returns false when the store has no NoteBooks directory.
bool requireStore(const NotebookStore& store, QTextStream& err);

// The path of `path` below the store root, with forward slashes, for display.
QString storeRelative(const NotebookStore& store, const QString& path);

// Reads a whole file as the program reads a note's: only a regular file (a link to one is
// followed) no larger than any note can be; a pipe would block the tool and a device can give
// bytes without end. False with the reason, worded for the tool's reports, in `error` otherwise.
bool readBounded(const QString& path, QByteArray* bytes, QString* error);

} // namespace ToolSupport
