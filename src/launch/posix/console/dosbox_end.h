#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/console/dosbox_end.h is inside launch"
#endif

#include "launch/posix/console/program_run.h"

#include <string>

// The end of a DOS tool's run in DOSBox (see launch/posix/dosbox_run.h for its start).
namespace console {

// The tool's exit status as our batch wrote it to statusFile once the tool had ended, or -1 while
// it has not (a line not yet whole is not read).
int StatusWritten(const std::string& statusFile);

// The end of the DOSBox run of the DOS tool `name`: DOSBox's own exit status is not the tool's,
// which is the number our batch wrote to statusFile. Without that number the tool did not end by
// itself: its window was closed while it ran (DOSBox ended well), or DOSBox could not run it.
RunEnd EndOfDosBoxRun(const std::string& name, int status, int execError, const std::string& statusFile);

// Removes the run's own folder: its files, its folders, and its links as links, never what they
// lead to.
void RemoveRunFolder(const std::string& folder);

} // namespace console
