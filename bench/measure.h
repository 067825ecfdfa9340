#pragma once

#include <string>
#include <vector>

// Clocks, medians and child processes for the benchmark. Linux only: the floors are
// coreutils commands and the peak memory is the kernel's ru_maxrss.
namespace bench {

// Ends the benchmark with exit status 2, saying why on standard error.
[[noreturn]] void Fail(const std::string& what);

// Monotonic time in milliseconds.
double NowMs();

double Median(std::vector<double> values);

// One finished child process.
struct ChildRun {
    bool ok = false;      // started, and ended with exit code 0
    double signalMs = 0;  // from just before the spawn to its first line on stdout
    double totalMs = 0;   // from just before the spawn to its end
    double maxRssMiB = 0; // its peak resident memory
};

// Spawns argv[0] (looked up in PATH) in workingFolder ("" keeps ours) and waits for its end.
// With awaitLine, its stdout is read up to the first line and signalMs is taken then;
// otherwise its stdout is ours.
ChildRun RunChild(const std::vector<std::string>& argv, const std::string& workingFolder, bool awaitLine);

// Times one call of `work` in milliseconds.
template <typename Work>
double TimeMs(Work&& work)
{
    const double start = NowMs();
    work();
    return NowMs() - start;
}

} // namespace bench
