#include "measure.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The child gets this environment, including what qputenv set before the spawn.
extern char** environ;

namespace bench {

void Fail(const std::string& what)
{
    std::fprintf(stderr, "benchmark stopped: %s\n", what.c_str());
    std::exit(2);
}

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values)
{
    // {4, 1, 3, 2} gives 2.5 and {4, 1, 3} gives 3; no values give 0, which Report treats as no
    // floor.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

ChildRun RunChild(const std::vector<std::string>& argv, const std::string& workingFolder, bool awaitLine)
{
    ChildRun run;
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    int lineFds[2] = {-1, -1};
    if (awaitLine && pipe2(lineFds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (awaitLine)
        posix_spawn_file_actions_adddup2(&actions, lineFds[1], STDOUT_FILENO);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

    pid_t child = -1;
    const double start = NowMs();
    const int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our copy of the write end still open, read would never see the end of the pipe if the
    // child died without a line.
    if (awaitLine)
        close(lineFds[1]);
    if (spawned != 0) {
        if (awaitLine)
            close(lineFds[0]);
        return run;
    }

    bool sawLine = !awaitLine;
    if (awaitLine) {
        char byte = 0;
        ssize_t got = 0;
        while ((got = read(lineFds[0], &byte, 1)) == 1 || (got < 0 && errno == EINTR)) {
            if (got == 1 && byte == '\n') {
                run.signalMs = NowMs() - start;
                sawLine = true;
                break;
            }
        }
        close(lineFds[0]);
    }

    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child alone; ru_maxrss counts KiB on Linux, hence the division
    // by 1024.
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {}
    run.totalMs = NowMs() - start;
    if (!awaitLine)
        run.signalMs = run.totalMs;
    run.maxRssMiB = double(usage.ru_maxrss) / 1024.0;
    run.ok = sawLine && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace bench
