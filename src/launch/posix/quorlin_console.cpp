// quorlin-console: runs one flashing-tool program in its console and tells Quorlin how it ended.
//
//   quorlin-console [--report SOCKET] [--name NAME] [--note TEXT] [--wait]
//                   [--lock FILE --run-lock FILE --run ID [--manifest FILE --expect TOKEN]
//                    [--journal FILE --entry JSON]]
//                   -- PROGRAM [ARGUMENT...]
//
// PROGRAM is started with exactly the ARGUMENTs given, each as one word: no shell ever reads
// them. When it has ended, one line goes to the local socket SOCKET ("exited 3", "signalled 9",
// or "failed <why>" when it could not be started at all), the end is printed under NAME (the
// tool as the user knows it, by default PROGRAM's file name), and with --wait the console
// waits for Enter, so that the tool's last words can still be read.
//
// With --lock, drive C's lock FILE is taken before PROGRAM starts, and the tool-run lock FILE
// with it, which PROGRAM inherits, so that a run is marked for exactly its life, however it
// ends; the run's report (ID, PROGRAM's name, how it stands) is kept in the drive C lock.
// PROGRAM is not started when another holds the lock, when its window gave the run up, or when
// the workspace's manifest FILE is no longer the one the window saw (TOKEN): the workspace
// changed since. With --journal, the start (JSON: the object of what was started,
// to which the time and ID are added) and the end are appended to the flash journal FILE.

#include "drive_c_lock_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The run's hold of drive C and its journal (see --lock).
struct DriveCRun {
    std::string lock;
    std::string runLock;
    std::string run;
    std::string manifest;
    std::string expect;
    std::string journal;
    std::string entry;
    int lockFile = -1;
    int runLockFile = -1;
};

struct Options {
    DriveCRun driveC;
    std::string report;
    std::string name;
    std::string note;
    bool wait = false;
    std::vector<char*> command; // PROGRAM and its ARGUMENTs, null-terminated
};

int usage()
{
    std::fprintf(stderr,
                 "usage: quorlin-console [--report SOCKET] [--name NAME] [--note TEXT] [--wait]"
                 " [--lock FILE --run-lock FILE --run ID [--manifest FILE --expect TOKEN] [--journal FILE "
                 "--entry JSON]]"
                 " -- PROGRAM [ARGUMENT...]\n");
    return 2;
}

// Takes one option of the run's hold of drive C, with its value; false when word is none.
bool takeDriveCOption(const std::string& word, const char* value, DriveCRun& driveC)
{
    std::string* const field = word == "--lock" ? &driveC.lock
        : word == "--run-lock"                  ? &driveC.runLock
        : word == "--run"                       ? &driveC.run
        : word == "--manifest"                  ? &driveC.manifest
        : word == "--expect"                    ? &driveC.expect
        : word == "--journal"                   ? &driveC.journal
        : word == "--entry"                     ? &driveC.entry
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
        } else if (word == "--report" && i + 1 < argc) {
            options.report = argv[++i];
        } else if (word == "--name" && i + 1 < argc) {
            options.name = argv[++i];
        } else if (word == "--note" && i + 1 < argc) {
            options.note = argv[++i];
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

// The socket to Quorlin, or -1: without it the tool still runs, Quorlin just does not hear of it.
int connectReport(const std::string& path)
{
    if (path.empty())
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

void sendLine(int socket, const std::string& line)
{
    if (socket < 0)
        return;
    const std::string text = line + '\n';
    // Quorlin may have closed meanwhile; the tool's end is printed all the same.
    [[maybe_unused]] const ssize_t written = ::write(socket, text.data(), text.size());
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Starts the command; its exec error, if any, comes back through a pipe closed on exec.
pid_t start(const Options& options, int& execError)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        execError = errno;
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::signal(SIGHUP, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        ::execv(options.command[0], options.command.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    execError = child < 0 ? errno : 0;
    if (child > 0) {
        ssize_t got;
        do {
            got = ::read(pipeEnds[0], &execError, sizeof execError);
        } while (got < 0 && errno == EINTR);
        if (got != sizeof execError)
            execError = 0;
    }
    ::close(pipeEnds[0]);
    return child;
}

// Local time with its zone, as a journal record gives it: "2026-12-24 18:04:42 +0100".
std::string localTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local));
}

// Appends one record, whole, in one write; never through a link or to another user's file.
bool appendToJournal(const DriveCRun& driveC, const std::string& fields)
{
    if (driveC.journal.empty())
        return true;
    const int journal =
        ::open(driveC.journal.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (journal < 0)
        return false;
    struct stat status {};
    const bool ours =
        ::fstat(journal, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
    const std::string record =
        "{\"run\":\"" + driveC.run + "\",\"time\":\"" + localTime() + "\"," + fields + "}\n";
    const bool written = ours && ::write(journal, record.data(), record.size()) == ssize_t(record.size());
    ::close(journal);
    return written;
}

// The journal's end record of a run: "exited 3", "signalled 9" or "failed <why>".
void journalEnd(const DriveCRun& driveC, const std::string& how)
{
    std::string quoted;
    for (const char c : how) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            quoted += c;
    }
    [[maybe_unused]] const bool written =
        appendToJournal(driveC, "\"event\":\"end\",\"ended\":\"" + quoted + '"');
}

// Takes drive C's lock for the run and notes its start; empty when the tool may start, else why not.
std::string takeDriveC(DriveCRun& driveC, const char* program)
{
    if (driveC.lock.empty())
        return {};
    std::string why;
    driveC.lockFile = drivec::OpenLockFile(driveC.lock, false, why);
    if (driveC.lockFile < 0)
        return "drive C's lock " + driveC.lock + " can't be used: " + why;
    if (!drivec::TakeLock(driveC.lockFile, false))
        return "drive C is in use: another tool runs there, or a window changes its workspace";
    // A window that stopped waiting (the console took too long to open) has told its user that
    // the tool did not start: so it does not.
    if (drivec::ReadReport(driveC.lockFile) == driveC.run + '\n' + program + "\nabandoned\n")
        return "its Quorlin window stopped waiting for it";
    if (!driveC.manifest.empty() && drivec::WorkspaceToken(driveC.manifest) != driveC.expect)
        return "the workspace changed before it started";
    // Open across exec: the tool holds it as long as it, or anything it started, lives.
    driveC.runLockFile = drivec::OpenLockFile(driveC.runLock, true, why);
    if (driveC.runLockFile < 0 || !drivec::TakeLock(driveC.runLockFile, true))
        return "the tool-run lock " + driveC.runLock
            + " can't be used: " + (why.empty() ? "it is taken" : why);
    drivec::WriteReport(driveC.lockFile, driveC.run + '\n' + program + "\nrunning\n");
    // The entry is an object; its fields follow the run's own.
    const std::string fields = driveC.entry.size() > 2 && driveC.entry.front() == '{'
        ? "\"event\":\"start\"," + driveC.entry.substr(1, driveC.entry.size() - 2)
        : std::string("\"event\":\"start\"");
    if (!appendToJournal(driveC, fields))
        return "the journal " + driveC.journal + " can't be written: " + std::strerror(errno);
    return {};
}

// The run's end, in the lock's report and in the journal; then the console's own hold of the
// lock goes (the tool's went with it).
void endDriveCRun(DriveCRun& driveC, const char* program, const std::string& how, bool started)
{
    if (driveC.lockFile < 0)
        return;
    if (started) {
        drivec::WriteReport(driveC.lockFile, driveC.run + '\n' + program + '\n' + how + '\n');
        journalEnd(driveC, how);
    }
    ::close(driveC.lockFile);
    driveC.lockFile = -1;
    if (driveC.runLockFile >= 0)
        ::close(driveC.runLockFile);
    driveC.runLockFile = -1;
}

void waitForEnter()
{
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

    const int report = connectReport(options.report);
    if (!options.note.empty()) {
        std::printf("%s\n", options.note.c_str());
        std::fflush(stdout);
    }

    const char* name = options.name.empty() ? baseName(options.command[0]) : options.name.c_str();
    const std::string refused = takeDriveC(options.driveC, name);
    if (!refused.empty()) {
        sendLine(report, "failed " + refused);
        std::printf("\n%s was not started: %s.\n", name, refused.c_str());
        endDriveCRun(options.driveC, name, {}, false);
        std::fflush(stdout);
        if (options.wait)
            waitForEnter();
        return 126;
    }

    int execError = 0;
    const pid_t child = start(options, execError);
    int exitCode = 127;
    std::string how;
    if (child < 0 || execError != 0) {
        const std::string why = std::strerror(execError);
        how = "failed " + why;
        std::printf("\n%s could not be started: %s.\n", name, why.c_str());
    } else {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        if (WIFSIGNALED(status)) {
            how = "signalled " + std::to_string(WTERMSIG(status));
            std::printf("\n%s ended by signal %d (%s).\n", name, WTERMSIG(status),
                        strsignal(WTERMSIG(status)));
            exitCode = 128 + WTERMSIG(status);
        } else {
            exitCode = WEXITSTATUS(status);
            how = "exited " + std::to_string(exitCode);
            std::printf("\n%s ended, exit status %d.\n", name, exitCode);
        }
    }
    endDriveCRun(options.driveC, name, how, true);
    sendLine(report, how);
    std::fflush(stdout);
    if (report >= 0)
        ::close(report);
    if (options.wait)
        waitForEnter();
    return exitCode;
}
