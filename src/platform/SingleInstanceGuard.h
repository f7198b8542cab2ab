#pragma once

#include <QObject>

class QLocalServer;

// Keeps one running copy per user and data directory. The first copy listens on a local socket;
// a later copy connects, asks the first to raise its note list, and is told to end.
class SingleInstanceGuard final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceGuard(const QString& programDirectory, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when another copy answered (and was asked to come to the front); false when this
    // copy is now the one that listens.
    bool anotherCopyIsRunning();

    static QString serverName(const QString& programDirectory);

signals:
    void raiseRequested();

private:
    void acceptConnections();

    QString m_name;
    QLocalServer* m_server = nullptr;
};
