#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/detached_start.h is inside launch"
#endif

#include "base/outcome.h"

#include <QString>
#include <QStringList>

namespace launch {

// What a detached start runs: the program (a path, or a name looked up in PATH) and its
// arguments, where it starts and with which environment ("NAME=value" each).
struct DetachedProgram {
    QString program{};
    QStringList arguments{};
    QString workingDirectory{};
    QStringList environment{};
    // Where its standard output and errors go: this open handle, or ours when it is -1.
    int output = -1;
};

// Starts the program in a session of its own and does not wait for it; its standard input
// reads /dev/null. The window's process is not copied for it: it is spawned, which costs the
// same however large the window's process has grown, and a thread waits for its end alone,
// so that it leaves no zombie. Fails with the cause when the program cannot be executed.
Outcome<> StartDetached(const DetachedProgram& start);

} // namespace launch
