#include "launch/posix/port_devices.h"

#include "base/kept_names.h"
#include "file_ops/file_errors.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace launch {

namespace {

// "COM1: why: detail".
Failure refused(const PortMapping& mapping, const QString& why, const QString& detail)
{
    return Failure{QStringLiteral("COM%1: %2: %3").arg(mapping.number).arg(why, detail)};
}

QString groupOf(const struct stat& status)
{
    const group* owner = ::getgrgid(status.st_gid);
    return owner ? QString::fromLocal8Bit(owner->gr_name) : QString::number(status.st_gid);
}

// The process that holds the device open, as "minicom (process 812)", from the open files of
// the processes this user may look into; empty when none is found.
QString holderOf(const struct stat& device)
{
    const QDir processes(QStringLiteral("/proc"));
    for (const QString& pid : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        pid.toLongLong(&isProcess);
        if (!isProcess)
            continue;
        const QString files = QStringLiteral("/proc/%1/fd").arg(pid);
        for (const QString& file : QDir(files).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            struct stat open {};
            if (::stat(QFile::encodeName(files + u'/' + file).constData(), &open) != 0
                || !S_ISCHR(open.st_mode) || open.st_rdev != device.st_rdev)
                continue;
            QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
            const QString command =
                name.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(name.readAll()).trimmed() : QString();
            return QStringLiteral("%1 (process %2)").arg(KeptAsWritten(command), pid);
        }
    }
    return {};
}

// Why the device cannot be the port when it is opened as the tool opens it; empty when it can.
Outcome<> openAsTheTool(const PortMapping& mapping, const QByteArray& device, const struct stat& status)
{
    const QString path = KeptAsWritten(mapping.device);
    const int port = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (port < 0) {
        const int error = errno;
        if (error == ENOENT)
            return refused(mapping, QStringLiteral("the device is missing"), path);
        if (error == EBUSY) {
            const QString holder = holderOf(status);
            return refused(mapping, QStringLiteral("the device is busy"),
                           (holder.isEmpty() ? QStringLiteral("another program") : holder)
                               + QStringLiteral(" holds ") + path + QStringLiteral(" for itself alone"));
        }
        if (error == EACCES || error == EPERM)
            return refused(
                mapping,
                QStringLiteral("no access to the device (group %1)").arg(KeptAsWritten(groupOf(status))),
                path);
        return refused(mapping,
                       QStringLiteral("the device can't be opened (%1)").arg(fileops::CauseOfErrno(error)),
                       path);
    }
    termios settings{};
    const bool serial = ::tcgetattr(port, &settings) == 0;
    ::close(port);
    if (!serial)
        return refused(mapping, QStringLiteral("the device is no serial port"), path);
    return {};
}

} // namespace

Outcome<> CheckPortDevices(const QList<PortMapping>& mappings, PortLook look)
{
    for (const PortMapping& mapping : mappings) {
        const QByteArray device = QFile::encodeName(mapping.device);
        const QString path = KeptAsWritten(mapping.device);
        struct stat status {};
        if (::stat(device.constData(), &status) != 0)
            return refused(mapping, QStringLiteral("the device is missing"), path);
        // Nothing else is opened: a serial port is a character device.
        if (!S_ISCHR(status.st_mode))
            return refused(mapping, QStringLiteral("the device is no serial port"), path);
        if (look == PortLook::ByName)
            continue;
        if (Outcome<> usable = openAsTheTool(mapping, device, status); !usable)
            return usable;
    }
    return {};
}

} // namespace launch
