#pragma once

#include "platform/StoreLock.h"

#include <QObject>

class QLocalServer;

// Keeps one running copy per program directory. The copy that takes the directory's lock runs and
// listens on a local socket named after the directory's real path; a later copy, however it
// reaches the directory (a symbolic link, another HOME), connects there, asks the first to raise
// its note list, and ends.
class SingleInstanceGuard final : public QObject {
    Q_OBJECT
public:
    // `programDirectory` must exist: its real path names the socket.
    explicit SingleInstanceGuard(const QString& programDirectory, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when another process works on the directory (a copy that could be reached was asked to
    // come to the front); false when this copy now holds the directory and listens.
    bool anotherCopyIsRunning();

    // The socket name of a program directory, made from its canonical path so that every way of
    // reaching the directory names the same socket.
    static QString serverName(const QString& programDirectory);

signals:
    void raiseRequested();

private:
    bool askToRaise() const;
    void listen();
    void acceptConnections();

    QString m_directory;
    QString m_name;
    StoreLock m_lock;
    QLocalServer* m_server = nullptr;
};
