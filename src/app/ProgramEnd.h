#pragma once

#include <QObject>

// How the program ends when the desktop asks it to (the session ends, the platform quits it): the request
// arrives as `requested`, for the note list to save and quit as on a termination signal, in place of Qt's own
// quitting, which gives up when a dialog will not close. Also closes the dialogs the program has open, so that
// the code waiting in their event loops goes on and the program can end.
class ProgramEnd final : public QObject {
    Q_OBJECT
public:
    // Watches the application for the platform's request to quit.
    explicit ProgramEnd(QObject* parent = nullptr);
    ~ProgramEnd() override;

    // Cancels every open dialog and closes any open menu, as the user pressing Escape would.
    static void closeDialogs();

signals:
    void requested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
