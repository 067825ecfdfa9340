#include "launch/posix/drive_c_lock_file.h"

#include "file_ops/posix/own_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launch::drivec {

namespace {

constexpr long kTakePauseNs = 20'000'000;

} // namespace

int OpenLockFile(const std::string& path, bool inheritable, std::string& why)
{
    const fileops::OwnFile lockFile =
        fileops::OpenOwnFile(AT_FDCWD, path.c_str(), O_RDWR | O_CREAT, 0600, inheritable);
    if (!lockFile)
        why = fileops::OwnFileWhy(lockFile);
    return lockFile.descriptor;
}

bool TakeLock(int lockFile, bool shared, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (::flock(lockFile, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const timespec pause{0, kTakePauseNs};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

bool LockHeld(const std::string& path, std::string& report)
{
    report.clear();
    const int lockFile = fileops::OpenOwnFile(AT_FDCWD, path.c_str(), O_RDONLY).descriptor;
    if (lockFile < 0)
        return false;
    report = ReadReport(lockFile);
    const bool held = ::flock(lockFile, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(lockFile);
    return held;
}

bool RunLockHeld(const std::string& path)
{
    const int lockFile = fileops::OpenOwnFile(AT_FDCWD, path.c_str(), O_RDONLY).descriptor;
    if (lockFile < 0)
        return false;
    const bool held = ::flock(lockFile, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(lockFile);
    return held;
}

std::string ReadReport(int lockFile)
{
    char buffer[4096];
    const ssize_t got = ::pread(lockFile, buffer, sizeof buffer, 0);
    return got > 0 ? std::string(buffer, std::size_t(got)) : std::string();
}

bool WriteReport(int lockFile, const std::string& report)
{
    // Readers take the first bytes: the new report is written over the old, then cut to its size.
    const ssize_t written = ::pwrite(lockFile, report.data(), report.size(), 0);
    return written == ssize_t(report.size()) && ::ftruncate(lockFile, off_t(report.size())) == 0;
}

std::string ManifestField(const std::string& manifestPath, const std::string& key)
{
    const int manifest = fileops::OpenOwnFile(AT_FDCWD, manifestPath.c_str(), O_RDONLY).descriptor;
    if (manifest < 0)
        return {};
    std::string text;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(manifest, buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(got));
    ::close(manifest);
    // The manifest is JSON as Qt writes it: `"key": "value"`, and our values hold no quote.
    const std::string opening = '"' + key + "\": \"";
    const std::size_t at = text.find(opening);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + opening.size();
    const std::size_t to = text.find('"', from);
    return to == std::string::npos ? std::string() : text.substr(from, to - from);
}

std::string WorkspaceToken(const std::string& manifestPath)
{
    const std::string layout = ManifestField(manifestPath, "layout");
    return layout.empty() ? "none" : layout;
}

} // namespace launch::drivec
