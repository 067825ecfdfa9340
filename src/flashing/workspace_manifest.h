#pragma once

#include "base/outcome.h"
#include "file_ops/shared_files.h"

#include <QString>

#include <optional>
#include <vector>

// The manifest of the workspace: what the last complete layout put into c:\flasher and
// c:\nk_files, kept beside drive C (never inside the workspace, which the tool reads) where
// every window on that drive C finds it. It is the one reason to skip a layout: every layout
// replaces it, every other change of the workspace removes it first.
namespace flashing {

// What a layout was for: the model and version of a flash; both empty for the default set.
struct WorkspaceChoice {
    QString model;
    QString version;

    friend bool operator==(const WorkspaceChoice&, const WorkspaceChoice&) = default;
};

// One copied file: where from and to, the bytes copied and their SHA-256, and the source as it
// was when its copy began.
struct ManifestFile {
    QString source; // relative to the program folder: "\cfg\l7.bin"
    QString target; // "c:\nk_files\f_loader.bin"
    qint64 size = -1;
    fileops::FileIdentity sourceIdentity;
    QString sha256;
};

struct WorkspaceManifest {
    WorkspaceChoice choice;
    QString programFolder; // as people read it
    // This layout's own id, which no other has: the workspace's token (launch::WorkspaceToken)
    // while the manifest stands.
    QString layout;
    std::vector<ManifestFile> files;

    // The source of the file copied to target last, or empty.
    QString sourceOf(const QString& target) const;
    // The SHA-256 of the firmware image laid out, or empty.
    QString firmwareSha256() const;
};

// A new layout's id.
QString NewLayoutId();

// Writes the manifest atomically (a new file renamed over the old).
Outcome<> WriteManifest(const WorkspaceManifest& manifest);
// Removes it, before a change that leaves the workspace matching no manifest.
Outcome<> RemoveManifest();
// The manifest on disk; none when there is none or what is there is no manifest. Read as a
// file in a shared place is (fileops::ReadSharedFile): what is no plain file of the user's
// there (a FIFO, a socket, a folder, a link, another user's file) is never waited on and fails
// with why ("can't read the workspace's manifest \"...\": it is no plain file!").
Outcome<std::optional<WorkspaceManifest>> ReadManifest();

} // namespace flashing
