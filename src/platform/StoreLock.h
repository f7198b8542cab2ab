#pragma once

#include <QString>

// Says that a process works on a program directory: the program for as long as it runs, the tool
// while it writes notes. It is an advisory lock on a file in the directory itself, so it follows
// the directory however it is reached (a symbolic link, another HOME, another user) and the
// system drops it with the process, even one that was killed.
class StoreLock final {
public:
    enum class Result {
        Acquired,
        Busy,        // another process holds it
        Unavailable, // the lock file cannot be made or opened (a read-only directory, say)
    };

    explicit StoreLock(const QString& programDirectory);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Never waits.
    Result tryLock();
    // Removes the lock file and lets go; the destructor does it too.
    void unlock();
    bool isLocked() const;

    // The name of the lock file in the program directory.
    static QString lockFileName();

private:
    QString m_path;
    qintptr m_handle = -1;
};
