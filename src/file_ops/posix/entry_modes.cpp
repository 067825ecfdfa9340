#include "file_ops/host.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>

// What a POSIX host gives the files and folders Quorlin makes: what the umask lets through, and
// never a write bit for group or others, whatever the source or the umask had.
namespace fileops::host {

namespace {

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

// The process's umask. The kernel tells it in /proc/self/status without changing it; umask(2)
// cannot read it without setting it for a moment, which a copy on another thread could see, so
// it is the way only where the kernel does not tell.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool read = false;
            const uint mask = line.mid(6).trimmed().toUInt(&read, 8);
            if (read)
                return mode_t(mask) & 0777;
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

std::filesystem::perms CopyPermissions(std::filesystem::perms source)
{
    const mode_t mode = mode_t(source) & 0777 & ~currentUmask() & ~kOthersWrite;
    return std::filesystem::perms(mode);
}

std::error_code MakeOneFolder(const QString& hostPath)
{
    if (::mkdir(QFile::encodeName(hostPath).constData(), 0777 & ~kOthersWrite) != 0)
        return std::error_code(errno, std::generic_category());
    return {};
}

} // namespace fileops::host
