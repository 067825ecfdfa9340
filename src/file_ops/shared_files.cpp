/*
 * Reads or hashes a shared file through the one handle that host::OpenSharedFile opens after its
 * checks. Both functions sort its answer first: a failure is passed on, false means nothing is
 * there, and true leaves the file open. An absent file is an empty optional from ReadSharedFile
 * but an error from HashSharedFile, which has no digest to give.
 */
#include "file_ops/shared_files.h"

#include "file_ops/file_errors.h"
#include "file_ops/sha256.h"
#include "file_ops/shared_file_open.h"

#include <cerrno>
#include <system_error>

namespace fileops {

namespace {

// 256 * 1024 = 262144 bytes, the most of a file held in memory at once while hashing.
constexpr qint64 kHashChunk = 256 << 10;

} // namespace

Outcome<std::optional<QByteArray>> ReadSharedFile(const QString& hostPath)
{
    QFile file;
    const Outcome<bool> opened = host::OpenSharedFile(file, hostPath);
    if (!opened)
        return opened.failure();
    if (!*opened)
        return std::optional<QByteArray>();
    QByteArray content = file.readAll();
    // readAll returns no failure value of its own, so only the error state tells a broken read
    // from an empty file.
    if (file.error() != QFileDevice::NoError)
        return Failure{CauseOf(file)};
    return std::optional<QByteArray>(std::move(content));
}

Outcome<QByteArray> HashSharedFile(const QString& hostPath, const HashProgress& progress)
{
    QFile file;
    const Outcome<bool> opened = host::OpenSharedFile(file, hostPath);
    if (!opened)
        return opened.failure();
    if (!*opened)
        return Failure{CauseOf(std::make_error_code(std::errc::no_such_file_or_directory))};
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
