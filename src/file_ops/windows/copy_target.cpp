/*
 * Makes and closes the target of a file copy on Windows. The descriptor comes from the C runtime
 * and the QFile only borrows it, so closing the QFile alone would leave it open. A target opened
 * by MakeNewCopyFile therefore has to end in CloseCopyTarget.
 */
#include "file_ops/host_file_copy.h"

#include "file_ops/file_errors.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace fileops::host {

Outcome<bool> MakeNewCopyFile(QFile& output, const QString& hostPath, std::filesystem::perms)
{
    // _O_EXCL refuses a name already taken, which gives false and leaves the existing file
    // untouched.
    const int file =
        ::_wopen(reinterpret_cast<const wchar_t*>(hostPath.utf16()),
                 _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (file < 0) {
        if (errno == EEXIST)
            return false;
        return Failure{CauseOf(LastSystemError())};
    }
    if (output.open(file, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return true;
    ::_close(file);
    // The static remove leaves output's own error in place for the next line.
    QFile::remove(hostPath);
    return Failure{CauseOf(output)};
}

bool CloseCopyTarget(QFile& output)
{
    // Taken before close(), after which the QFile no longer gives the descriptor.
    const int handle = int(output.handle());
    output.close();
    return handle < 0 || ::_close(handle) == 0;
}

bool CopyInKernel(int, int, std::error_code&)
{
    return false;
}

} // namespace fileops::host
