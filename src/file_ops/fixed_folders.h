#pragma once

#include <QString>

// The four fixed folders of drive C: the tool's workspace and its one backup.
namespace fileops {

inline const QString kFlasherFolder = QStringLiteral("c:\\flasher");
inline const QString kNkFilesFolder = QStringLiteral("c:\\nk_files");
inline const QString kFlasherBackupFolder = QStringLiteral("c:\\e_fl");
inline const QString kNkFilesBackupFolder = QStringLiteral("c:\\e_nk");

// The marks beside drive C (see DriveCMarksFolder): the file of drive C's lock, which holds the
// report of the lock's last holder (the lock itself is on the drive_c folder), and the manifest
// of what the last complete layout put into the workspace.
inline const QString kDriveCLockName = QStringLiteral("quorlin-drive-c.lock");
inline const QString kWorkspaceManifestName = QStringLiteral("quorlin-workspace.manifest");

} // namespace fileops
