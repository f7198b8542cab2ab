/*
 * Builds a TNL on fakes inside a temporary directory that holds both the settings file and the
 * note books. start() gives the note list pointers to the fixture's own members, so the fixture
 * must outlive it. Members are destroyed in reverse order, so noteList, declared last, goes before
 * the fakes it points to.
 */
#pragma once

#include "app/NoteList.h"
#include "platform/ShellOpener.h"
#include "prefs/SettingsStore.h"
#include "support/FakeClock.h"
#include "support/FakePrompter.h"
#include "support/FakeSoundPlayer.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

class FakeShell final : public ShellOpener {
public:
    QStringList opened;
    // Records each target and always reports success.
    bool open(const QString& target) override
    {
        opened.append(target);
        return true;
    }
};

// A note list on a throw-away program directory and settings file, with fake desktop services.
struct NoteListFixture {
    QTemporaryDir home;
    std::unique_ptr<SettingsStore> settings;
    FakePrompter prompter;
    FakeSoundPlayer sound;
    FakeShell shell;
    FakeClock clock{QDateTime(QDate(2026, 12, 8), QTime(9, 30, 0))};
    std::unique_ptr<TNL> noteList;

    // Built in the constructor body, after home, so the settings file sits inside the temporary
    // directory.
    NoteListFixture() { settings = std::make_unique<SettingsStore>(home.filePath(QStringLiteral("Prefs.ini"))); }

    QString booksPath() const { return home.filePath(QStringLiteral("NoteBooks")); }
    QString bookPath(const QString& book) const { return booksPath() + QLatin1Char('/') + book; }

    TNL& start()
    {
        // Calling start again replaces the earlier note list and destroys it.
        noteList =
            std::make_unique<TNL>(NoteListServices{home.path(), settings.get(), &prompter, &sound, &shell, &clock});
        noteList->show();
        return *noteList;
    }

    // Ends the program as the exit command does; false when it refused to close.
    bool quit()
    {
        // When closing is refused, noteList stays alive, so the test can still look at what it
        // showed.
        const bool closed = noteList->close();
        if (closed)
            noteList.reset();
        return closed;
    }

    QStringList noteFiles(const QString& book, const QString& pattern = QStringLiteral("*.PN2")) const
    {
        return QDir(bookPath(book)).entryList({pattern}, QDir::Files, QDir::Name);
    }
};
