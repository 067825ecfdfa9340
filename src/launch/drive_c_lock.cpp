#include "launch/drive_c_lock.h"

#include "file_ops/drive_paths.h"
#include "file_ops/fixed_folders.h"

#include <QByteArrayList>

namespace launch {

RunReport RunReport::parse(const QByteArray& text)
{
    const QByteArrayList lines = text.split('\n');
    // text() ends all three lines with a newline, so a whole report splits into four parts, the
    // last one empty.
    if (lines.size() < 4)
        return {};
    return {QString::fromUtf8(lines[0]), QString::fromUtf8(lines[1]), QString::fromUtf8(lines[2])};
}

QByteArray RunReport::text() const
{
    return run.toUtf8() + '\n' + program.toUtf8() + '\n' + state.toUtf8() + '\n';
}

QString DriveCLockPath()
{
    return fileops::DriveCMark(fileops::kDriveCLockName);
}

QString WorkspaceManifestPath()
{
    return fileops::DriveCMark(fileops::kWorkspaceManifestName);
}

QString DriveCLockFolder()
{
    return fileops::DriveCRoot();
}

QString ToolRunLockFolder()
{
    return fileops::DriveCMarksFolder();
}

} // namespace launch
