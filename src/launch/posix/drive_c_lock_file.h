#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/drive_c_lock_file.h is inside launch"
#endif

// Drive C's two locks and the report beside them, as both sides use them. Plain POSIX, no Qt,
// since the console links nothing else. Each lock is taken on a folder, which nobody deletes or
// replaces by accident while a tool runs (a lock on a file would go with the file, and the next
// window would take a new one beside the run), and goes by itself when the last process holding
// it ends, however that ends.
//
// - The drive C lock: an flock of the drive_c folder itself, held by quorlin-console for the
//   whole run of a tool, and by a window while it changes the workspace; one holder at a time.
// - The tool-run lock: a shared lock of the Wine prefix's folder (an open file description's
//   read lock, which the tool inherits from its console), held while any process of a run
//   lives, also when the console was ended before the tool. A run's helpers may keep it a
//   moment after the tool (Wine's server and services stay a few seconds), so it says that a
//   run still goes on only while the report does not tell the run's end.
// - The report: the file of drive C's lock beside drive_c, three lines, the run's id, the
//   program's name ("flash.exe"), and how it stands ("running", "exited 3", "signalled 9",
//   "failed <why>"), written by the lock's holder.

#include "file_ops/posix/own_file.h"

#include <string>

namespace launch::drivec {

// The words for a lock that cannot be had because the file system keeps no locks (flock failing
// with ENOLCK or EOPNOTSUPP): the window and the console say the same.
inline constexpr const char* kCannotLock = "drive C's file system cannot lock files";

// How a try for a lock ended.
enum class Taking {
    Taken,
    Held,        // another holds it
    Unsupported, // the file system cannot lock (kCannotLock)
};

// Opens a folder to be locked, as its name leads to it (drive_c may be a link to the folder
// that is drive C). Open across exec when `inheritable`, so that a started tool holds the lock
// too. The descriptor, or -1 with errno set.
int OpenLockFolder(const std::string& path, bool inheritable);

// Takes the drive C lock for oneself alone, trying `attempts` times 20 ms apart (by default for
// a moment, while another only looks at it).
Taking TakeDriveCLock(int folder, int attempts = 50);

// Takes the tool-run lock, shared with every process of every run that holds it.
Taking TakeRunLock(int folder);

// Gives the tool-run lock taken on `folder` up, for every process that shares its descriptor.
void ReleaseRunLock(int folder);

// Whether someone holds the drive C lock now. Looking takes the lock for an instant only when
// nobody holds it; a folder that cannot be locked is held by nobody.
bool DriveCLockHeld(const std::string& folder);

// Whether any process holds the tool-run lock now. Looking takes nothing, so lookers never
// stand in each other's way.
bool RunLockHeld(const std::string& folder);

// Whether a report tells that its run has ended (or never started): else, while the tool-run
// lock is held, the run may still go on, also when the report was lost.
bool ReportTellsAnEnd(const std::string& report);

// Opens the report for writing, made for the user alone (mode 0600) when missing, as a file of
// a shared place is (see OpenOwnFile).
fileops::OwnFile OpenReport(const std::string& path);

// The report in an open report file, or at path (empty when there is none or it may not be read).
std::string ReadReport(int reportFile);
std::string ReadReport(const std::string& path);

// Replaces the report in the file, whole, with one write.
bool WriteReport(int reportFile, const std::string& report);

} // namespace launch::drivec
