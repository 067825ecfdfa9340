// quorlin-console: runs one flashing-tool program in its console and tells Quorlin how it ended.
//
//   quorlin-console [--report SOCKET] [--name NAME] [--title TITLE] [--note TEXT] [--wait]
//                   [--wine] [--port COMn=DEVICE]... [--status-file FILE --run-folder FOLDER]
//                   [--lock FOLDER --run-lock FOLDER --lock-report FILE --run ID
//                    [--manifest FILE --expect TOKEN] [--journal FILE --entry-file ENTRY]]
//                   -- PROGRAM [ARGUMENT...]
//
// PROGRAM is started with exactly the ARGUMENTs given, each as one word: no shell ever reads
// them. When it has ended, one line goes to the local socket SOCKET ("exited 3", "signalled 9",
// "closed" when the tool's own window was closed under it, or "failed <why>" when it could not
// be started at all), the end is printed under NAME (the tool as the user knows it, by default
// PROGRAM's file name), and with --wait the console waits for Enter, so that the tool's last
// words can still be read; keys typed while the tool ran are not taken for it.
//
// TITLE names the terminal window. Each --port names the tool's COMn and its DEVICE. With --wine,
// PROGRAM is wine: before the tool starts, each port is mapped onto its device in the Wine prefix
// (a mapping that fails starts nothing), and Wine's server and services are brought up, so that
// they hold nothing of the run. With --status-file, PROGRAM is DOSBox running a DOS tool: the
// tool's end is told as soon as our batch has written its exit status to FILE, while DOSBox
// still shows its last screen, and without one its window was closed while it ran; a port whose
// device DOSBox could not open ends the run at once. FOLDER, the run's own, goes when DOSBox has
// ended.
//
// With --lock, drive C's lock on the drive C FOLDER is taken before PROGRAM starts, and just
// before it the tool-run lock on the --run-lock FOLDER, which PROGRAM inherits, so that a run is
// marked for exactly its life, however it ends; the run's report (ID, PROGRAM's name, how it
// stands) is kept in the lock's FILE. PROGRAM is not started when another holds the lock, when
// a tool started before still runs, when its window gave the run up, or when the workspace's
// manifest FILE is no longer the one the window saw (TOKEN, the layout it records, read as JSON
// of any spacing): the workspace changed since. With --journal, the start (the JSON object of what
// was started, read from the file ENTRY, which is removed once read, to which the time, ID and
// the manifest's firmware digest are added) and the end are appended to the flash journal FILE.
// Every file is opened without waiting and refused unless it is a plain file of the user's,
// before any lock is taken. PROGRAM inherits the standard handles and the tool-run lock, and
// nothing else that the console was given.

#include "launch/posix/console/console_title.h"
#include "launch/posix/console/dosbox_end.h"
#include "launch/posix/console/dosbox_watch.h"
#include "launch/posix/console/drive_c_run.h"
#include "launch/posix/console/program_run.h"
#include "launch/posix/console/window_report.h"
#include "launch/posix/console/wine_ports.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <termios.h>
#include <unistd.h>

// The run as the console does it: its options read, drive C held, the tool's COM ports mapped,
// the tool run, its end told and printed, and with --wait the Enter that closes the console.
namespace {

using console::DriveCRun;

struct Options {
    DriveCRun driveC;
    std::string report;
    std::string name;
    std::string note;
    std::string title;
    bool wine = false;
    std::vector<std::string> ports;
    std::string statusFile;
    std::string runFolder;
    bool wait = false;
    std::vector<char*> command; // PROGRAM and its ARGUMENTs, null-terminated
};

int usage()
{
    std::fprintf(stderr,
                 "usage: quorlin-console [--report SOCKET] [--name NAME] [--title TITLE] [--note TEXT]"
                 " [--wait] [--wine] [--port COMn=DEVICE]... [--status-file FILE --run-folder FOLDER]"
                 " [--lock FOLDER --run-lock FOLDER --lock-report FILE --run ID"
                 " [--manifest FILE --expect TOKEN] [--journal FILE --entry-file ENTRY]]"
                 " -- PROGRAM [ARGUMENT...]\n");
    return 2;
}

// Takes one option of the run's hold of drive C, with its value; false when word is none.
bool takeDriveCOption(const std::string& word, const char* value, DriveCRun& driveC)
{
    std::string* const field = word == "--lock" ? &driveC.lock
        : word == "--run-lock"                  ? &driveC.runLock
        : word == "--lock-report"               ? &driveC.lockReport
        : word == "--run"                       ? &driveC.run
        : word == "--manifest"                  ? &driveC.manifest
        : word == "--expect"                    ? &driveC.expect
        : word == "--journal"                   ? &driveC.journal
        : word == "--entry-file"                ? &driveC.entryFile
                                                : nullptr;
    if (!field || !value)
        return false;
    *field = value;
    return true;
}

bool parse(int argc, char** argv, Options& options)
{
    int i = 1;
    for (; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") {
            ++i;
            break;
        }
        if (word == "--wait") {
            options.wait = true;
        } else if (word == "--wine") {
            options.wine = true;
        } else if (word == "--report" && i + 1 < argc) {
            options.report = argv[++i];
        } else if (word == "--name" && i + 1 < argc) {
            options.name = argv[++i];
        } else if (word == "--note" && i + 1 < argc) {
            options.note = argv[++i];
        } else if (word == "--title" && i + 1 < argc) {
            options.title = argv[++i];
        } else if (word == "--port" && i + 1 < argc) {
            options.ports.push_back(argv[++i]);
        } else if (word == "--status-file" && i + 1 < argc) {
            options.statusFile = argv[++i];
        } else if (word == "--run-folder" && i + 1 < argc) {
            options.runFolder = argv[++i];
        } else if (takeDriveCOption(word, i + 1 < argc ? argv[i + 1] : nullptr, options.driveC)) {
            ++i;
        } else {
            return false;
        }
    }
    if (i >= argc)
        return false;
    options.command.assign(argv + i, argv + argc);
    options.command.push_back(nullptr);
    return true;
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void waitForEnter()
{
    // Keys typed while the tool ran were meant for it, not for this question.
    if (::isatty(STDIN_FILENO))
        ::tcflush(STDIN_FILENO, TCIFLUSH);
    std::printf("Press Enter to close this window.");
    std::fflush(stdout);
    int c;
    do {
        c = std::getchar();
    } while (c != '\n' && c != EOF);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
        return usage();
    // A closed console must not take this watcher with it before the tool's end is known,
    // and Quorlin gone must not end it either.
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    const int report = console::ConnectReport(options.report);
    console::SetTitle(options.title);
    if (!options.note.empty()) {
        std::printf("%s\n", options.note.c_str());
        std::fflush(stdout);
    }

    const char* name = options.name.empty() ? baseName(options.command[0]) : options.name.c_str();
    int exitCode = 126;
    // Wine is readied under drive C's lock too: nothing of the run starts beside another.
    std::string refused = console::TakeDriveC(options.driveC, name);
    if (refused.empty() && options.wine)
        refused = console::PrepareWine(options.command[0], options.ports);
    if (refused.empty())
        refused = console::ShareRunLock(options.driveC);
    if (refused.empty())
        refused = console::BeginRun(options.driveC, name);
    if (!refused.empty()) {
        console::EndDriveCRun(options.driveC, name, {}, false);
        console::SendLine(report, "failed " + refused);
        std::printf("%s was not started: %s.\n", name, refused.c_str());
    } else {
        const auto toolEnded = [&](const console::RunEnd& end) {
            std::printf("%s", end.said.c_str());
            std::fflush(stdout);
            exitCode = end.exitCode;
            // The lock's report first: a window that hears the end finds it there too.
            console::EndDriveCRun(options.driveC, name, end.how, true);
            console::SendLine(report, end.how);
        };
        if (options.statusFile.empty()) {
            int execError = 0;
            const int status =
                console::RunCommand(options.command, execError, {options.driveC.runLockFolder});
            toolEnded(console::EndOfRun(name, status, execError));
        } else {
            console::RunDosBox(options.command, name, options.statusFile, options.ports,
                               {options.driveC.runLockFolder}, toolEnded);
        }
    }
    std::fflush(stdout);
    if (!options.runFolder.empty())
        console::RemoveRunFolder(options.runFolder);
    if (report >= 0)
        ::close(report);
    if (options.wait)
        waitForEnter();
    return exitCode;
}
