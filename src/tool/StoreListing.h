#pragma once

#include "tool/StoreNotes.h"
#include "tool/ToolContext.h"

#include <QDateTime>
#include <QJsonDocument>

class QTextStream;

// The "list" command: every book and every note of the store, open and closed, with its title,
// file, state, colour, geometry and alarm, as a readable table or as one JSON document.
class StoreListing final {
public:
    explicit StoreListing(const ToolContext& context);

    // What is not a regular file under a note's name is reported on `err`, not listed.
    int run(bool json, QTextStream& out, QTextStream& err) const;

    // "shown", "hidden", "plimmed", "closed", or "unreadable" for a file the program cannot load.
    static QString state(const StoreNote& note);
    // "none", "one time", "countdown", "weekdays", or "other" for a kind the program ignores.
    static QString alarmKind(const AlarmFields& alarm);
    // When the alarm will next trip, seen from `now`; invalid when it never will.
    static QDateTime nextAlarm(const AlarmFields& alarm, const QDateTime& now);

private:
    struct Book {
        QString name;
        QList<StoreNote> notes;
    };
    QList<Book> collect(QTextStream& err) const;
    QString table(const QList<Book>& books) const;
    QJsonDocument json(const QList<Book>& books) const;

    const ToolContext& m_context;
};
