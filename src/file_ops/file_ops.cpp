#include "file_ops.h"

#include "drive_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <sys/stat.h>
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

bool MakeFolder(const QString& dir)
{
    std::error_code error;
    return std::filesystem::create_directory(fsPath(HostPath(dir)), error) && !error;
}

QString CurrentFolder()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return {};
    return QDir::toNativeSeparators(QString::fromStdU16String(current.u16string()));
}

bool SetCurrentFolder(const QString& dir)
{
    std::error_code error;
    std::filesystem::current_path(fsPath(HostPath(dir)), error);
    return !error;
}

bool CopyFileA(const QString& existing, const QString& newName, bool failIfExists)
{
    const auto source = fsPath(HostPath(existing));
    const auto target = fsPath(HostPath(newName));
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error))
        return false;
    const auto options = failIfExists ? std::filesystem::copy_options::none
                                      : std::filesystem::copy_options::overwrite_existing;
    return std::filesystem::copy_file(source, target, options, error) && !error;
}

QStringList ListFolder(const QString& pattern, int attr)
{
    const qsizetype cut = pattern.lastIndexOf(u'\\');
    const QString folder = cut < 0 ? QStringLiteral(".") : pattern.left(cut);
    const QString mask = pattern.mid(cut + 1);
    const QString hostFolder = HostPath(folder.isEmpty() ? QStringLiteral("\\") : folder);
    if (!QFileInfo(hostFolder).isDir())
        return {};

    QStringList names;
    const bool admitsDirectories = attr & Directory;
    for (const QString& special : {QStringLiteral("."), QStringLiteral("..")}) {
        if (admitsDirectories && WildcardMatch(mask, special))
            names << special;
    }
    forEachEntry(hostFolder, [&](const QString& name, const auto& isFolder, const auto& isHidden) {
        if (!WildcardMatch(mask, name))
            return;
        if (!admitsDirectories && isFolder())
            return;
        if (!(attr & Hidden) && isHidden())
            return;
        names << name;
    });
    return names;
}

} // namespace fileops
