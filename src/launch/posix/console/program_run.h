#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/console/program_run.h is inside launch"
#endif

#include <string>
#include <vector>

#include <sys/types.h>

// A program the console runs: the tool, or one of its helpers (wine's reg, wineserver).
namespace console {

// Starts a command (null-terminated) without a shell; its exec error, if any, comes back
// through a pipe closed on exec (0 when it started). It inherits the standard handles, the
// handles `kept` (a lock taken for the run, so that it holds) and the folder's alias its own path
// leads through ("/proc/self/fd/7/flash.exe"), and nothing else the console has open, not even
// what the console inherited itself. What it prints (its standard output and error) goes to
// `output` where one is given, else where the console's own goes. The child, or -1 when it could
// not be made.
pid_t StartCommand(const std::vector<char*>& command, int& execError, const std::vector<int>& kept = {},
                   int output = -1);

// Runs a command to its end: its wait status, or -1 when it could not start (why in execError).
int RunCommand(const std::vector<char*>& command, int& execError, const std::vector<int>& kept = {});

// Runs a helper to its end as RunCommand does, with what it printed kept in `printed`, not
// shown. What it started and left running (Wine's server and services) may print on into the
// same place: none of it is waited for, and none of it reaches the console's window.
int RunQuietly(const std::vector<char*>& command, std::string& printed, int& execError);

// How a tool's run ended: in the words the window and the journal are told ("exited 3",
// "signalled 9", "closed" for its own window closed under it, "failed <why>"), the lines the
// console prints of it, and the console's own exit status.
struct RunEnd {
    std::string how;
    std::string said;
    int exitCode = 127;
};

// The end of the run of the tool `name` (as the user knows it) from its wait status, or from why
// it did not start (status -1, execError).
RunEnd EndOfRun(const std::string& name, int status, int execError);

// The end of a run whose tool ended by itself with this exit status.
RunEnd ExitedWith(const std::string& name, int exitStatus);

} // namespace console
