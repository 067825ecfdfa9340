#include "launch/posix/port_devices.h"

#include "base/kept_names.h"

#include <QFile>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launch {

Outcome<> CheckPortDevices(const QList<PortMapping>& mappings)
{
    for (const PortMapping& mapping : mappings) {
        const QByteArray device = QFile::encodeName(mapping.device);
        const QString port = QStringLiteral("COM%1: ").arg(mapping.number);
        struct stat status {};
        if (::stat(device.constData(), &status) != 0)
            return Failure{port + KeptAsWritten(mapping.device) + QStringLiteral(" is missing")};
        if (!S_ISCHR(status.st_mode))
            return Failure{port + KeptAsWritten(mapping.device) + QStringLiteral(" is no serial device")};
        if (::access(device.constData(), R_OK | W_OK) != 0) {
            const group* owner = ::getgrgid(status.st_gid);
            const QString groupName =
                owner ? QString::fromLocal8Bit(owner->gr_name) : QString::number(status.st_gid);
            return Failure{port + QStringLiteral("no access to ") + KeptAsWritten(mapping.device)
                           + QStringLiteral(" (group ") + KeptAsWritten(groupName) + u')'};
        }
    }
    return {};
}

} // namespace launch
