// quorlin-console: runs one flashing-tool program in its console and tells Quorlin how it ended.
//
//   quorlin-console [--report SOCKET] [--name NAME] [--title TITLE] [--note TEXT] [--wait]
//                   [--wine-port COMn=DEVICE]... [--status-file FILE --run-folder FOLDER]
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

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

struct Options {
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
                 " -- PROGRAM [ARGUMENT...]\n");
    return 2;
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
    std::string unmapped;
    for (const std::string& port : options.winePorts) {
        if (!mapWinePort(options.command[0], port)) {
            unmapped = port.substr(0, port.find('='));
            break;
        }
    }
    // A mapping the running Wine has not taken would leave the tool on another device.
    if (unmapped.empty() && !options.winePorts.empty() && !portsLive(options.winePorts)
        && !waitForWineServer(options.command[0]))
        unmapped = "COM ports";
    const int status = unmapped.empty() ? run(options.command, execError) : -1;
    const int dosStatus = options.statusFile.empty() ? -1 : statusWritten(options.statusFile);
    if (!unmapped.empty()) {
        sendLine(report, "failed " + unmapped + " could not be mapped");
        std::printf("%s was not started.\n", name);
    } else if (status < 0) {
        const std::string why = std::strerror(execError);
        sendLine(report, "failed " + why);
        std::printf("\n%s could not be started: %s.\n", name, why.c_str());
    } else if (WIFSIGNALED(status)) {
        sendLine(report, "signalled " + std::to_string(WTERMSIG(status)));
        std::printf("\n%s ended by signal %d (%s).\n", name, WTERMSIG(status), strsignal(WTERMSIG(status)));
        exitCode = 128 + WTERMSIG(status);
    } else if (!options.statusFile.empty() && dosStatus < 0) {
        // DOSBox's own exit status is not the tool's: without our batch's word the tool did not end by itself.
        if (WEXITSTATUS(status) == 0) {
            sendLine(report, "closed");
            std::printf("\n%s's window was closed while it ran.\n", name);
        } else {
            const std::string why = "DOSBox ended with exit status " + std::to_string(WEXITSTATUS(status));
            sendLine(report, "failed " + why);
            std::printf("\n%s could not be started: %s.\n", name, why.c_str());
        }
    } else {
        exitCode = options.statusFile.empty() ? WEXITSTATUS(status) : dosStatus;
        sendLine(report, "exited " + std::to_string(exitCode));
        std::printf("\n%s ended, exit status %d.\n", name, exitCode);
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
