#pragma once

#include "base/outcome.h"
#include "launch/port_mappings.h"

#include <QList>

namespace launch {

// How the devices of the tool's COM ports are looked at.
enum class PortLook {
    ByName, // there and a character device: nothing is opened (for a description)
    Opened, // opened as the tool opens a serial port (read and write, without blocking, not as a
            // terminal of its own) and asked for its terminal settings, then closed (for a start)
};

// Each mapped device can be the tool's port, else why not, in the status line's words: the COM
// port and the cause first, the device's path after it, so that a line too short for the path
// still names both ("COM1: the device is missing: /dev/ttyUSB0"; "... is busy: minicom (process
// 812) holds /dev/ttyUSB0", another program holding it alone; "... is no serial port: /dev/null";
// "COM1: no access to the device (group dialout): /dev/ttyUSB0"). The host's names are kept as
// written.
Outcome<> CheckPortDevices(const QList<PortMapping>& mappings, PortLook look);

} // namespace launch
