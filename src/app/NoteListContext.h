#pragma once

#include <QString>

#include <functional>

class NoteFiles;
class NoteTable;
class NoteTree;
class NotebookStore;
class Prompter;
class SoundPlayer;
struct Preferences;

// What the note list's command classes share: the note table and tree, the files and the
// store, the running preferences and the desktop services, plus the two note list operations
// they call back into.
struct NoteListContext {
    NoteTable& notes;
    NoteTree& tree;
    NoteFiles& files;
    const NotebookStore& store;
    Preferences& prefs;
    Prompter& prompter;
    SoundPlayer& sound;
    QString programDirectory;
    std::function<bool(bool)> spawnNote;
    // Shows the note count in the title bar (and the tray hint), with or without a leading blank.
    std::function<void(bool)> showNoteCount;
    bool showingClosed = false;

    void playDeleteSound() const;
};
