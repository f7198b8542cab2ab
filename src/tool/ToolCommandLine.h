#pragma once

#include "tool/ToolContext.h"

#include <QStringList>

class QTextStream;

// The command line of plimnotes-tool: picks the command, reads its options, prints help and
// usage errors, and runs the command. Returns the exit status.
class ToolCommandLine final {
public:
    // With `readSystemPreferences`, commands that make or render notes first read the program's
    // preferences (the look of new notes); otherwise the context's preferences stand.
    explicit ToolCommandLine(ToolContext context, bool readSystemPreferences = false);

    // `arguments` starts with the program name, as QCoreApplication::arguments() does.
    int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

    QString generalHelp() const;
    static QString commandHelp(const QString& command);

private:
    int list(const QStringList& arguments, QTextStream& out, QTextStream& err);
    int exportNotes(const QStringList& arguments, QTextStream& out, QTextStream& err);
    int importFiles(const QStringList& arguments, QTextStream& out, QTextStream& err);
    int check(const QStringList& arguments, QTextStream& out, QTextStream& err);
    int convert(const QStringList& arguments, QTextStream& out, QTextStream& err);
    void readPreferences();

    ToolContext m_context;
    bool m_readSystemPreferences = false;
};
