#include "flashing/workspace_layout.h"

#include "file_ops/drive_paths.h"
#include "file_ops/file_ops.h"
#include "file_ops/host_roots.h"
#include "file_ops/shared_files.h"
#include "file_ops/tree_ops.h"

#include <QFileInfo>

#include <cstdint>

namespace flashing {

namespace {

Failure copyFailure(const QString& sourceRoot, const CopyStep& copy, const Failure& copied)
{
    // Looked up only after the copy has failed, so that a missing source gets its own message.
    if (!fileops::NamePresent(sourceRoot + copy.source))
        return StepFailed(QStringLiteral("can't find \"%1\"").arg(copy.source));
    return StepFailed(QStringLiteral("can't copy \"%1\" to \"%2\"").arg(copy.source, copy.target),
                      copied.reason);
}

std::uint64_t bytesToCopy(const QString& sourceRoot, const std::vector<CopyStep>& copies)
{
    std::uint64_t total = 0;
    for (const CopyStep& copy : copies) {
        const QFileInfo source(fileops::HostPath(sourceRoot + copy.source));
        // A missing source adds nothing to the total; its copy reports the failure.
        if (source.isFile())
            total += std::uint64_t(source.size());
    }
    return total;
}

} // namespace

Outcome<WorkspaceLayout> LayOutWorkspace(base::Desktop& desktop, const QString& sourceRoot,
                                         const WorkspaceChoice& choice, const std::vector<CopyStep>& copies,
                                         const base::WorkProgress& progress)
{
    const Failure noProgramFolder = StepFailed(QStringLiteral("can't open the program folder"));
    if (sourceRoot.isEmpty())
        return noProgramFolder;
    // From here the workspace matches no manifest until this layout is complete.
    if (Outcome<> removed = RemoveManifest(); !removed)
        return removed.failure();
    if (Outcome<> removed =
            fileops::RemoveFolders(desktop, {fileops::kFlasherFolder, fileops::kNkFilesFolder});
        !removed)
        return removed.failure();
    for (const QString& folder : {fileops::kFlasherFolder, fileops::kNkFilesFolder}) {
        if (Outcome<> made = fileops::MakeFolder(folder); !made)
            return StepFailed(QStringLiteral("can't create \"%1\"").arg(folder), made.reason());
    }
    if (!fileops::SetCurrentFolder(sourceRoot))
        return noProgramFolder;

    const std::uint64_t total = progress ? bytesToCopy(sourceRoot, copies) : 0;
    // Bytes of the copies done, and of the one at hand.
    std::uint64_t done = 0;
    std::uint64_t atHand = 0;
    bool calledOff = false;
    const fileops::CopyProgress copyProgress = [&](qint64 bytesCopied) {
        atHand = std::uint64_t(bytesCopied);
        calledOff = calledOff || (progress && !progress(done + atHand, total));
        return !calledOff;
    };
    Outcome<> firstFailure;
    WorkspaceLayout layout{{choice, fileops::DisplayPath(sourceRoot), NewLayoutId(), {}}, {}};
    for (const CopyStep& copy : copies) {
        if (!copyProgress(0))
            break;
        // Taken before the copy reads it: whatever changes the source from here on changes its
        // identity too, so a layout is never proven by a source that changed as it was copied.
        const std::optional<fileops::FileIdentity> source =
            fileops::IdentityOfFile(fileops::HostPath(sourceRoot + copy.source));
        const Outcome<fileops::FileDigest> copied =
            fileops::CopyFileDigest(sourceRoot + copy.source, copy.target, false, copyProgress);
        if (calledOff)
            break;
        if (!copied && firstFailure)
            firstFailure = copyFailure(sourceRoot, copy, copied.failure());
        if (copied) {
            layout.manifest.files.push_back(
                {copy.source, copy.target, qint64(atHand), source.value_or(fileops::FileIdentity{}), {}});
            layout.digests.push_back(*copied);
        }
        done += atHand;
    }
    if (calledOff)
        return StepFailed(fileops::kCopyCancelled);
    if (!firstFailure)
        return firstFailure.failure();
    return layout;
}

Outcome<WorkspaceManifest> RecordLayout(WorkspaceLayout& layout)
{
    // A failed copy ends the layout without a manifest, so here digests and files both follow the
    // order of the copies and share an index.
    for (std::size_t i = 0; i < layout.digests.size(); ++i)
        layout.manifest.files[i].sha256 = QString::fromLatin1(layout.digests[i].get());
    if (Outcome<> written = WriteManifest(layout.manifest); !written)
        return written.failure();
    return layout.manifest;
}

} // namespace flashing
