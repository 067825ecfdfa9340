#pragma once

#include "outcome.h"

#include <QString>

namespace fileops {

// Moves a host file or folder tree (a link as the link itself) to the trash: the recycle bin,
// or the freedesktop.org trash that file managers and trash-list read. Never erases and never
// waits on a trash that cannot take it: the entry then stays where it was, and the failure
// says why ("no trash on that drive").
Outcome<> MoveToTrash(const QString& hostPath);

} // namespace fileops
