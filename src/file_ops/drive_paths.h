#pragma once

#include "base/outcome.h"

#include <QString>

namespace fileops {

// The host folder that stands for drive C: on Windows the drive itself, elsewhere the
// Wine prefix's drive_c ($WINEPREFIX/drive_c, or ~/.wine/drive_c), a host root (see
// HostRoot). Made when missing (the prefix too), since drive C always exists for the tool, for
// others to read at most. Fails when it cannot be had, naming the folder at fault and why
// ("drive C \"/home/u/.wine/drive_c\": others can write to it", the folder's name kept as
// written on the status line): neither HOME nor WINEPREFIX set; the prefix or drive_c a link,
// no folder, another user's, or writable by group or others, since what others could change
// would reach the tool; a path too long; a disk that refuses it.
Outcome<QString> FindDriveC();

// Where FindDriveC() finds drive C, without making or checking anything: for what only reads
// about it (the mappings remembered for it).
QString DriveCPath();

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
// entry of its folder whose name matches it ignoring case, as listings show the name (one whose
// bytes are not UTF-8 by their Windows-1252 reading, reached through its alias). A host root at
// its start (the program folder as CurrentFolder() gave it) never holds a backslash, so only the
// parts in the Windows notation are converted.
QString HostPath(const QString& path);

// Windows wildcard match of one name ('*' any run, '?' one character), ignoring case.
bool WildcardMatch(const QString& pattern, const QString& name);

// A wildcard pattern looked at once, for matching many names as WildcardMatch would: the
// common forms ("*", "*.fls", a plain name, "name*") are compared directly, every other goes
// through WildcardMatch.
class WildcardMask {
public:
    explicit WildcardMask(const QString& pattern);
    bool matches(const QString& name) const;

private:
    enum class Form { Everything, Suffix, Exact, Prefix, General };

    Form m_form = Form::General;
    QString m_pattern;
    // The pattern's literal part, case-folded as names are compared.
    QString m_folded;
};

} // namespace fileops
