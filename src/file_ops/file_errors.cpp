#include "file_ops/file_errors.h"

#include <cerrno>

namespace fileops {

namespace {

bool is(const std::error_code& error, std::errc condition)
{
    return error == condition;
}

// A full disk quota is a full disk to its user; not every system has quotas.
bool quotaExceeded(const std::error_code& error)
{
#ifdef EDQUOT
    return error == std::error_code(EDQUOT, std::generic_category());
#else
    (void)error;
    return false;
#endif
}

// Qt gives a file's failure as its kind and the kernel's message; the message is the one
// strerror gives for the error, so it leads back to the error itself.
std::error_code systemErrorOf(const QFileDevice& file)
{
    const QString message = file.errorString();
    for (int code :
         {ENOSPC, ENAMETOOLONG, ELOOP, EACCES, EPERM, EROFS, ENOENT, EXDEV, EIO, ENOTDIR, EISDIR, EFBIG
#ifdef EDQUOT
          ,
          EDQUOT
#endif
         }) {
        const std::error_code error(code, std::generic_category());
        if (message.endsWith(QString::fromStdString(error.message()), Qt::CaseInsensitive))
            return error;
    }
    return {};
}

} // namespace

QString CauseOf(const std::error_code& error)
{
    // ENOSPC is also the word for a disk without room for another file (no free inodes).
    if (is(error, std::errc::no_space_on_device) || quotaExceeded(error))
        return QStringLiteral("the disk is full");
    if (is(error, std::errc::file_too_large))
        return QStringLiteral("the file is too large for the disk");
    if (is(error, std::errc::permission_denied) || is(error, std::errc::operation_not_permitted))
        return QStringLiteral("permission denied");
    if (is(error, std::errc::read_only_file_system))
        return QStringLiteral("the disk is read-only");
    if (is(error, std::errc::not_a_directory))
        return QStringLiteral("a file is in the way");
    if (is(error, std::errc::is_a_directory))
        return QStringLiteral("a folder is in the way");
    if (is(error, std::errc::no_such_file_or_directory))
        return QStringLiteral("not found");
    if (is(error, std::errc::filename_too_long))
        return QStringLiteral("the name is too long");
    if (is(error, std::errc::too_many_symbolic_link_levels))
        return QStringLiteral("a link is in the way");
    if (is(error, std::errc::cross_device_link))
        return QStringLiteral("it is on another drive");
    if (is(error, std::errc::io_error))
        return QStringLiteral("the disk failed");
    if (is(error, std::errc::file_exists))
        return QStringLiteral("it is there already");
    return QString::fromStdString(error.message()).toLower();
}

QString CauseOf(const QFileDevice& file)
{
    if (const std::error_code error = systemErrorOf(file))
        return CauseOf(error);
    switch (file.error()) {
    case QFileDevice::ResourceError: // Qt's word for a full disk on writing
        return QStringLiteral("the disk is full");
    case QFileDevice::PermissionsError:
        return QStringLiteral("permission denied");
    default:
        return file.errorString().toLower();
    }
}

QString CauseOfErrno(int error)
{
    return CauseOf(std::error_code(error, std::generic_category()));
}

std::error_code LastSystemError()
{
    return {errno, std::generic_category()};
}

} // namespace fileops
