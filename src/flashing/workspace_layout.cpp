#include "flashing/workspace_layout.h"

#include "file_ops/file_ops.h"
#include "file_ops/host_roots.h"
#include "file_ops/tree_ops.h"

namespace flashing {

namespace {

Failure copyFailure(const QString& sourceRoot, const CopyStep& copy, const Failure& copied)
{
    if (!fileops::NamePresent(sourceRoot + copy.source))
        return StepFailed(QStringLiteral("can't find \"%1\"").arg(copy.source));
    return StepFailed(QStringLiteral("can't copy \"%1\" to \"%2\"").arg(copy.source, copy.target),
                      copied.reason);
}

} // namespace

Outcome<WorkspaceLayout> LayOutWorkspace(base::Desktop& desktop, const QString& sourceRoot,
                                         const WorkspaceChoice& choice, const std::vector<CopyStep>& copies)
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

    Outcome<> firstFailure;
    std::vector<fileops::FileDigest> digests;
    for (const CopyStep& copy : copies) {
        const Outcome<fileops::FileDigest> copied =
            fileops::CopyFileDigest(sourceRoot + copy.source, copy.target, false);
        if (!copied && firstFailure)
            firstFailure = copyFailure(sourceRoot, copy, copied.failure());
        if (copied)
            digests.push_back(*copied);
    }
    if (!firstFailure)
        return firstFailure.failure();
    // The digests come as the hashes finish, which go on beside what follows the copies.
    WorkspaceLayout layout{{choice, fileops::DisplayPath(sourceRoot), NewLayoutId(), {}}, std::move(digests)};
    for (const CopyStep& copy : copies)
        layout.manifest.files.push_back(DescribeCopy(sourceRoot, copy, QString()));
    return layout;
}

Outcome<WorkspaceManifest> RecordLayout(WorkspaceLayout& layout)
{
    for (std::size_t i = 0; i < layout.digests.size(); ++i)
        layout.manifest.files[i].sha256 = QString::fromLatin1(layout.digests[i].get());
    if (Outcome<> written = WriteManifest(layout.manifest); !written)
        return written.failure();
    return layout.manifest;
}

} // namespace flashing
