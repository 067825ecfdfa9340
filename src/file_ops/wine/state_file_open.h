#pragma once

#include "outcome.h"

#include <QString>

namespace fileops {

// A file of the state folder (see StateFolder) opened for appending, made for the user alone
// (mode 0600) when missing: never through a link, never another user's file, closed on exec.
// The descriptor, which the caller closes; or why not, naming the file.
Outcome<int> OpenStateFileForAppend(const QString& name);

} // namespace fileops
