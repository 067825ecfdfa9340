#pragma once

#include <QString>
#include <QStringList>

// The single-file and folder operations every action rests on. Paths are in the system's
// own notation (see HostPath); results say what happened and never raise.
namespace fileops {

// Entry attributes of a folder listing.
enum Attribute : int {
    ReadOnly = 1,
    Hidden = 2,
    System = 4,
    VolumeLabel = 8,
    Directory = 16,
    Archive = 32,
    AllAttributes = 63,
};

bool FolderPresent(const QString& name);
bool FilePresent(const QString& name);
// Makes the single folder Dir; false when it exists already or its parent is missing.
bool MakeFolder(const QString& dir);
// The process's current directory as a host path; empty when it cannot be read.
QString CurrentFolder();
bool SetCurrentFolder(const QString& dir);
// Copies one file, keeping its permissions. With failIfExists false an existing target is
// replaced; a missing source or target folder fails and creates nothing.
bool CopyFileA(const QString& existing, const QString& newName, bool failIfExists);
// Names of the entries of one folder that match "folder\pattern" (wildcards, case ignored),
// in the file system's order. An entry that is hidden or a directory is left out unless attr
// admits it; on this side a name beginning with a dot counts as hidden.
QStringList ListFolder(const QString& pattern, int attr);

} // namespace fileops
