/*
 * Lists a single folder, without its subfolders, as names with a folder and a hidden flag, keeping
 * those that wanted accepts. A folder that cannot be opened gives an empty list, and an error on
 * the way ends the list with what was read until then.
 */
#include "file_ops/host.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace fileops::host {

std::vector<ListedEntry> ListEntries(const QString& hostFolder,
                                     const std::function<bool(const QString& name)>& wanted)
{
    // Windows' own listing is used as it stands: NTFS's order, or that of the folder's drive.
    std::vector<ListedEntry> entries;
    std::error_code error;
    std::filesystem::directory_iterator listing(std::filesystem::path(hostFolder.toStdU16String()), error);
    for (const std::filesystem::directory_iterator end; !error && listing != end; listing.increment(error)) {
        const std::filesystem::directory_entry& entry = *listing;
        const QString name = QString::fromStdWString(entry.path().filename().native());
        if (!wanted(name))
            continue;
        // Kept apart from error, which would end the loop: an entry whose kind cannot be read is
        // listed as no folder.
        std::error_code kindError;
        entries.push_back({name, entry.is_directory(kindError),
                           QFileInfo(QString::fromStdWString(entry.path().native())).isHidden()});
    }
    return entries;
}

} // namespace fileops::host
