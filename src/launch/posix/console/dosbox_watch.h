#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/console/dosbox_watch.h is inside launch"
#endif

#include "launch/posix/console/program_run.h"

#include <functional>
#include <string>
#include <vector>

// DOSBox running a DOS tool, followed while it runs (see launch/posix/dosbox_run.h for its start).
namespace console {

// Runs DOSBox (`command`) to its end, and tells `toolEnded` once how the tool's run ended: as
// soon as our batch has written the tool's exit status to statusFile, while DOSBox still shows
// the tool's last screen; at once, DOSBox being ended, when DOSBox says that it could not open
// the device of one of the tool's COM ports (`ports`, "COM1=/dev/ttyUSB0"), since the tool would
// talk to a dead port ("failed COM1: DOSBox could not open the device: /dev/ttyUSB0", the path
// marked KeptAsWritten); else when DOSBox has ended (see EndOfDosBoxRun). What DOSBox prints
// goes on to the console's own output as it comes, through a pseudo-terminal of the console's:
// into a pipe, DOSBox's output would be held back until it ends. DOSBox inherits the handles
// `kept` (the run's lock), as StartCommand says.
void RunDosBox(const std::vector<char*>& command, const std::string& name, const std::string& statusFile,
               const std::vector<std::string>& ports, const std::vector<int>& kept,
               const std::function<void(const RunEnd&)>& toolEnded);

} // namespace console
