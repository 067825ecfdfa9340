#pragma once

// Inside file_ops: other modules use its public headers.
#ifndef QUORLIN_INSIDE_FILE_OPS
#error "file_ops/host_file_copy.h is inside file_ops"
#endif

#include "base/outcome.h"
#include "file_ops/file_ops.h"

#include <QFile>
#include <QString>

#include <filesystem>
#include <system_error>

namespace fileops {

namespace host {

// Makes the new file hostPath for a copy, with the permissions a new file gets from the copy's
// source as `cp` gives them: on a POSIX host the source's read, write and run bits without write
// for group or others, the umask applied by the kernel as it makes the file (never through a
// link); on Windows as the drive gives it. `output` (closed) is opened on it for unbuffered
// writing, its handle left to CloseCopyTarget. False, with nothing made, where the name is taken.
Outcome<bool> MakeNewCopyFile(QFile& output, const QString& hostPath,
                              std::filesystem::perms sourcePermissions);

// Closes the handle of a copy target once `output` is done with it: here, not inside Qt, so
// that the thread checker sees the handle's end on the thread that made it. False when the close
// failed (some drives tell a full disk only then), the system's error telling why.
bool CloseCopyTarget(QFile& output);

// Copies what is left of the file `from` to the file `to` inside the kernel, where the host and the
// drives can: no byte passes through the process. False, with nothing copied, where they cannot;
// else true, `error` telling a failure on the way.
bool CopyInKernel(int from, int to, std::error_code& error);

} // namespace host

// The copy of one regular file that CopyFileDigest and the tree copy make, between host paths,
// into a file made for it (MakeNewCopyFile, so that nobody else may write to it at any moment): a
// missing target is made at its own name, and an existing one is replaced only once the copy
// written beside it is whole. Neither hashed nor watched, the kernel copies it. With
// failIfExists false an existing target (a link as the link) is replaced. The SHA-256 of the
// bytes when `digest` is asked for, else an empty one. A source that is missing or no regular
// file fails, and so does a copy `progress` calls off; either way nothing is left behind, and an
// old target stays as it was.
Outcome<FileDigest> CopyHostFile(const QString& hostSource, const QString& hostTarget, bool failIfExists,
                                 const CopyProgress& progress, bool digest);

} // namespace fileops
