#pragma once

// The two lock files beside drive C, as both sides use them. Plain POSIX, no Qt, since the
// console links nothing else. Each lock is an flock, which goes by itself when the last process
// holding it ends, however that ends.
//
// - The drive C lock: held by quorlin-console for the whole run of a tool, and by a window while
//   it changes the workspace; one holder at a time. Its content is the report of the last run:
//   three lines, the run's id, the program's name ("flash.exe"), and how it stands ("running",
//   "exited 3", "signalled 9", "failed <why>").
// - The tool-run lock: shared by every process of a run, the tool inheriting it from its
//   console, so that it is held while any of them lives, also when the console was ended before
//   the tool. A run's helpers may keep it a moment after the tool (Wine's server and services
//   stay a few seconds), so it says that a run still goes on only while the report says
//   "running".

#include <string>

namespace drivec {

// Opens the lock file, made for the user alone (mode 0600) when missing; never through a link
// and never another user's file. Open across exec when `inheritable`, so that a started tool
// holds the lock too. The descriptor, or -1 with why in `why`.
int OpenLockFile(const std::string& path, bool inheritable, std::string& why);

// Takes the lock, for oneself alone or shared with others who share it, trying `attempts` times
// 20 ms apart (by default for a moment, while another only looks at it); false when someone
// holds it otherwise.
bool TakeLock(int lockFile, bool shared, int attempts = 50);

// Whether someone holds the drive C lock now; the report it holds in `report` either way (empty
// when there is no lock file). Looking takes the lock for an instant only when nobody holds it.
bool LockHeld(const std::string& path, std::string& report);

// Whether any process holds the tool-run lock now.
bool RunLockHeld(const std::string& path);

// The report in the lock file.
std::string ReadReport(int lockFile);

// Replaces the report in the lock file, whole, with one write.
bool WriteReport(int lockFile, const std::string& report);

// What identifies the workspace as the manifest at path says it is now: the id of the layout
// it records, or "none" when there is none. Every layout writes a manifest with an id of its
// own and every other change removes it, so the token changes with the workspace.
std::string WorkspaceToken(const std::string& manifestPath);

// A text field at the top of the manifest at path ("firmwareSha256"), empty when it has none.
std::string ManifestField(const std::string& manifestPath, const std::string& key);

} // namespace drivec
