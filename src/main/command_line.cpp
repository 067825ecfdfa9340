#include "command_line.h"

#include "flash_journal.h"
#include "state_files.h"

#include <QCommandLineParser>

#include <filesystem>
#include <system_error>

namespace {

const QString kProgramName = QStringLiteral("quorlin");

CommandLineOutcome endWith(int status, const QString& output, const QString& error)
{
    return {status, output, error};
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

// Empty when the folder is now the current directory; otherwise why it is not.
QString enter(const QString& folder)
{
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(folder.toStdU16String()), error);
    if (!error)
        return {};
    const QString quoted = u'"' + folder + u'"';
    if (error == std::errc::no_such_file_or_directory)
        return QStringLiteral("the program folder %1 does not exist").arg(quoted);
    if (error == std::errc::not_a_directory)
        return QStringLiteral("%1 is not a folder").arg(quoted);
    return QStringLiteral("cannot enter the program folder %1: %2")
        .arg(quoted, QString::fromStdString(error.message()));
}

// The flash journal as a table; a damaged line is left out with a warning, never fatal.
CommandLineOutcome journalTable()
{
    const Outcome<QByteArray> journal = fileops::ReadStateFile(launch::kFlashJournalName);
    if (!journal)
        return endWith(1, {}, QStringLiteral("%1: %2\n").arg(kProgramName, journal.reason()));
    QStringList warnings;
    const QString table = launch::JournalTable(*journal, warnings);
    QString error;
    for (const QString& warning : warnings)
        error += QStringLiteral("%1: %2: %3\n").arg(kProgramName, launch::kFlashJournalName, warning);
    return endWith(0, table, error);
}

} // namespace

CommandLineOutcome TakeCommandLine(const QStringList& arguments)
{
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
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(journal);
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("The program folder to open on."),
                                 QStringLiteral("[FOLDER]"));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help))
        return endWith(0, helpText(parser), {});
    if (parser.isSet(version))
        return endWith(0, QStringLiteral("Quorlin %1\n").arg(QStringLiteral(QUORLIN_VERSION)), {});

    if (parser.isSet(journal))
        return journalTable();

    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return usageError(QStringLiteral("one program folder at most, %1 given").arg(folders.size()));
    if (folders.isEmpty())
        return {};
    if (const QString why = enter(folders.first()); !why.isEmpty())
        return endWith(kCommandLineError, {}, QStringLiteral("%1: %2\n").arg(kProgramName, why));
    return {};
}
