#pragma once

#include "desktop.h"
#include "outcome.h"

#include <QObject>

#include <functional>

namespace launch {

// Starts a planned command without waiting for it, in its console: on Windows a console
// window of its own; elsewhere under quorlin-console, in its terminal window or, without one,
// with what it prints going to ToolOutputLog() (a DOS tool shows in DOSBox's own window, its
// COM ports mapped in our configuration; a Windows tool's mapped ports are written into the
// Wine prefix first, and a mapping that fails starts nothing). `ended` is told once, on the calling thread,
// when the tool itself has ended (not merely its console window), or at once where the host
// cannot tell; the watch that learns it is a child of watchParent and goes with it, while the
// tool stays. A failure starts nothing and tells nothing.
Outcome<> StartTool(const fileops::HostCommand& command,
                    std::function<void(const fileops::ProgramEnd&)> ended, QObject* watchParent);

} // namespace launch
