/*
 * Answers questions about drive C and folders on Windows, where a drive path needs no mapping.
 * HostPath returns its argument unchanged, and FindDriveC succeeds every time, which is why
 * DriveCPath and DriveCRoot dereference its outcome unchecked. IdentityOf goes to the disk
 * instead, so two spellings of one folder give the same numbers.
 */
#include "file_ops/drive_paths.h"
#include "file_ops/file_ops.h"

#include <QDir>

#include <qt_windows.h>

#include <filesystem>
#include <system_error>

// Drive C as the drive itself: paths in the Windows notation are the host's.
namespace fileops {

Outcome<QString> FindDriveC()
{
    return QStringLiteral("C:\\");
}

QString DriveCPath()
{
    return *FindDriveC();
}

QString DriveCRoot()
{
    return *FindDriveC();
}

QString DriveCMarksFolder()
{
    const QString programData = qEnvironmentVariable("ProgramData", QStringLiteral("C:\\ProgramData"));
    const QString folder = programData + QStringLiteral("\\Quorlin");
    QDir().mkpath(folder);
    return folder;
}

std::optional<FolderIdentity> IdentityOf(const QString& hostPath)
{
    // A folder opened as itself: its volume and its file index stay with it when renamed.
    const HANDLE folder = CreateFileW(reinterpret_cast<const wchar_t*>(hostPath.utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder, but lets plain files open too; the
    // attribute test turns those away.
    const bool known = GetFileInformationByHandle(folder, &information)
        && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(folder);
    if (!known)
        return std::nullopt;
    // The high half is widened before the shift, or its bits would be lost: high 1 and low 5 give
    // 4294967296 + 5 = 4294967301.
    return FolderIdentity{quint64(information.dwVolumeSerialNumber),
                          quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

QString HostPath(const QString& path)
{
    return path;
}

QString CurrentFolder()
{
    // With an error_code the call does not throw for a folder that can't be had; the caller gets
    // an empty string.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return {};
    return QDir::toNativeSeparators(QString::fromStdU16String(current.u16string()));
}

} // namespace fileops
