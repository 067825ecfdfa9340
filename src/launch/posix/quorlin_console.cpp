// quorlin-console: runs one flashing-tool program in its console and tells Quorlin how it ended.
//
//   quorlin-console [--report SOCKET] [--name NAME] [--note TEXT] [--wait] -- PROGRAM [ARGUMENT...]
//
// PROGRAM is started with exactly the ARGUMENTs given, each as one word: no shell ever reads
// them. When it has ended, one line goes to the local socket SOCKET ("exited 3", "signalled 9",
// or "failed <why>" when it could not be started at all), the end is printed under NAME (the
// tool as the user knows it, by default PROGRAM's file name), and with --wait the console
// waits for Enter, so that the tool's last words can still be read.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Options {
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
    int execError = 0;
    const pid_t child = start(options, execError);
    int exitCode = 127;
    if (child < 0 || execError != 0) {
        const std::string why = std::strerror(execError);
        sendLine(report, "failed " + why);
        std::printf("\n%s could not be started: %s.\n", name, why.c_str());
    } else {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        if (WIFSIGNALED(status)) {
            sendLine(report, "signalled " + std::to_string(WTERMSIG(status)));
            std::printf("\n%s ended by signal %d (%s).\n", name, WTERMSIG(status),
                        strsignal(WTERMSIG(status)));
            exitCode = 128 + WTERMSIG(status);
        } else {
            exitCode = WEXITSTATUS(status);
            sendLine(report, "exited " + std::to_string(exitCode));
            std::printf("\n%s ended, exit status %d.\n", name, exitCode);
        }
    }
    std::fflush(stdout);
    if (report >= 0)
        ::close(report);
    if (options.wait)
        waitForEnter();
    return exitCode;
}
