#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/console/wine_ports.h is inside launch"
#endif

#include <string>
#include <vector>

// The Wine prefix readied for a Windows tool before it starts: its COM ports put on their host
// devices, and Wine's server and services running.
namespace console {

// Brings Wine's server and services up before the tool, started by a helper that holds nothing
// of the run (they outlive the tool), then maps each "COMn=DEVICE" onto its device in the Wine
// prefix through `wine`, saying so (see launch/posix/wine_prefix_ports.h): a running Wine takes
// it at once. What Wine's helpers print is not shown. Empty once every port is on its device,
// else why not, after the first that failed ("COM1 could not be mapped: the Wine prefix's
// registry can't be written: ...", "COM1 could not be mapped: .../dosdevices/com1 is a folder").
std::string PrepareWine(const char* wine, const std::vector<std::string>& mappings);

} // namespace console
