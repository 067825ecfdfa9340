#pragma once

#include "base/outcome.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <optional>

// The single-file and folder operations every action rests on. Paths are in the Windows
// notation (see HostPath); results say what happened and never raise.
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
// Whether the name leads to a file or a folder, links followed: a dangling link leads nowhere.
bool NamePresent(const QString& name);
// Makes the single folder Dir, which nobody but the user may write to; fails when anything of
// that name is there already (also in other letter case) or its parent is missing.
Outcome<> MakeFolder(const QString& dir);
// The process's current directory as a host path; empty when it cannot be read.
QString CurrentFolder();
Outcome<> SetCurrentFolder(const QString& dir);
// Why a copy that was called off did not happen.
inline const QString kCopyCancelled = QStringLiteral("the copy was cancelled");

// Told the bytes of a file copied so far, after each part of it; false calls the copy off.
using CopyProgress = std::function<bool(qint64 bytesCopied)>;

// Copies one regular file: every byte it reads up to its end, whatever size it reports. The copy
// has the source's permissions as `cp` gives them (masked by the umask), never writable by group
// or others. With failIfExists false an existing target is replaced, only once the copy is whole. A missing source or target folder, or a source that is no regular file, fails and
// creates nothing; so does a copy that `progress` calls off (kCopyCancelled).
Outcome<> CopyFileA(const QString& existing, const QString& newName, bool failIfExists,
                    const CopyProgress& progress = {});
// The SHA-256 of a file's bytes (64 hexadecimal digits), which may still be computing.
using FileDigest = std::shared_future<QByteArray>;
// The same as CopyFileA, giving the SHA-256 of the bytes copied, computed from the bytes as
// they pass (the file is read once) on a thread of its own, which may still be at it when the
// copy is done.
Outcome<FileDigest> CopyFileDigest(const QString& existing, const QString& newName, bool failIfExists,
                                   const CopyProgress& progress = {});
// Names of the entries of one folder that match "folder\pattern" (wildcards, case ignored),
// in NTFS's order: "." and ".." first where they match, then the names as NtfsSortKey puts
// them; on Windows in the order Windows lists them. An entry that is hidden or a directory is left
// out unless attr admits it; on this side a name beginning with a dot counts as hidden. A name
// whose bytes are not UTF-8 is listed as their Windows-1252 reading, and a path that holds it
// leads to that entry again.
QStringList ListFolder(const QString& pattern, int attr);
// The same for a folder already turned into its host path (HostPath) and a mask: it touches
// nothing but that folder, so it may run on any thread.
QStringList ListHostFolder(const QString& hostFolder, const QString& mask, int attr);

// Whether a host path leads, links followed, to a plain file: not a folder, a pipe or a device
// (Qt counts a device such as /dev/zero as a file, whose reading would never end).
bool IsPlainFile(const QString& hostPath);

// Makes a host folder and the missing ones above it for the user alone (mode 0700), as the
// user's data, state and trash folders should be; true when it is a folder afterwards.
bool MakeUserFolders(const QString& hostPath);

// Which folder a host path names: its device and its number there, which stay with the folder
// when it is renamed, while its path may come to name another folder.
struct FolderIdentity {
    quint64 device = 0;
    quint64 number = 0;

    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

// The folder a host path names now, links followed; none when it names no folder.
std::optional<FolderIdentity> IdentityOf(const QString& hostPath);

} // namespace fileops
