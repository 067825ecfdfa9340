/*
 * Opens plain files for reading on Windows and tells one file from another by what the disk
 * records. OpenSharedFile judges the entry by its path first and opens it only when it is a plain
 * file. IdentityOfFile takes all its numbers from a single handle, so they describe the same file
 * even if the path is given to another meanwhile.
 */
#include "file_ops/shared_file_open.h"
#include "file_ops/file_errors.h"
#include "file_ops/shared_files.h"

#include <QFileInfo>

#include <qt_windows.h>

namespace fileops {

namespace host {

// Other users cannot reach the places it is used for here: what is checked is the kind of entry.
Outcome<bool> OpenSharedFile(QFile& file, const QString& hostPath)
{
    const QFileInfo entry(hostPath);
    // Asked before exists(), which follows a link: a dangling link is refused as a link and not
    // reported as absent.
    if (entry.isSymLink() || entry.isJunction())
        return Failure{QStringLiteral("it is a link")};
    if (!entry.exists())
        return false;
    if (!entry.isFile())
        return Failure{QStringLiteral("it is no plain file")};
    file.setFileName(hostPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Failure{CauseOf(file)};
    return true;
}

} // namespace host

std::optional<FileIdentity> IdentityOfFile(const QString& hostPath)
{
    // Only attributes are asked for and all sharing is allowed, so a file in use by others can
    // still be identified. Without FILE_FLAG_BACKUP_SEMANTICS a folder fails to open here.
    const HANDLE handle = CreateFileW(
        reinterpret_cast<const wchar_t*>(hostPath.utf16()), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    // Needed for ChangeTime, which BY_HANDLE_FILE_INFORMATION does not carry.
    FILE_BASIC_INFO times{};
    const bool known = GetFileInformationByHandle(handle, &information)
        && !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        && GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times);
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    // Joins two 32-bit halves: a size with high 1 and low 0 is 4294967296 bytes.
    const auto wide = [](DWORD high, DWORD low) { return quint64(high) << 32 | low; };
    return FileIdentity{
        quint64(information.dwVolumeSerialNumber),
        wide(information.nFileIndexHigh, information.nFileIndexLow),
        qint64(wide(information.nFileSizeHigh, information.nFileSizeLow)),
        qint64(times.LastWriteTime.QuadPart),
        qint64(times.ChangeTime.QuadPart),
    };
}

} // namespace fileops
