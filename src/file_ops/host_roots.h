#pragma once

#include <QByteArray>
#include <QString>

// The host folders the Windows notation's paths start from (the program folder, the Wine
// prefix), and the files whose names the notation cannot carry, as the rest of the program names
// them. A folder's own name is used as it stands, unless the Windows notation cannot carry it:
// bytes that are not UTF-8 (a folder unpacked from an old
// archive) would be lost on the way, and a backslash would be taken for a separator. Such a
// folder is reached through an alias instead, a handle of it opened once for the run
// ("/proc/self/fd/7"), which names exactly that folder to every file call and to the
// programs started in it. A file's alias is opened anew once another file has taken its name.
namespace fileops {

// The host name for the folder or plain file the kernel knows by these bytes; empty when it
// needs an alias and cannot be opened. Safe to call from any thread, as are the two below.
QString HostRoot(const QByteArray& nativeName);

// A host path as people read it: a path under an alias is shown under the folder's own
// name (bytes that are not UTF-8 as replacement characters).
QString DisplayPath(const QString& hostPath);

// The bytes the kernel knows a host path by: an alias replaced by its folder's own name.
QByteArray NativePath(const QString& hostPath);

} // namespace fileops
