#include "file_errors.h"

#include <cerrno>

namespace fileops {

namespace {

// A full disk quota is a full disk to its user; not every system has quotas.
#ifdef EDQUOT
constexpr int kQuotaExceeded = EDQUOT;
#else
constexpr int kQuotaExceeded = -1;
#endif

} // namespace

QString CauseOf(const std::error_code& error)
{
    const auto is = [&error](std::errc condition) { return error == condition; };
    const bool quotaExceeded =
        kQuotaExceeded >= 0 && error == std::error_code(kQuotaExceeded, std::generic_category());
    if (is(std::errc::no_space_on_device) || is(std::errc::file_too_large) || quotaExceeded)
        return QStringLiteral("the disk is full");
    if (is(std::errc::permission_denied) || is(std::errc::operation_not_permitted))
        return QStringLiteral("permission denied");
    if (is(std::errc::read_only_file_system))
        return QStringLiteral("the disk is read-only");
    if (is(std::errc::not_a_directory))
        return QStringLiteral("a file is in the way");
    if (is(std::errc::no_such_file_or_directory))
        return QStringLiteral("not found");
    if (is(std::errc::filename_too_long))
        return QStringLiteral("the name is too long");
    if (is(std::errc::io_error))
        return QStringLiteral("the disk can't be read");
    return QString::fromStdString(error.message()).toLower();
}

QString CauseOf(const QFileDevice& file)
{
    switch (file.error()) {
    case QFileDevice::ResourceError: // Qt's word for a full disk on writing
        return QStringLiteral("the disk is full");
    case QFileDevice::PermissionsError:
        return QStringLiteral("permission denied");
    default:
        return file.errorString().toLower();
    }
}

} // namespace fileops
