#include "file_ops/user_file.h"

#include "file_ops/posix/own_file.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace fileops {

UserFileRead ReadUserFile(const QString& hostPath, qint64 maxBytes)
{
    const OwnFile file = OpenOwnFile(AT_FDCWD, QFile::encodeName(hostPath).constData(), O_RDONLY);
    if (!file) {
        if (file.fault == OwnFileFault::System)
            return {};
        return {std::nullopt, QString::fromStdString(OwnFileWhy(file))};
    }
    QFile reader;
    if (!reader.open(file.descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(file.descriptor);
        return {};
    }
    QByteArray bytes = reader.read(maxBytes);
    if (reader.error() != QFileDevice::NoError)
        return {};
    return {std::move(bytes), {}};
}

} // namespace fileops
