#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/console/drive_c_run.h is inside launch"
#endif

#include <string>

// A run's hold of drive C (see launch/posix/drive_c_lock_file.h): drive C's lock taken before
// the tool starts, and just before it the tool-run lock, which the tool inherits, so that a run
// is marked for exactly its life, however it ends; its report kept in the lock's file; its
// records in the flash journal.
namespace console {

// What the console is told of the run (--lock, --run-lock, --lock-report, --run, --manifest,
// --expect, --journal, --entry-file), and what it holds of it.
struct DriveCRun {
    std::string lock;
    std::string runLock;
    std::string lockReport;
    std::string run;
    std::string manifest;
    std::string expect;
    std::string journal;
    std::string entryFile;
    // The journal's entry of the start, as read from entryFile.
    std::string entry;
    int lockFolder = -1;
    int runLockFolder = -1;
    int reportFile = -1;
    int journalFile = -1;
    // The manifest as it was when the tool was let start, read once.
    std::string manifestText;
};

// Takes drive C's lock for the run of `program` (its file name); empty when the tool may start,
// else why not. Nothing is taken without a lock to take. Every file of the run is opened first,
// without waiting, and refused unless it is a plain file of the user's: no lock is taken for a
// run that cannot be noted. The entry file is read and removed then, whatever follows. The tool does not start when another holds the lock, when a tool
// started before still runs, when its window gave the run up, or when the workspace's manifest
// is no longer the one the window saw (`expect`): the workspace changed since.
std::string TakeDriveC(DriveCRun& driveC, const char* program);

// Takes the tool-run lock, shared, on a descriptor that the tool's start passes on: taken once
// the helpers of the run have started what outlives the tool (Wine's server), so that nothing
// but the tool and what it starts holds it. Empty when it is held (or there is none to take),
// else why not.
std::string ShareRunLock(DriveCRun& driveC);

// The run's start, in the lock's report and in the journal; empty when it is noted, else why not.
std::string BeginRun(const DriveCRun& driveC, const char* program);

// The run's end (`how`, for a run that `started`), in the lock's report and in the journal; then
// the run's locks go, also the tool-run lock that whatever the tool left running still shares
// (DOSBox on its last screen): the tool has ended.
void EndDriveCRun(DriveCRun& driveC, const char* program, const std::string& how, bool started);

} // namespace console
