#pragma once

#include <QString>
#include <QStringList>

// Where the program keeps its notes and small files, and where it finds its sounds and help.
namespace ProgramDirectory {

// PLIMNOTES_HOME when set; else the executable's directory when it holds "NoteBooks" or a file
// named "portable"; else $XDG_DATA_HOME/plimnotes. Never the executable's directory just
// because it is writable.
QString resolve(const QString& executableDirectory);

// Read-only assets (WAV/, Help/): the program directory first, then the installed data directories.
QString findAsset(const QString& programDirectory, const QString& relativePath);

} // namespace ProgramDirectory
