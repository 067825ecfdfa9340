/*
 * Switches the run into files-missing mode once, when the installation's marker is absent.
 */
#include "catalogue/files_missing.h"

#include "file_ops/file_ops.h"

namespace catalogue {

bool MarkerPresent(const QString& startDir)
{
    return fileops::FilePresent(startDir + QStringLiteral("\\cfg\\info.txt"));
}

std::optional<FilesMissingEntry> EnterFilesMissingMode(RunState& state, const QStringList& tableLines,
                                                       const QStringList& headerCaptions)
{
    // The flag is tested as well as the marker, so a repeated activation does not add the same
    // buttons twice.
    if (MarkerPresent(state.StartDir()) || state.FilesMissing())
        return std::nullopt;
    state.setFilesMissing(true);
    return FilesMissingEntry{StatusUpdate::Settled(kMissingFilesStatus),
                             TableButtons(tableLines, headerCaptions)};
}

} // namespace catalogue
