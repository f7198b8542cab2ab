/*
 * Sits as an event filter on the application from construction to destruction, catching the Quit
 * event and turning it into the requested signal. closeDialogs is separate and static: it shuts
 * open popups, then rejects the visible dialogs so their event loops return.
 */
#include "app/ProgramEnd.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>

ProgramEnd::ProgramEnd(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ProgramEnd::~ProgramEnd()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void ProgramEnd::closeDialogs()
{
    // Keeps closing popups until none is active; if one stays active after close, the loop stops
    // rather than spin forever.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (popup == QApplication::activePopupWidget())
            break;
    }
    // Closing one dialog may take others with it.
    QList<QPointer<QDialog>> dialogs;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialogs.append(dialog);
    }
    // QPointer turns null for a dialog deleted while an earlier one closed, and the visibility
    // test skips one already closed with it.
    for (const QPointer<QDialog>& dialog : std::as_const(dialogs)) {
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

bool ProgramEnd::eventFilter(QObject* watched, QEvent* event)
{
    // Swallowing the Quit event sent to the application object stops Qt quitting by itself;
    // whoever handles requested does the ending.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        emit requested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
