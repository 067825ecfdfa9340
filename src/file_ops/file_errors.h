#pragma once

#include <QFileDevice>
#include <QString>

#include <system_error>

namespace fileops {

// The short cause of a failed file operation, in the status line's words ("the disk is
// full"): every system error a file call may give maps here, and only here; an error with no
// words of its own keeps the kernel's message.
QString CauseOf(const std::error_code& error);
// The same for the last failure of a Qt file, from the kernel's error behind it where Qt keeps
// one (a full disk, a name too long) and from Qt's own error kind otherwise.
QString CauseOf(const QFileDevice& file);
// The same for a system error number (errno, or one kept from it).
QString CauseOfErrno(int error);

// The system error the last failed system call left (errno), as an error code.
std::error_code LastSystemError();

} // namespace fileops
