#include "launch/drive_c_lock.h"
#include "file_ops/drive_paths.h"
#include "launch/posix/drive_c_lock_file.h"

#include <QFile>

#include <unistd.h>

// Drive C's lock on a POSIX host: an flock, which the console and the tool hold for the run.
namespace launch {

namespace {

std::string native(const QString& hostPath)
{
    return QFile::encodeName(hostPath).toStdString();
}

} // namespace

DriveCLockState LookAtDriveCLock()
{
    std::string report;
    const bool held = launch::drivec::LockHeld(native(DriveCLockPath()), report);
    const RunReport parsed = RunReport::parse(QByteArray::fromStdString(report));
    // The console shares the tool-run lock with the tool for the whole run.
    const bool toolRuns = parsed.running() && launch::drivec::RunLockHeld(native(ToolRunLockPath()));
    return {held, toolRuns, parsed};
}

QString WorkspaceToken()
{
    return QString::fromStdString(launch::drivec::WorkspaceToken(native(WorkspaceManifestPath())));
}

DriveCHold::~DriveCHold()
{
    release();
}

Outcome<> DriveCHold::take()
{
    release();
    // Without a drive C there is no workspace to guard: whatever would touch it fails, and says why.
    if (!fileops::FindDriveC())
        return {};
    std::string why;
    const int lockFile = launch::drivec::OpenLockFile(native(DriveCLockPath()), false, why);
    if (lockFile < 0)
        return StepFailed(QStringLiteral("can't use the lock of drive c"),
                          QString::fromStdString(why).toLower());
    if (!launch::drivec::TakeLock(lockFile, false)) {
        ::close(lockFile);
        return StepFailed(QStringLiteral("drive c is in use"));
    }
    m_handle = lockFile;
    return {};
}

void DriveCHold::report(const RunReport& report)
{
    if (m_handle >= 0)
        launch::drivec::WriteReport(int(m_handle), report.text().toStdString());
}

void DriveCHold::release()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
    m_handle = -1;
}

} // namespace launch
