#pragma once

#include "base/outcome.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Files in places others reach (beside drive C, in the workspace), read as such files must be:
// never through a final link, never waiting on a FIFO, socket or device, and only when they are
// plain files of the user's that nobody else may write. And what tells a file on the disk from
// another, or from itself changed, without reading it.
namespace fileops {

// The whole of such a file; none when nothing is there. Why not in a reason's words: "it is no
// plain file", "it is a link", "it belongs to another user", "others can write to it", or the
// system's cause.
Outcome<std::optional<QByteArray>> ReadSharedFile(const QString& hostPath);

// Told the bytes hashed of a file so far, after each part of it; false stops the hash.
using HashProgress = std::function<bool(qint64 bytesHashed)>;

// The SHA-256 of such a file's bytes, read to its end (64 lower-case hexadecimal digits). Fails
// as ReadSharedFile does, also when nothing is there, and when `progress` stops it.
Outcome<QByteArray> HashSharedFile(const QString& hostPath, const HashProgress& progress = {});

// A file as the disk knows it, links followed: its device and its number there, its size, and
// the times of its last change of content and of its last change of any kind, in the file
// system's own ticks. A file changed in place keeps device and number; its modification time
// can be put back (as `touch -r` does), its change time cannot.
struct FileIdentity {
    quint64 device = 0;
    quint64 number = 0;
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The plain file a host path leads to now; none when it leads to no plain file.
std::optional<FileIdentity> IdentityOfFile(const QString& hostPath);

} // namespace fileops
