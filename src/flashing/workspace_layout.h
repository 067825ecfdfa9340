#pragma once

#include "base/desktop.h"
#include "base/outcome.h"
#include "file_ops/file_ops.h"
#include "file_ops/fixed_folders.h"
#include "flashing/workspace_manifest.h"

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

// A complete layout whose manifest is still to be written: the digests of its copies may still
// be computing.
struct WorkspaceLayout {
    WorkspaceManifest manifest;               // all but the digests
    std::vector<fileops::FileDigest> digests; // one per file of the manifest
};

// Removes the workspace's manifest, moves each workspace folder that is there to the trash,
// makes both anew, makes the source root the current directory and copies each step from it,
// in that order, hashing each file as it is copied. It stops at the first folder that stays or
// cannot be made, so nothing is ever written into a folder it did not just make empty; the
// copies are each tried whatever became of those before. Once every step worked it gives the
// layout (for `choice`), whose manifest RecordLayout writes. The failure names the first step
// that failed ("can't find \"\cfg\3210.cfg\"!"). Without a source root nothing is touched,
// since the sources would then name the host's own root.
// The copies tell `progress` the bytes copied of all they copy; when it answers false, the copy
// at hand is dropped whole and none follows ("the copy was cancelled!").
Outcome<WorkspaceLayout> LayOutWorkspace(base::Desktop& desktop, const QString& sourceRoot,
                                         const WorkspaceChoice& choice, const std::vector<CopyStep>& copies,
                                         const base::WorkProgress& progress = {});

// Writes the manifest of a complete layout once its digests are in, and gives it. It waits for
// the last hashes: beside the window's events, as long work.
Outcome<WorkspaceManifest> RecordLayout(WorkspaceLayout& layout);

} // namespace flashing
