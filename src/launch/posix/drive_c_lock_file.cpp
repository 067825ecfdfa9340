#include "launch/posix/drive_c_lock_file.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace launch::drivec {

namespace {

constexpr long kTakePauseNs = 20'000'000;

// The whole of a folder, for its open file description's locks.
struct flock wholeFolder(short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return range;
}

} // namespace

int OpenLockFolder(const std::string& path, bool inheritable)
{
    // A folder never blocks an open, and it is only locked, never read or written through.
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | (inheritable ? 0 : O_CLOEXEC));
}

Taking TakeDriveCLock(int folder, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0)
            return Taking::Taken;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Taking::Unsupported;
        const timespec pause{0, kTakePauseNs};
        ::nanosleep(&pause, nullptr);
    }
    return Taking::Held;
}

Taking TakeRunLock(int folder)
{
    // Nobody takes it otherwise than shared, so nothing stands in the way of a read lock.
    struct flock range = wholeFolder(F_RDLCK);
    int taken;
    while ((taken = ::fcntl(folder, F_OFD_SETLK, &range)) != 0 && errno == EINTR) {}
    if (taken == 0)
        return Taking::Taken;
    return errno == EAGAIN || errno == EACCES ? Taking::Held : Taking::Unsupported;
}

void ReleaseRunLock(int folder)
{
    struct flock range = wholeFolder(F_UNLCK);
    while (::fcntl(folder, F_OFD_SETLK, &range) != 0 && errno == EINTR) {}
}

bool DriveCLockHeld(const std::string& folder)
{
    const int handle = OpenLockFolder(folder, false);
    if (handle < 0)
        return false;
    const bool held = ::flock(handle, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(handle);
    return held;
}

bool RunLockHeld(const std::string& folder)
{
    const int handle = OpenLockFolder(folder, false);
    if (handle < 0)
        return false;
    // Asked what would stand in the way of a write lock: any run's read lock.
    struct flock range = wholeFolder(F_WRLCK);
    const bool held = ::fcntl(handle, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(handle);
    return held;
}

bool ReportTellsAnEnd(const std::string& report)
{
    // "run\nprogram\nstate\n": the state is the third line.
    const std::size_t first = report.find('\n');
    const std::size_t second = first == std::string::npos ? first : report.find('\n', first + 1);
    const std::size_t third = second == std::string::npos ? second : report.find('\n', second + 1);
    if (third == std::string::npos)
        return false;
    const std::string state = report.substr(second + 1, third - second - 1);
    return !state.empty() && state != "running";
}

fileops::OwnFile OpenReport(const std::string& path)
{
    return fileops::OpenOwnFile(AT_FDCWD, path.c_str(), O_RDWR | O_CREAT, 0600);
}

std::string ReadReport(int reportFile)
{
    char buffer[4096];
    const ssize_t got = ::pread(reportFile, buffer, sizeof buffer, 0);
    return got > 0 ? std::string(buffer, std::size_t(got)) : std::string();
}

std::string ReadReport(const std::string& path)
{
    const fileops::OwnFile report = fileops::OpenOwnFile(AT_FDCWD, path.c_str(), O_RDONLY);
    if (!report)
        return {};
    std::string text = ReadReport(report.descriptor);
    ::close(report.descriptor);
    return text;
}

bool WriteReport(int reportFile, const std::string& report)
{
    // Readers take the first bytes: the new report is written over the old, then cut to its size.
    const ssize_t written = ::pwrite(reportFile, report.data(), report.size(), 0);
    return written == ssize_t(report.size()) && ::ftruncate(reportFile, off_t(report.size())) == 0;
}

} // namespace launch::drivec
