#include "launch/launch_host.h"

#include "base/kept_names.h"
#include "file_ops/host_roots.h"
#include "file_ops/posix/program_lookup.h"
#include "file_ops/posix/state_file_open.h"
#include "file_ops/posix/wine_prefix.h"
#include "file_ops/state_files.h"
#include "launch/flash_journal.h"
#include "launch/port_mappings.h"
#include "launch/posix/detached_start.h"
#include "launch/posix/dosbox_run.h"
#include "launch/posix/terminal.h"
#include "launch/posix/tool_watch.h"
#include "launch/posix/wine_prefix_ports.h"
#include "launch/program_start.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QScopeGuard>

#include <algorithm>

#include <sys/mman.h>
#include <unistd.h>

// The tool on a Wine host: under quorlin-console, which tells how it ended, in a terminal
// window or, without one, with what it prints kept in ToolOutputLog(); a DOS tool in DOSBox,
// its run prepared in a folder of its own that the console removes when the run has ended.
namespace launch {

namespace {

const QString kToolOutputLogName = QStringLiteral("tool-output.log");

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

// A run's id, unique among every window's on the machine: the window's process, the time, a count.
QString newRunId()
{
    static int count = 0;
    return QStringLiteral("%1-%2-%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++count);
}

} // namespace

QString ToolOutputLog()
{
    return fileops::StateFolderPath() + u'/' + kToolOutputLogName;
}

Outcome<> host::StartTool(const HostCommand& command, std::function<void(const ProgramEnd&)> ended,
                          QObject* watchParent)
{
    const QString console = consoleProgram();
    if (console.isEmpty())
        return Failure{QStringLiteral("its console program quorlin-console is missing")};
    // The journal and the log live in the state folder: one that is not the user's alone stops
    // the start, since what is written there could go where someone else chose.
    const Outcome<QString> stateFolder = fileops::StateFolder();
    if (!stateFolder)
        return stateFolder.failure();
    // Without a window to show it in, what the tool prints is kept where the user can read it.
    // The log is opened here, checked, and handed on by its handle, never by its name again.
    int log = -1;
    if (command.terminal.isEmpty()) {
        const Outcome<int> opened = fileops::OpenStateFileForAppend(kToolOutputLogName);
        if (!opened)
            return Failure{QStringLiteral("its log can't be written: ") + opened.reason()};
        log = *opened;
    }
    const auto closeLog = qScopeGuard([log] {
        if (log >= 0)
            ::close(log);
    });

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
    } else if (command.underWine) {
        words << QStringLiteral("--wine");
    }
    for (const QString& port : command.ports)
        words << QStringLiteral("--port") << port;
    const QString run = newRunId();
    // The journal's entry names the user's folders: it goes to the console in a file of the
    // user's alone, not on its command line, which every user can read.
    QString entryFile;
    if (!command.journalEntry.isEmpty()) {
        const Outcome<QString> written =
            fileops::WriteNewStateFile(QStringLiteral("entry-%1.json").arg(run), command.journalEntry);
        if (!written)
            return written.failure();
        entryFile = *written;
    }
    auto* watch = new ToolWatch(command.name, run, std::move(ended), watchParent);
    if (!watch->reportAddress().isEmpty())
        words << QStringLiteral("--report") << watch->reportAddress();
    words << QStringLiteral("--name") << command.name.section(u'\\', -1);
    words << QStringLiteral("--title") << consoleTitle(command);
    if (!command.note.isEmpty())
        words << QStringLiteral("--note") << command.note;
    if (!command.terminal.isEmpty())
        words << QStringLiteral("--wait");
    words << QStringLiteral("--lock") << DriveCLockFolder() << QStringLiteral("--run-lock")
          << ToolRunLockFolder() << QStringLiteral("--lock-report") << DriveCLockPath()
          << QStringLiteral("--run") << run;
    if (!command.workspaceToken.isEmpty())
        words << QStringLiteral("--manifest") << WorkspaceManifestPath() << QStringLiteral("--expect")
              << command.workspaceToken;
    if (!entryFile.isEmpty())
        words << QStringLiteral("--journal") << *stateFolder + u'/' + kFlashJournalName
              << QStringLiteral("--entry-file") << entryFile;
    words << QStringLiteral("--") << command.program << arguments;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : command.environment)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    DetachedProgram start{.workingDirectory = command.workingDirectory,
                          .environment = environment.toStringList(),
                          .output = log};
    StartedProgram started{.entryFile = entryFile};
    if (log >= 0) {
        start.program = words.takeFirst();
        start.arguments = words;
        started.what = QStringLiteral("its console");
    } else {
        start.program = command.terminal;
        start.arguments = terminal::Arguments(words);
        started.what =
            QStringLiteral("its terminal ") + KeptAsWritten(QFileInfo(command.terminal).fileName());
        // The terminal's own last words, should it fail to open: in a file of ours, which takes
        // whatever it writes without ever holding it up, as a pipe nobody reads would.
        start.errors = started.errors = ::memfd_create("quorlin-terminal-errors", MFD_CLOEXEC);
    }
    const Outcome<int> ends = StartDetached(start);
    if (!ends) {
        if (started.errors >= 0)
            ::close(started.errors);
        delete watch;
        if (!entryFile.isEmpty())
            QFile::remove(entryFile);
        if (!runFolder.isEmpty())
            dosbox::Discard(runFolder);
        return ends.failure();
    }
    started.ended = *ends;
    watch->follow(started);
    return {};
}

Outcome<> ForgetPortInPrefix(const PortMapping& mapped)
{
    const QString wine = fileops::FindProgram(QStringLiteral("wine"));
    if (wine.isEmpty() || !fileops::WinePrefixMade())
        return {};
    const std::string wineProgram = QFile::encodeName(wine).toStdString();
    const std::string dosdevices = fileops::NativePath(fileops::WinePrefix()).toStdString() + "/dosdevices";
    std::string why = launch::wineports::SettleWine(wineProgram);
    if (why.empty())
        why = launch::wineports::UnmapPort(wineProgram, dosdevices,
                                           QStringLiteral("COM%1").arg(mapped.number).toStdString(),
                                           QFile::encodeName(mapped.device).toStdString());
    if (!why.empty())
        return Failure{QStringLiteral("COM%1 could not be taken out of the Wine prefix: %2")
                           .arg(mapped.number)
                           .arg(QString::fromLocal8Bit(why.c_str()))};
    return {};
}

bool host::RunWatched(const QString& run, const QObject* watchParent)
{
    const auto watches = watchParent->findChildren<ToolWatch*>(Qt::FindDirectChildrenOnly);
    return std::any_of(watches.begin(), watches.end(),
                       [&run](const ToolWatch* watch) { return watch->run() == run; });
}

void host::WatchRun(const RunReport& running, std::function<void(const ProgramEnd&)> ended,
                    QObject* watchParent)
{
    new ToolWatch(running, std::move(ended), watchParent);
}

} // namespace launch
