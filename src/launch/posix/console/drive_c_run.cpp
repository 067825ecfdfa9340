#include "launch/posix/console/drive_c_run.h"

#include "file_ops/posix/own_file.h"
#include "launch/posix/console/journal_records.h"
#include "launch/posix/drive_c_lock_file.h"
#include "launch/posix/manifest_fields.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace console {

namespace {

namespace drivec = launch::drivec;

// Tries of drive C's lock, 20 ms apart: the window that started the run may still be writing
// the manifest of a large layout.
constexpr int kWindowHoldAttempts = 500;

std::string lockWhy(drivec::Taking taken, const std::string& held)
{
    return taken == drivec::Taking::Held ? held : drivec::kCannotLock;
}

// Reads the journal's entry of the start and removes its file, which served for this run alone.
// Empty when it was read, else why not.
std::string readEntry(DriveCRun& driveC)
{
    const fileops::OwnFile file = fileops::OpenOwnFile(AT_FDCWD, driveC.entryFile.c_str(), O_RDONLY);
    if (!file)
        return "the journal entry " + driveC.entryFile + " can't be read: " + fileops::OwnFileWhy(file);
    ::unlink(driveC.entryFile.c_str());
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(file.descriptor, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            driveC.entry.append(buffer, std::size_t(got));
    }
    const int error = errno;
    ::close(file.descriptor);
    return got < 0 ? "the journal entry " + driveC.entryFile + " can't be read: " + std::strerror(error)
                   : std::string();
}

// Opens the run's files, each refused at once when it is no plain file of the user's: nothing of
// the run waits on one, and no lock is taken for a run that cannot be noted. Empty when they
// opened, else why not.
std::string openRunFiles(DriveCRun& driveC)
{
    if (!driveC.entryFile.empty()) {
        if (std::string why = readEntry(driveC); !why.empty())
            return why;
    }
    if (!driveC.journal.empty()) {
        const fileops::OwnFile journal =
            fileops::OpenOwnFile(AT_FDCWD, driveC.journal.c_str(), O_WRONLY | O_APPEND | O_CREAT);
        if (!journal)
            return "the journal " + driveC.journal + " can't be written: " + fileops::OwnFileWhy(journal);
        driveC.journalFile = journal.descriptor;
    }
    const fileops::OwnFile report = drivec::OpenReport(driveC.lockReport);
    if (!report)
        return "drive C's lock " + driveC.lockReport + " can't be used: " + fileops::OwnFileWhy(report);
    driveC.reportFile = report.descriptor;
    return {};
}

void closeHandle(int& handle)
{
    if (handle >= 0)
        ::close(handle);
    handle = -1;
}

} // namespace

std::string TakeDriveC(DriveCRun& driveC, const char* program)
{
    if (driveC.lock.empty())
        return {};
    if (std::string refused = openRunFiles(driveC); !refused.empty())
        return refused;
    driveC.lockFolder = drivec::OpenLockFolder(driveC.lock, false);
    if (driveC.lockFolder < 0)
        return "drive C " + driveC.lock + " can't be locked: " + std::strerror(errno);
    // The window that started this run holds drive C until the manifest of its layout is written.
    if (const auto taken = drivec::TakeDriveCLock(driveC.lockFolder, kWindowHoldAttempts);
        taken != drivec::Taking::Taken)
        return lockWhy(taken,
                       "drive C is in use: another tool runs there, or a window changes its workspace");
    const std::string report = drivec::ReadReport(driveC.reportFile);
    // A window that stopped waiting (the console took too long to open) has told its user that
    // the tool did not start: so it does not.
    if (report == driveC.run + '\n' + program + "\nabandoned\n")
        return "its Quorlin window stopped waiting for it";
    // The console of a run before was ended under its tool, or the report was lost: the run's
    // processes still hold the tool-run lock.
    if (!drivec::ReportTellsAnEnd(report) && drivec::RunLockHeld(driveC.runLock))
        return "drive C is in use: a tool started before still runs there";
    if (!driveC.manifest.empty()) {
        std::string why;
        if (!launch::manifest::ReadManifest(driveC.manifest, driveC.manifestText, why))
            return "the workspace's manifest " + driveC.manifest + " can't be read: " + why;
        if (launch::manifest::WorkspaceToken(driveC.manifestText) != driveC.expect)
            return "the workspace changed before it started";
    }
    return {};
}

std::string ShareRunLock(DriveCRun& driveC)
{
    if (driveC.lockFolder < 0)
        return {};
    // Open across exec: the tool holds it as long as it, or anything it started, lives.
    driveC.runLockFolder = drivec::OpenLockFolder(driveC.runLock, true);
    if (driveC.runLockFolder < 0)
        return "the tool-run lock on " + driveC.runLock + " can't be taken: " + std::strerror(errno);
    if (const auto taken = drivec::TakeRunLock(driveC.runLockFolder); taken != drivec::Taking::Taken)
        return lockWhy(taken, "the tool-run lock on " + driveC.runLock + " is taken");
    return {};
}

std::string BeginRun(const DriveCRun& driveC, const char* program)
{
    if (driveC.lockFolder < 0)
        return {};
    if (!drivec::WriteReport(driveC.reportFile, driveC.run + '\n' + program + "\nrunning\n"))
        return "drive C's lock " + driveC.lockReport + " can't be written: " + std::strerror(errno);
    // The firmware image's digest as the manifest of the layout the tool runs on gives it.
    const std::string firmware = launch::manifest::ManifestField(driveC.manifestText, "firmwareSha256");
    if (std::string why; !AppendStart(driveC.journalFile, driveC.run, firmware, driveC.entry, why))
        return "the journal " + driveC.journal + " can't be written: " + why;
    return {};
}

void EndDriveCRun(DriveCRun& driveC, const char* program, const std::string& how, bool started)
{
    if (started && driveC.lockFolder >= 0) {
        // Into the file at the lock's name now: one deleted or replaced while the tool ran gets
        // the end all the same, and one that is no plain file of the user's any more gets nothing.
        const fileops::OwnFile report = drivec::OpenReport(driveC.lockReport);
        if (report) {
            drivec::WriteReport(report.descriptor, driveC.run + '\n' + program + '\n' + how + '\n');
            ::close(report.descriptor);
        }
        AppendEnd(driveC.journalFile, driveC.run, how);
    }
    // The lock belongs to its open file description, which what the tool left running shares.
    if (driveC.runLockFolder >= 0)
        drivec::ReleaseRunLock(driveC.runLockFolder);
    for (int* handle : {&driveC.lockFolder, &driveC.runLockFolder, &driveC.reportFile, &driveC.journalFile})
        closeHandle(*handle);
}

} // namespace console
