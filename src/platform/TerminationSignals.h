#pragma once

#include <QObject>

// Turns the system's requests to end the program (SIGTERM, SIGHUP, SIGINT on Linux; console
// close on Windows) into a signal on the user-interface thread, so the program can save its
// notes and quit as it does from its exit command.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested();

private:
    struct Private;
    Private* d = nullptr;
};
