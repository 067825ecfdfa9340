#pragma once

#include "base/desktop.h"
#include "base/outcome.h"
#include "flashing/workspace_layout.h"
#include "flashing/workspace_manifest.h"

#include <QString>

#include <vector>

// The proof that lets a flash skip its layout: the workspace still holds, byte for byte, what
// the manifest says the last layout put there, from sources that are still the files copied.
namespace flashing {

// Why a proof was not carried to its end.
inline const QString kCheckCancelled = QStringLiteral("the check of the workspace was cancelled");

// True only when the manifest shows a layout (with its id) for `choice` of these copies from this program
// folder; c:\flasher and c:\nk_files hold exactly the files it names (nothing else: no other
// file, hidden or not, and no folder); each of those is a plain file of the user's, not a link,
// whose SHA-256 is the one recorded for the copy that put it there last; and each source is the
// file it was when its copy began (device, number, size, modification and change time). Reads
// every file of the workspace to its end and tells `progress` the bytes hashed of all it
// hashes; when that answers false, it stops and fails (kCheckCancelled). Changes nothing.
Outcome<bool> ProveWorkspace(const WorkspaceManifest& manifest, const WorkspaceChoice& choice,
                             const QString& sourceRoot, const std::vector<CopyStep>& copies,
                             const base::WorkProgress& progress = {});

} // namespace flashing
