#pragma once

// Inside file_ops: other modules use its public headers.
#ifndef QUORLIN_INSIDE_FILE_OPS
#error "file_ops/host.h is inside file_ops"
#endif

#include <QString>

#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

// What differs between the two kinds of host, behind one small interface inside file_ops: a
// Windows host, where drive C is the drive itself, and a POSIX host, where drive C is a Wine
// prefix's drive_c. The build takes the files of one: windows/ on Windows, posix/ elsewhere.
// Besides these, each defines the public DriveCRoot, HostPath, CurrentFolder, HostRoot,
// DisplayPath, NativePath and MoveToTrash.
namespace fileops::host {

struct ListedEntry {
    QString name;
    bool isFolder = false;
    bool isHidden = false;
};

// The entries of a host folder but "." and ".." that `wanted` takes, in the order the
// folder's users see them (NTFS's own order, wherever the folder is).
std::vector<ListedEntry> ListEntries(const QString& hostFolder,
                                     const std::function<bool(const QString& name)>& wanted);

// The permissions of a copy of an entry with the source's permissions, as `cp` gives them: on a
// POSIX host the source's read, write and run bits masked by the user's umask, and never writable
// by group or others; on Windows the source's own.
std::filesystem::perms CopyPermissions(std::filesystem::perms source);

// Makes the one folder at a host path, its parent being there: on a POSIX host for others to read
// at most, never to write (the umask may take more); on Windows as the drive gives it. The error
// that stopped it, file_exists when anything of that name is there.
std::error_code MakeOneFolder(const QString& hostPath);

} // namespace fileops::host
