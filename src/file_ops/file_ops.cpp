#include "file_ops/file_ops.h"

#include "file_ops/drive_paths.h"
#include "file_ops/file_errors.h"
#include "file_ops/host.h"
#include "file_ops/host_file_copy.h"
#include "file_ops/sha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace fileops {

namespace {

std::filesystem::path fsPath(const QString& hostPath)
{
    return std::filesystem::path(hostPath.toStdU16String());
}

constexpr int kCopyChunk = 256 << 10;
// Chunks waiting to be hashed at most, so that a slow hash holds no whole large file in memory.
constexpr std::size_t kChunksAhead = 128;

// Hashes the chunks of one copy, in order, on a thread of its own, which outlives the copy
// until its last chunk is hashed.
class ChunkHasher {
public:
    ChunkHasher()
        : m_queue(std::make_shared<Queue>()),
          m_digest(std::async(std::launch::async, [queue = m_queue] { return hashAll(*queue); }).share())
    {}
    ~ChunkHasher() { finish(); }
    ChunkHasher(const ChunkHasher&) = delete;
    ChunkHasher& operator=(const ChunkHasher&) = delete;

    // A buffer for the next chunk: one the hash is done with, or a new one.
    QByteArray buffer()
    {
        std::unique_lock lock(m_queue->mutex);
        m_queue->room.wait(lock, [this] { return m_queue->chunks.size() < kChunksAhead; });
        if (m_queue->spare.empty())
            return QByteArray(kCopyChunk, Qt::Uninitialized);
        QByteArray spare = std::move(m_queue->spare.back());
        m_queue->spare.pop_back();
        return spare;
    }

    // The next chunk, of `size` bytes of a buffer().
    void add(QByteArray chunk, qint64 size)
    {
        const std::lock_guard lock(m_queue->mutex);
        m_queue->chunks.push_back({std::move(chunk), size});
        m_queue->ready.notify_one();
    }

    // No more chunks: the digest, once the last is hashed.
    FileDigest finish()
    {
        {
            const std::lock_guard lock(m_queue->mutex);
            m_queue->done = true;
        }
        m_queue->ready.notify_one();
        return m_digest;
    }

private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable ready;
        std::condition_variable room;
        std::deque<std::pair<QByteArray, qint64>> chunks;
        std::vector<QByteArray> spare;
        bool done = false;
    };

    static QByteArray hashAll(Queue& queue)
    {
        Sha256 digest;
        for (;;) {
            std::pair<QByteArray, qint64> chunk;
            {
                std::unique_lock lock(queue.mutex);
                queue.ready.wait(lock, [&queue] { return !queue.chunks.empty() || queue.done; });
                if (queue.chunks.empty())
                    return digest.hexDigest();
                chunk = std::move(queue.chunks.front());
                queue.chunks.pop_front();
            }
            digest.add(chunk.first.constData(), chunk.second);
            {
                const std::lock_guard lock(queue.mutex);
                queue.spare.push_back(std::move(chunk.first));
            }
            queue.room.notify_one();
        }
    }

    std::shared_ptr<Queue> m_queue;
    FileDigest m_digest;
};

} // namespace

bool FolderPresent(const QString& name)
{
    return QFileInfo(HostPath(name)).isDir();
}

bool FilePresent(const QString& name)
{
    const QFileInfo info(HostPath(name));
    return (info.exists() || info.isSymLink()) && !info.isDir();
}

bool NamePresent(const QString& name)
{
    return QFileInfo::exists(HostPath(name));
}

Outcome<> MakeFolder(const QString& dir)
{
    if (Outcome<> reachable = DriveCReachableFor(dir); !reachable)
        return reachable;
    const QString hostDir = HostPath(dir);
    const QFileInfo there(hostDir);
    if (there.isDir())
        return Failure{QStringLiteral("it is there already")};
    if (there.exists() || there.isSymLink())
        return Failure{QStringLiteral("a file is in the way")};
    if (const std::error_code error = host::MakeOneFolder(hostDir))
        return Failure{CauseOf(error)};
    return {};
}

Outcome<> SetCurrentFolder(const QString& dir)
{
    if (Outcome<> reachable = DriveCReachableFor(dir); !reachable)
        return reachable;
    std::error_code error;
    std::filesystem::current_path(fsPath(HostPath(dir)), error);
    if (error)
        return Failure{CauseOf(error)};
    return {};
}

namespace {

constexpr int kCopyNameAttempts = 100;

// The file a copy is written into: the target itself where it is missing, else a new file beside
// it (".quorlin-copy-..."), which is renamed over it once whole, so that a failed copy leaves an
// old target as it was. Its host path, or the cause.
Outcome<QString> makeCopyTarget(QFile& output, const QString& hostTarget, std::filesystem::perms permissions)
{
    QString path = hostTarget;
    const QString beside = QFileInfo(hostTarget).absolutePath() + QStringLiteral("/.quorlin-copy-");
    for (int attempt = 0; attempt <= kCopyNameAttempts; ++attempt) {
        const Outcome<bool> made = host::MakeNewCopyFile(output, path, permissions);
        if (!made)
            return made.failure();
        if (*made)
            return path;
        // A name no other copy in the folder is likely to take; made free by O_EXCL, not by luck.
        path = beside + QString::number(QRandomGenerator::global()->generate64(), 36);
    }
    return Failure{CauseOf(std::make_error_code(std::errc::file_exists))};
}

} // namespace

Outcome<FileDigest> CopyHostFile(const QString& hostSource, const QString& hostTarget, bool failIfExists,
                                 const CopyProgress& progress, bool digest)
{
    std::error_code error;
    const std::filesystem::file_status source = std::filesystem::status(fsPath(hostSource), error);
    if (!std::filesystem::exists(source))
        return Failure{CauseOf(std::make_error_code(std::errc::no_such_file_or_directory))};
    // A pipe or a device would block or never end.
    if (!std::filesystem::is_regular_file(source))
        return Failure{QStringLiteral("not a plain file")};
    if (failIfExists && std::filesystem::exists(std::filesystem::symlink_status(fsPath(hostTarget), error)))
        return Failure{QStringLiteral("it is there already")};

    QFile input(hostSource);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Failure{CauseOf(input)};
    // The tool reads it at once: nothing waits for the disk to have it.
    QFile output;
    const Outcome<QString> target = makeCopyTarget(output, hostTarget, source.permissions());
    if (!target)
        return target.failure();
    // Until it is renamed, a copy that fails or is called off leaves nothing behind.
    auto leftBehind = qScopeGuard([&output, &target] {
        (void)host::CloseCopyTarget(output);
        QFile::remove(*target);
    });
    // Nothing to hash and nobody to tell: the kernel copies, as `cp` has it copy.
    bool copied = false;
    if (!digest && !progress) {
        copied = host::CopyInKernel(int(input.handle()), int(output.handle()), error);
        if (error)
            return Failure{CauseOf(error)};
    }
    // A file of the kernel's (one under /proc, say) reports no size but has content: read
    // until the end, not to the size reported. Each chunk goes on to be hashed while the next
    // is read and written, and the hash may go on after the copy.
    std::optional<ChunkHasher> hasher;
    if (digest)
        hasher.emplace();
    QByteArray unhashed;
    for (qint64 done = 0; !copied;) {
        QByteArray chunk = hasher ? hasher->buffer() : std::move(unhashed);
        if (chunk.isEmpty())
            chunk = QByteArray(kCopyChunk, Qt::Uninitialized);
        const qint64 got = input.read(chunk.data(), chunk.size());
        if (got < 0)
            return Failure{CauseOf(input)};
        if (got == 0)
            break;
        // A disk that fills up takes part of a chunk first; the write after it says why.
        for (qint64 written = 0; written < got;) {
            const qint64 now = output.write(chunk.constData() + written, got - written);
            if (now <= 0)
                return Failure{CauseOf(output)};
            written += now;
        }
        if (hasher)
            hasher->add(std::move(chunk), got);
        else
            unhashed = std::move(chunk);
        done += got;
        if (progress && !progress(done))
            return Failure{kCopyCancelled};
    }
    if (!output.flush())
        return Failure{CauseOf(output)};
    // Closed first: Windows renames no open file. A close is where some drives tell that the
    // disk is full.
    if (!host::CloseCopyTarget(output))
        return Failure{CauseOf(LastSystemError())};
    if (*target != hostTarget) {
        std::filesystem::rename(fsPath(*target), fsPath(hostTarget), error);
        if (error)
            return Failure{CauseOf(error)};
    }
    leftBehind.dismiss();
    return hasher ? hasher->finish() : FileDigest();
}

Outcome<FileDigest> CopyFileDigest(const QString& existing, const QString& newName, bool failIfExists,
                                   const CopyProgress& progress)
{
    for (const QString& path : {existing, newName}) {
        if (Outcome<> reachable = DriveCReachableFor(path); !reachable)
            return reachable.failure();
    }
    return CopyHostFile(HostPath(existing), HostPath(newName), failIfExists, progress, true);
}

Outcome<> CopyFileA(const QString& existing, const QString& newName, bool failIfExists,
                    const CopyProgress& progress)
{
    if (Outcome<FileDigest> copied = CopyFileDigest(existing, newName, failIfExists, progress); !copied)
        return copied.failure();
    return {};
}

QStringList ListFolder(const QString& pattern, int attr)
{
    const qsizetype cut = pattern.lastIndexOf(u'\\');
    const QString folder = cut < 0 ? QStringLiteral(".") : pattern.left(cut);
    return ListHostFolder(HostPath(folder.isEmpty() ? QStringLiteral("\\") : folder), pattern.mid(cut + 1),
                          attr);
}

QStringList ListHostFolder(const QString& hostFolder, const QString& mask, int attr)
{
    const bool admitsDirectories = attr & Directory;
    const WildcardMask matching(mask);
    QStringList names;
    // "." and ".." come first, whatever the names after them.
    for (const QString& special : {QStringLiteral("."), QStringLiteral("..")}) {
        if (admitsDirectories && matching.matches(special))
            names << special;
    }
    if (!QFileInfo(hostFolder).isDir())
        return {};

    std::vector<host::ListedEntry> listed =
        host::ListEntries(hostFolder, [&matching](const QString& name) { return matching.matches(name); });
    names.reserve(names.size() + qsizetype(listed.size()));
    for (host::ListedEntry& entry : listed) {
        if ((admitsDirectories || !entry.isFolder) && ((attr & Hidden) || !entry.isHidden))
            names << std::move(entry.name);
    }
    return names;
}

bool IsPlainFile(const QString& hostPath)
{
    std::error_code error;
    return std::filesystem::is_regular_file(fsPath(hostPath), error);
}

bool MakeUserFolders(const QString& hostPath)
{
    const QFileInfo info(hostPath);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink())
        return false;
    const QString parent = info.path();
    if (parent != hostPath && !MakeUserFolders(parent))
        return false;
    return QDir().mkdir(hostPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        || QFileInfo(hostPath).isDir();
}

} // namespace fileops
