#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The notebook directories on disk: the NoteBooks root, one directory per book, one ".PN2" file
// per open note and one ".PND" file per closed note. It knows nothing of windows or the tree;
// callers pass book names and file paths.
class NotebookStore final {
public:
    enum class BookResult { Done, AlreadyExists, InvalidName, Failed };

    explicit NotebookStore(const QString& programDirectory);

    QString programDirectory() const { return m_programDirectory; }
    QString rootPath() const;
    QString bookDirectory(const QString& book) const;
    // Whether `path` names a file inside the store; a save never moves or removes any other file.
    bool holds(const QString& path) const;

    // Whether `path` is a name that start-up would load as an open note of `book`: a ".PN2" file
    // directly in the book's directory, with a name the file system keeps whole.
    bool isOpenNoteName(const QString& path, const QString& book) const;

    bool ensureRoot() const;
    // Book directory names in the order the file system lists them.
    QStringList books() const;
    // Full paths of a book's open (".PN2") and closed (".PND") note files, any letter case.
    QStringList openNoteFiles(const QString& book) const;
    QStringList closedNoteFiles(const QString& book) const;

    BookResult createBook(const QString& name) const;
    BookResult renameBook(const QString& oldName, const QString& newName) const;
    bool removeBook(const QString& name) const;

    // The file a note of `book` titled `title` is saved to: its current file when that already
    // carries the title and lies in the book, so that the save replaces it in place and the note
    // never has two names; otherwise a fresh name.
    QString noteFileFor(const QString& book, const QString& title, int windowNumber, const QDateTime& when,
                        const QString& currentFile) const;

    // A fresh store file name for a note of `book` titled `title`. `windowNumber` keeps two notes
    // saved in the same second apart; an existing file other than `currentFile` is never chosen.
    QString newNoteFileName(const QString& book, const QString& title, int windowNumber, const QDateTime& when,
                            const QString& currentFile = QString()) const;

    // A book name the user typed must name one directory directly under the root.
    static bool isValidBookName(const QString& name);
    // The same path with `extension` (".PN2" or ".PND") in place of its last four characters.
    static QString withExtension(const QString& path, const QString& extension);
    static bool hasExtension(const QString& path, const QString& extension);

private:
    QStringList noteFiles(const QString& book, const QString& extension) const;

    QString m_programDirectory;
};
