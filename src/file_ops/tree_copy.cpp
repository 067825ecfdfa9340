#include "file_ops/tree_copy.h"

#include "file_ops/file_errors.h"
#include "file_ops/file_ops.h"
#include "file_ops/host.h"
#include "file_ops/host_file_copy.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace fileops {

namespace {

struct TreeEntry {
    fs::path relative;
    bool isFolder = false;
    bool isSymlink = false;
    std::uintmax_t size = 0;
};

// The whole tree below source, folders before what they hold.
std::error_code listTree(const fs::path& source, std::vector<TreeEntry>& entries, std::uintmax_t& totalBytes)
{
    std::error_code error;
    // The iterator does not follow links to folders by default, so such a link is a single entry
    // and a circle of links cannot keep the walk going.
    fs::recursive_directory_iterator walk(source, error), end;
    if (error)
        return error;
    for (; walk != end; walk.increment(error)) {
        if (error)
            return error;
        const fs::directory_entry& entry = *walk;
        TreeEntry item;
        // The walk builds every path as source / relative, so the relative part is a matter
        // of the names alone (fs::relative would resolve each path on the disk again).
        item.relative = entry.path().lexically_relative(source);
        item.isSymlink = entry.is_symlink(error);
        // is_directory follows links, so the link test has to come first: a link to a folder would
        // otherwise be made as a folder.
        item.isFolder = !item.isSymlink && entry.is_directory(error);
        if (!item.isFolder && !item.isSymlink && entry.is_regular_file(error))
            item.size = entry.file_size(error);
        // Folders and links add 0: a folder holding a link and files of 100 and 50 bytes gives 150
        // bytes over 4 entries.
        totalBytes += item.size;
        entries.push_back(std::move(item));
    }
    // A failed increment turns walk into the end iterator, so the loop stops and the error is
    // reported from here.
    return error;
}

QString hostPathOf(const fs::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

// A folder made for the copy, which nobody else may write to (see host::MakeOneFolder).
std::error_code makeFolder(const fs::path& folder)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
        return {};
    return host::MakeOneFolder(hostPathOf(folder));
}

Outcome<> copyEntry(const fs::path& from, const fs::path& to, const TreeEntry& entry)
{
    if (!entry.isFolder && !entry.isSymlink) {
        // Copied as a single file is, so that no moment of the copy leaves it open to others.
        const Outcome<FileDigest> copied = CopyHostFile(hostPathOf(from), hostPathOf(to), false, {}, false);
        return copied ? Outcome<>() : copied.failure();
    }
    std::error_code error;
    if (entry.isFolder) {
        error = makeFolder(to);
    } else {
        fs::remove(to, error);
        fs::copy_symlink(from, to, error);
    }
    if (error)
        return Failure{CauseOf(error)};
    return {};
}

// Folders get their permissions last, so that a read-only folder can still be filled; as the
// files' own, as `cp` gives them (see host::CopyPermissions).
void copyFolderPermissions(const fs::path& source, const fs::path& destination,
                           const std::vector<TreeEntry>& entries)
{
    std::error_code error;
    const auto copyOf = [&error](const fs::path& from, const fs::path& to) {
        fs::permissions(to, host::CopyPermissions(fs::status(from, error).permissions()), error);
    };
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->isFolder)
            copyOf(source / it->relative, destination / it->relative);
    }
    copyOf(source, destination);
}

} // namespace

Outcome<> CopyTreeOnto(const QString& hostSource, const QString& hostDestination,
                       const std::function<bool(int count)>& confirmReplace,
                       const std::function<bool(const TreeCopyProgress&)>& progress)
{
    const fs::path source(hostSource.toStdU16String());
    const fs::path destination(hostDestination.toStdU16String());
    std::vector<TreeEntry> entries;
    TreeCopyProgress done;
    if (const std::error_code error = listTree(source, entries, done.bytesTotal))
        return Failure{CauseOf(error)};
    done.entriesTotal = int(entries.size());

    std::error_code error;
    if (fs::exists(destination, error)) {
        int replaced = 0;
        for (const TreeEntry& entry : entries) {
            if (!entry.isFolder && fs::exists(fs::symlink_status(destination / entry.relative, error)))
                ++replaced;
        }
        if (replaced > 0 && !confirmReplace(replaced))
            return Failure{QStringLiteral("nothing replaced")};
    }
    if (const std::error_code failed = makeFolder(destination))
        return Failure{CauseOf(failed)};

    for (const TreeEntry& entry : entries) {
        if (Outcome<> copied = copyEntry(source / entry.relative, destination / entry.relative, entry);
            !copied)
            return copied;
        done.bytesDone += entry.size;
        ++done.entriesDone;
        if (!progress(done))
            return Failure{kCopyCancelled};
    }
    copyFolderPermissions(source, destination, entries);
    return {};
}

} // namespace fileops
