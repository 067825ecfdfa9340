#include "tool_launch.h"

#include "file_ops.h"
#include "program_start.h"
#include "tool_watch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

// The tool on a Wine host: under quorlin-console, which tells how it ended, in a terminal
// window or, without one, with what it prints kept in ToolOutputLog().
namespace launch {

using fileops::HostCommand;
using fileops::ProgramEnd;

namespace {

// The console program a tool runs under: beside the executable in the build tree, or where
// the installation puts it; QUORLIN_CONSOLE names another (the tests' build).
QString consoleProgram()
{
    const QString named = qEnvironmentVariable("QUORLIN_CONSOLE");
    if (!named.isEmpty())
        return named;
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {here + QStringLiteral("/quorlin-console"), here + QStringLiteral("/" QUORLIN_CONSOLE_FROM_BIN)}) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

} // namespace

Outcome<> StartTool(const HostCommand& command, std::function<void(const ProgramEnd&)> ended,
                    QObject* watchParent)
{
    const QString console = consoleProgram();
    if (console.isEmpty())
        return Failure{QStringLiteral("its console program quorlin-console is missing")};
    auto* watch = new ToolWatch(command.name, std::move(ended), watchParent);
    QStringList words{console};
    if (!watch->reportAddress().isEmpty())
        words << QStringLiteral("--report") << watch->reportAddress();
    words << QStringLiteral("--name") << command.name.section(u'\\', -1);
    if (!command.note.isEmpty())
        words << QStringLiteral("--note") << command.note;
    if (!command.terminal.isEmpty())
        words << QStringLiteral("--wait");
    words << QStringLiteral("--") << command.program << command.arguments;

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : command.environment)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(command.workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    if (command.terminal.isEmpty()) {
        // No window to show it in: what it prints is kept where the user can read it.
        const QString log = ToolOutputLog();
        fileops::MakeUserFolders(QFileInfo(log).path());
        process.setStandardOutputFile(log, QIODevice::Append);
        process.setStandardErrorFile(log, QIODevice::Append);
        process.setProgram(words.takeFirst());
    } else {
        // The console and the tool reach the terminal as separate words after -e: a single
        // word there is run by some terminals through a shell when it cannot be executed.
        process.setProgram(command.terminal);
        words.prepend(QStringLiteral("-e"));
    }
    process.setArguments(words);
    if (!process.startDetached()) {
        delete watch;
        return Failure{process.errorString().toLower()};
    }
    return {};
}

} // namespace launch
