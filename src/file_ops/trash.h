#pragma once

#include "outcome.h"

#include <QString>

namespace fileops {

// Moves a host file or folder tree (a link as the link itself) to the trash: the recycle bin,
// or the freedesktop.org trash that file managers, trash-list and trash-restore read (the
// home trash for an entry on its drive, else the trash of the entry's own drive). Never
// erases, never copies across drives and never retries without end: on any failure the entry
// stays where it was, nothing of the move is left in the trash, and the failure says why
// ("no trash on that drive", "the disk is full").
Outcome<> MoveToTrash(const QString& hostPath);

} // namespace fileops
