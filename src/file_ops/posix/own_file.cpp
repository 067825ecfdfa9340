#include "file_ops/posix/own_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileops {

namespace {

OwnFile failed(OwnFileFault fault, int error = 0)
{
    return {-1, fault, error};
}

// What makes an entry untrustworthy, seen without opening it or through its handle.
OwnFileFault faultOf(const struct stat& status)
{
    if (S_ISLNK(status.st_mode))
        return OwnFileFault::Link;
    if (!S_ISREG(status.st_mode))
        return OwnFileFault::NotPlain;
    if (status.st_uid != ::geteuid())
        return OwnFileFault::OtherUsers;
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return OwnFileFault::OthersMayWrite;
    return OwnFileFault::None;
}

} // namespace

OwnFile OpenOwnFile(int folder, const char* name, int flags, mode_t mode, bool inheritable)
{
    // What is there is looked at first, so that a device is never opened at all; the handle is
    // checked again below, since the entry may be swapped in between.
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) == 0) {
        if (const OwnFileFault fault = faultOf(seen); fault != OwnFileFault::None)
            return failed(fault);
    }
    const bool truncate = flags & O_TRUNC;
    const int opened = ::openat(
        folder, name, (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (inheritable ? 0 : O_CLOEXEC),
        mode);
    if (opened < 0) {
        // ENXIO: a FIFO without a reader, or a socket.
        if (errno == ELOOP)
            return failed(OwnFileFault::Link);
        if (errno == ENXIO)
            return failed(OwnFileFault::NotPlain);
        return failed(OwnFileFault::System, errno);
    }
    struct stat status {};
    OwnFileFault fault = ::fstat(opened, &status) != 0 ? OwnFileFault::System : faultOf(status);
    const int error = fault == OwnFileFault::System ? errno : 0;
    if (fault == OwnFileFault::None && ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK) != 0)
        fault = OwnFileFault::System;
    if (fault == OwnFileFault::None && truncate && ::ftruncate(opened, 0) != 0)
        fault = OwnFileFault::System;
    if (fault != OwnFileFault::None) {
        const int lastError = error ? error : errno;
        ::close(opened);
        return failed(fault, fault == OwnFileFault::System ? lastError : 0);
    }
    return {opened, OwnFileFault::None, 0};
}

std::string OwnFileWhy(const OwnFile& file)
{
    switch (file.fault) {
    case OwnFileFault::None:
        return {};
    case OwnFileFault::Link:
        return "it is a link";
    case OwnFileFault::NotPlain:
        return "it is no plain file";
    case OwnFileFault::OtherUsers:
        return "it belongs to another user";
    case OwnFileFault::OthersMayWrite:
        return "others can write to it";
    case OwnFileFault::System:
        break;
    }
    std::string message = std::strerror(file.error);
    for (char& c : message)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return message;
}

} // namespace fileops
