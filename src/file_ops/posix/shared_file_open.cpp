#include "file_ops/shared_file_open.h"
#include "file_ops/file_errors.h"
#include "file_ops/posix/own_file.h"
#include "file_ops/shared_files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileops {

namespace host {

SharedOpen OpenSharedFile(QFile& file, const QString& hostPath, QString& why)
{
    const OwnFile opened = OpenOwnFile(AT_FDCWD, QFile::encodeName(hostPath).constData(), O_RDONLY);
    if (!opened) {
        if (opened.fault == OwnFileFault::System && opened.error == ENOENT)
            return SharedOpen::Missing;
        if (opened.fault == OwnFileFault::System) {
            why = CauseOfErrno(opened.error);
            return SharedOpen::Failed;
        }
        why = QString::fromStdString(OwnFileWhy(opened));
        return SharedOpen::Refused;
    }
    if (!file.open(opened.descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(opened.descriptor);
        why = CauseOf(file);
        return SharedOpen::Failed;
    }
    return SharedOpen::Opened;
}

} // namespace host

std::optional<FileIdentity> IdentityOfFile(const QString& hostPath)
{
    struct stat status {};
    if (::stat(QFile::encodeName(hostPath).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const auto ticks = [](const timespec& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; };
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                        ticks(status.st_mtim), ticks(status.st_ctim)};
}

} // namespace fileops
