#pragma once

#include <QString>

// The four fixed folders of drive C: the tool's workspace and its one backup.
namespace fileops {

inline const QString kFlasherFolder = QStringLiteral("c:\\flasher");
inline const QString kNkFilesFolder = QStringLiteral("c:\\nk_files");
inline const QString kFlasherBackupFolder = QStringLiteral("c:\\e_fl");
inline const QString kNkFilesBackupFolder = QStringLiteral("c:\\e_nk");

} // namespace fileops
