#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/manifest_fields.h is inside launch"
#endif

#include <string>

// The workspace's manifest (see flashing/workspace_manifest.h) as the tool's console reads it,
// and a window the workspace's token from it: both sides read it alike, as JSON of any spacing.
// Plain POSIX, no Qt, since the console links nothing else.
namespace launch::manifest {

// The manifest at path, whole, read as a file of a shared place is; empty when there is none.
// False, with why not in `why`, when it is there but may not or cannot be read.
bool ReadManifest(const std::string& path, std::string& text, std::string& why);

// What identifies the workspace as its manifest's text says it is: the id of the layout it
// records, or "none" when there is none (nor any manifest, or no JSON object). Every layout
// writes a manifest with an id of its own and every other change removes it, so the token
// changes with the workspace.
std::string WorkspaceToken(const std::string& manifest);

// A text member of the manifest's top object ("firmwareSha256"), empty when it has none.
std::string ManifestField(const std::string& manifest, const std::string& key);

} // namespace launch::manifest
