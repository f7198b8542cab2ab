#include "platform/ProgramDirectory.h"
#include "tool/ToolCommandLine.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {

// The tool speaks through its own output; Qt's warnings about the session it runs in (a missing
// runtime directory, fonts) would only clutter what scripts read from standard error.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << qFormatLogMessage(type, context, message) << '\n';
}

} // namespace

int main(int argc, char* argv[])
{
    // Writing Markdown asks the font database, which needs a GUI application; the tool never
    // shows a window, so it never needs a display either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("plimnotes-tool"));

    ToolContext context;
    context.programDirectory = ProgramDirectory::resolve(QCoreApplication::applicationDirPath());
    ToolCommandLine tool(context, true);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = tool.run(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
