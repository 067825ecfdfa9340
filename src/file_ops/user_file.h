#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace fileops {

// What a read of a file of the user's gave: its bytes, or why none.
struct UserFileRead {
    std::optional<QByteArray> bytes;
    // Why it was refused before a byte was read: "it is a link", "it is no plain file", "it
    // belongs to another user", "others can write to it". Empty where the system failed the open
    // or the read (a file that is not there, no read permission).
    QString refusal;
};

// Reads at most maxBytes of the file at a host path as a file that others could have put there
// must be read: never through a final link, never waiting (a pipe, socket or device is refused
// before it is opened where it can be told), and only from a plain file of the user's that
// nobody else may write (on Windows, a plain file).
UserFileRead ReadUserFile(const QString& hostPath, qint64 maxBytes);

} // namespace fileops
