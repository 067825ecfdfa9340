#include "backup/backup.h"

#include "file_ops/drive_paths.h"
#include "file_ops/file_ops.h"
#include "file_ops/fixed_folders.h"
#include "file_ops/tree_ops.h"
#include "flashing/workspace_manifest.h"
#include "run_state/status_text.h"
#include "run_state/workspace_guard.h"

#include <initializer_list>
#include <utility>

namespace backup {

namespace {

using fileops::kFlasherBackupFolder;
using fileops::kFlasherFolder;
using fileops::kNkFilesBackupFolder;
using fileops::kNkFilesFolder;

using fileops::RemoveFolders;

// The backup's buttons change drive C's folders only, never the program folder.
constexpr WorkspaceAction kBackupAction{.changesWorkspace = true};

bool bothPresent(const QString& first, const QString& second)
{
    return fileops::FolderPresent(first) && fileops::FolderPresent(second);
}

bool backupPresent()
{
    return bothPresent(kNkFilesBackupFolder, kFlasherBackupFolder);
}

// Copies each source folder to its target, in the order given, and stops at the first
// copy that fails or is called off; each copy tells `progress` how far it has come.
Outcome<> copyFolders(base::Desktop& desktop, const base::WorkProgress& progress,
                      std::initializer_list<std::pair<QString, QString>> copies)
{
    for (const auto& [source, target] : copies) {
        if (Outcome<> copied = fileops::CopyTree(desktop, source, target, progress); !copied)
            return StepFailed(QStringLiteral("can't copy \"%1\" to \"%2\"").arg(source, target),
                              copied.reason());
    }
    return {};
}

// The old workspace goes first, and nothing is copied while a part of it is still in
// place, since the copy would land inside it. The backup goes only once both copies
// are back.
Outcome<> restore(base::Desktop& desktop, const base::WorkProgress& progress)
{
    if (Outcome<> removed = RemoveFolders(desktop, {kFlasherFolder, kNkFilesFolder}); !removed)
        return removed;
    if (Outcome<> copied =
            copyFolders(desktop, progress,
                        {{kNkFilesBackupFolder, kNkFilesFolder}, {kFlasherBackupFolder, kFlasherFolder}});
        !copied)
        return copied;
    return RemoveFolders(desktop, {kFlasherBackupFolder, kNkFilesBackupFolder});
}

// A lone backup folder is stale and goes first, so that each copy is made under its
// backup folder's name rather than nested inside an old one. When a copy fails, what
// this click made goes to the trash, so that no half backup passes for a whole one;
// the workspace it was copied from is untouched.
Outcome<> create(base::Desktop& desktop, const base::WorkProgress& progress)
{
    if (Outcome<> removed = RemoveFolders(desktop, {kFlasherBackupFolder, kNkFilesBackupFolder}); !removed)
        return removed;
    Outcome<> copied = copyFolders(
        desktop, progress, {{kNkFilesFolder, kNkFilesBackupFolder}, {kFlasherFolder, kFlasherBackupFolder}});
    if (!copied)
        (void)RemoveFolders(desktop, {kFlasherBackupFolder, kNkFilesBackupFolder});
    return copied;
}

// After any outcome the caption tells what the disk now holds.
BackupReport report(const Outcome<>& outcome, const QString& doneStatus)
{
    return {outcome ? StatusUpdate::Settled(doneStatus) : NotDone(outcome.reason()), CaptionFromDisk()};
}

} // namespace

QString CaptionFromDisk()
{
    return backupPresent() ? QStringLiteral("RESTORE!") : QStringLiteral("CREATE!");
}

BackupReport BackupClick(RunState& state, base::Desktop& desktop, launch::ToolLauncher& launcher)
{
    // No tool starts on the workspace and no other window changes it while it is copied.
    const WorkspaceClearance cleared = ClearWorkspaceAction(state, launcher, kBackupAction);
    if (!cleared)
        return BackupReport{cleared.refusal(), std::nullopt};
    // A drive C that cannot be had shows neither a backup nor a workspace: it says why instead.
    if (Outcome<> reachable = fileops::DriveCReachableFor(kFlasherFolder); !reachable)
        return BackupReport{NotDone(StepFailed(reachable.reason()).reason), std::nullopt};
    // The next flash lays the workspace out again: a restored one is not what any layout made.
    state.setPreparedKey(RunState::kForceLayout);
    if (Outcome<> forgotten = flashing::RemoveManifest(); !forgotten)
        return BackupReport{NotDone(forgotten.reason()), std::nullopt};
    // The copies run beside the window's events, as a flash's layout does.
    if (backupPresent())
        return report(RunOnTheWorker(state, desktop, restore),
                      QStringLiteral("Quorlin: DONE! BACKUP RESTORED"));
    if (bothPresent(kNkFilesFolder, kFlasherFolder))
        return report(RunOnTheWorker(state, desktop, create),
                      QStringLiteral("Quorlin: DONE! BACKUP CREATED"));
    return BackupReport{
        NotDone(QStringLiteral("can't find \"%1\" and \"%2\"!").arg(kNkFilesFolder, kFlasherFolder)),
        QStringLiteral("N/A")};
}

BackupReport DeleteClick(const RunState& state, base::Desktop& desktop, launch::ToolLauncher& launcher)
{
    const WorkspaceClearance cleared = ClearWorkspaceAction(state, launcher, kBackupAction);
    if (!cleared)
        return BackupReport{cleared.refusal(), std::nullopt};
    return report(RemoveFolders(desktop, {kFlasherBackupFolder, kNkFilesBackupFolder}),
                  QStringLiteral("Quorlin: DONE! BACKUP DELETED"));
}

} // namespace backup
