#pragma once

#include "outcome.h"
#include "port_mappings.h"

#include <QList>

namespace launch {

// Each mapped device is there, is a character device, and the user may read and write it;
// else why not, as the status line says it ("COM1: /dev/ttyUSB0 is missing", "COM1: no
// access to /dev/ttyUSB0 (group dialout)"), the host's names kept as written. Nothing is opened.
Outcome<> CheckPortDevices(const QList<PortMapping>& mappings);

} // namespace launch
