#pragma once

#include "base/outcome.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// The folders of a POSIX host that others could reach and that must be the user's alone (the Wine
// prefix and its drive_c, the state folder), checked through a handle of each, so that what was
// checked is the folder used.
namespace fileops {

// Why a folder, seen through its handle, is not the user's alone: "it is no folder", "it belongs
// to another user", "others can write to it"; empty when it is.
QString UntrustedFolder(const struct stat& status);

// Opens the folder `name` under the folder handle `parent` (AT_FDCWD: a path) without following
// a final link, made with `makeMode` when it is not there (0: not made), and keeps it only when it
// is a folder of the user's that neither group nor others may write to. Its descriptor, closed on
// exec, which the caller closes; or why not, in a reason's words: "it is a link", "it links
// nowhere", "it is no folder", "it belongs to another user", "others can write to it", or the
// system's cause in CauseOf's words ("not found" for one not there and not made).
Outcome<int> OpenOwnFolder(int parent, const QByteArray& name, mode_t makeMode);

// Makes the folder at a native path and the missing ones above it, each with `mode` (which the
// umask may take from); true when it is a folder afterwards, links followed.
bool MakeFolders(const QByteArray& nativePath, mode_t mode);

} // namespace fileops
