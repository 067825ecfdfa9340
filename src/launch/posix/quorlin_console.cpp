// quorlin-console: runs one flashing-tool program in its console and tells Quorlin how it ended.
//
//   quorlin-console [--report SOCKET] [--name NAME] [--title TITLE] [--note TEXT] [--wait]
//                   [--wine-port COMn=DEVICE]... [--status-file FILE --run-folder FOLDER]
//                   [--lock FOLDER --run-lock FOLDER --lock-report FILE --run ID
//                    [--manifest FILE --expect TOKEN] [--journal FILE --entry JSON]]
//                   -- PROGRAM [ARGUMENT...]
//
// PROGRAM is started with exactly the ARGUMENTs given, each as one word: no shell ever reads
// them. When it has ended, one line goes to the local socket SOCKET ("exited 3", "signalled 9",
// "closed" when the tool's own window was closed under it, or "failed <why>" when it could not
// be started at all), the end is printed under NAME (the tool as the user knows it, by default
// PROGRAM's file name), and with --wait the console waits for Enter, so that the tool's last
// words can still be read; keys typed while the tool ran are not taken for it.
//
// TITLE names the terminal window. Each --wine-port maps the tool's COMn onto DEVICE in the
// Wine prefix (PROGRAM is wine) before the tool starts; a mapping that fails starts nothing.
// With --status-file, PROGRAM is DOSBox running a DOS tool: the tool's exit status is the number
// our batch wrote to FILE, and without one its window was closed while it ran; FOLDER, the
// run's own, goes when the run has ended.
//
// With --lock, drive C's lock on the drive C FOLDER is taken before PROGRAM starts, and the
// tool-run lock on the --run-lock FOLDER with it, which PROGRAM inherits, so that a run is
// marked for exactly its life, however it ends; the run's report (ID, PROGRAM's name, how it
// stands) is kept in the lock's FILE. PROGRAM is not started when another holds the lock, when
// a tool started before still runs, when its window gave the run up, or when the workspace's
// manifest FILE is no longer the one the window saw (TOKEN): the workspace changed since. With
// --journal, the start (JSON: the object of what was started, to which the time and ID are
// added) and the end are appended to the flash journal FILE. Every file is opened without
// waiting and refused unless it is a plain file of the user's, before any lock is taken.

#include "file_ops/posix/own_file.h"
#include "launch/posix/drive_c_lock_file.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Tries of drive C's lock, 20 ms apart: the window that started the run may still be writing
// the manifest of a large layout.
constexpr int kWindowHoldAttempts = 500;

// The run's hold of drive C and its journal (see --lock).
struct DriveCRun {
    std::string lock;
    std::string runLock;
    std::string lockReport;
    std::string run;
    std::string manifest;
    std::string expect;
    std::string journal;
    std::string entry;
    int lockFolder = -1;
    int runLockFolder = -1;
    int reportFile = -1;
    int journalFile = -1;
    // The manifest as it was when the tool was let start, read once.
    std::string manifestText;
};

struct Options {
    DriveCRun driveC;
    std::string report;
    std::string name;
    std::string note;
    std::string title;
    std::vector<std::string> winePorts;
    std::string statusFile;
    std::string runFolder;
    bool wait = false;
    std::vector<char*> command; // PROGRAM and its ARGUMENTs, null-terminated
};

int usage()
{
    std::fprintf(stderr,
                 "usage: quorlin-console [--report SOCKET] [--name NAME] [--title TITLE] [--note TEXT]"
                 " [--wait] [--wine-port COMn=DEVICE]... [--status-file FILE --run-folder FOLDER]"
                 " [--lock FOLDER --run-lock FOLDER --lock-report FILE --run ID"
                 " [--manifest FILE --expect TOKEN] [--journal FILE --entry JSON]]"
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
        } else if (word == "--title" && i + 1 < argc) {
            options.title = argv[++i];
        } else if (word == "--wine-port" && i + 1 < argc) {
            options.winePorts.push_back(argv[++i]);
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

// Starts a command (null-terminated); its exec error, if any, comes back through a pipe
// closed on exec. The descriptors it inherits stay open, so a lock taken for the run holds.
pid_t start(const std::vector<char*>& command, int& execError)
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
        ::execv(command[0], command.data());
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

// How a started command ended: its wait status, or -1 when it could not start (why in execError).
int run(const std::vector<char*>& command, int& execError)
{
    const pid_t child = start(command, execError);
    if (child < 0 || execError != 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

// The title as the terminal may be given it: a control character in it would end the
// title's escape sequence early and have the terminal read the rest as its own commands.
void setTitle(const std::string& title)
{
    if (title.empty() || !::isatty(STDOUT_FILENO))
        return;
    std::string shown;
    for (const unsigned char c : title)
        shown += c < 0x20 || c == 0x7F ? '?' : char(c);
    std::printf("\033]0;%s\007", shown.c_str());
    std::fflush(stdout);
}

// Maps the tool's COMn onto a device in the Wine prefix's registry, where a running
// wineserver sees it; false (with why printed) when wine could not.
bool mapWinePort(const char* wine, const std::string& mapping)
{
    const std::size_t equals = mapping.find('=');
    std::string port = mapping.substr(0, equals);
    std::string device = equals == std::string::npos ? std::string() : mapping.substr(equals + 1);
    std::printf("%s is %s.\n", port.c_str(), device.c_str());
    std::fflush(stdout);
    std::string key = "HKLM\\Software\\Wine\\Ports";
    std::string value = "/v", data = "/d", force = "/f", reg = "reg", add = "add";
    std::vector<char*> command{
        const_cast<char*>(wine), reg.data(),   add.data(), key.data(), value.data(), port.data(), data.data(),
        device.data(),           force.data(), nullptr};
    int execError = 0;
    const int status = run(command, execError);
    if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    std::printf("\n%s could not be mapped onto %s in the Wine prefix.\n", port.c_str(), device.c_str());
    return false;
}

// Whether Wine's device links already put each COMn on its DEVICE: Wine makes them from the
// registry when its server starts, and keeps them while it runs.
bool portsLive(const std::vector<std::string>& mappings)
{
    const char* prefix = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    const std::string devices =
        (prefix && *prefix ? std::string(prefix) : std::string(home ? home : "") + "/.wine") + "/dosdevices/";
    for (const std::string& mapping : mappings) {
        const std::size_t equals = mapping.find('=');
        std::string link = mapping.substr(0, equals);
        for (char& c : link)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        char target[4096];
        const ssize_t length = ::readlink((devices + link).c_str(), target, sizeof target - 1);
        if (length < 0 || std::string(target, std::size_t(length)) != mapping.substr(equals + 1))
            return false;
    }
    return true;
}

// Waits, up to a bound, for the running Wine server to end by itself (it does a few seconds
// after its last program), so that the tool's start makes a new one that reads the mapping.
bool waitForWineServer(const char* wine)
{
    std::string server = wine;
    server = server.substr(0, server.rfind('/') + 1) + "wineserver";
    std::string waitFlag = "-w";
    std::printf("Waiting for Wine to take the COM ports over.\n");
    std::fflush(stdout);
    int execError = 0;
    const pid_t child = start({server.data(), waitFlag.data(), nullptr}, execError);
    if (child < 0 || execError != 0)
        return false;
    for (int tenths = 0; tenths < 300; ++tenths) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ::usleep(100'000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
}

// The number our DOS batch wrote, or -1 when it wrote none.
int statusWritten(const std::string& file)
{
    FILE* in = std::fopen(file.c_str(), "r");
    if (!in)
        return -1;
    int status = -1;
    if (std::fscanf(in, "%d", &status) != 1)
        status = -1;
    std::fclose(in);
    return status;
}

// Removes the run's own folder: its files, its folders, and its links as links, never
// what they lead to.
void removeRunFolder(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + '/' + name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            removeRunFolder(path);
        else
            ::unlink(path.c_str());
    }
    ::closedir(listing);
    ::rmdir(folder.c_str());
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

// Appends one record, whole, in one write, to the journal opened for the run. False with why not.
bool appendToJournal(const DriveCRun& driveC, const std::string& fields, std::string& why)
{
    if (driveC.journalFile < 0)
        return true;
    const std::string record =
        "{\"run\":\"" + driveC.run + "\",\"time\":\"" + localTime() + "\"," + fields + "}\n";
    if (::write(driveC.journalFile, record.data(), record.size()) == ssize_t(record.size()))
        return true;
    why = std::strerror(errno);
    return false;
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
    std::string why;
    [[maybe_unused]] const bool written =
        appendToJournal(driveC, "\"event\":\"end\",\"ended\":\"" + quoted + '"', why);
}

std::string lockWhy(launch::drivec::Taking taken, const std::string& held)
{
    return taken == launch::drivec::Taking::Held ? held : launch::drivec::kCannotLock;
}

// Opens the run's files, each refused at once when it is no plain file of the user's: nothing of
// the run waits on one, and no lock is taken for a run that cannot be noted. Empty when they
// opened, else why not.
std::string openRunFiles(DriveCRun& driveC)
{
    if (!driveC.journal.empty()) {
        const fileops::OwnFile journal =
            fileops::OpenOwnFile(AT_FDCWD, driveC.journal.c_str(), O_WRONLY | O_APPEND | O_CREAT);
        if (!journal)
            return "the journal " + driveC.journal + " can't be written: " + fileops::OwnFileWhy(journal);
        driveC.journalFile = journal.descriptor;
    }
    const fileops::OwnFile report = launch::drivec::OpenReport(driveC.lockReport);
    if (!report)
        return "drive C's lock " + driveC.lockReport + " can't be used: " + fileops::OwnFileWhy(report);
    driveC.reportFile = report.descriptor;
    return {};
}

// Takes drive C's lock for the run; empty when the tool may start, else why not.
std::string takeDriveC(DriveCRun& driveC, const char* program)
{
    if (driveC.lock.empty())
        return {};
    if (std::string refused = openRunFiles(driveC); !refused.empty())
        return refused;
    driveC.lockFolder = launch::drivec::OpenLockFolder(driveC.lock, false);
    if (driveC.lockFolder < 0)
        return "drive C " + driveC.lock + " can't be locked: " + std::strerror(errno);
    // The window that started this run holds drive C until the manifest of its layout is written.
    if (const auto taken = launch::drivec::TakeDriveCLock(driveC.lockFolder, kWindowHoldAttempts);
        taken != launch::drivec::Taking::Taken)
        return lockWhy(taken,
                       "drive C is in use: another tool runs there, or a window changes its workspace");
    const std::string report = launch::drivec::ReadReport(driveC.reportFile);
    // A window that stopped waiting (the console took too long to open) has told its user that
    // the tool did not start: so it does not.
    if (report == driveC.run + '\n' + program + "\nabandoned\n")
        return "its Quorlin window stopped waiting for it";
    // The console of a run before was ended under its tool, or the report was lost: the run's
    // processes still hold the tool-run lock.
    if (!launch::drivec::ReportTellsAnEnd(report) && launch::drivec::RunLockHeld(driveC.runLock))
        return "drive C is in use: a tool started before still runs there";
    if (!driveC.manifest.empty()) {
        std::string why;
        if (!launch::drivec::ReadManifest(driveC.manifest, driveC.manifestText, why))
            return "the workspace's manifest " + driveC.manifest + " can't be read: " + why;
        if (launch::drivec::WorkspaceToken(driveC.manifestText) != driveC.expect)
            return "the workspace changed before it started";
    }
    // Open across exec: the tool holds it as long as it, or anything it started, lives.
    driveC.runLockFolder = launch::drivec::OpenLockFolder(driveC.runLock, true);
    if (driveC.runLockFolder < 0)
        return "the tool-run lock on " + driveC.runLock + " can't be taken: " + std::strerror(errno);
    if (const auto taken = launch::drivec::TakeRunLock(driveC.runLockFolder);
        taken != launch::drivec::Taking::Taken)
        return lockWhy(taken, "the tool-run lock on " + driveC.runLock + " is taken");
    return {};
}

// The run's start, in the lock's report and in the journal; empty when it is noted, else why not.
std::string beginRun(const DriveCRun& driveC, const char* program)
{
    if (driveC.lockFolder < 0)
        return {};
    if (!launch::drivec::WriteReport(driveC.reportFile, driveC.run + '\n' + program + "\nrunning\n"))
        return "drive C's lock " + driveC.lockReport + " can't be written: " + std::strerror(errno);
    // The entry is an object; its fields follow the run's own, and the firmware image's digest
    // as the manifest of the layout the tool runs on gives it.
    const std::string firmware = launch::drivec::ManifestField(driveC.manifestText, "firmwareSha256");
    std::string fields = "\"event\":\"start\",\"firmwareSha256\":\"" + firmware + '"';
    if (driveC.entry.size() > 2 && driveC.entry.front() == '{')
        fields += ',' + driveC.entry.substr(1, driveC.entry.size() - 2);
    if (std::string why; !appendToJournal(driveC, fields, why))
        return "the journal " + driveC.journal + " can't be written: " + why;
    return {};
}

void closeHandle(int& handle)
{
    if (handle >= 0)
        ::close(handle);
    handle = -1;
}

// The run's end, in the lock's report and in the journal; then the console's own hold of the
// lock goes (the tool's went with it).
void endDriveCRun(DriveCRun& driveC, const char* program, const std::string& how, bool started)
{
    if (started && driveC.lockFolder >= 0) {
        // Into the file at the lock's name now: one deleted or replaced while the tool ran gets
        // the end all the same, and one that is no plain file of the user's any more gets nothing.
        const fileops::OwnFile report = launch::drivec::OpenReport(driveC.lockReport);
        if (report) {
            launch::drivec::WriteReport(report.descriptor, driveC.run + '\n' + program + '\n' + how + '\n');
            ::close(report.descriptor);
        }
        journalEnd(driveC, how);
    }
    for (int* handle : {&driveC.lockFolder, &driveC.runLockFolder, &driveC.reportFile, &driveC.journalFile})
        closeHandle(*handle);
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

    const int report = connectReport(options.report);
    setTitle(options.title);
    if (!options.note.empty()) {
        std::printf("%s\n", options.note.c_str());
        std::fflush(stdout);
    }

    const char* name = options.name.empty() ? baseName(options.command[0]) : options.name.c_str();
    int exitCode = 127;
    int execError = 0;
    // The mappings are made under drive C's lock too: nothing of the run starts beside another.
    std::string refused = takeDriveC(options.driveC, name);
    for (const std::string& port : options.winePorts) {
        if (refused.empty() && !mapWinePort(options.command[0], port))
            refused = port.substr(0, port.find('=')) + " could not be mapped";
    }
    // A mapping the running Wine has not taken would leave the tool on another device.
    if (refused.empty() && !options.winePorts.empty() && !portsLive(options.winePorts)
        && !waitForWineServer(options.command[0]))
        refused = "COM ports could not be mapped";
    if (refused.empty())
        refused = beginRun(options.driveC, name);
    if (!refused.empty()) {
        endDriveCRun(options.driveC, name, {}, false);
        sendLine(report, "failed " + refused);
        std::printf("%s was not started: %s.\n", name, refused.c_str());
        exitCode = 126;
    } else {
        const int status = run(options.command, execError);
        const int dosStatus = options.statusFile.empty() ? -1 : statusWritten(options.statusFile);
        std::string how;
        if (status < 0) {
            const std::string why = std::strerror(execError);
            how = "failed " + why;
            std::printf("\n%s could not be started: %s.\n", name, why.c_str());
        } else if (WIFSIGNALED(status)) {
            how = "signalled " + std::to_string(WTERMSIG(status));
            std::printf("\n%s ended by signal %d (%s).\n", name, WTERMSIG(status),
                        strsignal(WTERMSIG(status)));
            exitCode = 128 + WTERMSIG(status);
        } else if (!options.statusFile.empty() && dosStatus < 0) {
            // DOSBox's own exit status is not the tool's: without our batch's word the tool did not end by itself.
            if (WEXITSTATUS(status) == 0) {
                how = "closed";
                std::printf("\n%s's window was closed while it ran.\n", name);
            } else {
                const std::string why =
                    "DOSBox ended with exit status " + std::to_string(WEXITSTATUS(status));
                how = "failed " + why;
                std::printf("\n%s could not be started: %s.\n", name, why.c_str());
            }
        } else {
            exitCode = options.statusFile.empty() ? WEXITSTATUS(status) : dosStatus;
            how = "exited " + std::to_string(exitCode);
            std::printf("\n%s ended, exit status %d.\n", name, exitCode);
        }
        // The lock's report first: a window that hears the end finds it there too.
        endDriveCRun(options.driveC, name, how, true);
        sendLine(report, how);
    }
    std::fflush(stdout);
    if (!options.runFolder.empty())
        removeRunFolder(options.runFolder);
    if (report >= 0)
        ::close(report);
    if (options.wait)
        waitForEnter();
    return exitCode;
}
