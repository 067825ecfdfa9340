/*
 * Deletes and copies folder trees named by drive paths, with the desktop supplying the cursor, the
 * trash and the question. A path is first put to DriveCReachableFor and only then turned into a
 * host path, so an unreachable drive is reported as that and not as a missing folder. DeleteTree
 * hands the tree to the desktop's trash, and CopyTree settles the destination and leaves the
 * copying to CopyTreeOnto. RemoveFolders runs DeleteTree folder by folder.
 */
#include "file_ops/tree_ops.h"

#include "file_ops/drive_paths.h"
#include "file_ops/file_ops.h"
#include "file_ops/host_roots.h"
#include "file_ops/tree_copy.h"

#include <QDir>
#include <QFileInfo>

namespace fileops {

namespace {

// Shows the busy cursor for its lifetime, and always ends on the default cursor.
class BusyCursor {
public:
    explicit BusyCursor(base::Desktop& desktop) : m_desktop(desktop) { m_desktop.setBusyCursor(true); }
    ~BusyCursor() { m_desktop.setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    base::Desktop& m_desktop;
};

const QString kNotFound = QStringLiteral("not found");

} // namespace

Outcome<> DeleteTree(base::Desktop& desktop, const QString& path)
{
    // Held until the function returns, so the early failures below restore the cursor too.
    const BusyCursor busy(desktop);
    if (Outcome<> reachable = DriveCReachableFor(path); !reachable)
        return reachable;
    const QString host = HostPath(path);
    // exists() follows links and is false for a dangling one; asking isSymLink as well lets such a
    // link still go to the trash.
    if (!QFileInfo::exists(host) && !QFileInfo(host).isSymLink())
        return Failure{kNotFound};
    return desktop.moveToTrash(host);
}

Outcome<> CopyTree(base::Desktop& desktop, const QString& source, const QString& target,
                   const base::WorkProgress& progress)
{
    const BusyCursor busy(desktop);
    // Both paths are checked before either is looked at on the disk.
    for (const QString& path : {source, target}) {
        if (Outcome<> reachable = DriveCReachableFor(path); !reachable)
            return reachable;
    }
    const QString hostSource = HostPath(source);
    if (!QFileInfo(hostSource).isDir())
        return Failure{kNotFound};
    QString destination = HostPath(target);
    // With a source named "tools", an existing folder "b" makes the destination "b/tools", while a
    // missing "b" stays "b" and becomes the copy itself. Anything else at that path is refused.
    if (QFileInfo(destination).isDir())
        destination += u'/' + QFileInfo(hostSource).fileName();
    else if (QFileInfo::exists(destination))
        return Failure{QStringLiteral("a file is in the way")};
    const auto confirmReplace = [&](int count) {
        const QString files = count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
        return desktop.confirm(QStringLiteral("%1 in \"%2\" would be replaced by the copy.\nReplace them?")
                                   .arg(files, QDir::toNativeSeparators(DisplayPath(destination))));
    };
    // CopyTreeOnto calls its callback after each entry without testing it, so an unset progress is
    // answered here with "go on".
    return CopyTreeOnto(hostSource, destination, confirmReplace, [&](const TreeCopyProgress& done) {
        return !progress || progress(done.bytesDone, done.bytesTotal);
    });
}

Outcome<> RemoveFolders(base::Desktop& desktop, std::initializer_list<QString> folders)
{
    for (const QString& folder : folders) {
        const QString what = QStringLiteral("can't delete \"%1\"").arg(folder);
        // A drive C that cannot be had holds no folder to see: that is no folder gone.
        if (Outcome<> reachable = DriveCReachableFor(folder); !reachable)
            return StepFailed(what, reachable.reason());
        if (!FolderPresent(folder))
            continue;
        if (Outcome<> deleted = DeleteTree(desktop, folder); !deleted)
            return StepFailed(what, deleted.reason());
        // One DeleteTree call moves one host entry, so its success alone does not prove that the
        // name is free.
        if (FolderPresent(folder))
            return StepFailed(what, QStringLiteral("another in other letter case stays"));
    }
    return {};
}

} // namespace fileops
