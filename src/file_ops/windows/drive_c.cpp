#include "drive_paths.h"
#include "file_ops.h"

#include <QDir>

#include <filesystem>
#include <system_error>

// Drive C as the drive itself: the system's paths are the host's.
namespace fileops {

Outcome<QString> FindDriveC()
{
    return QStringLiteral("C:\\");
}

QString DriveCRoot()
{
    return *FindDriveC();
}

QString HostPath(const QString& path)
{
    return path;
}

QString CurrentFolder()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return {};
    return QDir::toNativeSeparators(QString::fromStdU16String(current.u16string()));
}

} // namespace fileops
