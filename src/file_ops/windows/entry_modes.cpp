#include "file_ops/host.h"

// Windows has no umask, and a copy's attributes are the source's.
namespace fileops::host {

std::filesystem::perms CopyPermissions(std::filesystem::perms source)
{
    return source;
}

std::error_code MakeOneFolder(const QString& hostPath)
{
    std::error_code error;
    if (!std::filesystem::create_directory(std::filesystem::path(hostPath.toStdU16String()), error) && !error)
        error = std::make_error_code(std::errc::file_exists);
    return error;
}

} // namespace fileops::host
