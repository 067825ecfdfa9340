#pragma once

#include <QString>

#include <functional>
#include <vector>

// What differs between the two kinds of host, behind one small interface inside file_ops: a
// Windows host, where drive C is the drive itself, and a Wine host, where drive C is a Wine
// prefix's drive_c. The build takes the files of one: windows/ on Windows, wine/ elsewhere.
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

} // namespace fileops::host
