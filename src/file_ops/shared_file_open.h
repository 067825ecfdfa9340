#pragma once

// Inside file_ops: other modules use shared_files.h.
#ifndef QUORLIN_INSIDE_FILE_OPS
#error "file_ops/shared_file_open.h is inside file_ops"
#endif

#include "base/outcome.h"

#include <QFile>
#include <QString>

// The host's own part of reading a file in a shared place (see shared_files.h): windows/ on
// Windows, posix/ elsewhere.
namespace fileops::host {

// Opens `file` (closed) for reading, unbuffered, on the plain file of the user's at hostPath,
// checked as shared_files.h says: true once open, false when nothing is there, or why not.
Outcome<bool> OpenSharedFile(QFile& file, const QString& hostPath);

} // namespace fileops::host
