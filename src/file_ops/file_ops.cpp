#include "file_ops.h"

#include "drive_paths.h"
#include "file_errors.h"
#include "host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace fileops {

namespace {

std::filesystem::path fsPath(const QString& hostPath)
{
    return std::filesystem::path(hostPath.toStdU16String());
}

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
    if (Outcome<> reachable = DriveCReachableFor(dir); !reachable)
        return reachable;
    std::error_code error;
    std::filesystem::current_path(fsPath(HostPath(dir)), error);
    if (error)
        return Failure{CauseOf(error)};
    return {};
}

Outcome<> CopyFileA(const QString& existing, const QString& newName, bool failIfExists,
                    const CopyProgress& progress)
{
    for (const QString& path : {existing, newName}) {
        if (Outcome<> reachable = DriveCReachableFor(path); !reachable)
            return reachable;
    }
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
    // until the end, not to the size reported.
    QByteArray chunk(4 << 20, Qt::Uninitialized);
    for (qint64 copied = 0;;) {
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
        copied += got;
        // The temporary goes with `output`: a copy called off leaves nothing behind.
        if (progress && !progress(copied))
            return Failure{kCopyCancelled};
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
