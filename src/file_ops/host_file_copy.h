#pragma once

// Inside file_ops: other modules use its public headers.
#ifndef QUORLIN_INSIDE_FILE_OPS
#error "file_ops/host_file_copy.h is inside file_ops"
#endif

#include "base/outcome.h"
#include "file_ops/file_ops.h"

#include <QString>

namespace fileops {

// The copy of one regular file that CopyFileDigest and the tree copy make, between host paths:
// written beside the target and renamed over it once whole, with the source's permissions as
// host::CopyPermissions gives them, so that nobody else may write to it at any moment. With
// failIfExists false an existing target (a link as the link) is replaced. The SHA-256 of the
// bytes when `digest` is asked for, else an empty one. A source that is missing or no regular
// file fails, and so does a copy `progress` calls off; either way nothing is left behind.
Outcome<FileDigest> CopyHostFile(const QString& hostSource, const QString& hostTarget, bool failIfExists,
                                 const CopyProgress& progress, bool digest);

} // namespace fileops
