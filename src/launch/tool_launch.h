#pragma once

#include "desktop.h"
#include "drive_c_lock.h"
#include "outcome.h"

#include <QObject>

#include <functional>

namespace launch {

// Starts a planned command without waiting for it, in its console: on Windows a console
// window of its own; elsewhere under quorlin-console, in its terminal window or, without one,
// with what it prints going to ToolOutputLog() (a DOS tool shows in DOSBox's own window, its
// COM ports mapped in our configuration; a Windows tool's mapped ports are written into the
// Wine prefix first, and a mapping that fails starts nothing). There the console holds drive
// C's lock for the run, starts nothing on a workspace changed since command.workspaceToken was
// read, and writes the start and the end to the flash journal. `ended` is told once, on the
// calling thread,
// when the tool itself has ended (not merely its console window), or at once where the host
// cannot tell; the watch that learns it is a child of watchParent and goes with it, while the
// tool stays. A failure starts nothing and tells nothing: among them a state folder that is
// not the user's alone, and a log that cannot be written (the reason names it).
Outcome<> StartTool(const fileops::HostCommand& command,
                    std::function<void(const fileops::ProgramEnd&)> ended, QObject* watchParent);

// Whether a watch under watchParent follows the run (one started here, or one found running).
bool RunWatched(const QString& run, const QObject* watchParent);

// Watches a run found holding drive C's lock, started by another window or an earlier run of
// Quorlin: `ended` is told once its lock goes, with how it ended as far as its console said.
void WatchRun(const RunReport& running, std::function<void(const fileops::ProgramEnd&)> ended,
              QObject* watchParent);

} // namespace launch
