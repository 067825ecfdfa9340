#include "tool_launch.h"

#include "dosbox_run.h"
#include "file_ops.h"
#include "port_mappings.h"
#include "program_start.h"
#include "tool_watch.h"
#include "wine/wine_prefix.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

// The tool on a Wine host: under quorlin-console, which tells how it ended, in a terminal
// window or, without one, with what it prints kept in ToolOutputLog(); a DOS tool in DOSBox,
// its run prepared in a folder of its own that the console removes when the run has ended.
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

// "FLASH.EXE 00260000 - Quorlin": the tool and its argument, as the console's window is titled.
QString consoleTitle(const HostCommand& command)
{
    QStringList words{command.name.section(u'\\', -1).toUpper()};
    words << command.arguments.mid(command.arguments.value(0) == command.name ? 1 : 0);
    return words.join(u' ') + QStringLiteral(" - Quorlin");
}

} // namespace

Outcome<> StartTool(const HostCommand& command, std::function<void(const ProgramEnd&)> ended,
                    QObject* watchParent)
{
    const QString console = consoleProgram();
    if (console.isEmpty())
        return Failure{QStringLiteral("its console program quorlin-console is missing")};
    QStringList words{console};
    QStringList arguments = command.arguments;
    QString runFolder;
    if (command.dosBox) {
        const Outcome<dosbox::PreparedRun> run = dosbox::Prepare(*command.dosBox);
        if (!run)
            return run.failure();
        arguments = run->arguments;
        runFolder = run->folder;
        words << QStringLiteral("--status-file") << run->folder + u'/' + QLatin1String(dosbox::kStatusFile)
              << QStringLiteral("--run-folder") << run->folder;
    } else {
        for (const QString& port : command.ports)
            words << QStringLiteral("--wine-port") << port;
    }
    auto* watch = new ToolWatch(command.name, std::move(ended), watchParent);
    if (!watch->reportAddress().isEmpty())
        words << QStringLiteral("--report") << watch->reportAddress();
    words << QStringLiteral("--name") << command.name.section(u'\\', -1);
    words << QStringLiteral("--title") << consoleTitle(command);
    if (!command.note.isEmpty())
        words << QStringLiteral("--note") << command.note;
    if (!command.terminal.isEmpty())
        words << QStringLiteral("--wait");
    words << QStringLiteral("--") << command.program << arguments;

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
        if (!runFolder.isEmpty())
            dosbox::Discard(runFolder);
        return Failure{process.errorString().toLower()};
    }
    return {};
}

Outcome<> ForgetPortInPrefix(int number)
{
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty() || !fileops::WinePrefixMade())
        return {};
    QProcess reg;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    reg.setProcessEnvironment(environment);
    reg.setStandardInputFile(QProcess::nullDevice());
    reg.setProcessChannelMode(QProcess::MergedChannels);
    const QString port = QStringLiteral("COM%1").arg(number);
    reg.start(wine,
              {QStringLiteral("reg"), QStringLiteral("query"), QStringLiteral("HKLM\\Software\\Wine\\Ports"),
               QStringLiteral("/v"), port});
    // A port that was never mapped there is no value to delete.
    if (!reg.waitForFinished(120'000) || reg.exitCode() != 0)
        return {};
    reg.start(wine,
              {QStringLiteral("reg"), QStringLiteral("delete"), QStringLiteral("HKLM\\Software\\Wine\\Ports"),
               QStringLiteral("/v"), port, QStringLiteral("/f")});
    if (!reg.waitForFinished(120'000) || reg.exitStatus() != QProcess::NormalExit || reg.exitCode() != 0)
        return Failure{QStringLiteral("%1 could not be taken out of the Wine prefix: %2")
                           .arg(port, QString::fromLocal8Bit(reg.readAll()).trimmed())};
    return {};
}

} // namespace launch
