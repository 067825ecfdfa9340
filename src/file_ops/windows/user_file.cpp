#include "file_ops/user_file.h"

#include <QFile>
#include <QFileInfo>

// On Windows a file has no POSIX owner or modes to check: a link or anything but a plain file is
// refused, the rest read as it stands.
namespace fileops {

UserFileRead ReadUserFile(const QString& hostPath, qint64 maxBytes)
{
    const QFileInfo info(hostPath);
    if (info.isSymLink())
        return {std::nullopt, QStringLiteral("it is a link")};
    if (info.exists() && !info.isFile())
        return {std::nullopt, QStringLiteral("it is no plain file")};
    QFile reader(hostPath);
    if (!reader.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = reader.read(maxBytes);
    if (reader.error() != QFileDevice::NoError)
        return {};
    return {std::move(bytes), {}};
}

} // namespace fileops
