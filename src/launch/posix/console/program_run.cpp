#include "launch/posix/console/program_run.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace console {

namespace {

// The handle a path leads through when it is a folder's alias, "/proc/self/fd/7/flash.exe"
// (see fileops::HostRoot); -1 when it is none.
int aliasHandleOf(const char* path)
{
    constexpr std::string_view kAliases = "/proc/self/fd/";
    const std::string_view name(path);
    if (!name.starts_with(kAliases))
        return -1;
    int handle = 0;
    std::size_t at = kAliases.size();
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && handle < 1'000'000; ++at)
        handle = handle * 10 + (name[at] - '0');
    return at > kAliases.size() && (at == name.size() || name[at] == '/') ? handle : -1;
}

// In the child before its exec: every handle above the standard ones goes with the exec but those
// kept, which stay across it. False with errno set when that cannot be done.
bool keepOnly(std::vector<int> kept, const char* program)
{
    // A script's interpreter opens the program's path again after the exec.
    kept.push_back(aliasHandleOf(program));
    if (::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        return false;
    for (const int handle : kept) {
        if (handle > STDERR_FILENO && ::fcntl(handle, F_SETFD, 0) != 0)
            return false;
    }
    return true;
}

} // namespace

pid_t StartCommand(const std::vector<char*>& command, int& execError, const std::vector<int>& kept,
                   int output)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        execError = errno;
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (output >= 0 && (::dup2(output, STDOUT_FILENO) < 0 || ::dup2(output, STDERR_FILENO) < 0))
            ::_exit(127);
        std::signal(SIGHUP, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        if (keepOnly(kept, command[0]))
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

int RunCommand(const std::vector<char*>& command, int& execError, const std::vector<int>& kept)
{
    const pid_t child = StartCommand(command, execError, kept);
    if (child < 0 || execError != 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

int RunQuietly(const std::vector<char*>& command, std::string& printed, int& execError)
{
    // A file of no name rather than a pipe: the helper's followers keep a pipe open after it ends.
    const int output = ::memfd_create("quorlin-helper", MFD_CLOEXEC);
    if (output < 0) {
        execError = errno;
        return -1;
    }
    const pid_t child = StartCommand(command, execError, {}, output);
    int status = -1;
    if (child >= 0 && execError == 0) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }
    printed.clear();
    char buffer[4096];
    ssize_t got;
    for (off_t at = 0; (got = ::pread(output, buffer, sizeof buffer, at)) > 0; at += got)
        printed.append(buffer, std::size_t(got));
    ::close(output);
    return status;
}

RunEnd EndOfRun(const std::string& name, int status, int execError)
{
    if (status < 0) {
        const std::string why = std::strerror(execError);
        return {"failed " + why, '\n' + name + " could not be started: " + why + ".\n"};
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return {"signalled " + std::to_string(signal),
                '\n' + name + " ended by signal " + std::to_string(signal) + " (" + strsignal(signal)
                    + ").\n",
                128 + signal};
    }
    return ExitedWith(name, WEXITSTATUS(status));
}

RunEnd ExitedWith(const std::string& name, int exitStatus)
{
    return {"exited " + std::to_string(exitStatus),
            '\n' + name + " ended, exit status " + std::to_string(exitStatus) + ".\n", exitStatus};
}

} // namespace console
