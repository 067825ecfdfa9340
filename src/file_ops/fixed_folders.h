#pragma once

#include <QString>

// The four fixed folders of drive C: the tool's workspace and its one backup.
namespace fileops {

inline const QString kFlasherFolder = QStringLiteral("c:\\flasher");
inline const QString kNkFilesFolder = QStringLiteral("c:\\nk_files");
inline const QString kFlasherBackupFolder = QStringLiteral("c:\\e_fl");
inline const QString kNkFilesBackupFolder = QStringLiteral("c:\\e_nk");

// The marks beside drive C (see DriveCMarksFolder): the lock a running tool's console (or a
// window changing the workspace) holds, the lock every process of a tool's run shares, and the
// manifest of what the last complete layout put into the workspace.
inline const QString kDriveCLockName = QStringLiteral("quorlin-drive-c.lock");
inline const QString kToolRunLockName = QStringLiteral("quorlin-tool-run.lock");
inline const QString kWorkspaceManifestName = QStringLiteral("quorlin-workspace.manifest");

} // namespace fileops
