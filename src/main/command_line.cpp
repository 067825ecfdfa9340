#include "main/command_line.h"

#include "file_ops/drive_paths.h"
#include "file_ops/host_roots.h"
#include "file_ops/state_files.h"
#include "launch/flash_journal.h"
#include "launch/port_mappings.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

const QString kProgramName = QStringLiteral("quorlin");

CommandLineOutcome endWith(int status, const QString& output, const QString& error)
{
    CommandLineOutcome outcome;
    outcome.exitStatus = status;
    outcome.output = output;
    outcome.error = error;
    return outcome;
}

CommandLineOutcome usageError(const QString& what)
{
    return endWith(kCommandLineError, {},
                   QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(kProgramName, what));
}

QString helpText(const QCommandLineParser& parser)
{
    // The parser names the program by the arguments of an application object, which does not
    // exist yet: its usage line is replaced by ours.
    const QString options = parser.helpText().section(u'\n', 1);
    return QStringLiteral("Usage: %1 [options] [FOLDER]\n").arg(kProgramName) + options;
}

// The raw bytes of the argument that the parser read as `folder`: an option's text before
// "--" is never one, and the folder's bytes decode to the folder's text (where they are not
// valid text, both hold the same replacement characters).
QByteArray rawFolder(const QByteArrayList& arguments, const QString& folder)
{
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray& each = arguments[i];
        // Only the first "--" ends the options; a second one is compared as a possible folder
        // name.
        if (!optionsEnded && each == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is a positional argument to the parser too, so it is not skipped here.
        if (!optionsEnded && each.startsWith('-') && each != "-")
            continue;
        if (QString::fromLocal8Bit(each) == folder)
            return each;
    }
    // Where no argument matches, the folder's text is encoded again as the nearest thing to its
    // bytes.
    return folder.toLocal8Bit();
}

// The flash journal as a table; a damaged line is left out with a warning, never fatal.
CommandLineOutcome journalTable()
{
    const Outcome<QByteArray> journal = fileops::ReadStateFile(launch::kFlashJournalName);
    // A journal that cannot be read ends with status 1, which keeps it apart from the 2 of a wrong
    // command line.
    if (!journal)
        return endWith(1, {}, QStringLiteral("%1: %2\n").arg(kProgramName, journal.reason()));
    QStringList warnings;
    const QString table = launch::JournalTable(*journal, warnings);
    QString error;
    for (const QString& warning : warnings)
        error += QStringLiteral("%1: %2: %3\n").arg(kProgramName, launch::kFlashJournalName, warning);
    // Warnings go to standard error and leave the status at 0, so the table on standard output
    // holds no foreign lines.
    return endWith(0, table, error);
}

// --port COMn=DEVICE, each remembered for this drive C (an empty DEVICE forgets the port),
// and --ports: what is mapped now, as a line for standard output; or the error that ends the run.
// Showing them reads drive C's name only: nothing is made for it.
std::optional<CommandLineOutcome> takePortOptions(const QStringList& values, bool show, QString& output)
{
    QList<launch::PortMapping> mappings;
    for (const QString& value : values) {
        const Outcome<launch::PortMapping> mapping = launch::ParsePortOption(value);
        if (!mapping)
            return usageError(mapping.reason());
        // Which of two the user meant cannot be told.
        for (const launch::PortMapping& earlier : mappings) {
            if (earlier.number == mapping->number)
                return usageError(QStringLiteral("--port COM%1 is given twice").arg(mapping->number));
        }
        mappings << *mapping;
    }
    if (mappings.isEmpty() && !show)
        return std::nullopt;
    const QString driveCPath = fileops::DriveCPath();
    const QByteArray driveC = fileops::NativePath(driveCPath);
    const QList<launch::PortMapping> before = launch::StoredPortMappings(driveC);
    for (const launch::PortMapping& mapping : mappings) {
        Outcome<> stored = launch::StorePortMapping(driveC, mapping);
        if (stored && mapping.device.isEmpty()) {
            const auto mapped =
                std::find_if(before.begin(), before.end(),
                             [&](const launch::PortMapping& old) { return old.number == mapping.number; });
            stored = launch::ForgetPortInPrefix(mapped == before.end() ? mapping : *mapped);
        }
        if (!stored)
            return endWith(kCommandLineError, {},
                           QStringLiteral("%1: %2\n").arg(kProgramName, stored.reason()));
    }
    output = QStringLiteral("COM ports of the tool on drive C (%1): %2\n")
                 .arg(fileops::DisplayPath(driveCPath),
                      launch::DescribePortMappings(launch::StoredPortMappings(driveC)));
    return std::nullopt;
}

} // namespace

QString EnterProgramFolder(const std::filesystem::path& folder, const QString& shown)
{
    std::error_code error;
    // The overload with an error code reports a failure as a value instead of throwing.
    std::filesystem::current_path(folder, error);
    if (!error)
        return {};
    const QString quoted = u'"' + shown + u'"';
    if (error == std::errc::no_such_file_or_directory)
        return QStringLiteral("the program folder %1 does not exist").arg(quoted);
    if (error == std::errc::not_a_directory)
        return QStringLiteral("%1 is not a folder").arg(quoted);
    return QStringLiteral("cannot enter the program folder %1: %2")
        .arg(quoted, QString::fromStdString(error.message()));
}

CommandLineOutcome TakeCommandLine(const QByteArrayList& rawArguments)
{
    QStringList arguments;
    for (const QByteArray& each : rawArguments)
        arguments << QString::fromLocal8Bit(each);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quorlin, a front end for a command-line phone flashing tool.\n"
                       "It opens on FOLDER, the program folder that holds the tool's files (flashe, cfg,\n"
                       "flasher), or on the current folder when no FOLDER is given."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption journal(
        QStringLiteral("journal"),
        QStringLiteral("Print the flash journal (every start of the tool, oldest first) "
                       "and exit."));
    const QCommandLineOption fromMenu(
        QStringLiteral("from-menu"),
        QStringLiteral("Started from the desktop's menu or a file manager: without FOLDER, open on the "
                       "last program folder, or ask for one; a folder that cannot be opened is also "
                       "told in a message box."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Map the tool's COMn (n from 1 to 9) onto the serial device DEVICE, such as "
                       "/dev/ttyUSB0, for Windows and DOS tools; remembered for this drive C until "
                       "changed. COMn= with nothing after it removes the mapping. May be given "
                       "several times."),
        QStringLiteral("COMn=DEVICE"));
    const QCommandLineOption ports(QStringLiteral("ports"),
                                   QStringLiteral("Show the COM ports mapped for this drive C and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(fromMenu);
    parser.addOption(journal);
    parser.addOption(port);
    parser.addOption(ports);
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("The program folder to open on."),
                                 QStringLiteral("[FOLDER]"));

    const bool parsed = parser.parse(arguments);
    // Looked for in a command line that does not parse too, so that one from the menu is seen.
    const bool menu = parsed ? parser.isSet(fromMenu) : arguments.contains(QStringLiteral("--from-menu"));
    const auto failed = [menu](const QString& why, CommandLineOutcome outcome) {
        outcome.fromMenu = menu;
        if (menu)
            outcome.errorForBox = why;
        return outcome;
    };
    if (!parsed)
        return failed(parser.errorText(), usageError(parser.errorText()));
    if (parser.isSet(help))
        return endWith(0, helpText(parser), {});
    if (parser.isSet(version))
        return endWith(0, QStringLiteral("Quorlin %1\n").arg(QStringLiteral(QUORLIN_VERSION)), {});

    if (parser.isSet(journal))
        return journalTable();

    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        const QString why = QStringLiteral("one program folder at most, %1 given").arg(folders.size());
        return failed(why, usageError(why));
    }
    QString portsOutput;
    if (auto ended = takePortOptions(parser.values(port), parser.isSet(ports), portsOutput))
        return failed(ended->error.trimmed(), *ended);
    // The mappings alone are a run of their own: a window opens with them only on a folder named.
    if (parser.isSet(ports) || (parser.isSet(port) && folders.isEmpty()))
        return endWith(0, portsOutput, {});

    CommandLineOutcome outcome;
    outcome.fromMenu = menu;
    outcome.output = portsOutput;
    if (folders.isEmpty())
        return outcome;
    const QByteArray folder = rawFolder(rawArguments, folders.first());
    const QString why = EnterProgramFolder(std::filesystem::path(folder.toStdString()), folders.first());
    if (!why.isEmpty())
        return failed(why, endWith(kCommandLineError, {}, QStringLiteral("%1: %2\n").arg(kProgramName, why)));
    outcome.folderEntered = true;
    return outcome;
}
