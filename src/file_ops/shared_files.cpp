#include "file_ops/shared_files.h"

#include "file_ops/file_errors.h"
#include "file_ops/sha256.h"
#include "file_ops/shared_file_open.h"

#include <cerrno>
#include <system_error>

namespace fileops {

namespace {

constexpr qint64 kHashChunk = 256 << 10;

} // namespace

SharedFileRead ReadSharedFile(const QString& hostPath, qint64 maxBytes)
{
    QFile file;
    QString why;
    switch (host::OpenSharedFile(file, hostPath, why)) {
    case host::SharedOpen::Missing:
        return {};
    case host::SharedOpen::Refused:
        return {std::nullopt, why, true};
    case host::SharedOpen::Failed:
        return {std::nullopt, why, false};
    case host::SharedOpen::Opened:
        break;
    }
    QByteArray content = maxBytes < 0 ? file.readAll() : file.read(maxBytes);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, CauseOf(file), false};
    return {std::move(content), {}, false};
}

Outcome<QByteArray> HashSharedFile(const QString& hostPath, const HashProgress& progress)
{
    QFile file;
    QString why;
    const host::SharedOpen opened = host::OpenSharedFile(file, hostPath, why);
    if (opened == host::SharedOpen::Missing)
        return Failure{CauseOf(std::make_error_code(std::errc::no_such_file_or_directory))};
    if (opened != host::SharedOpen::Opened)
        return Failure{why};
    Sha256 digest;
    QByteArray chunk(kHashChunk, Qt::Uninitialized);
    // Read to the end, whatever size the file reports.
    for (qint64 hashed = 0;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0)
            return Failure{CauseOf(file)};
        if (got == 0)
            break;
        digest.add(chunk.constData(), got);
        hashed += got;
        if (progress && !progress(hashed))
            return Failure{QStringLiteral("the hash was called off")};
    }
    return digest.hexDigest();
}

} // namespace fileops
