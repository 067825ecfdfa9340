#include "file_ops.h"

#include "drive_paths.h"
#include "file_errors.h"
#include "host.h"
#include "sha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <array>
#include <filesystem>
#include <future>
#include <system_error>

namespace fileops {

namespace {

std::filesystem::path fsPath(const QString& hostPath)
{
    return std::filesystem::path(hostPath.toStdU16String());
}

constexpr int kCopyChunk = 4 << 20;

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
    const QString host = HostPath(dir);
    const QFileInfo there(host);
    if (there.isDir())
        return Failure{QStringLiteral("it is there already")};
    if (there.exists() || there.isSymLink())
        return Failure{QStringLiteral("a file is in the way")};
    std::error_code error;
    if (!std::filesystem::create_directory(fsPath(host), error) || error)
        return Failure{CauseOf(error ? error : std::make_error_code(std::errc::file_exists))};
    return {};
}

Outcome<> SetCurrentFolder(const QString& dir)
{
    std::error_code error;
    std::filesystem::current_path(fsPath(HostPath(dir)), error);
    if (error)
        return Failure{CauseOf(error)};
    return {};
}

Outcome<QByteArray> CopyFileDigest(const QString& existing, const QString& newName, bool failIfExists)
{
    const QString hostSource = HostPath(existing);
    const QString hostTarget = HostPath(newName);
    const QFileInfo source(hostSource);
    if (!source.exists())
        return Failure{CauseOf(std::make_error_code(std::errc::no_such_file_or_directory))};
    // A pipe or a device would block or never end.
    if (!IsPlainFile(hostSource))
        return Failure{QStringLiteral("not a plain file")};
    if (failIfExists && (QFileInfo::exists(hostTarget) || QFileInfo(hostTarget).isSymLink()))
        return Failure{QStringLiteral("it is there already")};

    QFile input(hostSource);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Failure{CauseOf(input)};
    // Written beside the target and renamed over it once whole, so a failed copy leaves no
    // half file and an old target stays as it was. The tool reads it at once: nothing waits
    // for the disk to have it.
    QTemporaryFile output(QFileInfo(hostTarget).absolutePath() + QStringLiteral("/.quorlin-copy-XXXXXX"));
    if (!output.open())
        return Failure{CauseOf(output)};
    // A file of the system's (one under /proc, say) reports no size but has content: read
    // until the end, not to the size reported. Each chunk is hashed on a thread of its own
    // while it is written, so the digest costs no time of the copy's; two buffers take turns,
    // so the one being hashed is not read into.
    Sha256 digest;
    std::array<QByteArray, 2> chunks{QByteArray(kCopyChunk, Qt::Uninitialized),
                                     QByteArray(kCopyChunk, Qt::Uninitialized)};
    std::future<void> hashing;
    const auto hashed = [&hashing] {
        if (hashing.valid())
            hashing.get();
    };
    for (std::size_t turn = 0;; turn ^= 1) {
        QByteArray& chunk = chunks[turn];
        const qint64 got = input.read(chunk.data(), chunk.size());
        if (got <= 0) {
            hashed();
            if (got < 0)
                return Failure{CauseOf(input)};
            break;
        }
        hashed();
        hashing =
            std::async(std::launch::async, [&digest, &chunk, got] { digest.add(chunk.constData(), got); });
        if (output.write(chunk.constData(), got) != got) {
            hashed();
            return Failure{CauseOf(output)};
        }
    }
    if (!output.flush())
        return Failure{CauseOf(output)};
    output.setPermissions(source.permissions());
    // Closed first: Windows renames no open file.
    output.close();
    std::error_code error;
    std::filesystem::rename(fsPath(output.fileName()), fsPath(hostTarget), error);
    if (error)
        return Failure{CauseOf(error)};
    output.setAutoRemove(false);
    return digest.hexDigest();
}

Outcome<> CopyFileA(const QString& existing, const QString& newName, bool failIfExists)
{
    if (Outcome<QByteArray> copied = CopyFileDigest(existing, newName, failIfExists); !copied)
        return copied.failure();
    return {};
}

QStringList ListFolder(const QString& pattern, int attr)
{
    const qsizetype cut = pattern.lastIndexOf(u'\\');
    const QString folder = cut < 0 ? QStringLiteral(".") : pattern.left(cut);
    const QString mask = pattern.mid(cut + 1);
    const QString hostFolder = HostPath(folder.isEmpty() ? QStringLiteral("\\") : folder);
    if (!QFileInfo(hostFolder).isDir())
        return {};

    const bool admitsDirectories = attr & Directory;
    QStringList entries;
    const auto listed =
        host::ListEntries(hostFolder, [&mask](const QString& name) { return WildcardMatch(mask, name); });
    for (const host::ListedEntry& entry : listed) {
        if ((admitsDirectories || !entry.isFolder) && ((attr & Hidden) || !entry.isHidden))
            entries << entry.name;
    }

    // "." and ".." come first, whatever the names after them.
    QStringList names;
    for (const QString& special : {QStringLiteral("."), QStringLiteral("..")}) {
        if (admitsDirectories && WildcardMatch(mask, special))
            names << special;
    }
    return names + entries;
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
