#include "file_ops/host_file_copy.h"

#include "file_ops/file_errors.h"

#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace fileops::host {

namespace {

constexpr int kNameAttempts = 100;

} // namespace

Outcome<QString> MakeCopyTarget(QFile& output, const QString& hostFolder, std::filesystem::perms)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString path = hostFolder + QStringLiteral("/.quorlin-copy-")
            + QString::number(QRandomGenerator::global()->generate64(), 36);
        const int file =
            ::_wopen(reinterpret_cast<const wchar_t*>(path.utf16()),
                     _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (file >= 0) {
            const QString made = path;
            if (output.open(file, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
                return made;
            ::_close(file);
            QFile::remove(made);
            return Failure{CauseOf(output)};
        }
        if (errno != EEXIST)
            return Failure{CauseOf(LastSystemError())};
    }
    return Failure{CauseOf(std::make_error_code(std::errc::file_exists))};
}

bool CloseCopyTarget(QFile& output)
{
    const int handle = int(output.handle());
    output.close();
    return handle < 0 || ::_close(handle) == 0;
}

bool CopyInKernel(int, int, std::error_code&)
{
    return false;
}

} // namespace fileops::host
