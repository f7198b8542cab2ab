/*
 * Turns the tool's command line into one command run and its exit status. run handles a missing
 * command, help and --version itself, and hands the other arguments, starting with the command
 * name, to one method per command. Each such method builds a QCommandLineParser with the command's
 * options and lets parse end the run on a usage error or --help. It then checks the positional
 * arguments, reads the program's preferences when the command makes or renders notes, and returns
 * the status of the class that does the work. Every usage problem is written to `err` and ends
 * with ExitUsage.
 */
#include "tool/ToolCommandLine.h"

#include "prefs/SettingsStore.h"
#include "tool/DocumentConversion.h"
#include "tool/DocumentFormats.h"
#include "tool/NoteImport.h"
#include "tool/StoreCheck.h"
#include "tool/StoreExport.h"
#include "tool/StoreListing.h"

#include "Version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <optional>

namespace {

// Used in every message and in --version, so the text stays the same whatever name the tool was
// started under.
const QString kTool = QStringLiteral("plimnotes-tool");

// Added to each command's parser in parse, so every command accepts -h and --help.
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));

// Parses a command's own arguments (the command name standing in for the program name). Gives
// the exit status when that already ends the command: a usage error (written to `err`) or --help
// (the command's help written to `out`).
std::optional<int> parse(QCommandLineParser& parser, const QString& command, const QStringList& arguments,
                         QTextStream& out, QTextStream& err)
{
    // Makes "-json" read as the long option "--json" rather than as the single-letter options j,
    // s, o and n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(kHelp);
    // Fails on an unknown option or on an option missing its value, such as "--format" at the end.
    // Unlike process(), parse does not exit the process, so the status goes back through run.
    if (!parser.parse(arguments)) {
        err << kTool << ' ' << command << ": " << parser.errorText() << '\n'
            << "Run \"" << kTool << ' ' << command << " --help\" for its usage.\n";
        return ExitUsage;
    }
    // Checked only after a successful parse, so "list --bogus --help" reports the usage error and
    // not the help.
    if (parser.isSet(kHelp)) {
        out << ToolCommandLine::commandHelp(command);
        return ExitSuccess;
    }
    return std::nullopt;
}

// For what the parser cannot check itself, such as the number of positional arguments or a
// required option. The message is worded exactly as parse words its own.
int usageError(const QString& command, const QString& message, QTextStream& err)
{
    err << kTool << ' ' << command << ": " << message << '\n'
        << "Run \"" << kTool << ' ' << command << " --help\" for its usage.\n";
    return ExitUsage;
}

} // namespace

ToolCommandLine::ToolCommandLine(ToolContext context, bool readSystemPreferences)
    : m_context(std::move(context))
    , m_readSystemPreferences(readSystemPreferences)
{}

QString ToolCommandLine::generalHelp() const
{
    // %1 shows the program directory this run resolved, in native separators, so a user can see
    // which store the commands will use.
    return QStringLiteral(
               "Usage: plimnotes-tool COMMAND [OPTIONS]\n"
               "\n"
               "A command-line companion for the Plim Notes note store.\n"
               "\n"
               "Commands:\n"
               "  list [--json]                  list every book and note, open and closed\n"
               "  export DIR [--format FORMAT] [--closed]\n"
               "                                 write every note to a file, a folder per book\n"
               "  import FILE... --book NAME [--keep-alarm-programs]\n"
               "                                 make notes of .TXT, .RTF and .PN2 files\n"
               "  check                          report the note files that cannot be read\n"
               "  convert IN OUT                 convert a document between formats\n"
               "\n"
               "The store is the NoteBooks folder in the program directory, found as the program finds it:\n"
               "$PLIMNOTES_HOME when set, else the tool's own folder when it holds NoteBooks or a file named\n"
               "\"portable\", else $XDG_DATA_HOME/plimnotes. This run uses: %1\n"
               "\n"
               "Run \"plimnotes-tool COMMAND --help\" for a command's options.\n")
        .arg(QDir::toNativeSeparators(m_context.programDirectory));
}

// Returns an empty string for a name it does not know; run relies on that to fall back to the
// general help.
QString ToolCommandLine::commandHelp(const QString& command)
{
    if (command == QLatin1String("list"))
        return QStringLiteral(
            "Usage: plimnotes-tool list [--json]\n"
            "\n"
            "Lists every book and every note of the store, open and closed: title, state (shown, hidden,\n"
            "plimmed, closed), colour, geometry (width x height + left + top), alarm and file. What is not a\n"
            "regular file under a note's name (a pipe, a device) is not read, only named on standard error.\n"
            "\n"
            "  --json      one JSON document instead of the table\n");
    if (command == QLatin1String("export"))
        return QStringLiteral(
            "Usage: plimnotes-tool export DIR [--format txt|rtf|html|md] [--closed]\n"
            "\n"
            "Writes every open note to a file of its own, named after its title, in a folder per book\n"
            "under DIR. Names are made safe for any file system; notes with the same title are numbered.\n"
            "Files of an earlier export with the same names are replaced. The store is not changed.\n"
            "\n"
            "  --format F  txt, rtf (the default), html or md\n"
            "  --closed    closed notes too\n");
    if (command == QLatin1String("import"))
        return QStringLiteral(
            "Usage: plimnotes-tool import FILE... --book NAME [--keep-alarm-programs]\n"
            "\n"
            "Makes a note of each .TXT, .RTF and .PN2 file in the book NAME (created when missing), as the\n"
            "program's Import command does: a .TXT or .RTF file becomes a note titled after the file name;\n"
            "a .PN2 file brings its title, look, placement and alarm. The files themselves are not changed.\n"
            "Every file is read first: when one cannot be imported, none is.\n"
            "Refuses while Plim Notes is running on the same store.\n"
            "An alarm that would start a program loses that program (the alarm itself is kept, and the\n"
            "file and program are named on standard error): the program's own Import asks first, the\n"
            "tool cannot.\n"
            "\n"
            "  --book NAME             the book to import into\n"
            "  --keep-alarm-programs   keep the programs that alarms start\n");
    if (command == QLatin1String("check"))
        return QStringLiteral(
            "Usage: plimnotes-tool check\n"
            "\n"
            "Reads every note file of the store (.PN2 and .PND) and reports, one line each, the files that\n"
            "cannot be read completely and why. Exits with status 0 only when every file is sound.\n"
            "What is not a regular file under a note's name (a pipe, a device, a link to nothing) and a\n"
            "file larger than any note can be are reported and not read. Nothing is changed.\n");
    if (command == QLatin1String("convert"))
        return QStringLiteral(
            "Usage: plimnotes-tool convert IN OUT\n"
            "\n"
            "Converts IN to OUT, each format chosen by the file's extension.\n"
            "  reads:  .rtf, .txt, .PN2 (a note file), .html, .htm\n"
            "  writes: .rtf, .txt, .PN2 (a whole note file), .html, .md, .json\n"
            "A .json file holds the document model the note editor shows: paragraphs with alignment,\n"
            "indents, line spacing and list kind, and their runs of text with character formatting.\n"
            "Text files in the Windows-1252 code page are recognised; all text output is UTF-8.\n"
            "OUT may not be IN itself, also not through a link.\n");
    return QString();
}

void ToolCommandLine::readPreferences()
{
    // Reads at most once per object. The flag is cleared before loading, so a second command on
    // the same object keeps what the first one loaded.
    if (!m_readSystemPreferences)
        return;
    m_readSystemPreferences = false;
    const SettingsStore settings;
    // Only exportNotes, importFiles and convert call this; list and check never read the settings.
    m_context.preferences.loadAtCreate(settings, m_context.programDirectory);
    m_context.preferences.loadAtFirstShow(settings);
}

int ToolCommandLine::run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // value(1) gives an empty string when no command is given, which prints the general help on
    // `err` with ExitUsage.
    const QString command = arguments.value(1);
    // For example, ["plimnotes-tool", "list", "--json"] becomes ["list", "--json"], and the parser
    // skips "list" as it would the program name.
    const QStringList rest = arguments.mid(1); // the command stands where a parser expects the program name
    if (command.isEmpty()) {
        err << generalHelp();
        return ExitUsage;
    }
    // "help export" and "--help export" print the export help, while an unknown or missing topic
    // prints the general help. Either way the text goes to `out` with ExitSuccess, unlike the
    // missing command above.
    if (command == QLatin1String("-h") || command == QLatin1String("--help") || command == QLatin1String("help")) {
        const QString topic = arguments.value(2);
        const QString help = commandHelp(topic);
        out << (help.isEmpty() ? generalHelp() : help);
        return ExitSuccess;
    }
    // Recognised only as the first argument; after a command name it reaches that command's parser
    // as an unknown option.
    if (command == QLatin1String("--version")) {
        out << kTool << ' ' << PLIM_VERSION_TEXT << '\n';
        return ExitSuccess;
    }
    if (command == QLatin1String("list"))
        return list(rest, out, err);
    if (command == QLatin1String("export"))
        return exportNotes(rest, out, err);
    if (command == QLatin1String("import"))
        return importFiles(rest, out, err);
    if (command == QLatin1String("check"))
        return check(rest, out, err);
    if (command == QLatin1String("convert"))
        return convert(rest, out, err);
    err << kTool << ": unknown command \"" << command << "\"\n"
        << "Run \"" << kTool << " --help\" for the commands.\n";
    return ExitUsage;
}

int ToolCommandLine::list(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString command = QStringLiteral("list");
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOption(json);
    if (const std::optional<int> done = parse(parser, command, arguments, out, err))
        return *done;
    // Any positional argument is a usage error, so "list json" does not silently mean "list
    // --json".
    if (!parser.positionalArguments().isEmpty())
        return usageError(command, QStringLiteral("takes no arguments"), err);
    // StoreListing keeps only a reference to m_context; the temporary lives just for this run
    // call, which the member context outlives.
    return StoreListing(m_context).run(parser.isSet(json), out, err);
}

int ToolCommandLine::exportNotes(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString command = QStringLiteral("export");
    QCommandLineParser parser;
    // The value is named "format" and defaults to "rtf", so without --format the export writes
    // RTF.
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"),
                                    QStringLiteral("rtf"));
    const QCommandLineOption closed(QStringLiteral("closed"));
    parser.addOptions({format, closed});
    if (const std::optional<int> done = parse(parser, command, arguments, out, err))
        return *done;
    if (parser.positionalArguments().size() != 1)
        return usageError(command, QStringLiteral("needs one folder to export to"), err);
    // Lowercased, so "--format TXT" is accepted; the message below echoes the lowercased name.
    const QString formatName = parser.value(format).toLower();
    // Only the allowed list decides what export accepts, and `chosen` is used only once the name
    // has passed that list.
    const DocumentFormats::Format chosen = DocumentFormats::fromName(formatName);
    const QStringList allowed = {QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("html"),
                                 QStringLiteral("md")};
    if (!allowed.contains(formatName))
        return usageError(command, QStringLiteral("unknown format \"%1\"; use txt, rtf, html or md").arg(formatName),
                          err);
    // Read only after every argument has passed, so a usage error never touches the settings.
    readPreferences();
    return StoreExport(m_context).run(parser.positionalArguments().constFirst(), chosen, parser.isSet(closed), out,
                                      err);
}

int ToolCommandLine::importFiles(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString command = QStringLiteral("import");
    QCommandLineParser parser;
    // --book has no default, so the isSet check below is what makes it required.
    const QCommandLineOption book(QStringLiteral("book"), QString(), QStringLiteral("name"));
    const QCommandLineOption keepPrograms(QStringLiteral("keep-alarm-programs"));
    parser.addOptions({book, keepPrograms});
    if (const std::optional<int> done = parse(parser, command, arguments, out, err))
        return *done;
    // All positional arguments are files to import, passed on together in their given order.
    if (parser.positionalArguments().isEmpty())
        return usageError(command, QStringLiteral("needs at least one file to import"), err);
    if (!parser.isSet(book))
        return usageError(command, QStringLiteral("needs --book NAME"), err);
    readPreferences();
    return NoteImport(m_context, parser.isSet(keepPrograms))
        .run(parser.positionalArguments(), parser.value(book), out, err);
}

int ToolCommandLine::check(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString command = QStringLiteral("check");
    QCommandLineParser parser;
    // Apart from --help, check takes no option.
    if (const std::optional<int> done = parse(parser, command, arguments, out, err))
        return *done;
    if (!parser.positionalArguments().isEmpty())
        return usageError(command, QStringLiteral("takes no arguments"), err);
    return StoreCheck(m_context).run(out, err);
}

int ToolCommandLine::convert(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString command = QStringLiteral("convert");
    QCommandLineParser parser;
    if (const std::optional<int> done = parse(parser, command, arguments, out, err))
        return *done;
    // Exactly two, input then output. DocumentConversion is not given `out`, so it reports only on
    // `err`.
    if (parser.positionalArguments().size() != 2)
        return usageError(command, QStringLiteral("needs an input and an output file"), err);
    readPreferences();
    return DocumentConversion(m_context).run(parser.positionalArguments().at(0), parser.positionalArguments().at(1),
                                             err);
}
