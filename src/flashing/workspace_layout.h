#pragma once

#include "desktop.h"
#include "fixed_folders.h"

#include <QString>

#include <optional>
#include <vector>

// Replacing the workspace (c:\flasher and c:\nk_files) with fresh folders and filling them
// from the program folder. Shared by the flash layout and the default workspace.
namespace flashing {

// One file of the workspace: a part relative to the program folder ("\cfg\l7.bin") and
// where it goes ("c:\nk_files\f_loader.bin").
struct CopyStep {
    QString source;
    QString target;

    friend bool operator==(const CopyStep&, const CopyStep&) = default;
};

// Moves each workspace folder that is there to the trash, makes both anew, makes the source
// root the current directory and copies each step from it, in that order. Every step is
// tried whatever became of those before it; the result names the first that failed
// ("can't find \"\cfg\3210.cfg\"!"), or is empty when all succeeded. Without a source
// root nothing is touched, since the sources would then name the host's own root.
std::optional<QString> LayOutWorkspace(fileops::Desktop& desktop, const QString& sourceRoot,
                                       const std::vector<CopyStep>& copies);

} // namespace flashing
