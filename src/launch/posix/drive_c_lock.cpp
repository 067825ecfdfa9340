#include "launch/drive_c_lock.h"
#include "file_ops/drive_paths.h"
#include "file_ops/file_errors.h"
#include "launch/posix/drive_c_lock_file.h"
#include "launch/posix/manifest_fields.h"

#include <QFile>

#include <unistd.h>

// Drive C's lock on a POSIX host: an flock of drive C's folder, which the console holds for
// the run, and the tool-run lock on the folder beside it, which the tool shares.
namespace launch {

namespace {

std::string native(const QString& hostPath)
{
    return QFile::encodeName(hostPath).toStdString();
}

Failure cannotUseTheLock(const QString& why)
{
    return StepFailed(QStringLiteral("can't use the lock of drive c"), why);
}

} // namespace

DriveCLockState LookAtDriveCLock()
{
    const std::string report = drivec::ReadReport(native(DriveCLockPath()));
    const RunReport parsed = RunReport::parse(QByteArray::fromStdString(report));
    // The console shares the tool-run lock with the tool for the whole run.
    const bool runHeld = drivec::RunLockHeld(native(ToolRunLockFolder()));
    const bool held =
        drivec::DriveCLockHeld(native(DriveCLockFolder())) || (runHeld && !drivec::ReportTellsAnEnd(report));
    return {held, parsed.running() && runHeld, parsed};
}

QString WorkspaceToken()
{
    // One that cannot be read is refused by the console, which reads it again, with the reason.
    std::string text, why;
    if (!manifest::ReadManifest(native(WorkspaceManifestPath()), text, why))
        return QStringLiteral("none");
    return QString::fromStdString(manifest::WorkspaceToken(text));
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
    const fileops::OwnFile report = drivec::OpenReport(native(DriveCLockPath()));
    if (!report)
        return cannotUseTheLock(report.fault == fileops::OwnFileFault::System
                                    ? fileops::CauseOfErrno(report.error)
                                    : QString::fromStdString(fileops::OwnFileWhy(report)));
    const int folder = drivec::OpenLockFolder(native(DriveCLockFolder()), false);
    if (folder < 0) {
        const int error = errno;
        ::close(report.descriptor);
        return cannotUseTheLock(fileops::CauseOfErrno(error));
    }
    const drivec::Taking taken = drivec::TakeDriveCLock(folder);
    if (taken != drivec::Taking::Taken) {
        ::close(folder);
        ::close(report.descriptor);
        return StepFailed(taken == drivec::Taking::Held ? QStringLiteral("drive c is in use")
                                                        : QString::fromLatin1(drivec::kCannotLock).toLower());
    }
    m_handle = folder;
    m_report = report.descriptor;
    return {};
}

void DriveCHold::report(const RunReport& report)
{
    if (m_report >= 0)
        drivec::WriteReport(int(m_report), report.text().toStdString());
}

void DriveCHold::release()
{
    for (qintptr* handle : {&m_handle, &m_report}) {
        if (*handle >= 0)
            ::close(int(*handle));
        *handle = -1;
    }
}

} // namespace launch
