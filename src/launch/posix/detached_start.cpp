#include "launch/posix/detached_start.h"

#include "file_ops/file_errors.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace launch {

namespace {

// Words as the exec call takes them: encoded once, ended by a null pointer.
class ExecWords {
public:
    explicit ExecWords(const QStringList& words)
    {
        for (const QString& word : words)
            m_bytes.push_back(QFile::encodeName(word));
        for (QByteArray& bytes : m_bytes)
            m_pointers.push_back(bytes.data());
        m_pointers.push_back(nullptr);
    }
    char* const* get() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<char*> m_pointers;
};

// The spawn's settings, given back whatever becomes of the start.
struct SpawnSettings {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
};

} // namespace

Outcome<int> StartDetached(const DetachedProgram& start)
{
    ExecWords argv(QStringList{start.program} + start.arguments);
    ExecWords envp(start.environment);
    const QByteArray folder = QFile::encodeName(start.workingDirectory);

    SpawnSettings settings;
    posix_spawn_file_actions_addopen(&settings.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (start.output >= 0)
        posix_spawn_file_actions_adddup2(&settings.actions, start.output, STDOUT_FILENO);
    if (const int errors = start.errors >= 0 ? start.errors : start.output; errors >= 0)
        posix_spawn_file_actions_adddup2(&settings.actions, errors, STDERR_FILENO);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&settings.actions, folder.constData());
    // Its own session, so that a hang-up or Ctrl+C for the window's terminal does not reach it;
    // no signal held back, and SIGPIPE, which the window may ignore, back at its default.
    sigset_t none;
    sigemptyset(&none);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&settings.attributes, &none);
    posix_spawnattr_setsigdefault(&settings.attributes, &pipe);
    posix_spawnattr_setflags(&settings.attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The end is told through a socket: a write to one whose reader has gone fails, where a
    // pipe's would raise SIGPIPE in the window.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return Failure{fileops::CauseOf(std::error_code(errno, std::system_category()))};
    pid_t child = -1;
    if (const int failed = posix_spawn(&child, argv.get()[0], &settings.actions, &settings.attributes,
                                       argv.get(), envp.get());
        failed != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return Failure{fileops::CauseOf(std::error_code(failed, std::system_category()))};
    }
    std::thread([child, told = ends[1]] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        [[maybe_unused]] const ssize_t sent = ::send(told, &status, sizeof status, MSG_NOSIGNAL);
        ::close(told);
    }).detach();
    return ends[0];
}

} // namespace launch
