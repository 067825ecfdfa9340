#pragma once

#include <QFileDevice>
#include <QString>

#include <system_error>

namespace fileops {

// The short cause of a failed file operation, in the status line's words ("the disk is
// full"), or the system's own message where there is no shorter one.
QString CauseOf(const std::error_code& error);
// The same for the last failure of a Qt file.
QString CauseOf(const QFileDevice& file);

} // namespace fileops
