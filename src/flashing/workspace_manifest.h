#pragma once

#include "base/outcome.h"

#include <QString>

#include <optional>
#include <vector>

// The manifest of the workspace: what the last complete layout put into c:\flasher and
// c:\nk_files, kept beside drive C (never inside the workspace, which the tool reads) where
// every window on that drive C finds it. It is the one reason to skip a layout: every layout
// replaces it, every other change of the workspace removes it first.
namespace flashing {

struct CopyStep;

// What a layout was for: the model and version of a flash; both empty for the default set.
struct WorkspaceChoice {
    QString model;
    QString version;

    friend bool operator==(const WorkspaceChoice&, const WorkspaceChoice&) = default;
};

// One copied file: where from and to, and what the disk said of both right after the copy.
struct ManifestFile {
    QString source; // relative to the program folder: "\cfg\l7.bin"
    QString target; // "c:\nk_files\f_loader.bin"
    qint64 size = -1;
    qint64 modified = 0; // the target's modification time, in the file system's own ticks
    qint64 sourceSize = -1;
    qint64 sourceModified = 0;
    QString sha256;
};

struct WorkspaceManifest {
    WorkspaceChoice choice;
    QString programFolder; // as people read it
    // This layout's own id, which no other has: the workspace's token (launch::WorkspaceToken)
    // while the manifest stands.
    QString layout;
    std::vector<ManifestFile> files;

    // The source of the file copied to target, or empty.
    QString sourceOf(const QString& target) const;
    // The SHA-256 of the firmware image laid out, or empty.
    QString firmwareSha256() const;
};

// The entry of one file just copied from sourceRoot + copy.source, its digest still to be
// filled in; the disk is asked for sizes and times only.
ManifestFile DescribeCopy(const QString& sourceRoot, const CopyStep& copy);

// A new layout's id.
QString NewLayoutId();

// Writes the manifest atomically (a new file renamed over the old).
Outcome<> WriteManifest(const WorkspaceManifest& manifest);
// Removes it, before a change that leaves the workspace matching no manifest.
Outcome<> RemoveManifest();
// The manifest on disk; none when there is none or it cannot be read.
std::optional<WorkspaceManifest> ReadManifest();

// Whether the workspace still holds what the manifest says, laid out for this choice from these
// files of this program folder: every file it names still there with the size and modification
// time it had, target and source. Reads no file's contents.
bool WorkspaceMatches(const WorkspaceManifest& manifest, const WorkspaceChoice& choice,
                      const QString& sourceRoot, const std::vector<CopyStep>& copies);

} // namespace flashing
