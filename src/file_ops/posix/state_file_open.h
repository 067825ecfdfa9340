#pragma once

#include "base/outcome.h"

#include <QByteArray>
#include <QString>

namespace fileops {

// A file of the state folder (see StateFolder) opened for appending, made for the user alone
// (mode 0600) when missing: never through a link, never another user's file, closed on exec.
// The descriptor, which the caller closes; or why not, naming the file.
Outcome<int> OpenStateFileForAppend(const QString& name);

// Writes a new file of the state folder, for the user alone (mode 0600), whole: never over a
// file or link already there. Its host path; or why not, naming the file, with nothing left.
Outcome<QString> WriteNewStateFile(const QString& name, const QByteArray& content);

} // namespace fileops
