#pragma once

#include "outcome.h"

#include <QString>

namespace fileops {

// The host folder that stands for drive C: on Windows the drive itself, elsewhere the
// Wine prefix's drive_c ($WINEPREFIX/drive_c, or ~/.wine/drive_c), a host root (see
// HostRoot). Made when missing, since drive C always exists for the tool. Fails, saying
// why, when it cannot be had: neither HOME nor WINEPREFIX set, drive_c a link to nothing,
// a path too long, a disk that refuses it.
Outcome<QString> FindDriveC();

// FindDriveC()'s folder; where drive C cannot be had, a host path that names nothing and
// that no file call can make, so that nothing lands elsewhere in its place.
QString DriveCRoot();

// The host folder beside drive C that every window on that drive C finds, whatever its HOME or
// XDG settings: the Wine prefix that holds drive_c (on Windows a folder of Quorlin's among the
// machine's program data). The marks about the workspace live there, out of the tool's sight:
// the lock of a running tool and the manifest of the last layout.
QString DriveCMarksFolder();

// A host path in DriveCMarksFolder().
QString DriveCMark(const QString& name);

// Whether a path in the Windows notation is on drive C ("c:\flasher").
bool IsDriveCPath(const QString& path);

// Done unless the path is on a drive C that cannot be had; then why (FindDriveC's failure).
// Checked by the operations that change the disk, before they touch it.
Outcome<> DriveCReachableFor(const QString& path);

// Turns a path in the Windows notation (drive C, backslashes, any letter case) into
// the host path to touch: "c:\..." is placed under DriveCRoot(), backslashes become the
// host separator, and a component that does not exist as written is replaced by the one
// entry of its folder whose name matches it ignoring case. A host root at its start (the
// program folder as CurrentFolder() gave it) never holds a backslash, so only the parts in the
// Windows notation are converted.
QString HostPath(const QString& path);

// Windows wildcard match of one name ('*' any run, '?' one character), ignoring case.
bool WildcardMatch(const QString& pattern, const QString& name);

} // namespace fileops
