#include "file_ops/host_file_copy.h"

#include "file_ops/file_errors.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileops::host {

Outcome<bool> MakeNewCopyFile(QFile& output, const QString& hostPath,
                              std::filesystem::perms sourcePermissions)
{
    const QByteArray path = QFile::encodeName(hostPath);
    // The kernel takes the umask off as it makes the file: the copy is never, for a moment,
    // more open than `cp` would leave it.
    const mode_t mode = mode_t(sourcePermissions) & 0777 & ~mode_t(S_IWGRP | S_IWOTH);
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (file < 0) {
        if (errno == EEXIST)
            return false;
        return Failure{CauseOf(LastSystemError())};
    }
    if (output.open(file, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return true;
    ::close(file);
    ::unlink(path.constData());
    return Failure{CauseOf(output)};
}

bool CloseCopyTarget(QFile& output)
{
    const int handle = int(output.handle());
    output.close();
    return handle < 0 || ::close(handle) == 0;
}

bool CopyInKernel(int from, int to, std::error_code& error)
{
    for (bool first = true;; first = false) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied == 0)
            return true;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        // A kernel or a pair of drives that does not copy so: read and write instead, from where
        // nothing has been copied yet.
        if (first && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            return false;
        error = LastSystemError();
        return true;
    }
}

} // namespace fileops::host
