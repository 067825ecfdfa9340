#include "file_ops.h"

#include "drive_paths.h"
#include "file_errors.h"
#include "host_roots.h"
#include "ntfs_name_order.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fileops {

namespace {

std::filesystem::path fsPath(const QString& hostPath)
{
    return std::filesystem::path(hostPath.toStdU16String());
}

// Calls visit(name, isFolder, isHidden) for each entry of a host folder but "." and "..",
// in the file system's order. isFolder() and isHidden() are asked only for the names that
// need them: the listing itself says an entry's kind, so a folder of thousands of names costs
// no look-up per name.
#ifdef Q_OS_WIN
template <typename Visit>
void forEachEntry(const QString& hostFolder, Visit visit)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(fsPath(hostFolder), error);
    for (const std::filesystem::directory_iterator end; !error && entries != end;
         entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        visit(QString::fromStdWString(entry.path().filename().native()),
              [&entry] {
                  std::error_code kindError;
                  return entry.is_directory(kindError);
              },
              [&entry] { return QFileInfo(QString::fromStdWString(entry.path().native())).isHidden(); });
    }
}

// Windows' own listing is used as it stands: NTFS's order, or that of the folder's drive.
void putInListingOrder(QStringList&) {}
#else
// A link or an entry of unknown kind is looked up, following links as a stat does.
bool isFolderEntry(DIR* folder, const dirent& entry)
{
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat info {};
    return fstatat(dirfd(folder), entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

template <typename Visit>
void forEachEntry(const QString& hostFolder, Visit visit)
{
    DIR* folder = opendir(QFile::encodeName(hostFolder).constData());
    if (!folder)
        return;
    while (const dirent* entry = readdir(folder)) {
        const char* raw = entry->d_name;
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        // On this side a name beginning with a dot is a hidden one.
        visit(QFile::decodeName(raw), [folder, entry] { return isFolderEntry(folder, *entry); },
              [raw] { return raw[0] == '.'; });
    }
    closedir(folder);
}

// The host file system lists in an order of its own (ext4 by a hash of the names, which
// shuffles a model's versions and differs from machine to machine); the folder is listed in
// the order its users saw on NTFS instead.
void putInListingOrder(QStringList& names)
{
    std::sort(names.begin(), names.end(), NtfsNameLess);
}
#endif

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

QString CurrentFolder()
{
#ifdef Q_OS_WIN
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return {};
    return QDir::toNativeSeparators(QString::fromStdU16String(current.u16string()));
#else
    // The bytes as the system has them: a folder whose name is not UTF-8 is still this folder.
    const std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    if (!current)
        return {};
    return HostRoot(QByteArray(current.get()));
#endif
}

bool SetCurrentFolder(const QString& dir)
{
    std::error_code error;
    std::filesystem::current_path(fsPath(HostPath(dir)), error);
    return !error;
}

Outcome<> CopyFileA(const QString& existing, const QString& newName, bool failIfExists)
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
    // half file and an old target stays as it was.
    QSaveFile output(hostTarget);
    output.setDirectWriteFallback(false);
    if (!output.open(QIODevice::WriteOnly))
        return Failure{CauseOf(output)};
    // A file of the system's (one under /proc, say) reports no size but has content: read
    // until the end, not to the size reported.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = input.read(chunk.data(), chunk.size());
        if (got < 0)
            return Failure{CauseOf(input)};
        if (got == 0)
            break;
        if (output.write(chunk.constData(), got) != got)
            return Failure{CauseOf(output)};
    }
    if (!output.flush() || !output.commit())
        return Failure{CauseOf(output)};
    QFile::setPermissions(hostTarget, source.permissions());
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
    forEachEntry(hostFolder, [&](const QString& name, const auto& isFolder, const auto& isHidden) {
        if (!WildcardMatch(mask, name))
            return;
        if (!admitsDirectories && isFolder())
            return;
        if (!(attr & Hidden) && isHidden())
            return;
        entries << name;
    });
    putInListingOrder(entries);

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
