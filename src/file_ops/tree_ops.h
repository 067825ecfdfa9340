#pragma once

#include "base/desktop.h"
#include "base/outcome.h"

#include <QString>

#include <initializer_list>

namespace fileops {

// Moves the folder Path with everything in it to the trash, under the busy cursor.
// Never erases: a tree that cannot go to the trash stays, and the failure says why.
Outcome<> DeleteTree(base::Desktop& desktop, const QString& path);

// Copies the folder Source with everything in it, under the busy cursor. A missing Target is
// made under Target's name; an existing folder Target receives the copy inside it under
// Source's last name. Before it replaces files there, the desktop asks once how many and where,
// and a "no" copies nothing. `progress` is told the bytes copied of the tree's after each entry;
// when it answers false the copy stops ("the copy was cancelled"). Fails when a step failed or
// the copy was cancelled. Run as long work (Desktop::runLongWork), it shows the progress window.
Outcome<> CopyTree(base::Desktop& desktop, const QString& source, const QString& target,
                   const base::WorkProgress& progress = {});

// Moves each of the folders that is there to the trash, in the order given, and stops at
// the first that stays ("can't delete \"c:\\flasher\": ...!"). A folder that still answers to
// the name afterwards (another one in other letter case) stays as well, and so does one on a
// drive C that cannot be had (see FindDriveC), whether it is there or not.
Outcome<> RemoveFolders(base::Desktop& desktop, std::initializer_list<QString> folders);

} // namespace fileops
