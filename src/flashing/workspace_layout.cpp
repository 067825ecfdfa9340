#include "workspace_layout.h"

#include "file_ops.h"
#include "tree_ops.h"

namespace flashing {

std::optional<QString> LayOutWorkspace(fileops::Desktop& desktop, const QString& sourceRoot,
                                       const std::vector<CopyStep>& copies)
{
    const QString programFolderFailure = QStringLiteral("can't open the program folder!");
    if (sourceRoot.isEmpty())
        return programFolderFailure;

    std::optional<QString> firstFailure;
    const auto fail = [&firstFailure](const QString& what) {
        if (!firstFailure)
            firstFailure = what;
    };
    const QString folders[] = {fileops::kFlasherFolder, fileops::kNkFilesFolder};

    for (const QString& folder : folders) {
        if (fileops::FolderPresent(folder) && !fileops::DeleteTree(desktop, folder))
            fail(QStringLiteral("can't delete \"%1\"!").arg(folder));
    }
    for (const QString& folder : folders) {
        if (!fileops::MakeFolder(folder))
            fail(QStringLiteral("can't create \"%1\"!").arg(folder));
    }
    if (!fileops::SetCurrentFolder(sourceRoot))
        fail(programFolderFailure);
    for (const CopyStep& copy : copies) {
        const QString source = sourceRoot + copy.source;
        if (fileops::CopyFileA(source, copy.target, false))
            continue;
        if (fileops::FilePresent(source))
            fail(QStringLiteral("can't copy \"%1\" to \"%2\"!").arg(copy.source, copy.target));
        else
            fail(QStringLiteral("can't find \"%1\"!").arg(copy.source));
    }
    return firstFailure;
}

} // namespace flashing
