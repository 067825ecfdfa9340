#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/console/wine_ports.h is inside launch"
#endif

#include <string>
#include <vector>

// A Windows tool's COM ports, put on their host devices in the Wine prefix before it starts.
namespace console {

// Maps each "COMn=DEVICE" onto its device in the Wine prefix's registry through `wine`, saying
// so, and waits (within a bound) for a running Wine server to end, so that the tool's start makes
// one that reads the mappings. Empty once every port is on its device, else why not, after the
// first that failed ("COM1 could not be mapped", "COM ports could not be mapped").
std::string MapWinePorts(const char* wine, const std::vector<std::string>& mappings);

} // namespace console
