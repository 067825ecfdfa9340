#include "file_ops/posix/own_folder.h"

#include "file_ops/file_errors.h"

#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileops {

namespace {

int openFolder(int parent, const QByteArray& name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

QString UntrustedFolder(const struct stat& status)
{
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("it is no folder");
    if (status.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("others can write to it");
    return {};
}

Outcome<int> OpenOwnFolder(int parent, const QByteArray& name, mode_t makeMode)
{
    int handle = openFolder(parent, name);
    if (handle < 0 && errno == ENOENT && makeMode != 0) {
        // Made by someone else in between, it is checked as any other.
        if (::mkdirat(parent, name.constData(), makeMode) != 0 && errno != EEXIST)
            return Failure{CauseOfErrno(errno)};
        handle = openFolder(parent, name);
    }
    if (handle < 0) {
        const int error = errno;
        struct stat entry {};
        if (error == ELOOP || error == ENOTDIR) {
            if (::fstatat(parent, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISLNK(entry.st_mode))
                return Failure{::fstatat(parent, name.constData(), &entry, 0) == 0
                                   ? QStringLiteral("it is a link")
                                   : QStringLiteral("it links nowhere")};
            return Failure{QStringLiteral("it is no folder")};
        }
        return Failure{CauseOfErrno(error)};
    }
    struct stat status {};
    const QString why = ::fstat(handle, &status) != 0 ? CauseOfErrno(errno) : UntrustedFolder(status);
    if (!why.isEmpty()) {
        ::close(handle);
        return Failure{why};
    }
    return handle;
}

bool MakeFolders(const QByteArray& nativePath, mode_t mode)
{
    struct stat status {};
    if (::stat(nativePath.constData(), &status) == 0)
        return S_ISDIR(status.st_mode);
    // Only what is missing is made: a name too long, say, makes nothing.
    if (errno != ENOENT)
        return false;
    const qsizetype cut = nativePath.lastIndexOf('/');
    if (cut > 0 && !MakeFolders(nativePath.left(cut), mode))
        return false;
    return ::mkdir(nativePath.constData(), mode) == 0
        || (::stat(nativePath.constData(), &status) == 0 && S_ISDIR(status.st_mode));
}

} // namespace fileops
