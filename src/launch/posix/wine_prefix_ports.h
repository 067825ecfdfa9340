#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/wine_prefix_ports.h is inside launch"
#endif

// The tool's COM ports in a Wine prefix, as the console puts them on their devices before a
// Windows tool starts and the window takes them off again. Plain POSIX, no Qt, since the console
// links nothing else. A port is in two places: the registry (HKLM\Software\Wine\Ports), which
// Wine's device manager reads when Wine starts, and the device link dosdevices/comn, which a
// running Wine follows at once. Wine's device manager, while it starts, puts both back as it
// found them, so each change waits for it first.

#include <string>

namespace launch::wineports {

// Brings Wine's server and services up for the prefix, started by a helper that holds nothing of
// a run (they outlive the tool), and waits, within a bound, until Wine's device manager runs.
// Empty once it does, else why not.
std::string SettleWine(const std::string& wine);

// Puts the port ("COM5") on the device in the registry and in its link in the prefix's
// `dosdevices` folder, the link replaced in one step. Empty when it is, else why not.
std::string MapPort(const std::string& wine, const std::string& dosdevices, const std::string& port,
                    const std::string& device);

// Takes the port's mapping onto the device out: its registry value, and its link where it still
// leads to the device (empty device: the link stays). Empty when done, else why not.
std::string UnmapPort(const std::string& wine, const std::string& dosdevices, const std::string& port,
                      const std::string& device);

} // namespace launch::wineports
