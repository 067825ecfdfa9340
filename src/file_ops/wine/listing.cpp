#include "entry_names.h"
#include "host.h"
#include "ntfs_name_order.h"

#include <QFile>

#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace fileops::host {

namespace {

// A link or an entry of unknown kind is looked up, following links as a stat does; any other
// entry's kind comes with the listing, so a folder of thousands of names costs no look-up each.
bool isFolderEntry(DIR* folder, const dirent& entry)
{
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat info {};
    return fstatat(dirfd(folder), entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::vector<ListedEntry> ListEntries(const QString& hostFolder,
                                     const std::function<bool(const QString& name)>& wanted)
{
    std::vector<ListedEntry> entries;
    DIR* folder = opendir(QFile::encodeName(hostFolder).constData());
    if (!folder)
        return entries;
    // Room for every entry the folder's size could hold, so that the list is never moved while
    // it grows; the room no entry takes is never touched.
    struct stat folderInfo {};
    if (fstat(dirfd(folder), &folderInfo) == 0)
        entries.reserve(std::size_t(folderInfo.st_size / 16 + 16));
    while (const dirent* entry = readdir(folder)) {
        const char* raw = entry->d_name;
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        QString name = NameAsSeen(QByteArrayView(raw, qsizetype(std::strlen(raw))));
        if (!wanted(name))
            continue;
        // On this side a name beginning with a dot is a hidden one.
        entries.push_back({std::move(name), isFolderEntry(folder, *entry), raw[0] == '.'});
    }
    closedir(folder);
    // The host file system lists in an order of its own (ext4 by a hash of the names, which
    // shuffles a model's versions and differs from machine to machine); the folder is listed in
    // the order its users saw on NTFS instead.
    SortInNtfsOrder(entries, [](const ListedEntry& entry) -> const QString& { return entry.name; });
    return entries;
}

} // namespace fileops::host
