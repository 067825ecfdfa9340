#include "workspace_layout.h"

#include "file_ops.h"
#include "tree_ops.h"

namespace flashing {

namespace {

Failure copyFailure(const QString& sourceRoot, const CopyStep& copy, const Outcome<>& copied)
{
    if (!fileops::NamePresent(sourceRoot + copy.source))
        return StepFailed(QStringLiteral("can't find \"%1\"").arg(copy.source));
    return StepFailed(QStringLiteral("can't copy \"%1\" to \"%2\"").arg(copy.source, copy.target),
                      copied.reason());
}

} // namespace

Outcome<> LayOutWorkspace(fileops::Desktop& desktop, const QString& sourceRoot,
                          const std::vector<CopyStep>& copies)
{
    const Failure noProgramFolder = StepFailed(QStringLiteral("can't open the program folder"));
    if (sourceRoot.isEmpty())
        return noProgramFolder;
    if (Outcome<> removed =
            fileops::RemoveFolders(desktop, {fileops::kFlasherFolder, fileops::kNkFilesFolder});
        !removed)
        return removed;
    for (const QString& folder : {fileops::kFlasherFolder, fileops::kNkFilesFolder}) {
        if (Outcome<> made = fileops::MakeFolder(folder); !made)
            return StepFailed(QStringLiteral("can't create \"%1\"").arg(folder), made.reason());
    }
    if (!fileops::SetCurrentFolder(sourceRoot))
        return noProgramFolder;

    Outcome<> firstFailure;
    for (const CopyStep& copy : copies) {
        Outcome<> copied = fileops::CopyFileA(sourceRoot + copy.source, copy.target, false);
        if (!copied && firstFailure)
            firstFailure = copyFailure(sourceRoot, copy, copied);
    }
    return firstFailure;
}

} // namespace flashing
