#pragma once

#include "desktop.h"

#include <QString>

namespace fileops {

// Moves the folder Path with everything in it to the trash, under the busy cursor.
// Never erases: a tree that cannot go to the trash stays and the result is false.
bool DeleteTree(Desktop& desktop, const QString& path);

// Copies the folder Source with everything in it, under the busy cursor and with a
// progress window. A missing Target is made under Target's name; an existing folder
// Target receives the copy inside it under Source's last name. False when it failed
// or was cancelled.
bool CopyTree(Desktop& desktop, const QString& source, const QString& target);

} // namespace fileops
