#pragma once

#include "desktop.h"
#include "fixed_folders.h"
#include "outcome.h"

#include <QString>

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
// root the current directory and copies each step from it, in that order. It stops at the
// first folder that stays or cannot be made, so nothing is ever written into a folder it did
// not just make empty; the copies are each tried whatever became of those before. The failure
// names the first step that failed ("can't find \"\cfg\3210.cfg\"!"). Without a source root
// nothing is touched, since the sources would then name the host's own root.
// The copies tell `progress` the bytes copied of all they copy; when it answers false, the copy
// at hand is dropped whole and none follows ("the copy was cancelled!").
Outcome<> LayOutWorkspace(fileops::Desktop& desktop, const QString& sourceRoot,
                          const std::vector<CopyStep>& copies, const fileops::WorkProgress& progress = {});

} // namespace flashing
