#pragma once

#include "base/outcome.h"

#include <QByteArray>
#include <QString>

// The user's state folder of Quorlin, which holds the flash journal and the tool's output log:
// $XDG_STATE_HOME/quorlin, or ~/.local/state/quorlin (on Windows the user's local application
// data). The folder and everything in it are the user's own and nobody else's.
namespace fileops {

// Where the state folder is, without making or checking it.
QString StateFolderPath();

// The state folder as a host path, made for the user alone (mode 0700, its missing parents
// too) when it is not there. Refused, saying why, when it is a link, no folder, another user's,
// or writable by group or others: what is written there could then go where someone else chose.
Outcome<QString> StateFolder();

// The whole of a file of the state folder, empty when it or the folder is not there (reading
// makes nothing); never read through a link, never another user's file.
Outcome<QByteArray> ReadStateFile(const QString& name);

} // namespace fileops
