#pragma once

#include "base/outcome.h"

#include <QList>
#include <QString>

class QSettings;

// The phone cable: which host serial device a tool's COM port is, as the user mapped it with
// --port COMn=DEVICE. Mappings are remembered per drive C in the user's settings file until
// changed or removed; a port the user did not name is never mapped.
namespace launch {

struct PortMapping {
    int number = 0; // the n of COMn, 1 to 9
    QString device; // the host device, "/dev/ttyUSB0"; empty: the mapping is removed
    friend bool operator==(const PortMapping&, const PortMapping&) = default;
};

// "COMn=DEVICE" as --port takes it (COM in any letter case; DEVICE an absolute path without
// blanks or control characters, or nothing to remove the mapping); fails with why not.
Outcome<PortMapping> ParsePortOption(const QString& text);

// The mappings remembered for this drive C (its host bytes), by port number.
QList<PortMapping> StoredPortMappings(const QByteArray& driveC);

// Remembers a mapping for this drive C, or forgets the port's when its device is empty.
Outcome<> StorePortMapping(const QByteArray& driveC, const PortMapping& mapping);

// Takes the port's mapping onto `mapped.device` (empty: not known) out of the Wine prefix: its
// registry value, and Wine's device link where it still leads there, so that no Windows tool
// reaches the device through it and Wine's own default holds from Wine's next start (nothing to
// do where there is no Wine or no prefix yet). Defined per host.
Outcome<> ForgetPortInPrefix(const PortMapping& mapped);

// "COM1 on /dev/ttyUSB0, COM5 on /dev/pts/3", or "none" without mappings.
QString DescribePortMappings(const QList<PortMapping>& mappings);

} // namespace launch
