#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/detached_start.h is inside launch"
#endif

#include "base/outcome.h"

#include <QString>
#include <QStringList>

namespace launch {

// What a detached start runs: the program (an absolute path: nothing is looked up) and its
// arguments, where it starts and with which environment ("NAME=value" each).
struct DetachedProgram {
    QString program{};
    QStringList arguments{};
    QString workingDirectory{};
    QStringList environment{};
    // Where its standard output goes, and its errors unless `errors` says otherwise: this open
    // handle, or ours when it is -1.
    int output = -1;
    // Where its standard errors go: this open handle, or as `output` says when it is -1.
    int errors = -1;
};

// Starts the program in a session of its own and does not wait for it; its standard input
// reads /dev/null. It inherits the window's handles that are not closed on exec, the folders'
// aliases among them (see fileops::HostRoot): its console hands the tool no more than it needs.
// The window's process is not copied for it: it is spawned, which costs the same however large
// the window's process has grown, and a thread waits for its end alone, so that it leaves no
// zombie. The handle returned (closed on exec; the caller closes it) becomes readable when the
// program has ended, and then holds its wait status, an int as waitpid gives it; whoever no
// longer wants to hear it closes it meanwhile. Fails with the cause when the program cannot be
// executed.
Outcome<int> StartDetached(const DetachedProgram& start);

} // namespace launch
